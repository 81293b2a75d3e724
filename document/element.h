#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/xml/node.h"

namespace krv {

class TKRVProblem;

// Base of every structural part of an exercise document (the document itself,
// its managers, windows, steps, controller actions, layout frames). A part has an
// owner, a name that is unique within its document (the document's element
// dictionary maps names to parts without regard to letter case), a cached link to
// the document and the virtual operations through which the document reads and
// writes XML and broadcasts changes to its sub-parts.
//
// The owner must outlive the part. A named part unregisters itself from its
// document when it is destroyed.
class TKRVElement {
 public:
  explicit TKRVElement(TKRVElement* owner);
  virtual ~TKRVElement();
  TKRVElement(const TKRVElement&) = delete;
  TKRVElement& operator=(const TKRVElement&) = delete;

  const QString& Name() const { return name_; }
  TKRVElement* Owner() const { return owner_; }
  // The document at the root of the owner chain (this part when it is one); null
  // for a part without a document. Found once, then cached.
  TKRVProblem* Problem();
  // The parse log this part writes to: its own when it holds one, else its
  // document's; null when there is neither.
  QStringList* ParseLog();

  // Renames through the document (`TKRVProblem::RenameElement`); a name that
  // differs only in letter case is ignored.
  virtual void SetName(const QString& name);
  virtual void ElementNameChanged(const QString& oldName, const QString& newName);
  // Adds "[Validate Error] " + message and then the related text to the parse log.
  virtual void ValidationError(const QString& message, const QString& related);
  virtual void Reset();
  virtual void ReadXML(const xml::Element& element) = 0;
  virtual void WriteXML(xml::Element element) = 0;
  virtual void ImportFrom(TKRVProblem& other);
  virtual void ObjectNameChanged(const QString& oldName, const QString& newName);
  virtual void ElementDeleted(const QString& name);
  virtual void ClearUndo();

 protected:
  std::unique_ptr<QStringList> log_;

 private:
  friend class TKRVProblem;
  QString name_;
  TKRVElement* owner_;
  TKRVProblem* problem_ = nullptr;
};

}  // namespace krv
