/*
 * Builds and runs the drawing window: a strip of size buttons on top and, below it, a client area
 * holding the palette, the prompt, the graph and a button row. Panels are placed by hand rather
 * than by Qt layouts. LayOut places the strip and the client area, and eventFilter then answers
 * the resize of a panel by placing what lies inside it, down to the graph. The graph's manager is
 * the shared state: its callbacks refresh the prompt and the palette's buttons, and TakeEnter asks
 * it whether Enter means OK.
 */
#include "graph/sdgrapher_window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSizeGrip>
#include <algorithm>
#include <optional>

#include "graph/graph_axis.h"
#include "graph/graph_manager.h"
#include "graph/graph_palette.h"
#include "graph/resource_button.h"
#include "graph/sdgrapher_pictures.h"
#include "graph/xy_graph_control.h"
#include "platform/text/font.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/face_button.h"
#include "platform/ui/plain_panels.h"

namespace krv {

namespace {

const QColor kFormColor(120, 147, 195);
const QColor kFrameEdge(70, 90, 140);
constexpr int kCaptionStripHeight = 19;
constexpr int kPaletteColumn = 49;
constexpr int kButtonsHeight = 37;
constexpr int kTopHeight = 16;
constexpr int kPromptHeight = 31;
constexpr int kRightWidth = 9;
constexpr int kBottomHeight = 16;
constexpr int kStatusHeight = 14;

// Replaces the screen's work area while it holds a value; when empty, WorkArea asks the primary
// screen.
std::optional<QRect> gWorkArea;

// A frame piece: the form's colour with the white drawing area's rounded edge in it.
class FramePiece : public QWidget {
 public:
  enum class Edge { Top, Right, Bottom };
  FramePiece(QWidget* parent, const char* name, Edge edge) : QWidget(parent), edge_(edge) {
    setObjectName(QString::fromLatin1(name));
    // paintEvent fills the whole rectangle first, so Qt need not erase the background; a paint
    // that left pixels out would show stale content there.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    ui::guarded("Graph Window", [&] {
      QPainter p(this);
      p.fillRect(rect(), kFormColor);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(kFrameEdge, 1));
      p.setBrush(Qt::white);
      // The rounded rectangle is larger than the piece, and the widget's edges cut off the corners
      // that must not show. It starts at x -10, which hides the left corners, and ends at w - 4,
      // close to the line the Right piece draws. In a top piece 16 high it runs from y 8 to 24, so
      // its lower corners fall outside.
      const double w = width(), h = height();
      switch (edge_) {
        case Edge::Top:  // the white area's top edge, rounded at its right end
          p.drawRoundedRect(QRectF(-10, h / 2, w - kRightWidth + 10 + 5, h), 7, 7);
          break;
        case Edge::Bottom:
          p.drawRoundedRect(QRectF(-10, -h, w - kRightWidth + 10 + 5, h + h / 2), 7, 7);
          break;
        case Edge::Right:
          p.fillRect(QRectF(0, 0, 5, h), Qt::white);
          p.drawLine(QPointF(5.5, 0), QPointF(5.5, h));
          break;
      }
    });
  }

 private:
  Edge edge_;
};

// A size button of the strip on top: its caption on a small rounded face, 15 high.
ui::FaceButton* CaptionButton(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
  auto* button = new ui::FaceButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(caption);
  // The face painter below draws the caption itself, so the button must not draw it as well.
  button->setCaptionShown(false);
  if (!hint.isEmpty()) button->setToolTip(hint);
  QFont font(mapFontFace(QStringLiteral("MS Sans Serif")));
  font.setPixelSize(11);
  button->setFont(font);
  // The painter reads the text and font from the button at each paint, but the width is measured
  // once, at the end of this function, so a longer caption set later would need a new resize.
  button->setFacePainter([button](QPainter& p, const QRect& r, ui::FaceButton::Face face) {
    const bool down = face == ui::FaceButton::Face::Down;
    const bool hover = face == ui::FaceButton::Face::Hover;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(down ? Qt::white : kFrameEdge, 1));
    p.setBrush(down ? kFrameEdge : (hover ? QColor(255, 255, 217) : QColor(214, 224, 242)));
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.setPen(down ? Qt::white : Qt::black);
    p.setFont(button->font());
    p.drawText(r, Qt::AlignCenter, button->text());
  });
  const QFontMetrics metrics(font);
  button->resize(metrics.horizontalAdvance(caption) + 12, 15);
  return button;
}

}  // namespace

// The order of the steps matters: BuildPanels parents its panels to the client area from
// BuildCaptionStrip, SetUpPalette needs the graph's manager, and UpdatePrompt needs both the label
// and the graph. The height limit comes before the first size, so that the resize is already
// bounded by it.
TfrmSDGrapher::TfrmSDGrapher(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSDGrapher"));
  setWindowTitle(QStringLiteral("Graph Window"));
  // No system buttons: the strip on top sizes the window.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  ui::PaintBackground(this, kFormColor);
  QFont font(mapFontFace(QStringLiteral("MS Sans Serif")));
  font.setPointSize(8);
  setFont(font);

  BuildCaptionStrip();
  BuildPanels();
  SetUpGraph();
  SetUpPalette();
  UpdatePrompt();
  FitMaximumHeight();
  SetClientSize(NormalClientSize);
}

// The graph is a descendant widget, which QWidget's destructor deletes after this body has run;
// deleting the palette by hand is what puts it first.
TfrmSDGrapher::~TfrmSDGrapher() {
  // The palette lets go of the manager's events before the graph (and its manager) goes.
  delete palette_;
  palette_ = nullptr;
}

// Usable only once SetUpGraph has created the graph, which owns the manager.
TGraphManager& TfrmSDGrapher::Manager() const { return graph_->GraphManager(); }

void TfrmSDGrapher::BuildCaptionStrip() {
  captionStrip_ = new QWidget(this);
  captionStrip_->setObjectName(QStringLiteral("QXCaptionButtons1"));
  btnMaximize = CaptionButton(captionStrip_, "btnMaximize", QStringLiteral("Maximize"),
                              QStringLiteral("Maximize Window"));
  btnMedium = CaptionButton(captionStrip_, "btnMedium", QStringLiteral("Medium"), QStringLiteral("Big"));
  btnNormal = CaptionButton(captionStrip_, "btnNormal", QStringLiteral("Normal"), QString());
  // The list order gives the codes that CaptionButtonClick expects: 0 for Maximize, 1 for Medium,
  // 2 for Normal. Each lambda copies the index, so the later increments do not reach it.
  int index = 0;
  for (ui::FaceButton* button : {btnMaximize, btnMedium, btnNormal}) {
    connect(button, &QAbstractButton::clicked, this,
            [this, index] { ui::guarded("Graph Window", [&] { CaptionButtonClick(index); }); });
    ++index;
  }
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("client"));
  client_->installEventFilter(this);
}

void TfrmSDGrapher::BuildPanels() {
  pnlButtons = new QWidget(client_);
  pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
  pnlButtons->installEventFilter(this);
  // ArrangeClient tests this hidden state and leaves the row's 37 pixels to the other panels until
  // ShowButtons is called.
  pnlButtons->hide();
  btnOK = NewResourceButton(pnlButtons, QStringLiteral("SDGrapherOK"), QStringLiteral("OK"), SDGrapherOKSize);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnCancel =
      NewResourceButton(pnlButtons, QStringLiteral("SDGrapherCancel"), QStringLiteral("Cancel"), SDGrapherCancelSize);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  connect(btnOK, &QAbstractButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);
  auto* grip = new QSizeGrip(pnlButtons);
  grip->setObjectName(QStringLiteral("LMDStatusBar1"));
  grip->setFixedWidth(22);
  sizeGrip_ = grip;

  pnlPalette = new QWidget(client_);
  pnlPalette->setObjectName(QStringLiteral("pnlPalette"));
  pnlMain = new QWidget(client_);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  pnlMain->installEventFilter(this);
  pnlTop = new FramePiece(pnlMain, "pnlTop", FramePiece::Edge::Top);
  pnlBottom = new FramePiece(pnlMain, "pnlBottom", FramePiece::Edge::Bottom);
  pnlRight = new FramePiece(pnlMain, "pnlRight", FramePiece::Edge::Right);

  pnlPrompt = ui::NewPanel(pnlMain, "pnlPrompt", Qt::white);
  pnlPrompt->installEventFilter(this);
  lblPrompt = new QLabel(pnlPrompt);
  lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
  QFont promptFont(mapFontFace(QStringLiteral("Arial")));
  promptFont.setPixelSize(12);
  lblPrompt->setFont(promptFont);
  lblPrompt->setWordWrap(true);
  lblPrompt->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lblPos = new QLabel(QStringLiteral("(0,0)"), pnlPrompt);
  lblPos->setObjectName(QStringLiteral("lblPos"));
  QFont posFont(mapFontFace(QStringLiteral("Arial")));
  posFont.setPixelSize(13);
  posFont.setBold(true);
  lblPos->setFont(posFont);
  lblPos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // PlacePrompt only moves this label, so its size is settled here.
  lblPos->resize(132, 18);

  pnlGraph = ui::NewPanel(pnlMain, "pnlGraph", Qt::white);
  // Qt keeps setGeometry within the minimum size, so in a small window this panel stays 316 by 300
  // and its parent clips what does not fit.
  pnlGraph->setMinimumSize(316, 300);
  pnlGraph->installEventFilter(this);
  pnlStatus = ui::NewPanel(pnlGraph, "pnlStatus", Qt::white);
  QPalette statusColors = pnlStatus->palette();
  statusColors.setColor(QPalette::WindowText, QColor(154, 154, 154));
  pnlStatus->setPalette(statusColors);
}

void TfrmSDGrapher::SetUpGraph() {
  graph_ = new TKRVXYGraphControl(pnlGraph);
  graph_->setObjectName(QStringLiteral("graph"));
  graph_->SetColor(rtl::clWhite);
  graph_->SetShowGrid(true);
  graph_->SetIsotropic(true);
  graph_->SetShowOutline(false);
  graph_->SetTitlePosition(tpBottom);
  graph_->SetGridColor(rtl::RGB(204, 204, 204));
  // The font is copied, changed and handed back, so settings outside its spec are kept. The axis
  // titles below reuse the same face at size 9.
  CanvasFont titleFont = graph_->TitleFont();
  titleFont.spec = FontSpec{QStringLiteral("Times New Roman"), 10};
  graph_->SetTitleFont(titleFont);
  for (TQXGraphAxis* axis : {&graph_->AxisX(), &graph_->AxisY()}) {
    axis->SetRange(-10, 10);
    axis->SetTickSpacing(1);
    axis->SetLabelSpacing(-1);
    axis->SetShowMaxArrow(true);
    FontSpec labelFont = axis->LabelFont();
    labelFont.face = QStringLiteral("Arial");
    axis->SetLabelFont(labelFont);
    axis->SetTitleFont(FontSpec{titleFont.spec.face, 9});
    axis->SetTickStyle(tkNormal);
    axis->SetColor(rtl::RGB(64, 64, 64));
  }
  graph_->setFocusPolicy(Qt::StrongFocus);
  // The filter sees Enter before the graph does, which lets TakeEnter claim it as OK.
  graph_->installEventFilter(this);
  graph_->show();

  TGraphManager& manager = Manager();
  manager.SetTool(0);
  // Assigned after the first SetTool, so the constructor fills the first prompt by calling
  // UpdatePrompt itself.
  graph_->OnManagerChange = [this](TGraphManager&) { UpdatePrompt(); };
  manager.OnSelectionChanged = [this](TGraphManager&) {
    // The palette is created after this handler is set, so the pointer can still be null here.
    if (palette_ && palette_->isVisible()) palette_->UpdateButtons();
  };
  manager.OnObjectsMoved = nullptr;
}

void TfrmSDGrapher::SetUpPalette() {
  palette_ = new TfrmGraphPalette(client_);
  palette_->setObjectName(QStringLiteral("palette"));
  palette_->SetVertical(true);
  palette_->SetManager(&Manager());
  palette_->SetTabStops();
  // The palette is a child of the client area, not of pnlPalette, and is placed so that its right
  // edge meets the column's edge at x 49: one 45 wide would start at x 4. Its width is read after
  // SetVertical, so a change of width made there is counted.
  palette_->move(kPaletteColumn - palette_->width(), 20);
  palette_->OnCursorMoved = [this](TGraphManager&) { UpdatePosition(); };
  palette_->OnHelp = [this](TfrmGraphPalette&) {
    // Tested at the time of the call, so the owner may assign OnHelp after construction or leave
    // it empty; calling an empty std::function would throw.
    if (OnHelp) OnHelp(*this);
  };
  palette_->raise();
  palette_->show();
}

void TfrmSDGrapher::UpdatePrompt() { lblPrompt->setText(Manager().GetInstruction()); }

void TfrmSDGrapher::UpdatePosition() {
  lblPos->setText(Manager().GetCursorText());
  // repaint draws at once instead of queuing a paint event, so the position keeps up with a moving
  // pointer.
  lblPos->repaint();
}

// The row must be shown before ArrangeClient runs, because that method reads its hidden state to
// decide whether to make room for it.
void TfrmSDGrapher::ShowButtons() {
  pnlButtons->show();
  ArrangeClient();
}

void TfrmSDGrapher::SetPaletteTools(const QString& commaText) { palette_->SetToolNames(commaText); }

// A client size of 420 by 460 gives a window of 420 by 479. Qt holds back the resize event of a
// window that is not yet visible, so LayOut is called directly; it works from the size the window
// really got, which the maximum height may have cut.
void TfrmSDGrapher::SetClientSize(QSize size) {
  resize(size.width(), size.height() + kCaptionStripHeight);
  LayOut();
}

void TfrmSDGrapher::CaptionButtonClick(int index) {
  if (index == 0) {
    showMaximized();
    return;
  }
  if (index != 1 && index != 2) return;
  // The window leaves the maximised state first, then gets a fresh height limit, and only then its
  // size, since resize is bounded by that limit.
  showNormal();
  FitMaximumHeight();
  SetClientSize(index == 1 ? MediumClientSize : NormalClientSize);
  const QRect area = WorkArea();
  QRect frame = frameGeometry();
  // QRect::right is one less than left plus width, hence the + 1. In an area from 0 to 1023, a
  // frame 525 wide at x 600 moves to 499. The left and top limits are applied last, so a frame
  // larger than the area keeps its top left corner visible.
  frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
  frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
  move(frame.topLeft());
}

void TfrmSDGrapher::SetWorkAreaForTests(const QRect& area) {
  if (area.isNull()) gWorkArea.reset();
  else gWorkArea = area;
}

QRect TfrmSDGrapher::WorkArea() {
  if (gWorkArea) return *gWorkArea;
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen, a fixed 1024 by 768 area keeps the size arithmetic working.
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The panels placed as the form aligns them: the button row along the bottom, the
// palette column on the left above it, the main area in the rest; inside the main
// area the frame rows on top and bottom, the frame column on the right, the prompt
// under the top row and the graph below it.
void TfrmSDGrapher::LayOut() {
  // Only the strip and the client area are placed here. The client area's resize event then
  // reaches eventFilter, which starts the placing of the inner panels.
  captionStrip_->setGeometry(0, 0, width(), kCaptionStripHeight);
  int x = 2;
  for (ui::FaceButton* button : {btnMaximize, btnMedium, btnNormal}) {
    button->move(x, 2);
    x += button->width() + 2;
  }
  client_->setGeometry(0, kCaptionStripHeight, width(), height() - kCaptionStripHeight);
}

// The button row gets its geometry even while hidden, so it is in place when shown; only the
// height left to the others depends on it. For a client area of 420 by 460, pnlMain is 371 by 460
// without the row and 371 by 423 with it.
void TfrmSDGrapher::ArrangeClient() {
  const int w = client_->width(), h = client_->height();
  const int buttons = pnlButtons->isHidden() ? 0 : kButtonsHeight;
  pnlButtons->setGeometry(0, h - kButtonsHeight, w, kButtonsHeight);
  pnlPalette->setGeometry(0, 0, kPaletteColumn, h - buttons);
  pnlMain->setGeometry(kPaletteColumn, 0, w - kPaletteColumn, h - buttons);
}

// With pnlMain at 371 by 460, the top row ends at y 16, the prompt at 47 and the graph at 444,
// where the bottom row starts. The graph panel is then 362 by 397, and extra height goes to it
// alone.
void TfrmSDGrapher::ArrangeMain() {
  const int w = pnlMain->width(), h = pnlMain->height();
  pnlTop->setGeometry(0, 0, w, kTopHeight);
  pnlBottom->setGeometry(0, h - kBottomHeight, w, kBottomHeight);
  pnlRight->setGeometry(w - kRightWidth, kTopHeight, kRightWidth, h - kTopHeight - kBottomHeight);
  pnlPrompt->setGeometry(0, kTopHeight, w - kRightWidth, kPromptHeight);
  pnlGraph->setGeometry(0, kTopHeight + kPromptHeight, w - kRightWidth, h - kTopHeight - kPromptHeight - kBottomHeight);
}

// The status line takes the lowest 14 pixels and the graph the rest, so the two do not overlap.
void TfrmSDGrapher::ArrangeGraph() {
  const int w = pnlGraph->width(), h = pnlGraph->height();
  pnlStatus->setGeometry(0, h - kStatusHeight, w, kStatusHeight);
  graph_->setGeometry(0, 0, w, h - kStatusHeight);
}

// Resize events are only observed: returning false lets the widget handle them too. The one event
// swallowed is an Enter on the graph that TakeEnter accepts.
bool TfrmSDGrapher::eventFilter(QObject* watched, QEvent* event) {
  return ui::guardedOr("Graph Window", false, [&] {
    if (event->type() == QEvent::Resize) {
      if (watched == client_) {
        ArrangeClient();
      } else if (watched == pnlMain) {
        ArrangeMain();
      } else if (watched == pnlGraph) {
        ArrangeGraph();
      } else if (watched == pnlPrompt) {
        PlacePrompt();
      } else if (watched == pnlButtons) {
        PlaceButtons();
        // The grip is in no layout, so it is put back at the right end of the row after each
        // resize.
        sizeGrip_->setGeometry(pnlButtons->width() - 22, 0, 22, pnlButtons->height());
      }
      return false;
    }
    if (watched == graph_ && event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && TakeEnter()) return true;
    }
    return false;
  });
}

void TfrmSDGrapher::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // The graph saw its Enter before it (its filter); what it passes on is not OK.
    if (!graph_->hasFocus()) ui::guarded("Graph Window", [this] { TakeEnter(); });
    // Enter does not go on to QDialog, whose own handler would press a default button. Other keys
    // do, so Escape still closes the window as Cancel.
    return;
  }
  QDialog::keyPressEvent(event);
}

// The whole window, its frame included, is never taller than the work area.
void TfrmSDGrapher::FitMaximumHeight() {
  // Before the window has a frame the difference is 0, which is why showEvent computes the limit
  // again. With a work area 768 high and a frame of 30, the limit is 738.
  const int frame = frameGeometry().height() - height();
  setMaximumHeight(WorkArea().height() - std::max(0, frame));
}

void TfrmSDGrapher::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ui::guarded("Graph Window", [this] {
    FitMaximumHeight();
    // The graph gets the keyboard at once, so its keys work without a click first.
    graph_->setFocus(Qt::OtherFocusReason);
  });
}

void TfrmSDGrapher::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  ui::guarded("Graph Window", [this] { LayOut(); });
}

// Enter with the select tool and nothing selected is OK.
bool TfrmSDGrapher::TakeEnter() {
  // False tells the caller that Enter was not used, so the graph still gets it when a drawing tool
  // is active or an object is selected.
  if (Manager().ToolCode() != 1 || Manager().GetSelected()) return false;
  accept();
  return true;
}

void TfrmSDGrapher::PlacePrompt() {
  // The text starts 20 pixels in and stops 70 short of the right edge: in a panel 362 wide it
  // covers x 20 to 292.
  lblPrompt->setGeometry(20, 0, pnlPrompt->width() - 90, pnlPrompt->height());
  // Anchored to the prompt's right and bottom edges.
  lblPos->move(pnlPrompt->width() - 4 - lblPos->width(), pnlPrompt->height() - 2 - lblPos->height());
}

// Cancel, then OK 60 pixels to its right, centred in the row right of the palette; OK
// alone when Cancel is hidden.
void TfrmSDGrapher::PlaceButtons() {
  // For a row of 420 with the 49 wide palette column, both buttons and the gap take 93 + 92 + 60 =
  // 245, so Cancel starts at 49 + (371 - 245) / 2 = 112 and OK at 264. Alone, OK starts at 188.
  const bool cancel = !btnCancel->isHidden();
  int w = btnOK->width();
  if (cancel) w += btnCancel->width() + 60;
  const int left = pnlPalette->width() + (pnlButtons->width() - pnlPalette->width() - w) / 2;
  const int top = (pnlButtons->height() - btnOK->height()) / 2;
  if (cancel) {
    btnCancel->move(left, top);
    btnOK->move(left + btnCancel->width() + 60, top);
  } else {
    btnOK->move(left, top);
  }
}

}  // namespace krv
