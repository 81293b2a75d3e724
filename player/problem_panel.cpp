#include "player/problem_panel.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <algorithm>

#include "document/frame_host_widget.h"
#include "document/krv_resources.h"
#include "document/problem.h"
#include "equation/tool_palette.h"
#include "platform/richtext/style_sheet.h"
#include "platform/text/font.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/plain_panels.h"
#include "platform/ui/shift_side.h"
#include "platform/ui/face_button.h"
#include "platform/ui/presenter.h"
#include "player/about_box.h"
#include "player/lv_prefs_dialog.h"
#include "player/panel_pictures.h"
#include "player/problem_status.h"
#include "player/progress_meter.h"

namespace krv {

namespace {

constexpr int BarHeight = 34;
constexpr int ButtonTop = 4;
constexpr int ButtonGap = 8;
constexpr int LeftWidth = 67;
constexpr int LeftSampleWidth = 12;
constexpr int RightWidth = 152;
constexpr int RightBorderWidth = 12;
constexpr int TopHeight = 38;
constexpr int TopSpacerHeight = 10;
constexpr int TopWhiteHeight = 11;
constexpr int BottomWhiteHeight = 32;
constexpr int MeterTop = 19;
constexpr int MeterHeight = 7;
constexpr int ProgressLabelTop = 5;
// Right ends of the two buttons anchored to the bar's right edge (left 608 and 744
// on an 882-pixel bar).
constexpr int SampleAnswerRightGap = 882 - 608;
constexpr int PrintQuestionRightGap = 882 - 744;

QFont VerdanaPixels(int pixels, bool italic = false) {
  QFont font(mapFontFace(QStringLiteral("Verdana")));
  font.setPixelSize(pixels);
  font.setItalic(italic);
  return font;
}

void SetTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  widget->setPalette(palette);
}

rt::TextStyle TextStyle(const QString& name, const QString& face, int size) {
  rt::TextStyle style;
  style.name = name;
  style.fontName = face;
  style.size = size;
  return style;
}

// The panel's own sheet: what the preferences dialog edits.
std::unique_ptr<rt::StyleSheet> PrefsStyleSheet() {
  auto sheet = std::make_unique<rt::StyleSheet>();
  sheet->textStyles.push_back(TextStyle(QStringLiteral("Normal"), QStringLiteral("Times New Roman"), 11));
  sheet->textStyles.push_back(TextStyle(QStringLiteral("Monospaced"), QStringLiteral("Courier New"), 9));
  rt::TextStyle superscript = TextStyle(QStringLiteral("Superscript"), QStringLiteral("Times New Roman"), 8);
  superscript.vShift = 50;
  sheet->textStyles.push_back(superscript);
  rt::TextStyle subscript = TextStyle(QStringLiteral("Subscript"), QStringLiteral("Times New Roman"), 8);
  subscript.vShift = -33;
  sheet->textStyles.push_back(subscript);
  rt::TextStyle symbol = TextStyle(QStringLiteral("Symbol"), QStringLiteral("Symbol"), 11);
  symbol.charset = rt::SYMBOL_CHARSET;
  symbol.protection = rt::ProtectStyle | rt::ProtectModify;
  sheet->textStyles.push_back(symbol);
  rt::TextStyle instructions = TextStyle(QStringLiteral("Instructions"), QStringLiteral("Times New Roman"), 11);
  instructions.color = rtl::clGray;
  sheet->textStyles.push_back(instructions);
  rt::ParaStyle normal;
  normal.name = QStringLiteral("Normal");
  sheet->paraStyles.push_back(normal);
  return sheet;
}

const TKRVImageStrip* Strip(const QString& name) {
  TKRVResources* resources = TKRVResources::Instance();
  return resources ? resources->FindStrip(name) : nullptr;
}

bool Offered(const ui::FaceButton* button) { return !button->isHidden(); }
bool Ready(const ui::FaceButton* button) { return !button->isHidden() && button->isEnabled(); }

}  // namespace

TKRVProblemPanel::TKRVProblemPanel(QWidget* parent)
    : TKRVProblemPanelBase(parent), RVStyle1(PrefsStyleSheet()), formColor_(panel_colors::Ordinary) {

  ui::PaintBackground(this, formColor_);
  // Takes the keys when no control has them (Enter checks or goes on), but is no Tab
  // stop: it has nothing to show the focus on.
  setFocusPolicy(Qt::ClickFocus);
  pnlTop = ui::NewPanel(this, "pnlTop", formColor_);
  pnlTopSpacer = ui::NewPanel(this, "pnlTopSpacer", formColor_);
  pnlLeft = ui::NewPanel(this, "pnlLeft", formColor_);
  pnlLeftSample = ui::NewPanel(this, "pnlLeftSample", panel_colors::Sample);
  pnlRight = ui::NewPanel(this, "pnlRight", formColor_);
  pnlRightBorder = ui::NewPanel(this, "pnlRightBorder", formColor_);
  BuildBar();
  BuildFrame();
  BuildMenu();
  pnlArrowMarker = ui::NewPicture(this, "pnlArrowMarker", QSize(12, 12));
  pnlArrowMarker->setPixmap(TKRVResources::Face(QStringLiteral("arrow")));
  pnlArrowMarker->hide();
  // Right Shift is known only from key events, wherever the focus is.
  ui::ShiftSide::Instance();
  LayOut();
}

TKRVProblemPanel::~TKRVProblemPanel() = default;

void TKRVProblemPanel::BuildBar() {
  pnlBottom = ui::NewPanel(this, "pnlBottom", formColor_);
  pnlBottom->setFont(VerdanaPixels(13));
  SetTextColor(pnlBottom, Qt::white);
  ui::FaceButton** fields[] = {&btnCheckAnswer, &btnContinue,        &btnStartOver,  &btnSimilarExercise,
                              &btnDone,        &btnCheckAnswerTest, &btnReload,     &btnShowAnswer,
                              &btnShowSampleAnswer, &btnPrintQuestion};
  int index = 0;
  for (const TKRVBarButtonInfo& info : BarButtonInfos()) {
    auto* button = new ui::FaceButton(pnlBottom);
    button->setObjectName(QString::fromLatin1(info.name));
    button->setText(QString::fromLatin1(info.caption));
    button->setCaptionShown(false);
    const QSize size(info.width, BarButtonHeight);
    if (const TKRVImageStrip* strip = Strip(button->objectName()))
      button->setFaceStrip(strip->Strip, size,
                           {{ui::FaceButton::Face::Normal, 0},
                            {ui::FaceButton::Face::Hover, 1},
                            {ui::FaceButton::Face::Down, 2},
                            {ui::FaceButton::Face::Disabled, 3}});
    button->setGeometry(0, ButtonTop, info.width, BarButtonHeight);
    button->hide();
    *fields[index++] = button;
  }
  barButtons_ = {btnCheckAnswer, btnContinue,        btnStartOver, btnSimilarExercise,
                 btnDone,        btnCheckAnswerTest, btnReload,    btnShowAnswer};
  const auto click = [this](ui::FaceButton* button, auto work) {
    connect(button, &QAbstractButton::clicked, this, ui::guard("Problem panel", work));
  };
  click(btnCheckAnswer, [this] { btnCheckAnswerClick(); });
  click(btnContinue, [this] { btnCheckAnswerClick(); });
  click(btnStartOver, [this] { btnStartOverClick(); });
  click(btnSimilarExercise, [this] { btnSimilarExerciseClick(); });
  click(btnDone, [this] { btnDoneClick(); });
  click(btnCheckAnswerTest, [this] { CheckAnswerInTest(); });
  click(btnReload, [this] { Reload(); });
  click(btnShowAnswer, [this] { ShowAnswer(); });
  click(btnShowSampleAnswer, [this] { ShowSampleAnswer(); });
  click(btnPrintQuestion, [this] { btnPrintTestClick(QApplication::keyboardModifiers()); });

  mtrProgress = new TKRVProgressMeter(pnlBottom);
  mtrProgress->setObjectName(QStringLiteral("mtrProgress"));
  mtrProgress->hide();
  lblProgress = new QLabel(pnlBottom);
  lblProgress->setObjectName(QStringLiteral("lblProgress"));
  lblProgress->setFont(VerdanaPixels(11, true));
  lblProgress->hide();
}

void TKRVProblemPanel::BuildFrame() {
  pnlMainFrame = ui::NewPanel(this, "pnlMainFrame", Qt::white);
  pnlTopWhite = ui::NewPanel(pnlMainFrame, "pnlTopWhite", Qt::white);
  imgUpperLeft = ui::NewPicture(pnlTopWhite, "imgUpperLeft", QSize(10, TopWhiteHeight));
  imgUpperRight = ui::NewPicture(pnlTopWhite, "imgUpperRight", QSize(10, TopWhiteHeight));
  MainArea().setParent(pnlMainFrame);
  ui::PaintBackground(&MainArea(), Qt::white);
  MainArea().show();
  pnlBottomWhite = ui::NewPanel(pnlMainFrame, "pnlBottomWhite", Qt::white);
  lblStatus = new QLabel(pnlBottomWhite);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  lblStatus->setFont(VerdanaPixels(11));
  SetTextColor(lblStatus, QColor(64, 64, 64));
  lblStatus->move(9, 6);
  imgCorrect = ui::NewPicture(pnlBottomWhite, "imgCorrect", QSize(23, 23));
  imgCorrect->setPixmap(TKRVResources::Face(QStringLiteral("correctchecks"), 0));
  imgCorrect->hide();
  imgLowerLeft = ui::NewPicture(pnlBottomWhite, "imgLowerLeft", QSize(10, 15));
  imgBottom = ui::NewPicture(pnlBottomWhite, "imgBottom", QSize(10, 15));
  imgBottom->setScaledContents(true);  // one column repeated: the piece is alike across
  imgLowerRight = ui::NewPicture(pnlBottomWhite, "imgLowerRight", QSize(10, 15));
  // The status text may reach into the white top of the lower pieces.
  lblStatus->raise();
  imgCorrect->raise();
}

void TKRVProblemPanel::BuildMenu() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  mniPopupPrefs = PopupMenu1->addAction(QStringLiteral("Preferences"));
  mniShowVariables = PopupMenu1->addAction(QStringLiteral("Show Variables"));
  mniPopupSep = PopupMenu1->addSeparator();
  About1 = PopupMenu1->addAction(QStringLiteral("About"));
  connect(mniPopupPrefs, &QAction::triggered, this, ui::guard("Problem panel", [this] { mniPopupPrefsClick(); }));
  connect(mniShowVariables, &QAction::triggered, this,
          ui::guard("Problem panel", [this] { mniShowVariablesClick(); }));
  connect(About1, &QAction::triggered, this, ui::guard("Problem panel", [this] {
            About1Click(QApplication::queryKeyboardModifiers(), QApplication::mouseButtons());
          }));
}

// ---- The engine's hooks ----

std::unique_ptr<TKRVProblem> TKRVProblemPanel::CreateProblem() {
  auto problem = TKRVProblemPanelBase::CreateProblem();
  problem->SetArrowMarker(pnlArrowMarker);
  problem->OnObjectClick = [this](QWidget*) { btnCheckAnswerClick(); };
  problem->SetShowToolButtons(true);
  return problem;
}

TfrmToolPalette* TKRVProblemPanel::CreateToolPalette() {
  auto* palette = new TfrmToolPalette(pnlLeft);
  palette->setObjectName(QStringLiteral("ToolPalette"));
  palette->move(4, 60);
  palette->OnHelp = [this] { PaletteHelp(); };
  palette->show();
  return palette;
}

void TKRVProblemPanel::SetShowMenu(bool on) {
  TKRVProblemPanelBase::SetShowMenu(on);
  mniPopupPrefs->setVisible(on);
  mniShowVariables->setVisible(on);
  mniPopupSep->setVisible(on);
}

void TKRVProblemPanel::LearningAid(const QString& keyword) { TKRVProblemPanelBase::LearningAid(keyword); }

bool TKRVProblemPanel::HasDocument() const { return Problem().FrameHost() != nullptr; }

QWidget* TKRVProblemPanel::LeftColumn() const { return pnlLeftSample->isHidden() ? pnlLeft : pnlLeftSample; }

void TKRVProblemPanel::SetFramePictures(int upperLeft, int upperRight, int lowerLeft, int bottom, int lowerRight) {
  SetFramePieces({imgUpperLeft, imgUpperRight, imgLowerLeft, imgBottom, imgLowerRight}, upperLeft, upperRight,
                 lowerLeft, bottom, lowerRight);
}

void TKRVProblemPanel::UpdatePanels() {
  const bool sample = !TestMode() && Problem().ProblemType() == ptSample;
  pnlLeft->setHidden(sample);
  pnlLeftSample->setVisible(sample);
  QColor topColor;
  if (TestMode()) {
    formColor_ = panel_colors::Test;
    topColor = panel_colors::TestTopStrip;
    SetFramePictures(4, 5, 6, 7, 8);
  } else if (sample) {
    formColor_ = panel_colors::Sample;
    SetFramePictures(1, 3, 1, 3, 5);
  } else {
    formColor_ = panel_colors::Ordinary;
    topColor = formColor_;
    SetFramePictures(0, 2, 0, 2, 4);
  }
  for (QWidget* panel : {static_cast<QWidget*>(this), pnlBottom, pnlLeft, pnlRight, pnlRightBorder, pnlTopSpacer})
    ui::PaintBackground(panel, formColor_);
  if (topColor.isValid()) ui::PaintBackground(pnlTop, topColor);
  pnlTop->setVisible(!sample && !Compact());
  pnlRight->setVisible(!sample && !Compact());
  pnlRightBorder->setHidden(sample);
  pnlTopSpacer->setHidden(sample);
  LayOut();
  // The frames may have moved with the columns; the marker follows them.
  if (HasDocument()) Problem().PlaceArrowMarker();
  const bool meter = HasDocument() && !TestMode();
  mtrProgress->setVisible(meter);
  lblProgress->setVisible(meter);
  PlaceMeter();
}

void TKRVProblemPanel::PlaceMeter() {
  int left = pnlBottom->width() - MeterWidth - 30;
  if (!pnlRight->isHidden()) left -= pnlRight->width();
  if (!pnlRightBorder->isHidden()) left -= pnlRightBorder->width();
  mtrProgress->setGeometry(left, MeterTop, MeterWidth, MeterHeight);
  lblProgress->setGeometry(left, ProgressLabelTop, MeterWidth, MeterTop - ProgressLabelTop);
}

void TKRVProblemPanel::UpdateButtons() {
  ArrangeButtons();
  UpdateStatus(*lblStatus, imgCorrect, QApplication::focusWidget());
  UpdateProgress();
}

// While a question waits, the status line speaks of the control with the focus.
void TKRVProblemPanel::FocusMoved() {
  if (!HasDocument() || Problem().ExerciseState() != esWaitingInput) return;
  lblStatus->setText(ProblemStatusText(Problem(), lblStatus->text(), QApplication::focusWidget()));
}

void TKRVProblemPanel::ArrangeButtons() {
  btnPrintQuestion->hide();
  TKRVProblem& problem = Problem();
  const int state = problem.ExerciseState();
  const int type = problem.ProblemType();
  QList<ui::FaceButton*> offered;
  if (TestMode()) {
    if (PreviewMode() && state != esNotStarted) offered = {btnCheckAnswerTest, btnReload, btnShowAnswer};
    btnPrintQuestion->show();
  } else if (HasDocument()) {
    if (state == esPaused) offered << btnContinue;
    if (state == esComplete) {
      if (type == ptExercise) offered << btnSimilarExercise;
    } else {
      if (state == esWaitingInput) offered << btnCheckAnswer;
      if (type == ptExercise) offered << btnStartOver;
    }
    if (type == ptSample) offered << btnDone;
  }
  btnCheckAnswer->setEnabled(problem.AllAnswered());
  btnStartOver->setEnabled(problem.AnyAnswered());
  int left = LeftColumn()->geometry().right() + 1 + 10;
  for (ui::FaceButton* button : offered) {
    button->move(left, ButtonTop);
    button->show();
    left += button->width() + ButtonGap;
    if (problem.GraphWindowShown())
      button->setEnabled(false);
    else if (button != btnCheckAnswer && button != btnStartOver)
      button->setEnabled(true);
  }
  for (ui::FaceButton* button : barButtons_)
    if (!offered.contains(button)) button->hide();
  btnShowSampleAnswer->setVisible(TestMode() && PreviewMode() && problem.FirstEssay() && btnShowAnswer->isHidden());
  btnShowSampleAnswer->move(pnlBottom->width() - SampleAnswerRightGap, ButtonTop);
  btnPrintQuestion->move(pnlBottom->width() - PrintQuestionRightGap, ButtonTop);
}

void TKRVProblemPanel::UpdateProgress() {
  TKRVProblem& problem = Problem();
  const int state = problem.ExerciseState();
  // The panel always holds a document, so only test mode hides the meter here.
  if (TestMode() && state != esNotStarted) {
    progressHidden_ = true;
  } else if (state == esWaitingInput && !problem.AllAnswered() && problem.ProgressPercent() == 100) {
    progressHidden_ = true;
  }
  if (state == esNotStarted || progressHidden_) {
    mtrProgress->hide();
    lblProgress->hide();
    return;
  }
  lblProgress->setText(QStringLiteral("Problem Progress"));
  mtrProgress->SetPosition(problem.ProgressPercent());
  mtrProgress->show();
  lblProgress->show();
}

QList<ui::FaceButton*> TKRVProblemPanel::PlacedButtons() const {
  QList<ui::FaceButton*> placed;
  for (ui::FaceButton* button : barButtons_)
    if (Offered(button)) placed << button;
  std::sort(placed.begin(), placed.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
  for (ui::FaceButton* button : {btnShowSampleAnswer, btnPrintQuestion})
    if (Offered(button)) placed << button;
  return placed;
}

QString TKRVProblemPanel::BarText() const {
  QStringList captions;
  for (const ui::FaceButton* button : PlacedButtons())
    captions << button->text() + (button->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
  return captions.join(QStringLiteral(", "));
}

// ---- Layout ----

void TKRVProblemPanel::LayOut() {
  QRect client = rect();
  const auto top = [&client](QWidget* panel, int height) {
    if (panel->isHidden()) return;
    panel->setGeometry(client.left(), client.top(), client.width(), height);
    client.setTop(client.top() + height);
  };
  const auto bottom = [&client](QWidget* panel, int height) {
    if (panel->isHidden()) return;
    panel->setGeometry(client.left(), client.bottom() + 1 - height, client.width(), height);
    client.setBottom(client.bottom() - height);
  };
  const auto left = [&client](QWidget* panel, int width) {
    if (panel->isHidden()) return;
    panel->setGeometry(client.left(), client.top(), width, client.height());
    client.setLeft(client.left() + width);
  };
  const auto right = [&client](QWidget* panel, int width) {
    if (panel->isHidden()) return;
    panel->setGeometry(client.right() + 1 - width, client.top(), width, client.height());
    client.setRight(client.right() - width);
  };
  top(pnlTop, TopHeight);
  top(pnlTopSpacer, TopSpacerHeight);
  bottom(pnlBottom, BarHeight);
  left(pnlLeft, LeftWidth);
  left(pnlLeftSample, LeftSampleWidth);
  right(pnlRight, RightWidth);
  right(pnlRightBorder, RightBorderWidth);
  pnlMainFrame->setGeometry(client);

  const int width = client.width();
  const int height = client.height();
  pnlTopWhite->setGeometry(0, 0, width, TopWhiteHeight);
  imgUpperRight->move(width - imgUpperRight->width(), 0);
  pnlBottomWhite->setGeometry(0, height - BottomWhiteHeight, width, BottomWhiteHeight);
  MainArea().setGeometry(0, TopWhiteHeight, width, std::max(0, height - TopWhiteHeight - BottomWhiteHeight));
  const int piecesTop = BottomWhiteHeight - imgLowerLeft->height();
  imgLowerLeft->move(0, piecesTop);
  imgBottom->setGeometry(10, piecesTop, std::max(0, width - 20), imgBottom->height());
  imgLowerRight->move(width - 10, piecesTop);
  imgCorrect->move(width - imgCorrect->width() - 10, 2);
  lblStatus->resize(std::max(0, width - lblStatus->x() - imgCorrect->width() - 14), 16);
  pnlArrowMarker->raise();
}

void TKRVProblemPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ui::guarded("Problem panel", [this] {
    LayOut();
    if (Creating() || Loading()) return;
    ArrangeButtons();
    PlaceMeter();
  });
}

// ---- Keys, menu and handlers ----

void TKRVProblemPanel::FormKeyDown(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  if (!HasDocument()) return;
  const int state = Problem().ExerciseState();
  if (state == esWaitingInput || state == esPaused) {
    if (Ready(btnContinue) || Ready(btnCheckAnswer)) btnCheckAnswerClick();
  } else if (state == esComplete) {
    if (Offered(btnSimilarExercise))
      btnSimilarExerciseClick();
    else if (Offered(btnDone))
      btnDoneClick();
  }
}

void TKRVProblemPanel::keyPressEvent(QKeyEvent* event) {
  ui::guarded("Problem panel", [&] { FormKeyDown(event->key()); });
  TKRVProblemPanelBase::keyPressEvent(event);
}

void TKRVProblemPanel::contextMenuEvent(QContextMenuEvent* event) {
  PopupMenu1->popup(event->globalPos());
  event->accept();
}

void TKRVProblemPanel::showEvent(QShowEvent* event) {
  TKRVProblemPanelBase::showEvent(event);
  ui::guarded("Problem panel", [this] { FocusWhereKeysAct(true); });
}

void TKRVProblemPanel::closeEvent(QCloseEvent* event) {
  setFocus();
  TKRVProblemPanelBase::closeEvent(event);
}

void TKRVProblemPanel::btnCheckAnswerClick() { CheckAnswer(); }
void TKRVProblemPanel::btnStartOverClick() { StartOver(); }
void TKRVProblemPanel::btnSimilarExerciseClick() { SimilarExercise(); }
void TKRVProblemPanel::btnDoneClick() { Done(); }

void TKRVProblemPanel::btnPrintTestClick(Qt::KeyboardModifiers modifiers) {
  LearningAid(modifiers & Qt::ControlModifier ? QStringLiteral("printquestionpreview")
                                              : QStringLiteral("printquestion"));
}

void TKRVProblemPanel::mniPopupPrefsClick() {
  TdlgLVPrefs dialog(this);
  TKRVProblem* problem = HasDocument() ? &Problem() : nullptr;
  dialog.LoadFrom(problem, *RVStyle1);
  if (ui::presenter().exec(dialog) != QDialog::Accepted) return;
  dialog.SaveTo(problem, *RVStyle1);
  Reload();
}

void TKRVProblemPanel::mniShowVariablesClick() { ShowVariables(); }

void TKRVProblemPanel::About1Click(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  const bool rightShift = ui::ShiftSide::Instance().RightHeld(modifiers);
  if ((modifiers & Qt::ControlModifier) && rightShift && (buttons & Qt::RightButton))
    ShowVariables();
  else
    ShowAboutBox(this, aboutVersion_);
}

}  // namespace krv
