#pragma once

#include "document/named_object.h"

namespace krv {

class TMathClient;
class TMathImageControl;

// The "mathimage" object: an expression in the math server's syntax, with "~"
// references, that the server answers as text (typeset here) or as a picture (a
// rendering or a plot). Each refresh asks the server and waits for its answer.
class TKRVMathImage : public TKRVNamedObject {
 public:
  TKRVMathImage();

  bool Evaluate() const { return evaluate_; }
  void SetEvaluate(bool on) { evaluate_ = on; }
  bool Plot() const { return plot_; }
  void SetPlot(bool on) { plot_ = on; }
  const QString& Expr() const { return expr_; }
  void SetExpr(const QString& expr) { expr_ = expr; }
  int PlotWidth() const { return plotWidth_; }
  void SetPlotWidth(int width) { plotWidth_ = width; }
  int PlotHeight() const { return plotHeight_; }
  void SetPlotHeight(int height) { plotHeight_ = height; }
  int Offset() const { return offset_; }
  void SetOffset(int offset) { offset_ = offset; }
  bool ForceImage() const { return forceImage_; }
  void SetForceImage(bool on) { forceImage_ = on; }

  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  void GetProperty(const QString& property, Variant& value) override;
  bool IsOutputObject() override { return true; }
  QWidget* NewControl(rt::RichView& view, const QStringList& dataLines, const QString& property) override;
  void RefreshControl(rt::RichView& view, QWidget* control, int& verticalOffset) override;

 private:
  // The server's text answer shown as a formula; false when there is none to show.
  bool ShowTextResult(TMathImageControl& control, TMathClient& client, const QString& text);

  bool evaluate_ = false;
  bool plot_ = false;
  QString expr_;
  int plotWidth_ = 0;
  int plotHeight_ = 0;
  int offset_ = 0;
  bool forceImage_ = false;
};

}  // namespace krv
