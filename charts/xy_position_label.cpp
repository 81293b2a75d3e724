// The enlarged window's coordinates label, made apart from the window.
#include "charts/xy_position_label.h"

#include "equation/formula_label.h"

namespace krv {

TQXEqLabel* NewPositionLabel(QWidget* parent) {
  auto* label = new TQXEqLabel(parent);
  label->SetFormulaFont(CanvasFont{FontSpec{QStringLiteral("Arial"), 8}, 0, 96});
  SetPositionText(label, QStringLiteral("(0,0)"));
  return label;
}

QWidget* AsWidget(TQXEqLabel* label) { return label; }

void SetPositionText(TQXEqLabel* label, const QString& text) {
  try {
    label->SetText(text);
    // The status line's layout keeps the label as large as its formula.
    label->setFixedSize(label->ContentSize());
  } catch (const std::exception&) {
    // A mask that makes no formula leaves the last coordinates shown.
  }
}

QString PositionText(const TQXEqLabel* label) { return label->Text(); }

}  // namespace krv
