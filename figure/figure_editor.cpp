/*
 * Runs the figure editor dialog on a private working copy of a figure and writes it back to the
 * target when OK is pressed. SetFigure copies the target and Initialise builds a workspace over
 * the copy; mouse input then goes from the workspace through the form to the current tool, while
 * the palette reports tool, colour and key changes through callbacks. New, Open and the Settings
 * page replace the workspace through CreateWorkspace, which has to rebind the tool, palette,
 * inspector and menus each time. The two functions at the end open the dialog for a new or an
 * existing figure of an exercise.
 */
#include "figure/figure_editor.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "document/authoring_surface.h"
#include "document/problem.h"
#include "figure/editor_tools.h"
#include "figure/figure.h"
#include "figure/figure_dialogs.h"
#include "figure/figure_palette.h"
#include "figure/image32.h"
#include "figure/object_info.h"
#include "platform/settings/settings.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"

namespace krv::fig {

namespace {

const QString kFigureFilter = QStringLiteral("Plexa Figure (*.xml *.fig);;All Files (*)");
// Both letter cases are listed so that the patterns also match where file names are
// case-sensitive; ";;" separates the filters in Qt.
const QString kPictureFilter = QStringLiteral(
    "All Image Files (*.GIF *.gif *.BMP *.bmp *.JPG *.jpg *.PNG *.png);;GIF Files (*.gif *.GIF);;"
    "Bitmap Files (*.bmp *.BMP);;JPEG Files (*.jpg *.JPG);;PNG Files (*.png *.PNG)");
const QString kSettingsKey = QStringLiteral("Software\\corvantech\\gamut\\figureeditor");
const QString kRecentSection = QStringLiteral("MRU");
// Bounds both the entries read from the settings and the list kept in memory, so File1 to File5
// are the keys in use.
constexpr int kRecentCapacity = 5;
const QString kResizeWarning = QStringLiteral(
    "You have made the figure area smaller. Some of your elements may be offscreen. You can select them from the "
    "Object Info window's combo box and then nudge them on screen using the keyboard.");

// Rounds to a whole number for the status bar. A small negative value such as -0.3 formats as
// "-0", which is shown as "0".
QString Coordinate(double value) {
  const QString text = QString::number(value, 'f', 0);
  return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

// Face "Arial", size 12, bold and italic gives "Arial 12pt Bold Italic". Underline and strike-out
// do not appear in the caption.
QString FontCaption(const FontSpec& font) {
  QString caption = QStringLiteral("%1 %2pt").arg(font.face).arg(font.pointSize);
  if (font.bold) caption += QStringLiteral(" Bold");
  if (font.italic) caption += QStringLiteral(" Italic");
  return caption;
}

// Keeps a figure from telling its exercise about renames for a scope; its elements
// are bound to the exercise again at the end.
class DetachedFromExercise {
 public:
  // The exercise is remembered in the initialiser list, before the body sets it to null; the
  // destructor needs that value.
  explicit DetachedFromExercise(TKRVFigure& figure) : figure_(figure), problem_(figure.Problem()) {
    figure_.SetProblem(nullptr);
  }
  // Runs on every way out of the scope, an exception included, so a failed rename or load still
  // leaves the figure bound to its exercise.
  ~DetachedFromExercise() { figure_.SetProblem(problem_); }
  DetachedFromExercise(const DetachedFromExercise&) = delete;
  DetachedFromExercise& operator=(const DetachedFromExercise&) = delete;

 private:
  TKRVFigure& figure_;
  TKRVProblem* problem_;
};

}  // namespace

// --- construction

TfrmFigureEdit::TfrmFigureEdit(QWidget* owner, bool modal)
    : ui::TBaseForm(owner), modal_(modal), workingFigure_(std::make_unique<TKRVFigure>()) {
  // The order matters from here on: the layout must exist before BuildButtonsAndStatus, which
  // reaches it through layout(), the palette before ConnectPalette, and the File menu with its
  // Exit separator before LoadRecentFiles, which inserts actions above that separator.
  setObjectName(QStringLiteral("TfrmFigureEdit"));
  setWindowTitle(QStringLiteral("Figure Editor 1"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  // Without tracking, move events would come only while a button is held, and mouseMoveEvent could
  // not clear the coordinates when the pointer wanders over the form.
  setMouseTracking(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildMenus();
  layout->setMenuBar(MainMenu);
  BuildPages();
  layout->addWidget(PageControl, 1);
  BuildButtonsAndStatus();
  palette_ = new TPaletteForm(this);
  inspector_ = new TfrmInspect(this);
  ConnectPalette();
  LoadRecentFiles();
  resize(499, 377);
}

// The tool holds on to the workspace, so it goes before it. The workspace has to be deleted by
// hand: Qt deletes child widgets in the base destructor, which runs after the members, the working
// figure among them, are already gone.
TfrmFigureEdit::~TfrmFigureEdit() {
  tool_.reset();
  // The workspace refers to the working copy: it goes first.
  inspector_->SetWorkspace(nullptr);
  delete workspace_;
  workspace_ = nullptr;
}

void TfrmFigureEdit::BuildMenus() {
  MainMenu = new QMenuBar(this);
  MainMenu->setObjectName(QStringLiteral("MainMenu"));
  // Right-to-left layout turns the order of the menus in the bar around, starting from the right
  // edge. The menus inherit no such wish: each one is set back to left-to-right so that its own
  // items read normally.
  MainMenu->setLayoutDirection(Qt::RightToLeft);
  MainMenu->setNativeMenuBar(false);

  mnuFile = MainMenu->addMenu(QStringLiteral("&File"));
  mnuFile->setLayoutDirection(Qt::LeftToRight);
  actNew = mnuFile->addAction(QStringLiteral("New"));
  actNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  connect(actNew, &QAction::triggered, this, ui::guard("New figure", [this] { btnNewFigureClick(); }));
  actOpen = mnuFile->addAction(QStringLiteral("Open"));
  actOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  connect(actOpen, &QAction::triggered, this, ui::guard("Open figure", [this] { btnOpenFigureClick(); }));
  actSave = mnuFile->addAction(QStringLiteral("Save"));
  actSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(actSave, &QAction::triggered, this, ui::guard("Save figure", [this] { btnSaveFigureClick(); }));
  actSaveAs = mnuFile->addAction(QStringLiteral("Save As..."));
  connect(actSaveAs, &QAction::triggered, this, ui::guard("Save figure", [this] { SaveAsCmdClick(); }));
  actExitSeparator = mnuFile->addSeparator();
  actExit = mnuFile->addAction(QStringLiteral("Exit"));
  connect(actExit, &QAction::triggered, this, &QDialog::reject);
  mnuFile->menuAction()->setVisible(false);
  // Hidden menus keep their shortcuts.
  addActions({actNew, actOpen, actSave});

  mnuEdit = MainMenu->addMenu(QStringLiteral("&Edit"));
  mnuEdit->setLayoutDirection(Qt::LeftToRight);
  actCut = mnuEdit->addAction(QStringLiteral("Cu&t"));
  actCut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
  connect(actCut, &QAction::triggered, this, ui::guard("Cut", [this] { EditCut(); }));
  actCopy = mnuEdit->addAction(QStringLiteral("&Copy"));
  actCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  connect(actCopy, &QAction::triggered, this, ui::guard("Copy", [this] { EditCopy(); }));
  actPaste = mnuEdit->addAction(QStringLiteral("&Paste"));
  actPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  connect(actPaste, &QAction::triggered, this, ui::guard("Paste", [this] { EditPaste(); }));
  actDelete = mnuEdit->addAction(QStringLiteral("&Delete"));
  actDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  connect(actDelete, &QAction::triggered, this, ui::guard("Delete", [this] { EditDelete(); }));
  actInsertPicture = mnuEdit->addAction(QStringLiteral("Insert Picture"));
  connect(actInsertPicture, &QAction::triggered, this, ui::guard("Insert Picture", [this] { InsertPictureClick(); }));
  actSelectAll = mnuEdit->addAction(QStringLiteral("&Select All"));
  actSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  connect(actSelectAll, &QAction::triggered, this, ui::guard("Select All", [this] { EditSelectAll(); }));
  // Cut, Copy and Delete are greyed according to the selection just before the menu opens. They
  // have to be enabled again when it closes, since a disabled action ignores its shortcut too.
  connect(mnuEdit, &QMenu::aboutToShow, this, ui::guard("Edit menu", [this] { EditMenuAboutToShow(); }));
  // The shortcuts work whatever the menu showed last.
  connect(mnuEdit, &QMenu::aboutToHide, this, [this] {
    for (QAction* action : {actCut, actCopy, actDelete}) action->setEnabled(true);
  });

  mnuArrange = MainMenu->addMenu(QStringLiteral("&Arrange"));
  mnuArrange->setLayoutDirection(Qt::LeftToRight);
  mnuGrid = MainMenu->addMenu(QStringLiteral("&Grid"));
  mnuGrid->setLayoutDirection(Qt::LeftToRight);
  BuildLineStyleMenu();
  BuildTextStyleMenu();
}

// Builds the menu without placing it in the menu bar; ShowStyleMenu adds and removes it later. The
// tag given to an item is what LineStyleClick switches on: 0 to 2 for the styles, 3 to 5 for the
// width and 6 and 7 for the arrows.
void TfrmFigureEdit::BuildLineStyleMenu() {
  lineStyleMenu_ = new QMenu(QStringLiteral("Line Style"), this);
  lineStyleMenu_->setObjectName(QStringLiteral("LineStyleMenu"));
  auto* styles = new QActionGroup(lineStyleMenu_);
  const char* const names[] = {"Solid", "Dashed", "Dotted"};
  for (int tag = 0; tag < 3; ++tag) {
    lineStyles_[tag] = lineStyleMenu_->addAction(QString::fromLatin1(names[tag]));
    lineStyles_[tag]->setCheckable(true);
    // An action group is exclusive by default, so checking one style unchecks the other two.
    styles->addAction(lineStyles_[tag]);
    connect(lineStyles_[tag], &QAction::triggered, this, ui::guard("Line Style", [this, tag] { LineStyleClick(tag); }));
  }
  lineStyleMenu_->addSeparator();
  // A disabled item serves as a caption; RefreshLineStyleMenu fills in its text.
  widthCaption_ = lineStyleMenu_->addAction(QString());
  widthCaption_->setEnabled(false);
  const auto item = [this](const QString& caption, int tag, QKeySequence shortcut = {}) {
    QAction* action = lineStyleMenu_->addAction(caption);
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, ui::guard("Line Style", [this, tag] { LineStyleClick(tag); }));
    return action;
  };
  item(QStringLiteral("Increase Width"), 3, QKeySequence(Qt::CTRL | Qt::Key_Up));
  item(QStringLiteral("Decrease Width"), 4, QKeySequence(Qt::CTRL | Qt::Key_Down));
  item(QStringLiteral("Reset Width to 1"), 5);
  lineStyleMenu_->addSeparator();
  arrowHead_ = item(QStringLiteral("Arrow at head"), 6);
  arrowTail_ = item(QStringLiteral("Arrow at tail"), 7);
  arrowHead_->setCheckable(true);
  arrowTail_->setCheckable(true);
  // The workspace's line values can change while the menu is closed, so the check marks and the
  // caption are read afresh at each opening.
  connect(lineStyleMenu_, &QMenu::aboutToShow, this, ui::guard("Line Style", [this] { RefreshLineStyleMenu(); }));
}

void TfrmFigureEdit::BuildTextStyleMenu() {
  textStyleMenu_ = new QMenu(QStringLiteral("Text Style"), this);
  textStyleMenu_->setObjectName(QStringLiteral("TextStyleMenu"));
  textStyleCaption_ = textStyleMenu_->addAction(QString());
  textStyleCaption_->setEnabled(false);
  QAction* setStyle = textStyleMenu_->addAction(QStringLiteral("Set Style"));
  connect(setStyle, &QAction::triggered, this, ui::guard("Text Style", [this] { SetTextStyleClick(); }));
  connect(textStyleMenu_, &QMenu::aboutToShow, this, ui::guard("Text Style", [this] { RefreshTextStyleCaption(); }));
}

void TfrmFigureEdit::BuildPages() {
  // The page handler is connected before the first tab is added, because PageChanged relies on
  // swallowing that first signal. Connecting after addTab would make it swallow the first real
  // page change instead.
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  // Adding the first page is the first page change, which is ignored.
  connect(PageControl, &QTabWidget::currentChanged, this,
          ui::guard("Figure Editor page", [this](int index) { PageChanged(index); }));
  tabFigure = new QWidget;
  tabFigure->setObjectName(QStringLiteral("tabFigure"));
  auto* figureLayout = new QVBoxLayout(tabFigure);
  figureLayout->setContentsMargins(0, 0, 0, 0);
  pnlWork = new QWidget(tabFigure);
  pnlWork->setObjectName(QStringLiteral("pnlWork"));
  // A plain child widget does not paint its palette's window colour unless this is set.
  pnlWork->setAutoFillBackground(true);
  QPalette work = pnlWork->palette();
  work.setColor(QPalette::Window, QColor(171, 171, 171));  // the application-workspace colour
  pnlWork->setPalette(work);
  auto* workLayout = new QVBoxLayout(pnlWork);
  workLayout->setContentsMargins(0, 0, 0, 0);
  figureLayout->addWidget(pnlWork);
  PageControl->addTab(tabFigure, QStringLiteral("Figure"));

  tabSettings = new QWidget;
  tabSettings->setObjectName(QStringLiteral("tabSettings"));
  auto* grid = new QGridLayout(tabSettings);
  edtName = new QLineEdit(tabSettings);
  edtName->setObjectName(QStringLiteral("edtName"));
  edtName->setReadOnly(true);
  QFont bold = edtName->font();
  bold.setBold(true);
  edtName->setFont(bold);
  edtName->setStyleSheet(QStringLiteral("QLineEdit { background: white; }"));
  edtName->setFocusPolicy(Qt::NoFocus);
  grid->addWidget(new QLabel(QStringLiteral("Name:"), tabSettings), 0, 0, Qt::AlignRight);
  grid->addWidget(edtName, 0, 1);
  auto* notes = NewNotesLabel(tabSettings);
  mmoComments = new QPlainTextEdit(tabSettings);
  mmoComments->setObjectName(QStringLiteral("mmoComments"));
  grid->addWidget(notes, 1, 0);
  grid->addWidget(mmoComments, 1, 1);
  // The two spin box pointers are passed by reference, so this call is what sets edtWidth and
  // edtHeight; FillSettings and ApplySettings depend on them.
  auto* dimensions = NewDimensionsGroup(edtWidth, edtHeight, tabSettings);
  grid->addWidget(dimensions, 2, 1, Qt::AlignLeft);
  grid->setRowStretch(1, 1);
  // The index returned by addTab is kept, and later comparisons use it instead of a fixed number.
  settingsPage_ = PageControl->addTab(tabSettings, QStringLiteral("Settings"));
}

void TfrmFigureEdit::BuildButtonsAndStatus() {
  pnlButtons = new QWidget(this);
  pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
  pnlButtons->setFixedHeight(40);
  auto* buttons = new QHBoxLayout(pnlButtons);
  buttons->setContentsMargins(6, 6, 6, 6);
  buttons->addStretch();
  btnOK = new QPushButton(QStringLiteral("OK"), pnlButtons);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), pnlButtons);
  btnHelp1 = new QPushButton(QStringLiteral("&Help"), pnlButtons);
  for (QPushButton* button : {btnOK, btnCancel, btnHelp1}) {
    // In a QDialog an auto-default button would be pressed by Enter, and Enter has other uses
    // here, such as finishing a polygon.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  // Clicking OK or Cancel leaves the focus where it was. An open text box therefore gets no
  // focus-out event, which is why btnOKClick calls CommitTextBox itself.
  btnOK->setFocusPolicy(Qt::NoFocus);
  btnCancel->setFocusPolicy(Qt::NoFocus);
  connect(btnOK, &QPushButton::clicked, this, ui::guard("Figure Editor OK", [this] { btnOKClick(); }));
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp1, &QPushButton::clicked, this, ui::guard("Figure Editor Help", [this] { HelpClick(); }));
  layout()->addWidget(pnlButtons);

  auto* status = new QWidget(this);
  status->setFixedHeight(24);
  auto* row = new QHBoxLayout(status);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  ToolPanel = new QLabel(status);
  ToolPanel->setObjectName(QStringLiteral("ToolPanel"));
  ToolPanel->setFixedWidth(111);
  StatusBar = new QLabel(status);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  for (QLabel* panel : {ToolPanel, StatusBar}) panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  row->addWidget(ToolPanel);
  row->addWidget(StatusBar, 1);
  layout()->addWidget(status);
}

// The palette talks back through these callbacks. They capture this, which holds because the
// palette is a child of the form.
void TfrmFigureEdit::ConnectPalette() {
  palette_->OnToolChange = [this](int index, QToolButton* button) { ChangeTool(index, button); };
  palette_->OnColorChange = [this](bool background, rtl::Color color) { ApplyColor(background, color); };
  palette_->OnSelectTool = [this] { ClearSelection(); };
  palette_->OnKey = [this](int key, Qt::KeyboardModifiers) { ToolKey(key); };
}

// --- set-up

void TfrmFigureEdit::SetFigure(TKRVFigure* figure) {
  targetFigure_ = figure;
  // The name is set apart from Assign, here as in btnOKClick. A null figure still goes on to
  // Initialise, which reports it and marks the dialog for closing.
  if (figure) {
    workingFigure_->Assign(*figure);
    RenameWorkingCopy(figure->Name());
  }
  Initialise();
}

void TfrmFigureEdit::Initialise() {
  if (!targetFigure_) {
    ui::showError(QStringLiteral("Error: Modal Dialog without Figure"));
    // The dialog is not on screen yet, so closing is left to showEvent.
    closeWhenShown_ = true;
    return;
  }
  TKRVFigure& working = *workingFigure_;
  // ResetFigure comes first because it creates the workspace used below. Mind the argument order:
  // it takes text before shapes and height before width, whereas SetAntialias takes shapes before
  // text and SetFigureSize width before height.
  ResetFigure(working.Name(), working.Comments(), working.AntialiasText, working.AntialiasShapes, working.Height,
              working.Width);
  if (working.Width != 0 && working.Height != 0) {
    workspace_->SetAntialias(working.AntialiasShapes, working.AntialiasText);
    workspace_->SetFigureSize(working.Width, working.Height, false);
  } else {
    // A width or height of zero marks a figure without a size of its own, as EditFigureModal
    // prepares it; it gets 300 x 200 with both kinds of antialiasing on.
    workspace_->SetAntialias(true, true);
    workspace_->SetFigureSize(300, 200, true);
  }
  for (QAction* action : {actSave, actSaveAs, actExitSeparator, actExit}) action->setVisible(false);
}

// Puts a fresh workspace over the same working figure and moves everything that pointed at the old
// one. The old tool goes first because it refers to the old workspace, and the old selection is
// cleared while that workspace is still in use.
void TfrmFigureEdit::CreateWorkspace() {
  TFigureWorkSpace* previous = workspace_;
  tool_.reset();
  if (previous) previous->ClearSelection(false);
  workspace_ = new TFigureWorkSpace(*workingFigure_, this, pnlWork);
  workspace_->setObjectName(QStringLiteral("Workspace"));
  pnlWork->layout()->addWidget(workspace_);
  // The palette's current tool is created anew for this workspace, so the author's choice outlives
  // the change. CreateTool may give no tool, hence the check.
  tool_ = CreateTool(palette_->CurrentTool, *workspace_);
  if (tool_) {
    tool_->Color = palette_->ForeColor;
    workspace_->FImage().setCursor(tool_->Cursor);
  }
  // The palette and the inspector must be pointed at the new workspace before the old one is
  // released further down.
  palette_->ColorDlg = &workspace_->ColorDialog();
  inspector_->SetWorkspace(workspace_);
  // The Arrange and Grid actions come from the workspace, so both menus are emptied and filled
  // again from the new one.
  mnuArrange->clear();
  for (int how = 0; how < 4; ++how) mnuArrange->addAction(workspace_->ArrangeAction(how));
  mnuGrid->clear();
  mnuGrid->addActions({workspace_->GridDotsAction(), workspace_->GridLinesAction(), workspace_->GridVisibleAction(),
                       workspace_->GridSnapAction(), workspace_->GridSetSizeAction()});
  if (previous) {
    previous->hide();
    // Deletion waits for the event loop, so code of the old workspace that is still on the call
    // stack can return first.
    previous->deleteLater();
  }
}

void TfrmFigureEdit::RenameWorkingCopy(const QString& name) {
  // The working copy may carry the same exercise as the target. Detaching it keeps a provisional
  // name from reaching the exercise before OK.
  const DetachedFromExercise detached(*workingFigure_);
  workingFigure_->SetName(name);
}

// Rebuilds the workspace and gives the working figure its name, notes, antialiasing and size. The
// elements stay: New deletes them itself beforehand, while the Settings page counts on keeping
// them.
void TfrmFigureEdit::ResetFigure(const QString& name, const QString& comments, bool antialiasText,
                                 bool antialiasShapes, int height, int width) {
  CreateWorkspace();
  RenameWorkingCopy(name);
  workingFigure_->SetComments(comments);
  setWindowTitle(QStringLiteral("Figure Editor - ") + workingFigure_->Name());
  workspace_->SetAntialias(antialiasShapes, antialiasText);
  workspace_->SetFigureSize(width, height, true);
  // Counts resets, not New commands. Applying the Settings page also moves the number that New
  // proposes in "Figure%1".
  ++newFigureCount_;
  loaded_ = true;
  // The new workspace starts with its own selection state, so the style menus are judged again.
  UpdateStyleMenus();
}

// --- tools

void TfrmFigureEdit::CommitTextBox() {
  // A palette click or OK takes no focus, so the box has not committed itself.
  if (auto* text = dynamic_cast<TTextTool*>(tool_.get())) text->Commit();
}

// The text box is committed before the tool is destroyed, or the typed text would go with it. A
// null button shows the Select caption and leaves the remembered button as it was.
void TfrmFigureEdit::ChangeTool(int index, QToolButton* button) {
  CommitTextBox();
  tool_.reset();
  if (button) toolButton_ = button;
  ToolPanel->setText(button ? QStringLiteral(" ") + button->toolTip() : QStringLiteral(" Select (S)"));
  // Before the first workspace there is nothing to build a tool on; CreateWorkspace makes it later
  // from the palette's current tool.
  if (!workspace_) return;
  tool_ = CreateTool(index, *workspace_);
  if (tool_) {
    workspace_->FImage().setCursor(tool_->Cursor);
    tool_->Color = palette_->ForeColor;
  }
  workspace_->Redraw();
  UpdateStyleMenus();
}

// A style menu is shown while its tool is active or while the selection holds an element of that
// kind, so both can be in the bar at once.
void TfrmFigureEdit::UpdateStyleMenus() {
  const bool textTool = dynamic_cast<TTextTool*>(tool_.get()) != nullptr;
  const bool lineTool = dynamic_cast<TLineTool*>(tool_.get()) != nullptr;
  ShowStyleMenu(textStyleMenu_, textTool || (workspace_ && workspace_->SelectionHasText()));
  ShowStyleMenu(lineStyleMenu_, lineTool || (workspace_ && workspace_->SelectionHasLine()));
}

void TfrmFigureEdit::ShowStyleMenu(QMenu* menu, bool shown) {
  const bool inBar = MainMenu->actions().contains(menu->menuAction());
  // Nothing happens when the bar already agrees. Otherwise the menu is added at the end of the bar
  // and refreshed at once, or taken out without being destroyed.
  if (shown == inBar) return;
  if (shown) {
    MainMenu->addMenu(menu);
    if (menu == lineStyleMenu_) RefreshLineStyleMenu();
    if (menu == textStyleMenu_) RefreshTextStyleCaption();
  } else {
    MainMenu->removeAction(menu->menuAction());
  }
}

// Returns the menu while it stands in the bar and null otherwise, although the menu object itself
// exists all the time.
QMenu* TfrmFigureEdit::LineStyleMenu() const {
  return MainMenu->actions().contains(lineStyleMenu_->menuAction()) ? lineStyleMenu_ : nullptr;
}

QMenu* TfrmFigureEdit::TextStyleMenu() const {
  return MainMenu->actions().contains(textStyleMenu_->menuAction()) ? textStyleMenu_ : nullptr;
}

void TfrmFigureEdit::RefreshLineStyleMenu() {
  if (!workspace_) return;
  const int thickness = workspace_->LineThickness;
  // A thickness of 1 reads "Currently: 1 pixel", 3 reads "Currently: 3 pixels".
  widthCaption_->setText(QStringLiteral("Currently: %1 pixel%2").arg(thickness).arg(thickness > 1 ? "s" : ""));
  for (int tag = 0; tag < 3; ++tag) lineStyles_[tag]->setChecked(workspace_->LineStyle == tag);
  // LineArrows is 0 for no arrow, 1 for the tail, 2 for the head and 3 for both. Setting the check
  // marks from code does not emit triggered, so LineStyleClick is not called again.
  arrowHead_->setChecked(workspace_->LineArrows == 2 || workspace_->LineArrows == 3);
  arrowTail_->setChecked(workspace_->LineArrows == 1 || workspace_->LineArrows == 3);
}

void TfrmFigureEdit::LineStyleClick(int tag) {
  if (!workspace_) return;
  TFigureWorkSpace& ws = *workspace_;
  switch (tag) {
    case 0:
    case 1:
    case 2: ws.LineStyle = tag; break;
    case 3: ++ws.LineThickness; break;
    // The width stops at 1: from 3 it goes to 2, from 1 it stays at 1.
    case 4: ws.LineThickness = std::max(1, ws.LineThickness - 1); break;
    case 5: ws.LineThickness = 1; break;
    case 6:
    case 7: {
      // Qt toggles a checkable action before it emits triggered, so these are the states after the
      // click. With the head checked and the tail just switched on, LineArrows goes from 2 to 3.
      const bool head = arrowHead_->isChecked();
      const bool tail = arrowTail_->isChecked();
      ws.LineArrows = head && tail ? 3 : (head ? 2 : (tail ? 1 : 0));
      break;
    }
    default: return;
  }
  RefreshLineStyleMenu();
  // The workspace keeps the new values as its current ones, and the same three are then given to
  // the selected elements.
  ws.SetSelectionLineAttributes(ws.LineThickness, ws.LineStyle, ws.LineArrows);
}

void TfrmFigureEdit::RefreshTextStyleCaption() {
  if (workspace_) textStyleCaption_->setText(FontCaption(workspace_->Font));
}

void TfrmFigureEdit::SetTextStyleClick() {
  if (!workspace_) return;
  QFont font(workspace_->Font.face);
  // QFont accepts only point sizes above zero.
  font.setPointSize(std::max(1, workspace_->Font.pointSize));
  font.setBold(workspace_->Font.bold);
  font.setItalic(workspace_->Font.italic);
  QFontDialog dialog(font, this);
  dialog.setObjectName(QStringLiteral("FontDialog"));
  if (ui::presenter().exec(dialog) != QDialog::Accepted) return;
  const QFont chosen = dialog.currentFont();
  FontSpec spec;
  spec.face = chosen.family();
  // QFont reports -1 when its size was set in pixels; the previous point size is kept in that
  // case.
  spec.pointSize = chosen.pointSize() > 0 ? chosen.pointSize() : workspace_->Font.pointSize;
  spec.bold = chosen.bold();
  spec.italic = chosen.italic();
  spec.underline = chosen.underline();
  spec.strikeOut = chosen.strikeOut();
  workspace_->Font = spec;
  RefreshTextStyleCaption();
  workspace_->SetSelectionFont(spec);
}

void TfrmFigureEdit::ApplyColor(bool background, rtl::Color color) {
  if (!workspace_) return;
  workspace_->SaveCustomColors();
  workspace_->SetSelectionColor(background, color, true);
  workspace_->RefreshAfterEdit();
  // The current tool follows the foreground colour alone. A tool made later picks the colour up
  // from the palette in ChangeTool or CreateWorkspace.
  if (!background && tool_) tool_->Color = color;
}

// Keys from the palette matter to the polygon tool alone: Enter finishes the shape, Escape drops
// it and redraws. The workspace needs no check, since a tool is created only on an existing one.
void TfrmFigureEdit::ToolKey(int key) {
  auto* polygon = dynamic_cast<TPolygonTool*>(tool_.get());
  if (!polygon) return;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) polygon->Finish();
  if (key == Qt::Key_Escape) {
    polygon->Cancel();
    workspace_->Redraw();
  }
}

void TfrmFigureEdit::ClearSelection() {
  if (!workspace_) return;
  workspace_->ClearSelection(false);
  workspace_->Redraw();
}

// --- the workspace's road to the tool

void TfrmFigureEdit::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) {
  if (!tool_ || !workspace_) return;
  // The scroll position is handed over before the press, so the tool already has it when its
  // MouseDown runs.
  tool_->ScrollX = workspace_->horizontalScrollBar()->value();
  tool_->ScrollY = workspace_->verticalScrollBar()->value();
  tool_->MouseDown(button, shift, x, y);
}

void TfrmFigureEdit::MouseMove(Qt::KeyboardModifiers shift, double x, double y) {
  if (tool_) tool_->MouseMove(shift, x, y);
  // The coordinates are shown whether or not a tool is active.
  SetStatusText(QStringLiteral(" X=") + Coordinate(x) + QStringLiteral("   Y=") + Coordinate(y));
}

void TfrmFigureEdit::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) {
  if (tool_) tool_->MouseUp(button, shift, x, y);
}

void TfrmFigureEdit::SetStatusText(const QString& text) { StatusBar->setText(text); }

void TfrmFigureEdit::PaletteKey(int key, Qt::KeyboardModifiers shift) { palette_->KeyPress(key, shift); }

void TfrmFigureEdit::TakePaletteColors(rtl::Color& fore, rtl::Color& back) {
  fore = palette_->ForeColor;
  back = palette_->BackColor;
}

void TfrmFigureEdit::ShowSelection(const TElementList& elements) { inspector_->ShowSelection(elements); }

void TfrmFigureEdit::RefreshValues() { inspector_->RefreshValues(); }

// The arguments come in as the values to show and are overwritten on OK only, so after Cancel the
// caller still has the old cell size.
bool TfrmFigureEdit::AskGridSize(int& x, int& y) {
  TGridSizeForm dialog(this);
  dialog.SetCellWidth(x);
  dialog.SetCellHeight(y);
  if (ui::presenter().exec(dialog) != QDialog::Accepted) return false;
  x = dialog.CellWidth();
  y = dialog.CellHeight();
  return true;
}

// --- Edit

QLineEdit* TfrmFigureEdit::TextBox() const {
  // Gives the line edit of the text tool while one is open, and null in all other cases. The Edit
  // commands use it to decide between the text being typed and the selected elements.
  auto* text = dynamic_cast<TTextTool*>(tool_.get());
  return text && text->HasEdit() ? text->Edit() : nullptr;
}

void TfrmFigureEdit::EditMenuAboutToShow() {
  const QLineEdit* box = TextBox();
  // Selected characters in an open text box count as well as selected elements.
  const bool some = (workspace_ && workspace_->HasSelection()) || (box && box->hasSelectedText());
  for (QAction* action : {actCut, actCopy, actDelete}) action->setEnabled(some);
  actPaste->setEnabled(true);
}

void TfrmFigureEdit::EditCut() {
  // An open text box comes first: Ctrl+X then cuts characters and leaves the selected elements
  // alone. Copy, Paste, Delete and Select All follow the same rule.
  if (QLineEdit* box = TextBox()) {
    box->cut();
  } else if (workspace_) {
    workspace_->CopySelection(true);
  }
}

void TfrmFigureEdit::EditCopy() {
  if (QLineEdit* box = TextBox()) {
    box->copy();
  } else if (workspace_) {
    workspace_->CopySelection(false);
  }
}

void TfrmFigureEdit::EditPaste() {
  if (QLineEdit* box = TextBox()) {
    box->paste();
    return;
  }
  if (!workspace_) return;
  // The paste comes first, then the palette changes to the translation tool, and then the
  // workspace is nudged right and down. Going through the palette keeps its button and the form's
  // tool in step.
  workspace_->PasteFromClipboard();
  palette_->ChangeTool(palette_->Button(toolTranslation));
  workspace_->Nudge(Qt::Key_Right, Qt::ControlModifier);
  workspace_->Nudge(Qt::Key_Down, Qt::ControlModifier);
}

void TfrmFigureEdit::EditDelete() {
  if (QLineEdit* box = TextBox()) {
    box->del();
  } else if (workspace_) {
    workspace_->DeleteSelection();
  }
}

void TfrmFigureEdit::EditSelectAll() {
  if (QLineEdit* box = TextBox()) {
    box->selectAll();
  } else if (workspace_) {
    workspace_->SelectAll();
    workspace_->Redraw();
  }
}

void TfrmFigureEdit::InsertPictureClick() {
  if (!workspace_) return;
  ui::FileRequest request;
  request.caption = QStringLiteral("Insert Picture");
  request.filter = kPictureFilter;
  const QString fileName = ui::presenter().openFileName(request);
  if (fileName.isEmpty()) return;
  // The picture's position is the window point at x 0 and y the viewport's height rounded down, so
  // a height of 199.7 gives 199, converted to world coordinates.
  const int bottom = static_cast<int>(std::floor(workspace_->Manager().ViewPort().WorldHeight));
  workspace_->InsertPicture(workspace_->WorldOf(QPoint(0, bottom)), fileName);
}

// --- files

void TfrmFigureEdit::btnNewFigureClick() {
  TNewForm dialog(this);
  dialog.SetFigureHeight(200);
  dialog.SetFigureWidth(300);
  dialog.SetAntialiasShapes(true);
  dialog.SetAntialiasText(true);
  dialog.SetName(QStringLiteral("Figure%1").arg(newFigureCount_));
  dialog.SetComments({});
  // The drawing is cleared only once the author confirms the new figure.
  if (ui::presenter().exec(dialog) != QDialog::Accepted) return;
  // The selection is dropped before DeleteChildren below destroys the elements it refers to.
  if (workspace_) workspace_->ClearSelection(false);
  // Compared before ResetFigure, while the working figure still has its old size. Going from 300 x
  // 200 to 400 x 150 warns, because one smaller side is enough.
  if (dialog.FigureWidth() < workingFigure_->Width || dialog.FigureHeight() < workingFigure_->Height)
    ShowResizeWarning();
  workingFigure_->Root().DeleteChildren();
  ResetFigure(dialog.Name(), dialog.Comments(), dialog.AntialiasText(), dialog.AntialiasShapes(),
              dialog.FigureHeight(), dialog.FigureWidth());
}

// Uses the same dialog as New, filled from the working figure, but deletes no elements: they are
// kept under the new name, size and settings.
void TfrmFigureEdit::OptionsClick() {
  TNewForm dialog(this);
  TKRVFigure& working = *workingFigure_;
  dialog.SetFigureHeight(working.Height);
  dialog.SetFigureWidth(working.Width);
  dialog.SetAntialiasShapes(working.AntialiasShapes);
  dialog.SetAntialiasText(working.AntialiasText);
  dialog.SetName(working.Name());
  dialog.SetComments(working.Comments());
  if (ui::presenter().exec(dialog) != QDialog::Accepted) return;
  if (dialog.FigureWidth() < working.Width || dialog.FigureHeight() < working.Height) ShowResizeWarning();
  ResetFigure(dialog.Name(), dialog.Comments(), dialog.AntialiasText(), dialog.AntialiasShapes(),
              dialog.FigureHeight(), dialog.FigureWidth());
}

void TfrmFigureEdit::btnOpenFigureClick() {
  ui::FileRequest request;
  request.caption = QStringLiteral("Open");
  request.filter = kFigureFilter;
  request.defaultSuffix = QStringLiteral("xml");
  request.fileName = openFileName_;
  // The program's directory is the starting point until a file has been opened or saved under a
  // chosen name.
  if (openFileName_.isEmpty()) request.directory = QCoreApplication::applicationDirPath();
  const QString fileName = ui::presenter().openFileName(request);
  if (!fileName.isEmpty()) doOpen(fileName);
}

void TfrmFigureEdit::doOpen(const QString& fileName) {
  if (!QFileInfo::exists(fileName)) {
    // A missing file changes nothing: no new workspace, no recent entry.
    ui::showInformation(QStringLiteral("File %1 does not exist.").arg(fileName));
    return;
  }
  if (workspace_) workspace_->ClearSelection(false);
  CreateWorkspace();
  {
    // Loading can rename the figure, so the exercise is detached for exactly this block. If
    // loading throws, the lines below are skipped: the recent list and both remembered file names
    // stay unchanged.
    const DetachedFromExercise detached(*workingFigure_);
    workspace_->Manager().LoadFromFile(fileName);
  }
  AddRecentFile(fileName);
  TKRVFigure& working = *workingFigure_;
  workspace_->SetFigureSize(working.Width, working.Height, true);
  setWindowTitle(QStringLiteral("Figure Editor - ") + working.Name());
  workspace_->SetAntialias(working.AntialiasShapes, working.AntialiasText);
  loaded_ = true;
  openFileName_ = fileName;
  // Save then writes back to the file just opened, after asking, without going through Save As.
  saveFileName_ = fileName;
  workspace_->Redraw();
}

// Expects a workspace to exist. The snapshot follows the write, so it is not taken when saving
// throws.
void TfrmFigureEdit::SaveTo(const QString& fileName) {
  workspace_->Manager().SaveToFile(fileName);
  workingFigure_->TakeSnapshot();
}

void TfrmFigureEdit::btnSaveFigureClick() {
  // Without a file name Save becomes Save As, which sets saved_ itself according to its outcome.
  if (saveFileName_.isEmpty()) {
    SaveAsCmdClick();
    return;
  }
  if (ui::confirm(QStringLiteral("Are you sure you want to save this problem to file %1").arg(saveFileName_)) !=
      ui::Answer::Yes)
    return;
  SaveTo(saveFileName_);
  saved_ = true;
}

void TfrmFigureEdit::SaveAsCmdClick() {
  // Cleared first, so that cancelling the file dialog or refusing to overwrite leaves it false.
  saved_ = false;
  ui::FileRequest request;
  request.caption = QStringLiteral("Save As");
  request.filter = kFigureFilter;
  request.defaultSuffix = QStringLiteral("xml");
  request.fileName = saveFileName_;
  request.confirmOverwrite = false;  // asked below
  const QString fileName = ui::presenter().saveFileName(request);
  if (fileName.isEmpty()) return;
  if (QFileInfo::exists(fileName) &&
      ui::confirm(QStringLiteral("Do you want to overwrite file %1?").arg(fileName)) != ui::Answer::Yes)
    return;
  SaveTo(fileName);
  // Reached after a successful write only; a failed or refused save keeps the earlier names.
  saveFileName_ = fileName;
  openFileName_ = fileName;
  AddRecentFile(fileName);
  saved_ = true;
}

void TfrmFigureEdit::LoadRecentFiles() {
  const Settings settings(kSettingsKey);
  recent_.clear();
  for (int i = 1; i <= kRecentCapacity; ++i) {
    const QString name = settings.readString(kRecentSection, QStringLiteral("File%1").arg(i));
    // Blank and repeated entries are skipped, so File1 "a", File2 blank, File3 "a" and File4 "b"
    // load as "a", "b".
    if (!name.isEmpty() && !recent_.contains(name)) recent_ << name;
  }
  RebuildRecentMenu();
}

void TfrmFigureEdit::AddRecentFile(const QString& fileName) {
  // Absolute paths make the same file, named in two ways, count as one entry. With a, b, c, d, e
  // in the list, adding c gives c, a, b, d, e; adding f gives f, a, b, c, d and drops e.
  const QString full = QFileInfo(fileName).absoluteFilePath();
  recent_.removeAll(full);
  recent_.prepend(full);
  while (recent_.size() > kRecentCapacity) recent_.removeLast();
  Settings settings(kSettingsKey);
  // The section is erased before writing so that no old File entry is left behind by a shorter
  // list.
  settings.eraseSection(kRecentSection);
  for (int i = 0; i < recent_.size(); ++i)
    settings.writeString(kRecentSection, QStringLiteral("File%1").arg(i + 1), recent_[i]);
  RebuildRecentMenu();
}

// The recent files stand above "Exit", numbered, with a separator of their own.
void TfrmFigureEdit::RebuildRecentMenu() {
  for (QAction* action : recentActions_) {
    mnuFile->removeAction(action);
    // The action may be the very one that was clicked: its handler runs doOpen, which ends up here
    // through AddRecentFile. Deleting it at once would destroy it during its own signal.
    action->deleteLater();
  }
  recentActions_.clear();
  for (int i = 0; i < recent_.size(); ++i) {
    auto* action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(recent_[i]), mnuFile);
    // The handler captures its own copy of the path, because recent_ is reordered while doOpen
    // runs.
    const QString fileName = recent_[i];
    connect(action, &QAction::triggered, this, ui::guard("Recent figure", [this, fileName] { doOpen(fileName); }));
    mnuFile->insertAction(actExitSeparator, action);
    recentActions_ << action;
  }
  if (!recentActions_.isEmpty()) {
    QAction* separator = new QAction(mnuFile);
    separator->setSeparator(true);
    mnuFile->insertAction(recentActions_.front(), separator);
    // The separator joins the list so that the next rebuild removes it together with the file
    // entries. With no recent files it is not made at all.
    recentActions_.prepend(separator);
  }
}

// --- pages, OK and help

void TfrmFigureEdit::PageChanged(int index) {
  // Adding the first tab emits a page change during construction, before the settings page exists;
  // it only records the starting page.
  if (firstPageChange_) {
    firstPageChange_ = false;
    lastPage_ = index;
    return;
  }
  const int left = lastPage_;
  lastPage_ = index;
  if (index == settingsPage_) FillSettings();
  // Leaving the Settings page is what applies its fields, so moving between pages needs no OK. The
  // previous page must be read before lastPage_ is overwritten.
  if (left == settingsPage_ && index != settingsPage_) ApplySettings(true);
}

void TfrmFigureEdit::FillSettings() {
  TKRVFigure& working = *workingFigure_;
  edtHeight->setValue(working.Height);
  edtWidth->setValue(working.Width);
  edtName->setText(working.Name());
  mmoComments->setPlainText(working.Comments());
}

void TfrmFigureEdit::ShowResizeWarning() {
  ui::presenter().message(ui::MessageKind::Warning, QStringLiteral("Resize Warning"), kResizeWarning, ui::Buttons::Ok);
}

// The warning is wanted when the author turns to the drawing again, not when OK closes the dialog,
// hence the flag. The sizes are compared before ResetFigure changes them.
void TfrmFigureEdit::ApplySettings(bool warn) {
  TKRVFigure& working = *workingFigure_;
  if (warn && (edtWidth->value() < working.Width || edtHeight->value() < working.Height)) ShowResizeWarning();
  // The figure keeps its own antialiasing.
  ResetFigure(edtName->text(), mmoComments->toPlainText(), working.AntialiasText, working.AntialiasShapes,
              edtHeight->value(), edtWidth->value());
}

void TfrmFigureEdit::btnOKClick() {
  // Unfinished text and an open Settings page are both taken into the working copy before it is
  // written to the target.
  CommitTextBox();
  if (PageControl->currentIndex() == settingsPage_) ApplySettings(false);
  if (!targetFigure_) {
    reject();
    return;
  }
  try {
    // The target, unlike the working copy, is renamed while bound to its exercise. A blank name
    // leaves the present one in place.
    const QString name = workingFigure_->Name().trimmed();
    if (!name.isEmpty()) targetFigure_->SetName(name);
    targetFigure_->Assign(*workingFigure_);
  } catch (const std::exception& error) {
    // An exception from the rename or the copying is shown and the dialog stays open, so the
    // author can correct the figure and press OK again.
    ui::showError(QString::fromUtf8(error.what()));
    return;
  }
  accept();
}

void TfrmFigureEdit::HelpClick() {
  if (problemEditor_) problemEditor_->ShowHelpTopic(QStringLiteral("figeeditor"));
}

// --- showing

void TfrmFigureEdit::showEvent(QShowEvent* event) {
  ui::TBaseForm::showEvent(event);
  ui::guarded("Figure Editor", [this] {
    if (closeWhenShown_) {
      // QDialog::exec shows the dialog before entering its event loop; the zero timer puts the
      // rejection off until that loop runs.
      QTimer::singleShot(0, this, [this] { reject(); });
      return;
    }
    LayoutWindows();
  });
}

void TfrmFigureEdit::LayoutWindows() {
  resize(500, 377);
  if (const QScreen* screen = this->screen()) {
    const QRect available = screen->availableGeometry();
    // The resize above comes first, since the centring uses the new size: half of 500 x 377 is 250
    // and 188.
    move(available.center() - QPoint(width() / 2, height() / 2));
  }
  // The tool windows are mapped once the editor is: a window manager keeps a window
  // above the one it is transient for only when it manages that one already.
  QTimer::singleShot(0, this, ui::guard("Figure Editor", [this] { ShowToolWindows(); }));
  if (workspace_) {
    workspace_->FImage().setFocus();
    workspace_->Redraw();
  }
  if (toolButton_) ToolPanel->setText(QStringLiteral(" ") + toolButton_->toolTip());
}

void TfrmFigureEdit::ShowToolWindows() {
  // The zero timer may fire after the editor has been hidden again; the tool windows must not
  // appear without it.
  if (!isVisible()) return;
  const QRect frame = frameGeometry();
  for (QWidget* tool : {static_cast<QWidget*>(palette_), static_cast<QWidget*>(inspector_)}) {
    // Asking for the window id makes Qt create the native window; until then windowHandle() can be
    // null, and the next line uses it.
    tool->winId();
    tool->windowHandle()->setTransientParent(windowHandle());
  }
  // The palette goes to the left of the editor but not past the screen's origin: an editor at x
  // 100 and a palette 150 wide give 0 instead of -50.
  palette_->move(std::max(0, frame.left() - palette_->width()), std::max(0, frame.top()));
  palette_->showWithoutActivating();
  // QRect::right() is the last column inside the frame. A frame at x 100 and 500 wide ends at 599,
  // so the inspector starts at 600.
  inspector_->move(frame.right() + 1, std::max(0, frame.top()));
  inspector_->show();
  // Showing the inspector can take the activation, so it is given back to the editor last.
  activateWindow();
}

void TfrmFigureEdit::hideEvent(QHideEvent* event) {
  // Both are windows of their own, hidden explicitly along with the editor.
  palette_->hide();
  inspector_->hide();
  ui::TBaseForm::hideEvent(event);
}

void TfrmFigureEdit::mousePressEvent(QMouseEvent* event) {
  pnlWork->setFocus();
  ui::TBaseForm::mousePressEvent(event);
}

void TfrmFigureEdit::mouseMoveEvent(QMouseEvent* event) {
  // The pointer is over the form and no longer over the drawing, so the last coordinates are taken
  // away.
  SetStatusText({});
  ui::TBaseForm::mouseMoveEvent(event);
}

// --- the builder's entries

bool EditFigureModal(TKRVProblem& problem, TKRVFigure*& figure, AuthoringSurface* surface) {
  // The exercise creates the object; the cast yields null for anything that is not a figure of
  // this type, and the caller gets false.
  figure = dynamic_cast<TKRVFigure*>(problem.NewFigure());
  if (!figure) return false;
  figure->SetProblem(&problem);
  // Without a size of its own the editor gives the new figure its 300 x 200.
  figure->Width = 0;
  figure->Height = 0;
  // Kept for the removal after Cancel, which works by name.
  const QString name = figure->Name();
  bool ok = false;
  {
    // The inner scope destroys the editor, which points at the figure, before a cancelled figure
    // is removed from the exercise.
    TfrmFigureEdit editor(surface ? surface->DialogOwner() : nullptr, true);
    editor.SetFigure(figure);
    editor.SetProblemEditor(surface);
    ok = ui::presenter().exec(editor) == QDialog::Accepted;
  }
  if (!ok) {
    problem.RemoveObjectControls(name);
    // After Cancel the caller's pointer is cleared so that it does not refer to the removed
    // figure.
    figure = nullptr;
  }
  return ok;
}

bool EditFigureObject(TKRVProblem& problem, AuthoringSurface* surface, TKRVNamedObject* existingOrNull) {
  // No object means a new figure, which is taken out again on Cancel. An existing one is edited
  // through the working copy, so Cancel leaves it as it was; an object of another type gives false
  // without opening the editor.
  if (!existingOrNull) {
    TKRVFigure* figure = nullptr;
    return EditFigureModal(problem, figure, surface);
  }
  auto* figure = dynamic_cast<TKRVFigure*>(existingOrNull);
  if (!figure) return false;
  TfrmFigureEdit editor(surface ? surface->DialogOwner() : nullptr, true);
  editor.SetFigure(figure);
  editor.SetProblemEditor(surface);
  return ui::presenter().exec(editor) == QDialog::Accepted;
}

}  // namespace krv::fig
