#pragma once

#include "platform/ui/rounded_hover_window.h"

class QLabel;

namespace krv {

class TKRVEqLabel;

// The answer review tooltip of a typed answer: "You answered  " and the student's
// answer as a formula on a rounded light-yellow shape. The control that owns it
// places, shows and hides it.
class TfrmResponseHint : public ui::RoundedHoverWindow {
 public:
  static constexpr const char* Caption = "You answered  ";

  explicit TfrmResponseHint(QWidget* owner = nullptr);
  ~TfrmResponseHint() override;

  void SetInterpretFunctions(bool on);
  // Shows the answer as a formula and takes the size of the arrangement. Markup
  // that does not parse shows a box once and "!ERROR". The same markup again does
  // nothing.
  void SetResponse(const QString& markup);

  QLabel* Label() const { return label_; }
  TKRVEqLabel* Formula() const { return formula_; }
  // The light-yellow shape, in client coordinates.
  QRect Shape() const { return shape_; }

 protected:
  void PaintContents(QPainter& painter) override;

 private:
  void Arrange();

  QLabel* label_;
  TKRVEqLabel* formula_;
  QRect shape_;
  QString response_;
  bool responseSet_ = false;
};

}  // namespace krv
