#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "document/element.h"
#include "platform/xml/kept_keywords.h"
#include "document/frame_panel.h"

namespace krv {

class TKRVDetour;
class TKRVMessage;
class TKRVProblem;
class TKRVWindow;
namespace rt {
class RichView;
}

// A named piece of an exercise's rich text with its own feedback: the "step"
// element of a window. The controller shows steps in their window's frame; in a
// guided solution a step may carry a detour of further steps.
class TKRVStep : public TKRVElement {
 public:
  explicit TKRVStep(TKRVWindow* window);
  ~TKRVStep() override;

  TKRVWindow* Window() const;

  void ReadXML(const xml::Element& element) override;
  // While the exercise is authored, refreshes the content to the rich-text normal
  // form first; otherwise the content is written as it was read.
  void WriteXML(xml::Element element) override;
  void ElementNameChanged(const QString& oldName, const QString& newName) override;
  // Renames the object in the references of the content's control items.
  void ObjectNameChanged(const QString& oldName, const QString& newName) override;
  void ElementDeleted(const QString& name) override;
  // ElementDeleted for each name.
  void ElementsDeleted(const QStringList& names);
  // Empties the undo lists of the step's editor.
  void ClearUndo() override;

  // The view that shows or edits the step now; null when none (or once it is gone).
  rt::RichView* View() const;
  void SetView(rt::RichView* view);
  // The content becomes the editor's text as rich-text XML.
  void StoreContent(rt::RichView& editor);

  // The rich-text XML ("rvxml" element) of the step.
  const QString& Content() const { return content_; }
  void SetContent(const QString& rvxml) { content_ = rvxml; }
  // The content of the step's view when it has one; else, while the exercise is
  // authored, the content in the form the rich-text engine writes. Content that
  // the engine cannot read whole (unknown elements, bad XML) is kept as it stands.
  void RefreshContent();

  bool Pause() const { return pause_; }
  void SetPause(bool on) { pause_ = on; }
  bool Clear() const { return clear_; }
  void SetClear(bool on) { clear_ = on; }
  bool Import() const { return import_; }
  void SetImport(bool on) { import_ = on; }
  TKRVLineMode NewLine() const { return newLine_; }
  void SetNewLine(TKRVLineMode mode) { newLine_ = mode; }

  int WrongMessageCount() const { return static_cast<int>(wrongMessages_.size()); }
  TKRVMessage& GetWrongMessage(int index) const { return *wrongMessages_.at(index); }
  TKRVMessage& AddWrongMessage();
  // Created on first use (the correct message with the correct-answer style).
  TKRVMessage& FinalMessage();
  TKRVMessage& CorrectMessage();
  bool HasFinalMessage() const { return finalMessage_ != nullptr; }
  bool HasCorrectMessage() const { return correctMessage_ != nullptr; }

  // True in a guided solution when the detour lists at least one step.
  bool HasDetour();
  // Created on first use.
  TKRVDetour& Detour();

  unsigned DetourLevel() const { return detourLevel_; }
  void SetDetourLevel(unsigned level) { detourLevel_ = level; }
  bool DetourTaken() const { return detourTaken_; }
  void SetDetourTaken(bool taken) { detourTaken_ = taken; }
  // Set while the step's content is placed when one of its controls is an answer
  // control: the display then stops and waits for Check Answer.
  bool WaitsForCheck() const { return waitsForCheck_; }
  void SetWaitsForCheck(bool on) { waitsForCheck_ = on; }
  // Brought by a paste with the object whose message shows it; removed (not written)
  // while that paste is undone.
  bool PastedAlong() const { return pastedAlong_; }
  void SetPastedAlong(bool along) { pastedAlong_ = along; }
  bool Removed() const { return removed_; }
  void SetRemoved(bool removed) { removed_ = removed; }

 private:
  bool InGuidedSolution();
  // The settings and children of the step's element.
  void ReadParts(const xml::Element& element);
  // The content as a rich-text element; none when empty or not XML (said in the log).
  void WriteContent(xml::Element element);

  QString content_;
  bool pause_ = false;
  bool clear_ = false;
  bool import_ = false;
  TKRVLineMode newLine_ = TKRVLineMode::AddBlank;
  // Keyword settings this program does not know, and numbers and flags whose text did not
  // read, written back as they were written.
  KeptKeywords keywords_;
  std::vector<std::unique_ptr<TKRVMessage>> wrongMessages_;
  std::unique_ptr<TKRVMessage> finalMessage_;
  std::unique_ptr<TKRVMessage> correctMessage_;
  std::unique_ptr<TKRVDetour> detour_;
  unsigned detourLevel_ = 0;
  bool detourTaken_ = false;
  bool waitsForCheck_ = false;
  bool pastedAlong_ = false;
  bool removed_ = false;
  rt::RichView* view_ = nullptr;
  QPointer<QObject> viewObject_;  // null once the view is destroyed
};

// The "newline" keywords: "addblank", "nextline", "sameline".
const QStringList& LineModeWords();

// The rich-text XML in the form the engine writes it with the exercise's style
// sheet and items (control items keep their data, no control is made); text the
// engine cannot read whole is returned as it stands.
QString NormalRichText(TKRVProblem& problem, const QString& rvxml);
// The rich-text XML with every control item that refers to the object `oldName`
// ("S1", "S1.output") referring to `newName`; unchanged text when none does.
QString RenameControlReferences(const QString& rvxml, const QString& oldName, const QString& newName);

}  // namespace krv
