/*
 * Declares a graph part that marks one point with text, a symbol, guides and axis values. How the
 * two location numbers are read depends on the location units, and the anchor methods resolve them
 * for both drawing and hit testing. Most setters pass through Store; the two for the location
 * compare the values themselves because of NaN. The drawing helpers are private and expect Draw to
 * have checked that a graph exists.
 */
#pragma once

#include <functional>

#include "graph/graph_part.h"
#include "platform/canvas/canvas_style.h"

namespace krv {

// Declared ahead because the event type below names the class before its definition.
class TQXGraphLabel;

// Tells how the location is read: as axis values, as percentages of the graph, or as a value along
// one axis with the point lying on that axis's line. With XAxis the Y location is ignored, with
// YAxis the X location.
enum TQXGraphLocationUnits { PlotCoords, GraphPercent, XAxis, YAxis };

using TQXGraphLabelEvent = std::function<void(TQXCustomGraph& sender, TQXGraphLabel& label, bool& updatGraph)>;

// A text or formula at a point of the graph, with an optional symbol there, dotted
// guides to the axes and the point's values written on the axes.
class TQXGraphLabel : public TQXGraphPart {
 public:
  explicit TQXGraphLabel(QObject* owner);
  ~TQXGraphLabel() override;

  const QString& Text() const { return text_; }
  void SetText(const QString& value) { Store(text_, value); }
  // Face, size and style of the text; its colour is the text colour ($00BBGGRR).
  const CanvasFont& Font() const { return font_; }
  void SetFont(const CanvasFont& value) { Store(font_, value); }
  double LocationX() const { return locationX_; }
  // Setting the same value again, or NaN over NaN, reports no change.
  void SetLocationX(double value);
  double LocationY() const { return locationY_; }
  void SetLocationY(double value);
  TQXHAlignment HAlignment() const { return hAlignment_; }
  void SetHAlignment(TQXHAlignment value) { Store(hAlignment_, value); }
  TQXVAlignment VAlignment() const { return vAlignment_; }
  void SetVAlignment(TQXVAlignment value) { Store(vAlignment_, value); }
  TQXGRShape Symbol() const { return symbol_; }
  void SetSymbol(TQXGRShape value) { Store(symbol_, value); }
  bool FillSymbol() const { return fillSymbol_; }
  void SetFillSymbol(bool value) { Store(fillSymbol_, value); }
  rtl::Color SymbolColor() const { return symbolColor_; }
  void SetSymbolColor(rtl::Color value) { Store(symbolColor_, value); }
  rtl::Color SymbolBackground() const { return symbolBackground_; }
  void SetSymbolBackground(rtl::Color value) { Store(symbolBackground_, value); }
  // Marker size in pixels; also how near the mouse must come.
  int SymbolSize() const { return symbolSize_; }
  void SetSymbolSize(int value) { Store(symbolSize_, value); }
  TQXGraphLocationUnits LocationUnits() const { return locationUnits_; }
  void SetLocationUnits(TQXGraphLocationUnits value) { Store(locationUnits_, value); }
  // Gap in pixels between the text and the marker, or the tick mark of a label on an axis. It has
  // no effect in a direction where the text is centred.
  int LabelMargin() const { return labelMargin_; }
  void SetLabelMargin(int value) { Store(labelMargin_, value); }
  // When true, the text is read as formula markup, and markup that fails is shown as an error
  // word. When false, it is drawn as it stands.
  bool Formula() const { return formula_; }
  void SetFormula(bool value) { Store(formula_, value); }
  // Matters only together with Formula, since it is handed to the formula document.
  bool InterpretFunctions() const { return interpretFunctions_; }
  void SetInterpretFunctions(bool value) { Store(interpretFunctions_, value); }
  // Guides and axis values are drawn for PlotCoords and GraphPercent only.
  bool ExtendToXAxis() const { return extendToXAxis_; }
  void SetExtendToXAxis(bool value) { Store(extendToXAxis_, value); }
  bool ExtendToYAxis() const { return extendToYAxis_; }
  void SetExtendToYAxis(bool value) { Store(extendToYAxis_, value); }
  bool LabelXAxis() const { return labelXAxis_; }
  void SetLabelXAxis(bool value) { Store(labelXAxis_, value); }
  bool LabelYAxis() const { return labelYAxis_; }
  void SetLabelYAxis(bool value) { Store(labelYAxis_, value); }
  // Replaces the formatted value at the X axis; empty means the value itself. It shows only while
  // LabelXAxis is on.
  const QString& LabelX() const { return labelX_; }
  void SetLabelX(const QString& value) { Store(labelX_, value); }
  const QString& LabelY() const { return labelY_; }
  void SetLabelY(const QString& value) { Store(labelY_, value); }
  bool OnTop() const { return onTop_; }
  void SetOnTop(bool value) { Store(onTop_, value); }

  // Empty until assigned, and calling an empty std::function throws, so a caller has to test it
  // first.
  TQXGraphLabelEvent OnEnter;
  TQXGraphLabelEvent OnLeave;

  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  // The anchor pixel within SymbolSize of (x, y) in both directions.
  bool HitTest(int x, int y) const;
  // The caller owns the copy, which belongs to no graph owner yet.
  std::unique_ptr<TQXGraphPart> Clone() const override;

  // The anchor in whole pixels and in fixed point.
  QPoint AnchorPixel() const;
  // Keeps fractions of a pixel, so marker and guides are placed more finely than the text.
  FixedPoint AnchorFixed() const;

 private:
  bool OnAxisWithoutSymbol() const;
  void DrawAxisMark(Bitmap32& bitmap, QPoint anchor);
  void DrawGuides(Bitmap32& bitmap, QPoint anchor, FixedPoint fixedAnchor);
  void DrawText(Bitmap32& bitmap, QPoint anchor);

  QString text_;
  CanvasFont font_;
  double locationX_ = 0;
  double locationY_ = 0;
  TQXHAlignment hAlignment_ = taLeftJustify;
  TQXVAlignment vAlignment_ = taTop;
  // A new label shows a marker; grNone turns it off and, on an axis, brings the tick mark instead.
  TQXGRShape symbol_ = grCircle;
  bool fillSymbol_ = true;
  rtl::Color symbolColor_ = rtl::clBlack;
  rtl::Color symbolBackground_ = rtl::clWhite;
  int symbolSize_ = 3;
  TQXGraphLocationUnits locationUnits_ = PlotCoords;
  int labelMargin_ = 2;
  bool formula_ = false;
  bool interpretFunctions_ = false;
  bool extendToXAxis_ = false;
  bool extendToYAxis_ = false;
  bool labelXAxis_ = false;
  bool labelYAxis_ = false;
  QString labelX_;
  QString labelY_;
  bool onTop_ = false;
};

}  // namespace krv
