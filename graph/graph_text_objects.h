#pragma once

#include <QPointer>
#include <memory>

#include "graph/graph_blob.h"
#include "graph/graph_objects.h"
#include "platform/canvas/canvas_style.h"

class QMenu;
class QWidget;

namespace krv {

class TQXEqDocument;

// The formula document of a text typeset in the font, or none when the markup does not
// parse: then `plain` becomes "!ERROR-" + the text (else it is the text).
std::unique_ptr<TQXEqDocument> TypesetGraphText(const QString& text, const CanvasFont& font, QString& plain);

// A text or typeset formula beside its anchor (its one point), placed by the user with
// the text tool and typed in place: a second click on the selected text opens an edit
// over it, and Enter or leaving the edit commits.
class TGraphTextObject : public TAbstractGraphObject {
 public:
  explicit TGraphTextObject(QObject* owner);
  ~TGraphTextObject() override;

  TQXHAlignment HAlignment() const { return hAlignment_; }
  void SetHAlignment(TQXHAlignment value) { Store(hAlignment_, value); }
  TQXVAlignment VAlignment() const { return vAlignment_; }
  void SetVAlignment(TQXVAlignment value) { Store(vAlignment_, value); }
  // Gap between the anchor and the text, and the frame's border.
  int Margin() const { return margin_; }
  void SetMargin(int value) { Store(margin_, value); }
  // A label answers its raw text here (the shown text is its translation).
  virtual QString Text() const { return text_; }
  virtual void SetText(const QString& value) { Store(text_, value); }
  bool Formula() const { return formula_; }
  void SetFormula(bool value) { Store(formula_, value); }
  const CanvasFont& Font() const { return font_; }
  void SetFont(const CanvasFont& value) { Store(font_, value); }

  // What is drawn: the text, or "???" when it is blank.
  QString ShownText() const;
  // Places a text of the size against the anchor; stores the frame (the text rectangle
  // grown by Margin) and answers the text rectangle.
  virtual PixelRect CalcTextRect(QPoint anchor, QSize size);
  // The text and frame rectangles of the last layout, in pixels.
  const PixelRect& TextRect() const { return textRect_; }
  const PixelRect& FrameRect() const { return frameRect_; }
  bool HasLayout() const { return hasLayout_; }
  // Lays the text out at the anchor now (measuring on a scratch bitmap); false
  // without a graph or a point.
  bool UpdateLayout();

  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  void DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color) override;
  int PickDistance(double x, double y) override;
  int GetObjectType() const override { return gkText; }
  bool BeginEdit(TGraphManager* manager) override;
  bool EndEdit() override;
  std::unique_ptr<TQXGraphPart> Clone() const override;

  // The in-place edit while it is open (a child of the graph), else none.
  QWidget* InlineEdit() const;

 protected:
  void CopyTextTo(TGraphTextObject& copy) const;
  // Lays out and draws the shown text at the anchor pixel; the document is made for
  // the draw. Answers false when there is nothing to draw on.
  bool DrawTextAt(Bitmap32& bitmap, QPoint anchor, Color32 color);

 private:
  // The formula document of the shown text, or none (plain text, or markup that does
  // not parse); `plain` receives what is drawn without a document.
  std::unique_ptr<TQXEqDocument> typeset(QString& plain) const;
  QSize measure(Bitmap32& bitmap, TQXEqDocument* document, const QString& plain) const;
  QPoint pixelOf(TQXGraphPt point) const;

  TQXHAlignment hAlignment_ = taLeftJustify;
  TQXVAlignment vAlignment_ = taTop;
  int margin_ = 0;
  QString text_;
  bool formula_ = false;
  CanvasFont font_;
  PixelRect textRect_;
  PixelRect frameRect_;
  bool hasLayout_ = false;
  QPointer<QWidget> edit_;
};

// The label of a drawn object: placed once beside the object's rightmost point, tied to
// one of the object's points (RefPoint), dragged by its frame, with a thin leader line
// back to that point once it is more than 20 pixels away; a click offers the manager's
// label choices. Its raw text goes through the manager's translation for display.
class TGraphObjectLabel : public TGraphTextObject, public TGraphLabelTarget {
 public:
  explicit TGraphObjectLabel(QObject* owner);
  ~TGraphObjectLabel() override;

  double DX = 0;
  double DY = 0;
  int RefPoint = 0;
  bool PositionSet = false;
  double CenterX = 0;
  double CenterY = 0;

  QString Text() const override { return raw_; }
  // Stores the raw text and shows its translation.
  void SetText(const QString& raw) override;

  // The labelled object (a weak link; none for a region's label).
  IEditableGraphObject* LabelledObject() const;
  void SetLabelledObject(IEditableGraphObject* object);
  // The manager whose TranslateLabelText translates the text (a weak link; none: shown raw).
  void SetTranslator(TGraphManager* manager);

  // The leader line from near the reference point to the box, in values; false when
  // none is drawn (no labelled object, not placed, or within 20 pixels). Sets CenterX, CenterY.
  bool LeaderLine(TQXGraphPt& nearPoint, TQXGraphPt& boxEnd);

  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  bool CanSelect(TGraphManager*) override { return false; }
  bool BeginEdit(TGraphManager*) override { return false; }
  // Opens the menu of the manager's label choices under the label.
  void Click(TGraphManager* manager, double x, double y) override;
  std::unique_ptr<TQXGraphPart> Clone() const override;

  PixelRect LabelScreenRect() const override;
  // The label-choice menu of the last click, or none.
  QMenu* ChoiceMenu() const;

 private:
  QString raw_;
  QPointer<TQXGraphPart> labelled_;
  std::weak_ptr<TGraphManager*> translator_;
  std::unique_ptr<QMenu> menu_;
};

}  // namespace krv
