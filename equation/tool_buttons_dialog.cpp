/*
 * Lets an author choose the buttons of an exercise's tool palette by pressing them in a catalogue,
 * with a live preview beside it. The checked states of the catalogue buttons are the working copy
 * of the choice: SetProblem loads them from the exercise, clicks change them, and GetPressed reads
 * them back for the preview and for OK. The exercise is written to on OK, so Cancel just closes
 * the dialog. Positions are computed by hand, and ArrangePanels starts from the geometry that
 * BuildCatalogue gave the catalogue panel.
 */
#include "equation/tool_buttons_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "document/problem.h"
#include "equation/palette_catalogue.h"
#include "equation/tool_palette.h"
#include "platform/ui/bevel_panel.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/face_button.h"
#include "platform/ui/presenter.h"

namespace krv {

namespace {

constexpr const char* kToolButtonsDialogGuard = "Edit Tool Palette";
constexpr int kGap = 8;
constexpr int kButtonsMargin = 5;
constexpr int kRowStep = 30;
constexpr int kShowToolsHeight = 28;
constexpr int kInstructionsHeight = 56;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr QPoint kPreviewPlace(4, 20);

}  // namespace

TdlgToolButtons::TdlgToolButtons(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TdlgToolButtons"));
  setWindowTitle(QStringLiteral("Edit Tool Palette"));

  pnlMain = new ui::BevelPanel(this);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  pnlMain->setBackground(TfrmToolPalette::kColor);

  pnlPreview = new QWidget(this);
  pnlPreview->setObjectName(QStringLiteral("pnlPreview"));
  auto* previewLabel = new QLabel(QStringLiteral("Preview"), pnlPreview);
  previewLabel->move(4, 2);

  pnlShowTools = new QWidget(this);
  pnlShowTools->setObjectName(QStringLiteral("pnlShowTools"));
  chbShowToolPalette = new QCheckBox(QStringLiteral("Show Tool Palette"), pnlShowTools);
  chbShowToolPalette->setObjectName(QStringLiteral("chbShowToolPalette"));
  chbShowToolPalette->move(4, 4);
  chbShowToolPalette->adjustSize();

  pnlInstructions = new QWidget(this);
  pnlInstructions->setObjectName(QStringLiteral("pnlInstructions"));
  auto* instructions = new QLabel(
      QStringLiteral("<p>Click active buttons to add tools to palette or click grayed-out buttons to remove them.</p>"
                     "<p>Click OK to show your changes in your exercise.</p>"),
      pnlInstructions);
  instructions->setWordWrap(true);
  instructions->setTextFormat(Qt::RichText);
  pnlInstructions->hide();

  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  connect(btnOK, &QPushButton::clicked, this, ui::guard(kToolButtonsDialogGuard, [this] { btnOK1Click(); }));
  connect(btnCancel, &QPushButton::clicked, this, ui::guard(kToolButtonsDialogGuard, [this] { reject(); }));

  // The order matters: ArrangePanels measures from the panel size set here, and UpdatePreview
  // needs both the catalogue buttons and preview_.
  BuildCatalogue();
  preview_ = new TfrmToolPalette(pnlPreview);
  preview_->setObjectName(QStringLiteral("preview"));
  preview_->move(kPreviewPlace);
  preview_->SetForceEnabled(true);  // the preview shows the buttons as students see them
  preview_->show();
  ArrangePanels();
  UpdatePreview();
}

int TdlgToolButtons::Execute() { return ui::presenter().exec(*this); }

void TdlgToolButtons::BuildCatalogue() {
  const int bevel = pnlMain->bevelExtent();
  const int start = bevel + kButtonsMargin;
  // Room for ten buttons a row plus the margins; with a bevel of 2, start is 7 and the margins add
  // 14 pixels.
  const int width = 2 * start + 10 * kPaletteButtonSize;
  int x = start, y = start;
  // Goes through the table once per group, so buttons are created group by group and in table
  // order within a group; GetPressed returns names in that same order.
  for (int group = 0; group < kPaletteGroupCount; ++group) {
    for (int i = 0; i < kPaletteButtonCount; ++i) {
      const TPaletteButtonRec& record = PaletteButtons()[i];
      if (record.group != group) continue;
      ui::FaceButton* button = MakePaletteButton(pnlMain, record, QPoint(x, y), true);
      // A checkable button has already changed state when clicked arrives, so the preview is built
      // from the new choice.
      connect(button, &QAbstractButton::clicked, this, ui::guard(kToolButtonsDialogGuard, [this] { UpdatePreview(); }));
      x += kPaletteButtonSize;
    }
    // Stopping here leaves y at the top of the last row, from which the panel height below is
    // computed.
    if (group == kPaletteGroupCount - 1) break;
    y += kRowStep;
    x = start;
    AddSeparatorLine(*pnlMain, y - 3, width);
  }
  pnlMain->setGeometry(kGap, kGap, width, y + kPaletteButtonSize + start);
}

void TdlgToolButtons::ArrangePanels() {
  const QRect mainArea = pnlMain->geometry();
  // QRect::right() is the last column inside the rectangle, hence the + 1. The preview is 8 pixels
  // wider than the palette in it, 4 on either side.
  pnlPreview->setGeometry(mainArea.right() + 1 + kGap, mainArea.top(), kPreviewPlace.x() * 2 + TfrmToolPalette::kWidth,
                          mainArea.height());
  const int width = pnlPreview->geometry().right() + 1 + kGap;
  const int inner = width - 2 * kGap;
  int y = mainArea.bottom() + 1 + kGap;
  pnlShowTools->setGeometry(kGap, y, inner, kShowToolsHeight);
  // isHidden() reports an explicit hide even before the dialog is on screen, when isVisible()
  // would still be false. A strip that is not hidden moves what follows down by 28 + 4 = 32
  // pixels.
  if (!pnlShowTools->isHidden()) y += kShowToolsHeight + kGap / 2;
  pnlInstructions->setGeometry(kGap, y, inner, kInstructionsHeight);
  for (QLabel* label : pnlInstructions->findChildren<QLabel*>()) label->setGeometry(pnlInstructions->rect());
  if (!pnlInstructions->isHidden()) y += kInstructionsHeight + kGap / 2;
  btnCancel->setGeometry(width - kGap - kButtonWidth, y, kButtonWidth, kButtonHeight);
  btnOK->setGeometry(btnCancel->x() - kGap - kButtonWidth, y, kButtonWidth, kButtonHeight);
  setFixedSize(width, y + kButtonHeight + kGap);
}

void TdlgToolButtons::SetShowToolsVisible(bool visible) {
  pnlShowTools->setVisible(visible);
  ArrangePanels();
}

void TdlgToolButtons::SetInstructionsVisible(bool visible) {
  pnlInstructions->setVisible(visible);
  ArrangePanels();
}

void TdlgToolButtons::SetProblem(TKRVProblem* problem) {
  problem_ = problem;
  if (!problem_) return;
  SetPressed(problem_->ToolButtonNames());
  chbShowToolPalette->setChecked(problem_->ShowToolButtons());
  // setChecked() does not emit clicked, so the preview has to be refreshed explicitly.
  UpdatePreview();
}

void TdlgToolButtons::SetPressed(const QStringList& names) {
  for (ui::FaceButton* button : CatalogueButtons()) {
    // Buttons not named are released, and a name with no button is dropped, so it will be missing
    // from what OK stores.
    button->setChecked(names.contains(button->text(), Qt::CaseInsensitive));
  }
}

QStringList TdlgToolButtons::GetPressed() const {
  QStringList names;
  for (ui::FaceButton* button : CatalogueButtons()) {
    if (button->isChecked()) names.append(button->text());
  }
  return names;
}

void TdlgToolButtons::UpdatePreview() { preview_->BuildButtons(GetPressed()); }

void TdlgToolButtons::btnOK1Click() {
  if (problem_) {
    problem_->SetToolButtonNames(GetPressed());
    // With the strip hidden the author had no say in this, so the exercise keeps its own flag.
    if (!pnlShowTools->isHidden()) problem_->SetShowToolButtons(chbShowToolPalette->isChecked());
  }
  accept();
}

ui::FaceButton* TdlgToolButtons::CatalogueButton(const QString& name) const {
  return FindPaletteButton(CatalogueButtons(), name);
}

// Created group by group in catalogue order, so child order is catalogue order.
QList<ui::FaceButton*> TdlgToolButtons::CatalogueButtons() const {
  return pnlMain->findChildren<ui::FaceButton*>(Qt::FindDirectChildrenOnly);
}

}  // namespace krv
