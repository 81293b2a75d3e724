/*
 * Supplies pieces shared by the chart dialogs: colours for new items, radio groups whose button
 * ids are item indexes, the axis label controls, and the clean-up around creating an object. A
 * label spacing is a single int whose negative values mean "ends only", and Load and Store
 * translate between it and the controls.
 */
#include "builder/chart_dialog_parts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

#include "document/named_object.h"
#include "document/problem.h"

namespace krv {

const std::array<rtl::Color, 9> kNewItemPalette = {
    rtl::RGB(0, 0, 255),   rtl::RGB(255, 0, 0),   rtl::RGB(0, 255, 0),   rtl::RGB(255, 255, 0), rtl::RGB(128, 0, 128),
    rtl::RGB(0, 128, 0),   rtl::RGB(0, 128, 128), rtl::RGB(255, 0, 255), rtl::RGB(0, 0, 128)};

rtl::Color NewItemColor(int n) {
  const int size = static_cast<int>(kNewItemPalette.size());
  // The second modulo keeps the index valid for n below 1 as well: n = 10 gives entry 0, and n = 0
  // gives entry 8.
  return kNewItemPalette[static_cast<size_t>(((n - 1) % size + size) % size)];
}

QGroupBox* RadioGroup(const QString& title, const QStringList& items, int columns, QButtonGroup*& group,
                      QWidget* owner) {
  auto* box = new QGroupBox(title);
  auto* grid = new QGridLayout(box);
  group = new QButtonGroup(owner);
  for (int i = 0; i < items.size(); ++i) {
    auto* radio = new QRadioButton(items[i]);
    group->addButton(radio, i);
    // Fills row by row: with two columns, item 3 lands in row 1, column 1. `columns` must not be
    // zero.
    grid->addWidget(radio, i / columns, i % columns);
  }
  return box;
}

void Check(QButtonGroup& group, int index) {
  // setChecked does not emit clicked, so idClicked handlers stay silent.
  if (QAbstractButton* button = group.button(index)) button->setChecked(true);
}

QGroupBox* LabelSpacingControls::Build(QWidget* owner) {
  grpLabelSpacing = new QGroupBox(QStringLiteral("Axis Label"));
  radLabelSpacing = new QButtonGroup(owner);
  auto* ends = new QRadioButton(QStringLiteral("Label Minimum and Maximum"));
  // The blanks leave room for the spin edit that stands between the words.
  auto* every = new QRadioButton(QStringLiteral("Label Every") + QString(29, u' ') + QStringLiteral("Tick(s)"));
  radLabelSpacing->addButton(ends, 0);
  radLabelSpacing->addButton(every, 1);
  spnLabelSpacing = new QSpinBox;
  spnLabelSpacing->setObjectName(QStringLiteral("spnXLabelSpacing"));
  spnLabelSpacing->setRange(0, 100);
  spnLabelSpacing->setFixedWidth(56);
  auto* grid = new QGridLayout(grpLabelSpacing);
  grid->addWidget(ends, 0, 0);
  grid->addWidget(every, 1, 0);
  // Over the blanks of the second item's caption.
  auto* spinRow = new QHBoxLayout;
  spinRow->setContentsMargins(0, 0, 0, 0);
  // Measures the caption in the radio button's own font; the extra 24 pixels shift the spin box
  // further right.
  spinRow->addSpacing(every->fontMetrics().horizontalAdvance(QStringLiteral("Label Every ")) + 24);
  spinRow->addWidget(spnLabelSpacing);
  spinRow->addStretch(1);
  // Shares the grid cell of the second radio button, which places the spin box on top of it.
  grid->addLayout(spinRow, 1, 0);
  return grpLabelSpacing;
}

void LabelSpacingControls::Load(int spacing) {
  const bool ends = spacing < 0;
  Check(*radLabelSpacing, ends ? 0 : 1);
  spnLabelSpacing->setValue(ends ? 1 : spacing);
}

int LabelSpacingControls::Store(int endsValue) const {
  return radLabelSpacing->checkedId() == 1 ? spnLabelSpacing->value() : endsValue;
}

bool RunOnNewObject(TKRVProblem& problem, TKRVNamedObject& created, const std::function<bool()>& run) {
  // Copied before the dialog runs, so removal does not need to read the object again.
  const QString name = created.Name();
  bool saved = false;
  try {
    saved = run();
  } catch (...) {
    problem.RemoveObjectControls(name);
    throw;
  }
  if (!saved) problem.RemoveObjectControls(name);
  return saved;
}

}  // namespace krv
