/*
 * Asks for the rows, columns and alignment of a matrix or table and turns the answer into markup.
 * A caller gives SetTemplate a menu item's template, then calls Run, which copies the stored
 * choice into the controls; a change in a control then rebuilds the preview from the prefix and
 * the controls. OK copies the controls back into the fields, so the next Run starts from the last
 * accepted choice, while Cancel leaves the fields alone. SetTemplate has to come before Run, since
 * it does not redraw the preview itself.
 */
#include "builder/matrix_size_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include "builder/matrix_template.h"
#include "platform/ui/event_guard.h"

namespace krv {

int AlignmentCodeOfIndex(int index) {
  static const int codes[] = {2, 1, 3};
  // The radios stand in the order Left, Centered, Right, so index 0 gives code 2 and index 2 gives
  // 3. An index of -1, which checkedId() returns with no radio checked, falls back to 1, centred.
  return index >= 0 && index < 3 ? codes[index] : 1;
}

int AlignmentIndexOfCode(int code) {
  switch (code) {
    case 2: return 0;
    case 3: return 2;
    default: return 1;
  }
}

TdlgMatrixSize::TdlgMatrixSize(QWidget* owner) : ui::TBaseForm(owner) {
  setObjectName(QStringLiteral("dlgMatrixSize"));
  setWindowTitle(QStringLiteral("Please choose parameters"));
  setFixedSize(244, 198);

  grpSize = new QGroupBox(QStringLiteral("Matrix size"));
  spnRows = new QSpinBox;
  spnColumns = new QSpinBox;
  for (QSpinBox* spin : {spnRows, spnColumns}) spin->setRange(1, 99);
  auto* size = new QGridLayout(grpSize);
  size->addWidget(new QLabel(QStringLiteral("Number of Rows:")), 0, 0);
  size->addWidget(spnRows, 0, 1);
  size->addWidget(new QLabel(QStringLiteral("Number of Columns:")), 1, 0);
  size->addWidget(spnColumns, 1, 1);

  grpAlignment = new QGroupBox(QStringLiteral("Alignment"));
  radAlignment = new QButtonGroup(this);
  auto* alignments = new QHBoxLayout(grpAlignment);
  int index = 0;
  for (const char* caption : {"Left", "Centered", "Right"}) {
    auto* radio = new QRadioButton(QString::fromUtf8(caption));
    // The ids 0, 1 and 2 follow the order of the captions, which both alignment conversions rely
    // on.
    radAlignment->addButton(radio, index++);
    alignments->addWidget(radio);
  }

  lblPreview = new QLabel;
  lblPreview->setAlignment(Qt::AlignCenter);

  btnOK1 = new QPushButton(QStringLiteral("OK"));
  btnOK1->setToolTip(QStringLiteral("Save changes"));
  btnOK1->setDefault(true);
  btnCancel1 = new QPushButton(QStringLiteral("Cancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK1);
  buttons->addWidget(btnCancel1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(4);
  layout->addWidget(grpSize);
  layout->addWidget(grpAlignment);
  layout->addWidget(lblPreview);
  layout->addLayout(buttons);

  connect(btnOK1, &QPushButton::clicked, this, ui::guard("Matrix size", [this] { btnOK1Click(); }));
  connect(btnCancel1, &QPushButton::clicked, this, &QDialog::reject);
  const auto change = ui::guard("Matrix size", [this] { ParamChange(); });
  connect(spnRows, &QSpinBox::valueChanged, this, change);
  connect(spnColumns, &QSpinBox::valueChanged, this, change);
  connect(radAlignment, &QButtonGroup::idToggled, this, change);
}

TdlgMatrixSize& TdlgMatrixSize::Instance() {
  // The QPointer turns null once deleteLater has destroyed the dialog, so a later call makes a new
  // one instead of returning a dangling reference.
  static QPointer<TdlgMatrixSize> instance;
  if (!instance) {
    instance = new TdlgMatrixSize;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, instance, &QObject::deleteLater);
  }
  return *instance;
}

int TdlgMatrixSize::Run(bool rowsEnabled, bool columnsEnabled, bool alignmentEnabled) {
  spnRows->setEnabled(rowsEnabled);
  spnColumns->setEnabled(columnsEnabled);
  grpAlignment->setEnabled(alignmentEnabled);
  FormShow();
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  return ShowModal();
}

void TdlgMatrixSize::FormShow() {
  spnRows->setValue(rows);
  spnColumns->setValue(columns);
  radAlignment->button(AlignmentIndexOfCode(alignment))->setChecked(true);
  // Needed even when no value changed: the controls then send no signal, yet SetTemplate may have
  // brought a new prefix.
  ParamChange();
}

void TdlgMatrixSize::SetTemplate(const QString& text) {
  const MatrixTemplate read = ReadMatrixTemplate(text);
  prefix = read.prefix;
  extraFirstArgument = read.extraFirstArgument;
  grpSize->setTitle(read.groupTitle);
}

QString TdlgMatrixSize::BuildTemplate() const {
  // Reads the controls, not the fields, so after Cancel the result is still the abandoned choice
  // until FormShow loads the fields again.
  return BuildMatrixTemplate(prefix, extraFirstArgument, spnRows->value(), spnColumns->value(),
                             AlignmentCodeOfIndex(radAlignment->checkedId()));
}

void TdlgMatrixSize::ParamChange() { lblPreview->setText(BuildTemplate()); }

void TdlgMatrixSize::btnOK1Click() {
  rows = spnRows->value();
  columns = spnColumns->value();
  alignment = AlignmentCodeOfIndex(radAlignment->checkedId());
  done(QDialog::Accepted);
}

}  // namespace krv
