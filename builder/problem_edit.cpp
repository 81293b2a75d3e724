/*
 * Builds the editing surface from nested panels and positions them by hand instead of through Qt
 * layouts. LayOut holds the geometry of the strips, the white sheet and its edge pictures; it runs
 * at the end of construction, on each resize and after an exercise has been displayed. The left
 * strip starts hidden and takes its width from the sheet once AfterLayout shows it. The base class
 * drives the rest through the overridden hooks, so the panels must exist before its Initialize
 * runs.
 */
#include "builder/problem_edit.h"

#include <QLabel>
#include <QPushButton>

#include "document/frame_host_widget.h"
#include "document/krv_resources.h"
#include "document/problem.h"
#include "equation/tool_palette.h"
#include "player/panel_pictures.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/plain_panels.h"

namespace krv {

namespace {

const QColor kSurfaceColor(154, 176, 218);
constexpr int kLeftWidth = 67;
constexpr int kTopHeight = 6;
constexpr int kRightWidth = 7;
constexpr int kTopWhiteHeight = 11;
constexpr int kBottomWhiteHeight = 14;
const QPoint kPalettePosition(4, 60);
constexpr int kCustomizeGap = 5;

}  // namespace

TfrmProblemEdit::TfrmProblemEdit(QWidget* owner) : TFormProblemEditBase(owner) {
  setObjectName(QStringLiteral("frmProblemEdit"));
  setWindowTitle(QStringLiteral("ProblemEditPanel"));
  // Shown inside the main window, not as a window of its own.
  setWindowFlags(Qt::Widget);
  if (owner) setParent(owner, Qt::Widget);
  setFixedWidth(kWidth);
  setMinimumHeight(kMinHeight);
  setMaximumHeight(kMaxHeight);
  resize(kWidth, kMaxHeight);
  ui::PaintBackground(this, kSurfaceColor);

  pnlTop = ui::NewPanel(this, "pnlTop", kSurfaceColor);
  pnlLeft = ui::NewPanel(this, "pnlLeft", kSurfaceColor);
  pnlLeft->hide();
  Panel1 = ui::NewPanel(this, "Panel1", kSurfaceColor);
  pnlMainFrame = ui::NewPanel(this, "pnlMainFrame", Qt::white);
  pnlTopWhite = ui::NewPanel(pnlMainFrame, "pnlTopWhite", Qt::white);
  imgUpperLeft = ui::NewPicture(pnlTopWhite, "imgUpperLeft", QSize(10, 10));
  imgUpperRight = ui::NewPicture(pnlTopWhite, "imgUpperRight", QSize(10, 10));
  pnlMain = new TKRVFrameHostWidget(pnlMainFrame);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  ui::PaintBackground(pnlMain, Qt::white);
  pnlBottomWhite = ui::NewPanel(pnlMainFrame, "pnlBottomWhite", Qt::white);
  imgLowerLeft = ui::NewPicture(pnlBottomWhite, "imgLowerLeft", QSize(10, 15));
  imgBottom = ui::NewPicture(pnlBottomWhite, "imgBottom", QSize(10, 15));
  imgBottom->setScaledContents(true);  // one column repeated across
  imgLowerRight = ui::NewPicture(pnlBottomWhite, "imgLowerRight", QSize(10, 15));

  btnEditPalette = new QPushButton(QStringLiteral("Customize"), pnlLeft);
  btnEditPalette->setObjectName(QStringLiteral("btnEditPalette"));
  btnEditPalette->setFocusPolicy(Qt::NoFocus);
  QFont font = btnEditPalette->font();
  font.setPixelSize(11);
  btnEditPalette->setFont(font);
  btnEditPalette->resize(61, 22);
  btnEditPalette->hide();
  connect(btnEditPalette, &QPushButton::clicked, this, ui::guard("Customize", [this] { CustomizePalette(); }));

  SetContentPanel(pnlMain);
  // Calls back into CreateToolPalette, which parents the palette to pnlLeft, so it has to follow
  // the creation of the panels.
  Initialize();
  LayOut();
}

// Cuts strips off the client rectangle one after another, so the order matters. At 632 x 359 with
// the left strip shown, the top takes 6, the left 67 and the right 7, leaving the sheet 558 x 353
// at (67, 6); pnlMain then gets 353 - 11 - 14 = 328 in height.
void TfrmProblemEdit::LayOut() {
  QRect client = rect();
  pnlTop->setGeometry(0, 0, client.width(), kTopHeight);
  client.setTop(kTopHeight);
  // isHidden rather than isVisible: a strip already shown still counts as not visible while the
  // surface itself is off screen.
  if (!pnlLeft->isHidden()) {
    pnlLeft->setGeometry(0, client.top(), kLeftWidth, client.height());
    client.setLeft(kLeftWidth);
  }
  // QRect::right() is the last pixel inside the rectangle, hence the + 1.
  Panel1->setGeometry(client.right() + 1 - kRightWidth, client.top(), kRightWidth, client.height());
  client.setRight(client.right() - kRightWidth);
  pnlMainFrame->setGeometry(client);

  const int width = client.width();
  const int height = client.height();
  pnlTopWhite->setGeometry(0, 0, width, kTopWhiteHeight);
  imgUpperLeft->move(0, 0);
  imgUpperRight->move(width - imgUpperRight->width(), 0);
  pnlBottomWhite->setGeometry(0, height - kBottomWhiteHeight, width, kBottomWhiteHeight);
  pnlMain->setGeometry(0, kTopWhiteHeight, width, std::max(0, height - kTopWhiteHeight - kBottomWhiteHeight));
  // Pictures 15 high in a strip of 14 start at -1, so their feet meet the strip's bottom edge and
  // the top row is clipped.
  const int piecesTop = kBottomWhiteHeight - imgLowerLeft->height();
  imgLowerLeft->move(0, piecesTop);
  // Leaves 10 pixels at each end for the corner pictures; a narrow sheet gives 0, not a negative
  // width.
  imgBottom->setGeometry(10, piecesTop, std::max(0, width - 20), imgBottom->height());
  imgLowerRight->move(width - 10, piecesTop);
}

void TfrmProblemEdit::resizeEvent(QResizeEvent* event) {
  TFormProblemEditBase::resizeEvent(event);
  ui::guarded("Editing surface", [this] { LayOut(); });
}

void TfrmProblemEdit::SetFramePictures(int upperLeft, int upperRight, int lowerLeft, int bottom, int lowerRight) {
  SetFramePieces({imgUpperLeft, imgUpperRight, imgLowerLeft, imgBottom, imgLowerRight}, upperLeft, upperRight,
                 lowerLeft, bottom, lowerRight);
}

void TfrmProblemEdit::AfterLayout() {
  // Must come before LayOut, which gives the strip its width only when it is not hidden.
  pnlLeft->show();
  ui::PaintBackground(this, kSurfaceColor);
  SetFramePictures(0, 2, 0, 2, 4);
  LayOut();
}

TfrmToolPalette* TfrmProblemEdit::CreateToolPalette() {
  auto* palette = new TfrmToolPalette(pnlLeft);
  palette->move(kPalettePosition);
  palette->show();
  return palette;
}

void TfrmProblemEdit::UpdateToolPalette() {
  // The base class rebuilds the buttons and shows or hides the palette first; the position below
  // depends on the outcome.
  TFormProblemEditBase::UpdateToolPalette();
  TfrmToolPalette* palette = ToolPalette();
  const bool shown = palette && !palette->isHidden();
  // Centres the button, (67 - 61) / 2 = 3, and puts it 5 pixels under the palette. A palette at y
  // 60 and 200 high has its bottom at 259, so the button goes to 265.
  if (shown) btnEditPalette->move((kLeftWidth - btnEditPalette->width()) / 2, palette->geometry().bottom() + 1 + kCustomizeGap);
  btnEditPalette->setVisible(shown);
}

}  // namespace krv
