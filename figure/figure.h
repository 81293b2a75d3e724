#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

#include "document/named_object.h"
#include "document/unread_objects.h"
#include "figure/part_element.h"
#include "platform/richtext/picture_budget.h"
#include "platform/xml/kept_counts.h"
#include "platform/xml/kept_keywords.h"

class QIODevice;

namespace krv {
class ParseProblems;
}

namespace krv::fig {

class TKRVFigure;
class TFigureControl;
class TShapePainter;
class TViewPort;

// The root group of a figure's element tree; the figure owns it.
class TFigureRoot : public TPartElement {
 public:
  explicit TFigureRoot(TKRVFigure& figure) : TPartElement(true), figure_(figure) {}
  TKRVFigure& Figure() const { return figure_; }

 protected:
  QString DisplayName() const override;

 private:
  TKRVFigure& figure_;
};

// The figure exercise object: a vector picture whose elements (lines, rectangles,
// arcs, ellipses, polygons, polylines...) may take sizes and angles from the
// exercise's variables. It reads and writes the figure XML inside exercises, as
// stand-alone files (root "figure") and as clipboard text (root "krvclip"), keeps a
// snapshot for change detection, and shows itself in the text as a still picture.
//
// The figure is the exercise object; its elements hang under a root group it owns
// (`Root()`), which carries the figure's own transform and answers "Model".
class TKRVFigure : public TKRVNamedObject {
 public:
  TKRVFigure();
  ~TKRVFigure() override;

  TFigureRoot& Root() { return *root_; }
  int ElementCount() const { return root_->ChildCount(); }
  TAbstractElement* Element(int index) const { return root_->GetChild(index); }
  // No elements.
  bool IsEmpty() const { return root_->ChildCount() == 0; }

  QString Version;  // the "version" attribute as read
  int Width = 100;
  int Height = 100;
  // The largest side the editor gives a figure. A file may hold any size; it is drawn at
  // most this large (ShownSize), so no exercise can make the player allocate gigabytes.
  static constexpr int kMaxSide = 3000;
  // A figure holds at most so many elements; reading one more fails.
  static constexpr int kMaxFigureElements = 100'000;
  // Width by Height, each side bounded to 1..kMaxSide.
  QSize ShownSize() const;
  bool AntialiasShapes = true;
  bool AntialiasText = true;
  // The full path of the last stand-alone load or save.
  const QString& FileName() const { return fileName_; }

  // Change detection against the bytes of the last load, save or snapshot.
  void TakeSnapshot();
  bool IsModified();

  // Stand-alone files (root "figure").
  void LoadFromFile(const QString& path);
  void LoadFromFigureStream(QIODevice& stream);
  void SaveToFile(const QString& path);
  void WriteFigureXml(QIODevice& stream);
  QByteArray FigureXml();

  // The clipboard's "krvclip" text: pasted elements go on top and are renamed when
  // their names are taken. No text on the clipboard shows "No figure found on
  // clipboard." and changes nothing.
  void PasteFromClipboard();
  void PasteFromText(const QString& text);
  static void CopyElementsToClipboard(TKRVFigure& figure, const TElementList& elements);
  static QString ClipboardText(const TElementList& elements);

  // Paints the figure's elements back to front over the painter's clear colour.
  void Paint(TShapePainter& painter, const TViewPort& viewport);
  // Sizes the control to the figure, applies the rotations again and paints.
  void UpdateControl(TFigureControl& control);

  // Reads one element child. A child of no known kind, and an element that fails to
  // read (with a "[Warning] " log line), is kept as written and written back in its
  // place on every save; it is not drawn. The rest of the figure stays.
  void ReadElement(const xml::Element& element);
  // The budget its pictures are decoded within: the exercise's when it is in one.
  rt::PictureBudget& Pictures();
  // A "[Warning] " line in the figure's log and the exercise's.
  void Warn(const QString& text);

  // TKRVNamedObject
  void SetProblem(TKRVProblem* problem) override;
  void ReadXML(const xml::Element& element) override;
  std::unique_ptr<ChildReader> OpenXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  void Clear() override;
  void ValidationError(const QString& message, const QString& related) override;
  QWidget* NewControl(rt::RichView& view, const QStringList& dataLines, const QString& property) override;
  void RefreshControl(rt::RichView& view, QWidget* control, int& verticalOffset) override;
  bool IsOutputObject() override { return true; }

 private:
  class NodeReader;
  struct AttributesBeforeReading;
  void Log(const QString& line);
  // The parser's problems in the log before what the reading logged.
  void LogParseProblems(const ParseProblems& problems);
  // The figure element's own attributes, then its children one node at a time, all
  // within one drawing's budget (NodeReader).
  void ReadFigureAttributes(const xml::Element& element);
  void ReadFigureElement(const xml::Element& element);
  void ReadFigureNode(const xml::Node& node);
  // The figure element's own attributes, without its elements.
  void WriteFigureAttributes(xml::Element& element);
  // Hands each element and each kept child to its writer, in the order they were read.
  void WriteElementsInOrder(const std::function<void(TAbstractElement&)>& writeElement,
                            const std::function<void(const xml::Node&)>& writeKept);
  // Keeps a child that did not read, after the topmost element.
  void KeepUnread(const xml::Element& element);

  rt::PictureBudget pictures_;  // a stand-alone figure's own
  std::unique_ptr<TFigureRoot> root_;
  UnreadObjects unread_;
  KeptElementCounts unknownElements_;  // as read, said after the first of each tag
  // The numbers and flags of the figure element itself whose text did not read.
  KeptKeywords unreadAttributes_;
  std::optional<QByteArray> snapshot_;  // StateDigest of the XML
  QString fileName_;
};

}  // namespace krv::fig
