#include "player/lv_prefs_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>

#include "document/problem.h"
#include "platform/rtl/color.h"
#include "platform/richtext/style_sheet.h"
#include "platform/text/font.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"

namespace krv {

namespace {

QLabel* NewLabel(QWidget* parent, const QString& text, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->move(left, top);
  label->adjustSize();
  return label;
}

QPushButton* NewPushButton(QWidget* parent, const char* name, const QString& caption, const QRect& bounds) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(bounds);
  return button;
}

// The faces an exercise names, then the installed families.
QStringList FontNames() {
  QStringList names{"Arial", "Courier New", "Times New Roman", "Verdana"};
  for (const QString& family : QFontDatabase::families())
    if (!names.contains(family, Qt::CaseInsensitive)) names << family;
  names.sort(Qt::CaseInsensitive);
  return names;
}

}  // namespace

TdlgLVPrefs::TdlgLVPrefs(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dlgLVPrefs"));
  setWindowTitle(QStringLiteral("Lesson Viewer Preferences"));
  setFixedSize(455, 325);

  cbxInactiveBorders = new QCheckBox(QStringLiteral("Display Inactive Borders"), this);
  cbxInactiveBorders->setObjectName(QStringLiteral("cbxInactiveBorders"));
  cbxInactiveBorders->setGeometry(16, 16, 220, 20);
  NewLabel(this, QStringLiteral("Inactive Border Color"), 16, 52);
  btnColor = NewPushButton(this, "btnColor", QString(), QRect(170, 48, 80, 24));
  connect(btnColor, &QPushButton::clicked, this, ui::guard("Preferences", [this] { ChooseColor(); }));

  NewLabel(this, QStringLiteral("Font"), 16, 92);
  cbxFont = new QComboBox(this);
  cbxFont->setObjectName(QStringLiteral("cbxFont"));
  cbxFont->addItems(FontNames());
  cbxFont->setGeometry(16, 110, 220, 24);
  lblSample = NewLabel(this, QStringLiteral("Abc"), 250, 106);
  lblSample->setObjectName(QStringLiteral("lblSample"));
  lblSample->setFixedSize(120, 32);
  NewLabel(this, QStringLiteral("Size"), 16, 144);
  cbxSize = new QComboBox(this);
  cbxSize->setObjectName(QStringLiteral("cbxSize"));
  cbxSize->setEditable(true);
  cbxSize->setGeometry(16, 162, 80, 24);
  connect(cbxFont, &QComboBox::currentTextChanged, this, ui::guard("Preferences", [this] { FillSizes(); }));
  connect(cbxSize, &QComboBox::currentTextChanged, this, ui::guard("Preferences", [this] { FillSizes(); }));

  btnDefaults = NewPushButton(this, "btnDefaults", QStringLiteral("Restore Defaults"), QRect(16, 204, 130, 25));
  connect(btnDefaults, &QPushButton::clicked, this, ui::guard("Preferences", [this] { RestoreDefaults(); }));

  QLabel* note = NewLabel(this,
                          QStringLiteral("These settings are for development purposes only.  They will be removed "
                                         "from the final product."),
                          16, 244);
  // Our fonts are wider than the dialog was drawn for: the note's two lines wrap inside it.
  note->setWordWrap(true);
  note->setFixedSize(width() - 2 * 16, note->heightForWidth(width() - 2 * 16));
  note->setEnabled(false);

  btnOK = NewPushButton(this, "btnOK", QStringLiteral("OK"), QRect(270, 288, 80, 25));
  btnOK->setDefault(true);
  btnCancel = NewPushButton(this, "btnCancel", QStringLiteral("Cancel"), QRect(360, 288, 80, 25));
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  SetBorderColor(QColor(192, 192, 192));
}

void TdlgLVPrefs::SetBorderColor(const QColor& color) {
  color_ = color;
  btnColor->setStyleSheet(QStringLiteral("background-color: %1").arg(color.name()));
}

void TdlgLVPrefs::SetFontName(const QString& face) {
  if (cbxFont->findText(face, Qt::MatchFixedString) < 0) cbxFont->addItem(face);
  cbxFont->setCurrentIndex(cbxFont->findText(face, Qt::MatchFixedString));
}

void TdlgLVPrefs::ChooseColor() {
  QColorDialog dialog(color_, this);
  dialog.setObjectName(QStringLiteral("dlgColor"));
  if (ui::presenter().exec(dialog) == QDialog::Accepted) SetBorderColor(dialog.selectedColor());
}

// The sizes the face offers; the size typed or chosen stays.
void TdlgLVPrefs::FillSizes() {
  const QString face = mapFontFace(cbxFont->currentText());
  const QString size = cbxSize->currentText();
  QFont sample(face);
  sample.setPointSize(std::max(1, size.toInt()));
  lblSample->setFont(sample);
  const QSignalBlocker block(cbxSize);
  cbxSize->clear();
  QList<int> sizes = QFontDatabase::pointSizes(face);
  if (sizes.isEmpty()) sizes = QFontDatabase::standardSizes();
  for (int points : sizes) cbxSize->addItem(QString::number(points));
  cbxSize->setCurrentText(size);
}

void TdlgLVPrefs::RestoreDefaults() {
  SetFontName(QStringLiteral("Times New Roman"));
  cbxSize->setCurrentText(QStringLiteral("11"));
  cbxInactiveBorders->setChecked(true);
  SetBorderColor(QColor(192, 192, 192));
}

void TdlgLVPrefs::LoadFrom(TKRVProblem* problem, const rt::StyleSheet& style) {
  cbxInactiveBorders->setEnabled(problem != nullptr);
  btnColor->setEnabled(problem != nullptr);
  if (problem) {
    cbxInactiveBorders->setChecked(problem->UseBorderColor());
    SetBorderColor(rtl::toQColor(problem->NormalFrameColor()));
  }
  const rt::TextStyle& first = style.textStyle(0);
  SetFontName(first.fontName);
  cbxSize->setCurrentText(QString::number(first.size));
}

void TdlgLVPrefs::SaveTo(TKRVProblem* problem, rt::StyleSheet& style) const {
  if (problem) {
    problem->SetUseBorderColor(cbxInactiveBorders->isChecked());
    problem->SetNormalFrameColor(rtl::RGB(color_.red(), color_.green(), color_.blue()));
  }
  if (style.textStyles.empty()) return;
  style.textStyles.front().fontName = cbxFont->currentText();
  bool ok = false;
  const int size = cbxSize->currentText().toInt(&ok);
  if (ok && size > 0) style.textStyles.front().size = size;
}

}  // namespace krv
