/*
 * Lays out the review tooltip, with two captioned graphs side by side on one coloured window. The
 * constructor makes the labels and graphs; once the graphs have their content and size, Arrange
 * must run before PlaceBeside is given the window's size.
 */
#include "graph/sdgrapher_hint.h"

#include <QLabel>
#include <algorithm>

#include "graph/xy_graph_control.h"

namespace krv {

namespace {
const QColor kHintColor(255, 255, 217);
}

TfrmSDGrapherHint::TfrmSDGrapherHint(bool sampleAnswer, QWidget* parent)
    : ui::RoundedHoverWindow(18, 20, kHintColor, parent) {
  setObjectName(QStringLiteral("frmSDGrapherHint"));
  lblCorrect_ = new QLabel(sampleAnswer ? QStringLiteral("A sample correct answer:") : QStringLiteral("Correct answer:"),
                           this);
  lblStudent_ = new QLabel(QStringLiteral("Your answer:"), this);
  for (QLabel* label : {lblCorrect_, lblStudent_}) {
    label->setFont(font());
    // Arrange reads the label heights, so they are fitted to their text here.
    label->adjustSize();
  }
  correct_ = new TKRVXYGraphControl(this);
  student_ = new TKRVXYGraphControl(this);
  for (TKRVXYGraphControl* graph : {correct_, student_}) {
    graph->SetColor(rtl::RGB(kHintColor.red(), kHintColor.green(), kHintColor.blue()));
    graph->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
}

// Margins and gap are 5 pixels each: graphs 200 and 180 wide give 5 + 200 + 5 + 180 + 5 = 395, the
// sum plus 15.
void TfrmSDGrapherHint::Arrange() {
  const int labelHeight = std::max(lblCorrect_->height(), lblStudent_->height());
  const int top = 5 + labelHeight;
  correct_->move(5, top);
  student_->move(correct_->x() + correct_->width() + 5, top);
  lblCorrect_->move(correct_->x() + 10, 5);
  lblStudent_->move(student_->x() + 10, 5);
  const int graphHeight = std::max(correct_->height(), student_->height());
  resize(correct_->width() + student_->width() + 15, graphHeight + 10 + labelHeight);
}

QPoint TfrmSDGrapherHint::PlaceBeside(QPoint buttonTopLeft, QSize button, QSize hint, QSize screen) {
  QPoint at(buttonTopLeft.x() + 5, buttonTopLeft.y() + button.height() + 5);
  // Flipping up makes the tooltip end at the button's top edge. With a button at y 700, 30 high, a
  // hint of 200 and a screen of 768, y starts at 735 and becomes 735 - 200 - 30 - 5 = 500.
  if (at.y() + hint.height() > screen.height()) at.setY(at.y() - hint.height() - button.height() - 5);
  if (at.x() + hint.width() > screen.width()) at.setX(screen.width() - hint.width());
  return at;
}

}  // namespace krv
