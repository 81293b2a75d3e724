/*
 * Shows a typed answer as a formula beside a caption on a rounded shape. Each new answer goes
 * through SetResponse, which sets the formula's text and has Arrange recompute the positions, the
 * shape and the window size. PaintContents then draws the shape from that stored rectangle.
 */
#include "answers/response_hint.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <algorithm>

#include "equation/krv_formula_label.h"
#include "platform/text/font.h"

namespace krv {

namespace {

const QColor kShapeColor(255, 255, 187);
constexpr int kInset = 6;  // of the label and the formula inside the window

}  // namespace

TfrmResponseHint::TfrmResponseHint(QWidget* owner) : RoundedHoverWindow(0, 0, Qt::white, owner) {
  setObjectName(QStringLiteral("frmResponseHint"));
  label_ = new QLabel(QString::fromLatin1(Caption), this);
  label_->setObjectName(QStringLiteral("lblCaption"));
  label_->setMargin(0);
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  formula_ = new TKRVEqLabel(this);
  formula_->setObjectName(QStringLiteral("eqResponse"));
  formula_->SetFormulaFont(CanvasFont{FontSpec{}, 0, 96});
  TQXEqDocument& document = formula_->EqDocument();
  document.SetSyntaxColoring(true);
  document.SetAllowCommaNumbers(true);
  document.SetInterpretFunctions(false);
  formula_->SetErrorText(QStringLiteral("!ERROR"));
  formula_->SetText(QStringLiteral("nothing"));
  Arrange();
}

TfrmResponseHint::~TfrmResponseHint() = default;

void TfrmResponseHint::SetInterpretFunctions(bool on) { formula_->EqDocument().SetInterpretFunctions(on); }

void TfrmResponseHint::SetResponse(const QString& markup) {
  // responseSet_ lets a first, empty answer through, which would otherwise equal the initial
  // response_ and leave "nothing" standing.
  if (responseSet_ && markup == response_) return;
  response_ = markup;
  responseSet_ = true;
  SetTextReportingErrors(*formula_, markup);
  Arrange();
}

void TfrmResponseHint::Arrange() {
  formula_->SizeToContent();
  label_->adjustSize();
  const int labelAscent = QFontMetrics(label_->font()).ascent();
  // Puts both texts on one baseline. With a formula ascent of 20 and a label ascent of 12 the
  // label's top is 14, and both baselines lie at 26.
  label_->move(kInset, formula_->Ascent() - labelAscent + kInset);
  formula_->move(label_->x() + label_->width() + 1, kInset);
  shape_ = QRect(1, 1, label_->width() + formula_->width() + 10, formula_->height() + 10);
  resize(shape_.width() + 2, shape_.height() + 2);
  SetRegionCorner(std::min(width(), height()) / 4);
  update();
}

void TfrmResponseHint::PaintContents(QPainter& painter) {
  painter.setPen(Qt::black);
  painter.setBrush(kShapeColor);
  const int corner = std::min(shape_.width(), shape_.height()) / 4;
  // The corner is halved because drawRoundedRect takes radii: a shape 40 high gives 10, so radius
  // 5. The rectangle is one pixel smaller as the outline reaches past its right and bottom.
  painter.drawRoundedRect(shape_.adjusted(0, 0, -1, -1), corner / 2.0, corner / 2.0);
}

}  // namespace krv
