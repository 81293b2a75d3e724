/*
 * Builds and runs the dialog that shows one large graph, and lets the user place a point on it
 * when a point cursor is switched on. The constructor creates every widget once, with the status
 * line and Cancel hidden; SetPointCursor later reveals them and connects the graph's mouse and key
 * signals. Presses and keys move the point or change its mode, which in turn updates the prompt
 * and coordinates. The buttons sit outside any layout, so PlaceButtons must run after each change
 * of size or visibility.
 */
#include "charts/xy_grapher_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

#include "charts/point_cursor.h"
#include "charts/xy_graph_pictures.h"
#include "charts/xy_position_label.h"
#include "graph/resource_button.h"
#include "core/number_mask.h"
#include "graph/xy_graph_control.h"
#include "platform/rtl/float_format.h"
#include "platform/text/font.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/face_button.h"

namespace krv {

namespace {

// A child widget does not paint its palette's window colour by itself; automatic filling is what
// makes the colour appear.
QWidget* ColouredPanel(QWidget* parent, const QColor& colour) {
  auto* panel = new QWidget(parent);
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, colour);
  panel->setPalette(palette);
  return panel;
}

}  // namespace

TFrmXYGrapher::TFrmXYGrapher(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmXYGrapher"));
  setWindowTitle(QStringLiteral("Graph"));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, EnlargedFrameColor);
  setPalette(palette);
  QFont font(mapFontFace(QStringLiteral("MS Sans Serif")));
  font.setPointSize(8);
  setFont(font);

  // The frame: 16 pixels above and below, 11 left and 9 right, the button row under it.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(11, 16, 9, 0);
  outer->setSpacing(0);
  pnlGraph_ = ColouredPanel(this, Qt::white);
  pnlGraph_->setObjectName(QStringLiteral("pnlGraph"));
  pnlGraph_->setMinimumSize(316, 300);
  // The graph panel alone has a stretch factor, so it takes all the height gained when the window
  // grows.
  outer->addWidget(pnlGraph_, 1);
  outer->addSpacing(16);
  pnlButtons_ = new QWidget(this);
  pnlButtons_->setObjectName(QStringLiteral("pnlButtons"));
  pnlButtons_->setFixedHeight(37);
  outer->addWidget(pnlButtons_);

  auto* graphLayout = new QVBoxLayout(pnlGraph_);
  graphLayout->setContentsMargins(0, 0, 0, 0);
  graphLayout->setSpacing(0);
  control_ = new TKRVXYGraphControl(pnlGraph_);
  control_->SetColor(rtl::clWhite);
  // Lets the graph take the keyboard by click or Tab; without focus the Enter, Delete and arrow
  // keys would not reach it.
  control_->setFocusPolicy(Qt::StrongFocus);
  graphLayout->addWidget(control_, 1);

  pnlStatus_ = ColouredPanel(pnlGraph_, Qt::white);
  pnlStatus_->setObjectName(QStringLiteral("pnlStatus"));
  // One line high; a prompt too long for the room beside the coordinates wraps and the
  // line grows, so neither is cut.
  pnlStatus_->setMinimumHeight(14);
  auto* statusLayout = new QHBoxLayout(pnlStatus_);
  statusLayout->setContentsMargins(0, 0, 0, 0);
  lblPrompt_ = new QLabel(pnlStatus_);
  lblPrompt_->setWordWrap(true);
  QPalette grey = lblPrompt_->palette();
  grey.setColor(QPalette::WindowText, QColor(154, 154, 154));
  lblPrompt_->setPalette(grey);
  statusLayout->addWidget(lblPrompt_, 1);
  lblPos_ = NewPositionLabel(pnlStatus_);
  statusLayout->addWidget(AsWidget(lblPos_));
  graphLayout->addWidget(pnlStatus_);
  pnlStatus_->hide();

  btnOK_ = NewResourceButton(pnlButtons_, QStringLiteral("EnlargedOK"), QStringLiteral("OK"), EnlargedButtonSize);
  btnOK_->setObjectName(QStringLiteral("btnOK"));
  btnCancel_ =
      NewResourceButton(pnlButtons_, QStringLiteral("EnlargedCancel"), QStringLiteral("Cancel"), EnlargedButtonSize);
  btnCancel_->setObjectName(QStringLiteral("btnCancel"));
  // Hidden explicitly, so that isHidden already answers correctly in PlaceButtons before the
  // window is first shown.
  btnCancel_->hide();
  connect(btnOK_, &QAbstractButton::clicked, this, &QDialog::accept);
  connect(btnCancel_, &QAbstractButton::clicked, this, &QDialog::reject);
  // Less the margins, spacing and button row, this leaves the graph panel 366 - 20 = 346 wide and
  // 398 - 16 - 16 - 37 = 329 high.
  resize(366, 398);
}

TFrmXYGrapher::~TFrmXYGrapher() = default;

void TFrmXYGrapher::SetShowPosition(bool show) { AsWidget(lblPos_)->setVisible(show); }

void TFrmXYGrapher::SetPointCursor(bool on) {
  // Asking for the present state changes nothing, so a repeated call keeps the point and does not
  // connect the signals twice.
  if (on == HasPointCursor()) return;
  if (!on) {
    delete pointCursor_;  // its connections go with it
    pointCursor_ = nullptr;
  } else {
    pointCursor_ = new TKRVXYPointCursor(control_);
    pointCursor_->SetVisible(true);
    pointCursor_->OnMoved = [this](TQXGraphBlob&, double& x, double& y, TQXGraphBlobState) { PointMoved(x, y); };
    pointCursor_->OnFocusGained = [this](TQXGraphBlob&) { UpdatePrompt(); };
    pointCursor_->OnFocusLost = [this](TQXGraphBlob&) { UpdatePrompt(); };
    // The cursor is the context object of these connections, which ties them to its lifetime. A
    // key that was used is set to 0 to tell the control so.
    connect(control_, &TQXCustomGraph::KeyDown, pointCursor_, [this](int& key, Qt::KeyboardModifiers) {
      ui::guarded("Graph window", [&] {
        if (ControlKeyDown(key)) key = 0;
      });
    });
    connect(control_, &TQXCustomGraph::ImageMouseDown, pointCursor_,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ui::guarded("Graph window", [this] { BlobMouseDown(); }); });
    connect(control_, &TQXCustomGraph::PlotMouseDown, pointCursor_, [this](double x, double y) {
      ui::guarded("Graph window", [&] {
        if (pointCursor_) pointCursor_->MoveTo(bsPress, x, y);
      });
    });
  }
  pnlStatus_->setVisible(on);
  btnCancel_->setVisible(on);
  // Comes after Cancel's visibility is set, because the placement depends on it.
  PlaceButtons();
  UpdatePrompt();
}

void TFrmXYGrapher::UpdatePrompt() {
  // Without a cursor the old text may stay, as the status line is hidden then.
  if (!pointCursor_) return;
  QString prompt;
  if (pointCursor_->Mode() == TKRVXYPointCursor::mdPlacing) prompt = QStringLiteral("Click on the graph to plot a point.");
  else if (pointCursor_->Focused()) prompt = QStringLiteral("Click on the graph or use the arrow keys to plot a point.");
  else prompt = QStringLiteral("Click on the point to select it.");
  lblPrompt_->setText(u' ' + prompt);
}

void TFrmXYGrapher::PointMoved(double x, double y) {
  // isHidden asks about the label's own setting, so the text is kept current even before the
  // window is on screen. With the default mask, 2.5 and -3 appear as (2.5,-3) and a space.
  if (AsWidget(lblPos_)->isHidden()) return;
  // Without a mask of the exercise the coordinates take the picture "##0.##": up to two
  // decimals, no trailing zeros.
  auto text = [this](double v) {
    return CoordinateFormat.isEmpty() ? rtl::FormatFloat(QStringLiteral("##0.##"), v)
                                      : FormatNumberByMask(CoordinateFormat, v);
  };
  SetPositionText(lblPos_, u'(' + text(x) + u',' + text(y) + QStringLiteral(") "));
}

void TFrmXYGrapher::BlobMouseDown() {
  // Only a point still being placed is set down. It then loses the focus, so the prompt changes to
  // the one about selecting the point.
  if (!pointCursor_ || pointCursor_->Mode() != TKRVXYPointCursor::mdPlacing) return;
  pointCursor_->SetMode(TKRVXYPointCursor::mdPlaced);
  pointCursor_->SetFocused(false);
  UpdatePrompt();
}

bool TFrmXYGrapher::ControlKeyDown(int key) {
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  // The first Enter sets the point down and the next one closes the window with OK. Without a
  // cursor Enter does nothing here, yet still counts as used.
  if (enter && pointCursor_) {
    if (pointCursor_->Mode() == TKRVXYPointCursor::mdPlacing) BlobMouseDown();
    else accept();
  }
  return enter || key == Qt::Key_Delete;
}

void TFrmXYGrapher::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  control_->setFocus(Qt::OtherFocusReason);
  // The button row has its laid-out width by now, which the constructor could not rely on.
  PlaceButtons();
}

void TFrmXYGrapher::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  PlaceButtons();
}

// OK centred; with Cancel shown the pair centred, Cancel 10 pixels right of OK.
void TFrmXYGrapher::PlaceButtons() {
  // With a row of 346 by 37 and buttons of 75 by 25, the top is 6 and OK alone stands at 135. As a
  // pair they take 160, so OK moves to 93 and Cancel to 178.
  const int top = (pnlButtons_->height() - btnOK_->height()) / 2;
  if (btnCancel_->isHidden()) {
    btnOK_->move((pnlButtons_->width() - btnOK_->width()) / 2, top);
    return;
  }
  const int total = btnOK_->width() + 10 + btnCancel_->width();
  const int left = (pnlButtons_->width() - total) / 2;
  btnOK_->move(left, top);
  btnCancel_->move(left + btnOK_->width() + 10, top);
}

}  // namespace krv
