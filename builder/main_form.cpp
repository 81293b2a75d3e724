/*
 * Drives the authoring window: it builds the commands with their menus and tool bars, and routes
 * them to one editing surface, surface_, which is null while no exercise is open. The commands
 * that replace or close the exercise ask ConfirmDiscard first, then go through OpenProblem and
 * CloseAll. Saving checks the answers, stamps the metadata and writes a file, or hands the work to
 * the host, depending on standAlone_ and the keys held. Actions are kept by name in actions_, so
 * they must exist before the menus and bars are built. UpdateActions, run on focus changes and by
 * a timer, keeps their enabling current.
 */
#include "builder/main_form.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "answers/input_field.h"
#include "answers/mult_choice.h"
#include "builder/oxa_actions.h"
#include "builder/preview.h"
#include "builder/problem_edit.h"
#include "builder/values_list.h"
#include "charts/unreachable_answers.h"
#include "document/answer_graphs.h"
#include "document/control_info.h"
#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/value_generation.h"
#include "equation/symbol_dialog.h"
#include "expr/variable.h"
#include "player/problem_panel.h"
#include "core/number_mask.h"
#include "platform/errors.h"
#include "platform/exception_message.h"
#include "platform/richtext/rich_edit.h"
#include "platform/richtext/rich_text_actions.h"
#include "platform/rtl/format_settings.h"
#include "platform/settings/settings.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"
#include "platform/ui/shift_side.h"

namespace krv {

namespace {

// Runs a command that ends pending edits by taking the focus (Save, Save As), then gives
// the keyboard back to the widget that had it, so the author types on where they were.
void KeepingTheFocus(const std::function<void()>& command) {
  // The command may destroy this widget, as when Save ends up opening another file, so it is held
  // by a guarded pointer and tested again before it gets the focus back.
  const QPointer<QWidget> typing = QApplication::focusWidget();
  command();
  if (typing && typing->isVisible() && QApplication::focusWidget() != typing) typing->setFocus(Qt::OtherFocusReason);
}

const QString settingsKey = QStringLiteral("Software\\Corvantech\\OXA");
const QString mruSection = QStringLiteral("MRU");
const QString mathServerPath = QStringLiteral("/mathserver/MathServ");

const QString openFilter = QStringLiteral(
    "Gamut Problem Files (*.krv *.krveu *.krvgu *.krvxu *.xml *.krvgs *.krvsp *.krvex);;"
    "Gamut Exercise (*.krvex) (*.krveu *.krvex);;Gamut Guided Solution (*.krvgs) (*.krvgu *.krvgs);;"
    "Gamut Sample Problem (*.krvsp) (*.krvxu *.krvsp);;All Files (*)");
// Entry n + 2 (counted from 1) is problem type n.
const QStringList saveFilters{
    QStringLiteral("Gamut Problem Files (*.krv *.krvex *.krvgs *.krvsp *.krveu *.krvgu *.krvxu *.xml)"),
    QStringLiteral("Gamut Exercise (*.krvex) (*.krvex *.krveu)"),
    QStringLiteral("Gamut Guided Solution (*.krvgs) (*.krvgs *.krvgu)"),
    QStringLiteral("Gamut Sample Problem (*.krvsp) (*.krvsp *.krvxu)"), QStringLiteral("All Files (*)")};
const QStringList templates{QStringLiteral("oxatemplates/full.krvex"), QStringLiteral("oxatemplates/topbottom.krvex"),
                            QStringLiteral("oxatemplates/leftright.krvex")};
const QStringList styleItems{QStringLiteral("Normal"), QStringLiteral("Monospaced"), QStringLiteral("Superscript"),
                             QStringLiteral("Subscript"), QStringLiteral("Custom...")};

// One button of the object bar. The name becomes the action's object name and its key in actions_.
// The interaction flag picks the enabling list: set, the action also needs the surface to accept
// an interaction at this place.
struct ObjectButton {
  const char* name;
  const char* caption;
  const char* hint;
  ObjectKind kind;
  bool interaction;
};
// The order matters to BuildObjectBar, which puts one heading before the Formula entry and another
// before the InputField entry. The math objects must therefore stay ahead of the student
// interactions.
const ObjectButton objectButtons[] = {
    {"btnFormula", "Equation Editor", "Insert a formula", ObjectKind::Formula, false},
    {"btnGraph", "Graph", "Insert a graph", ObjectKind::XYGraph, false},
    {"btnNumberLine", "Number Line", "Insert a number line", ObjectKind::NumberLine, false},
    {"btnPieChart", "Pie Chart", "Insert a pie chart", ObjectKind::PieChart, false},
    {"btnBarChart", "Bar Chart", "Insert a bar chart", ObjectKind::BarChart, false},
    {"btnFigure", "Figure", "Insert a figure", ObjectKind::Figure, false},
    {"btnShortAnswer", "Short Answer", "Insert a short answer", ObjectKind::InputField, true},
    {"btnMultChoice", "Multiple-choice", "Insert a multiple-choice", ObjectKind::MultChoice, true},
    {"btnTrueFalse", "True/False", "Insert a true/false", ObjectKind::TrueFalse, true},
    {"btnEssay", "Essay Answer", "Insert essay answer", ObjectKind::Essay, true},
};

// The caption of a menu item without its accelerator marks.
QString StripAccelerators(QString text) {
  // A doubled mark stands for a real ampersand. It is parked as a control character while the
  // single marks are removed, then put back as one: "A && &B" becomes "A & B".
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(u'&');
  text.replace(u'\x01', u'&');
  return text;
}

// An exercise whose cursor answers no placing of the point can give, or whose answer
// object has no graph shown to answer on, is graded wrong whatever the student does,
// and an empty choice shows the student nothing: the author hears of them on opening
// and at each preview.
void WarnOfAnswerFaults(TKRVProblem& problem) {
  const QStringList faults = UnreachableCursorAnswers(problem) + AnswersOnUnshownGraphs(problem) + EmptyChoices(problem);
  if (!faults.isEmpty()) ui::showWarning(faults.join(u'\n'));
}

}  // namespace

// The position in this list is the problem type. SaveAs uses the type as an index here and in
// ProblemDescriptions, so the two lists must keep the same order and length.
const QStringList& TfrmMain::ProblemExtensions() {
  static const QStringList extensions{QStringLiteral("krvex"), QStringLiteral("krvgs"), QStringLiteral("krvsp"),
                                      QStringLiteral("krvso")};
  return extensions;
}

const QStringList& TfrmMain::ProblemDescriptions() {
  static const QStringList descriptions{QStringLiteral("an Exercise"), QStringLiteral("a Guided Solution"),
                                        QStringLiteral("a Sample Problem"), QStringLiteral("a Socratic Problem")};
  return descriptions;
}

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMain"));
  // A main window is made as a window of its own; the control embeds it as a plain child.
  setWindowFlags(Qt::Widget);
  KeyboardState = [] { return QGuiApplication::queryKeyboardModifiers(); };
  ui::ShiftSide::Instance();  // Ctrl with the right or left Shift key changes Save
  // Authoring hints name XY graphs "Graph: X1".
  if (!TagDisplayNames().contains(QStringLiteral("xygraph=Graph"))) TagDisplayNames() << QStringLiteral("xygraph=Graph");

  displayMain_ = new QStackedWidget(this);
  displayMain_->setObjectName(QStringLiteral("displayMain"));
  QPalette palette = displayMain_->palette();
  palette.setColor(QPalette::Window, QColor(154, 176, 218));
  displayMain_->setPalette(palette);
  displayMain_->setAutoFillBackground(true);
  setCentralWidget(displayMain_);

  // The order of these four calls is needed. The menus and bars look up actions made by
  // BuildActions, the file bar shows the New menu made by BuildMenus, and BuildObjectBar puts
  // actions from both into the enabling lists.
  BuildActions();
  BuildMenus();
  BuildToolBars();
  BuildObjectBar();
  // Tab never stops on a tool bar button: a Space typed next would press it.
  for (QToolBar* bar : findChildren<QToolBar*>()) {
    for (QToolButton* button : bar->findChildren<QToolButton*>()) button->setFocusPolicy(Qt::NoFocus);
  }
  SetStandAlone(false);
  LoadRecent();

  // The commands follow the focus at once and the exercise a moment later (a timer
  // of interval 0 would keep the processor busy for nothing).
  connect(qApp, &QApplication::focusChanged, this, ui::guard("Main window", [this] { UpdateActions(); }));
  auto* idle = new QTimer(this);
  idle->setInterval(100);
  connect(idle, &QTimer::timeout, this, ui::guard("Main window", [this] { UpdateActions(); }));
  idle->start();
  UpdateActions();
}

TfrmMain::~TfrmMain() {
  // Destroying the widgets moves the focus: the window must not update half-destroyed.
  disconnect(qApp, nullptr, this, nullptr);
  // A hosted window leaves the stored list of recent files as it is. CloseAll below does not ask
  // about unsaved changes, so a caller that cares has to ask before destroying the window.
  if (standAlone_) SaveRecent();
  CloseAll();
}

// ---- Building ----

QAction* TfrmMain::NewAction(const QString& name, const QString& caption, std::function<void()> command,
                             const QString& shortcut) {
  auto* action = new QAction(caption, this);
  action->setObjectName(name);
  if (!shortcut.isEmpty()) action->setShortcut(QKeySequence(shortcut));
  // The name is copied into the handler because ui::guarded takes a plain character pointer, and
  // the text has to live as long as the connection does.
  const QByteArray context = name.toLatin1();
  connect(action, &QAction::triggered, this,
          [command = std::move(command), context] { ui::guarded(context.constData(), command); });
  // The table is keyed by name, so a second action with the same name would take the place of the
  // first.
  actions_.insert(name, action);
  return action;
}

// Gives null for a name that was not registered. Code that uses an entry of actions_ without a
// test relies on the build methods having run.
QAction* TfrmMain::Action(const QString& name) const { return actions_.value(name); }

QToolBar* TfrmMain::ToolBar(const QString& name) const { return findChild<QToolBar*>(name); }

void TfrmMain::BuildActions() {
  NewAction("mniFileNew", "New", [this] { New(); });
  NewAction("actOpen", "Open", [this] { Open(); });
  NewAction("actFileSave", "&Save", [this] { KeepingTheFocus([this] { Save(); }); }, "Ctrl+S");
  NewAction("actFileSaveAs", "Save &As...", [this] { KeepingTheFocus([this] { SaveAs(); }); });
  NewAction("mniFileClose", "&Close", [this] { Close(); }, "F4");
  NewAction("actFileExit", "E&xit", [this] { Exit(); });
  NewAction("actPreview", "Preview", [this] { Preview(); }, "F5");
  NewAction("actPreviewExercise", "Preview Exercise", [this] { Preview(); })->setToolTip("Preview current exercise");
  NewAction("actVarRecalc", "Regenerate values", [this] { Regenerate(); }, "Ctrl+R");
  // The command is empty because the checked state counts, not the click. The toggled signal also
  // fires when code changes the state, which is why OpenProblem blocks it while resetting the
  // mark.
  QAction* names = NewAction("actShowNames", "Show Algorithmic Value Names", [] {});
  names->setCheckable(true);
  connect(names, &QAction::toggled, this,
          ui::guard("Show Algorithmic Value Names", [this](bool on) { SetShowValueNames(on); }));
  NewAction("actVarList", "Algorithmic Values List", [this] { ShowValuesList(); });
  NewAction("actConvertToVariable", "Convert to Algorithmic Value", [this] { ConvertToVariable(); });
  NewAction("actConvertToFormula", "Convert to Formula", [this] { ConvertToFormula(); }, "Ctrl+F");
  NewAction("acSymbolPalette", "&Symbol Palette", [this] { ShowSymbolPalette(); }, "Ctrl+E");
  NewAction("actInsertWeblink", "Weblink", [this] { InsertObject(ObjectKind::PopupStep); });
  NewAction("mniCustomizePalette", "Customize Palette", [this] { CustomizePalette(); });
  NewAction("mniHelp", "Help", [this] { Help(); });
  NewAction("mniHelpTutorials", "Tutorials", [this] { DoHostAction("tutorials", {}); })->setVisible(false);
  NewAction("mniHelpAbout", "About", [this] { About(); });
}

void TfrmMain::BuildMenus() {
  // Without a TdmOXA instance there are no rich text actions. The helper below then adds nothing,
  // and the rest of the menus is still built.
  rt::RichTextActions* rich = TdmOXA::Instance() ? &TdmOXA::Instance()->Actions() : nullptr;
  const auto addRich = [rich](QMenu* menu, std::initializer_list<rt::RichTextActions::Id> ids) {
    if (!rich) return;
    for (rt::RichTextActions::Id id : ids) menu->addAction(rich->action(id));
  };
  using A = rt::RichTextActions;
  QMenuBar* bar = menuBar();

  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  file->addAction(actions_.value("mniFileNew"));
  mniFileNewStandalone_ = file->addMenu(QStringLiteral("New"));
  mniFileNewStandalone_->setObjectName(QStringLiteral("mniFileNewStandalone"));
  const QStringList layouts{QStringLiteral("Full"), QStringLiteral("Top && Bottom"), QStringLiteral("Left && Right")};
  // The layout number is the index into the template paths, so these captions and that list must
  // have the same order: item 1, "Top & Bottom", opens the topbottom template.
  for (int layout = 0; layout < layouts.size(); ++layout) {
    QAction* item = mniFileNewStandalone_->addAction(layouts[layout]);
    item->setObjectName(QStringLiteral("mniNewTemplate%1").arg(layout));
    connect(item, &QAction::triggered, this, ui::guard("New", [this, layout] { NewFromTemplate(layout); }));
    actions_.insert(item->objectName(), item);
  }
  file->addAction(actions_.value("actOpen"));
  mniFileMRU_ = file->addMenu(QStringLiteral("Recent Files"));
  mniFileMRU_->setObjectName(QStringLiteral("mniFileMRU"));
  file->addSeparator();
  file->addAction(actions_.value("actFileSave"));
  file->addAction(actions_.value("actFileSaveAs"));
  file->addSeparator();
  file->addAction(actions_.value("actPreview"));
  file->addAction(actions_.value("mniFileClose"));
  file->addSeparator();
  file->addAction(actions_.value("actFileExit"));

  QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
  addRich(edit, {A::Undo, A::Redo});
  edit->addSeparator();
  addRich(edit, {A::Cut, A::Copy, A::Paste, A::PasteSpecial});
  edit->addSeparator();
  addRich(edit, {A::Find, A::FindNext, A::Replace});
  edit->addSeparator();
  addRich(edit, {A::SelectAll});
  // Convert to Formula has no visible item; its shortcut still works.
  addAction(actions_.value("actConvertToFormula"));

  QMenu* insert = bar->addMenu(QStringLiteral("&Insert"));
  insert->setObjectName(QStringLiteral("mniInsert"));
  addRich(insert, {A::InsertLine, A::InsertPicture});
  // An item with its own caption that triggers the palette action. Being a separate action, it can
  // be disabled while no editor has the focus without disabling acSymbolPalette itself.
  QAction* symbol = insert->addAction(QStringLiteral("&Symbol..."));
  symbol->setObjectName(QStringLiteral("mniInsertSymbol"));
  connect(symbol, &QAction::triggered, actions_.value("acSymbolPalette"), &QAction::trigger);
  actions_.insert(symbol->objectName(), symbol);
  insert->addAction(actions_.value("actInsertWeblink"));

  QMenu* format = bar->addMenu(QStringLiteral("F&ormat"));
  format->setObjectName(QStringLiteral("mniFormat"));
  QMenu* font = format->addMenu(QStringLiteral("Font"));
  addRich(font, {A::Font, A::TextColor, A::TextBackColor});
  QMenu* style = format->addMenu(QStringLiteral("Style"));
  addRich(style, {A::Bold, A::Italic, A::Underline, A::StrikeOut, A::AllCaps, A::Overline});
  QMenu* size = format->addMenu(QStringLiteral("Size"));
  addRich(size, {A::GrowFont, A::ShrinkFont, A::GrowFontOnePoint, A::ShrinkFontOnePoint});
  format->addSeparator();
  addRich(format, {A::Paragraph, A::ParagraphBorders});
  format->addSeparator();
  addRich(format, {A::AlignLeft, A::AlignCenter, A::AlignRight, A::Justify, A::WordWrap});
  format->addSeparator();
  addRich(format, {A::IndentMore, A::IndentLess});
  format->addSeparator();
  addRich(format, {A::SingleSpacing, A::OneAndHalfSpacing, A::DoubleSpacing, A::ParaBackColor});

  QMenu* table = bar->addMenu(QStringLiteral("T&able"));
  table->setObjectName(QStringLiteral("mniTable"));
  if (rich) {
    for (QAction* action : rich->group(A::TableGroup)) table->addAction(action);
  }

  QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
  tools->addAction(actions_.value("actPreviewExercise"));
  tools->addAction(actions_.value("actVarRecalc"));
  tools->addAction(actions_.value("actShowNames"));
  tools->addSeparator();
  tools->addAction(actions_.value("mniCustomizePalette"));

  // The View menu stays hidden: its item's shortcut and state live on.
  QMenu* view = bar->addMenu(QStringLiteral("&View"));
  view->addAction(actions_.value("actShowNames"));
  view->menuAction()->setVisible(false);

  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  help->addAction(actions_.value("mniHelp"));
  help->addAction(actions_.value("mniHelpTutorials"));
  help->addAction(actions_.value("mniHelpAbout"));
}

void TfrmMain::BuildToolBars() {
  rt::RichTextActions* rich = TdmOXA::Instance() ? &TdmOXA::Instance()->Actions() : nullptr;
  using A = rt::RichTextActions;
  const auto newBar = [this](const char* name, const QString& title) {
    QToolBar* bar = addToolBar(title);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return bar;
  };
  const auto addRich = [rich](QToolBar* bar, std::initializer_list<rt::RichTextActions::Id> ids) {
    if (!rich) return;
    for (rt::RichTextActions::Id id : ids) bar->addAction(rich->action(id));
  };

  QToolBar* file = newBar("tbrFile", QStringLiteral("File"));
  file->addAction(actions_.value("mniFileNew"));
  auto* newButton = new QToolButton(file);
  newButton->setObjectName(QStringLiteral("btnNewStandAlone"));
  newButton->setText(QStringLiteral("New"));
  newButton->setMenu(mniFileNewStandalone_);
  newButton->setPopupMode(QToolButton::InstantPopup);
  // Qt shows and hides a widget on a tool bar through the action that addWidget returns, not
  // through the widget. That action is stored under the button's name so that SetStandAlone can
  // reach it.
  actions_.insert(QStringLiteral("btnNewStandAlone"), file->addWidget(newButton));
  file->addAction(actions_.value("actOpen"));
  file->addAction(actions_.value("actFileSave"));
  file->addAction(actions_.value("actFileSaveAs"));

  QToolBar* edit = newBar("tbrEdit", QStringLiteral("Edit"));
  addRich(edit, {A::Cut, A::Copy, A::Paste, A::Undo, A::Redo, A::Find});
  QToolBar* table = newBar("tbrTable", QStringLiteral("Table"));
  addRich(table, {A::InsertTable, A::InsertLine, A::InsertPicture});
  table->addAction(actions_.value("actInsertWeblink"));
  // Starts a second row: the font, paragraph and tools bars go below the file, edit and table
  // bars.
  addToolBarBreak();

  QToolBar* font = newBar("tbrFont", QStringLiteral("Font"));
  cbxStyles_ = new QComboBox(font);
  cbxStyles_->setObjectName(QStringLiteral("cbxStyles"));
  cbxStyles_->addItems(styleItems);
  // The box takes the focus by a click but not by Tab. StyleChosen gives the focus back to the
  // editor afterwards.
  cbxStyles_->setFocusPolicy(Qt::ClickFocus);
  font->addWidget(cbxStyles_);
  // The activated signal comes from the author's choice and not from setCurrentIndex.
  // UpdateActions can therefore show the style at the caret without applying it to the text.
  connect(cbxStyles_, &QComboBox::activated, this, ui::guard("Styles", [this](int index) { StyleChosen(index); }));
  addRich(font, {A::Bold, A::Italic, A::Underline, A::TextColor});
  QToolBar* paragraph = newBar("tbrParagraph", QStringLiteral("Paragraph"));
  addRich(paragraph, {A::AlignLeft, A::AlignCenter, A::AlignRight, A::IndentLess, A::IndentMore});
  QToolBar* tools = newBar("tbrTools", QStringLiteral("Tools"));
  tools->addAction(actions_.value("actPreviewExercise"));
  QAction* regenerate = tools->addAction(QStringLiteral("Regenerate Values"));
  connect(regenerate, &QAction::triggered, actions_.value("actVarRecalc"), &QAction::trigger);
  tools->addAction(actions_.value("actShowNames"));
  tools->addAction(actions_.value("actVarList"));
  tools->addAction(actions_.value("actConvertToVariable"));
}

void TfrmMain::BuildObjectBar() {
  QToolBar* bar = new QToolBar(QStringLiteral("Objects"), this);
  bar->setObjectName(QStringLiteral("tbrObjects"));
  bar->setMovable(false);
  bar->setOrientation(Qt::Vertical);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  addToolBar(Qt::LeftToolBarArea, bar);

  popVariables_ = new QMenu(this);
  popVariables_->setObjectName(QStringLiteral("popVariables"));
  // The menu is refilled whenever it is about to open, so it lists the values of the exercise as
  // they are at that moment.
  connect(popVariables_, &QMenu::aboutToShow, this, ui::guard("Algorithmic Values", [this] { FillVariablesMenu(); }));
  btnVariables_ = new QToolButton(bar);
  btnVariables_->setObjectName(QStringLiteral("btnVariables"));
  btnVariables_->setText(QStringLiteral("Algorithmic Values"));
  btnVariables_->setToolTip(QStringLiteral("Insert a variable or go to the variable manager"));
  btnVariables_->setMenu(popVariables_);
  btnVariables_->setPopupMode(QToolButton::InstantPopup);
  QAction* values = bar->addWidget(btnVariables_);
  values->setObjectName(QStringLiteral("btnVariables"));
  actions_.insert(values->objectName(), values);
  editorActions_ << values;

  // A heading is an action without a command. It joins editorActions_ so that it turns gray
  // together with the buttons below it.
  const auto title = [&](const char* name, const char* text) {
    QAction* action = bar->addAction(QString::fromLatin1(text));
    action->setObjectName(QString::fromLatin1(name));
    actions_.insert(action->objectName(), action);
    editorActions_ << action;
  };
  for (const ObjectButton& button : objectButtons) {
    if (button.kind == ObjectKind::Formula) title("lblMathObjects", "- Math Objects -");
    if (button.kind == ObjectKind::InputField) title("lblInteractions", "- Student Interactions -");
    const ObjectKind kind = button.kind;
    QAction* action = NewAction(QString::fromLatin1(button.name), QString::fromLatin1(button.caption),
                                [this, kind] { InsertObject(kind); });
    action->setToolTip(QString::fromLatin1(button.hint));
    bar->addAction(action);
    (button.interaction ? interactionActions_ : editorActions_) << action;
  }
  // These two were made outside the loop and are sorted in here by what they need: the web link
  // obeys the same rule as the student interactions, while the symbol item needs just an editor
  // with the focus.
  interactionActions_ << actions_.value("actInsertWeblink");
  editorActions_ << actions_.value("mniInsertSymbol");
  // These need an open exercise but no editor with the focus, so UpdateActions enables them by
  // Loaded alone.
  loadedActions_ = {actions_.value("actPreview"),  actions_.value("actPreviewExercise"),
                    actions_.value("actFileSave"), actions_.value("actFileSaveAs"),
                    actions_.value("mniCustomizePalette"), actions_.value("mniFileClose"),
                    actions_.value("actShowNames"), actions_.value("actVarList"),
                    actions_.value("actConvertToVariable"), actions_.value("actConvertToFormula")};
}

// ---- Host entry points ----

void TfrmMain::OpenFromSource(const QString& fileName, bool isNew) {
  // The source name means something to the host, which turns it into the path of a local copy. No
  // handler or an empty path ends the call before the open exercise is touched.
  if (!OnDownloadFile) return;
  const QString local = OnDownloadFile(fileName);
  if (local.isEmpty()) return;
  // OpenProblem can set this folder to that of the local copy. The old value is kept so that the
  // next Open dialog starts where the author last was.
  const QString folder = openDialogFolder_;
  currentFileName_ = local;
  // Runs after success and failure alike, so that the local copy is not offered as a place to
  // save. With saveDialogFileName_ empty, a local Save goes on to SaveAs and asks for a name.
  const auto forget = [&] {
    openDialogFileName_.clear();
    saveDialogFileName_.clear();
    currentFileName_.clear();
    openDialogFolder_ = folder;
  };
  try {
    OpenProblem(isNew);
  } catch (const std::exception& error) {
    forget();
    // The local copy is the program's own: the author knows the exercise by its source.
    throw KrvError(ExceptionMessage(error).replace(local, fileName));
  } catch (...) {
    forget();
    throw;
  }
  forget();
}

// Gives the exercise as XML, or an empty string when none is open. The stamps are written into the
// open problem itself, so they stay there after the call. Taking the snapshot is a separate step,
// TakeSnapshot.
QString TfrmMain::GetXMLSource() {
  TKRVProblem* problem = Problem();
  if (!problem) return {};
  StampMeta();
  return QString::fromUtf8(problem->SaveToBytes());
}

// The control is remembered as well as passed on, because OpenProblem makes a new surface for each
// exercise and has to hand it over again.
void TfrmMain::SetControl(QWidget* control) {
  control_ = control;
  if (surface_) surface_->SetControl(control);
}

// Chooses who looks after the files. Stand-alone, the window shows Open, Close, the recent files
// and the New menu with its templates. Hosted, it shows Exit and the single New command instead,
// and both of these go to the host as actions.
void TfrmMain::SetStandAlone(bool standAlone) {
  standAlone_ = standAlone;
  actions_.value("actOpen")->setVisible(standAlone);
  actions_.value("actFileExit")->setVisible(!standAlone);
  mniFileMRU_->menuAction()->setVisible(standAlone);
  mniFileMRU_->menuAction()->setEnabled(standAlone);
  actions_.value("mniFileClose")->setVisible(standAlone);
  mniFileNewStandalone_->menuAction()->setVisible(standAlone);
  actions_.value("btnNewStandAlone")->setVisible(standAlone);
  actions_.value("mniFileNew")->setVisible(!standAlone);
  // Hosted, the container keeps the files: no File tool bar.
  ToolBar("tbrFile")->setVisible(standAlone);
  // Comes last because the recent menu must be disabled in stand-alone mode too when the list is
  // empty, and the lines above look at the mode alone.
  FillRecentMenu();
}

bool TfrmMain::GetCopyComments() { return CopyComments(); }

// The krv:: qualifier is needed: without it the name would find this method again and the call
// would recurse without end.
void TfrmMain::SetCopyComments(bool on) { krv::SetCopyComments(on); }

QString TfrmMain::GetVersion() { return QStringLiteral(KRV_VERSION); }

void TfrmMain::SetShowTutorials(bool show) { actions_.value("mniHelpTutorials")->setVisible(show); }

bool TfrmMain::ShowTutorials() const { return actions_.value("mniHelpTutorials")->isVisible(); }

TKRVProblem* TfrmMain::Problem() const { return surface_ ? surface_->Problem() : nullptr; }

void TfrmMain::TakeSnapshot() {
  if (surface_) surface_->TakeSnapshot();
}

bool TfrmMain::IsModified() { return surface_ && surface_->Loaded() && surface_->IsModified(); }

// ---- Opening and closing ----

// The parse log's lines, then the error with the file's name; the log's own line of
// that error is not repeated.
QString TfrmMain::OpenFailureMessage(const QStringList& log, const QString& error) const {
  QStringList lines = log;
  lines.removeAll(QStringLiteral("[Error] ") + error);
  // An error that names the file already is used as it stands. Otherwise "Bad tag" for a.krvex
  // becomes: Cannot open file "a.krvex". Bad tag. Both texts go into one arg call, so a percent
  // mark in a file name is not taken for a placeholder.
  lines << (error.contains(currentFileName_) ? error
                                             : QStringLiteral("Cannot open file \"%1\". %2").arg(currentFileName_, error));
  return lines.join(u'\n');
}

// Replaces the open exercise with the file in currentFileName_, which the caller has to set
// beforehand. The old one is closed at once and without a question, so asking is left to the
// commands. When loading fails, the error is thrown on and no exercise is open.
void TfrmMain::OpenProblem(bool isNew) {
  CloseAll();
  auto* surface = new TfrmProblemEdit(this);
  surface->SetMathServerPath(mathServerPath);
  surface->SetControl(control_);
  surface->OnHelpTopic = [this](QWidget&, const QString& topic) { DoHelpTopic(topic); };
  surface->SetMainMenuBar(menuBar());
  try {
    surface->LoadFromFile(currentFileName_);
  } catch (const std::exception& error) {
    // The log is reached through the surface's problem, so the message is put together before the
    // surface is deleted.
    const QStringList* log = surface->Problem()->ParseLog();
    const QString message = OpenFailureMessage(log ? *log : QStringList(), ExceptionMessage(error));
    delete surface;
    throw KrvError(message);
  }
  // Set only after the load has succeeded. Until then the other commands see no open exercise
  // instead of one that is half loaded.
  surface_ = surface;
  fromPackage_ = !surface->PackageMember().isEmpty();
  WarnOfAnswerFaults(*surface->Problem());
  surface->Problem()->SetShowNames(false);
  {
    // Names are switched off in the problem already. The blocker keeps the unchecking from firing
    // toggled, which would run SetShowValueNames and refresh the views once more.
    const QSignalBlocker blocker(actions_.value("actShowNames"));
    actions_.value("actShowNames")->setChecked(false);
  }
  displayMain_->addWidget(surface);
  displayMain_->setCurrentWidget(surface);
  surface->FocusFirstEditor();
  // A new exercise forgets the file it came from, so that a local Save asks for a name. The
  // snapshot is taken after the creation date is set, or that date alone would count as a change
  // by the author.
  if (isNew) {
    openDialogFileName_.clear();
    saveDialogFileName_.clear();
    surface->Problem()->Meta().setValue(QStringLiteral("created"), rtl::DateTimeToStr(QDateTime::currentDateTime()));
    currentFileName_.clear();
    surface->TakeSnapshot();
  } else {
    openDialogFileName_ = currentFileName_;
    // A package member gets no save name. SaveAs then proposes one made from the member's own
    // name.
    saveDialogFileName_ = fromPackage_ ? QString() : currentFileName_;
    openDialogFolder_ = QFileInfo(currentFileName_).absolutePath();
  }
  UpdateActions();
  TellMergedSteps();
}

namespace {

// The notice names this many steps of a window at most: a long guided exercise would
// otherwise give a box taller than the screen.
constexpr qsizetype kMergedStepsNamed = 10;

// "A, B, C" or "A, B, … J and 990 more".
QString MergedStepNames(const QStringList& names) {
  // Ten names are still listed in full. With 12, the first ten are named and the text ends in "and
  // 2 more".
  if (names.size() <= kMergedStepsNamed) return names.join(QStringLiteral(", "));
  return QStringLiteral("%1 and %2 more")
      .arg(names.first(kMergedStepsNamed).join(QStringLiteral(", ")))
      .arg(names.size() - kMergedStepsNamed);
}

}  // namespace

// The editing surface shows all steps of a window as one text, and saving keeps them
// so: the author hears of it while closing without saving still keeps the steps.
void TfrmMain::TellMergedSteps() {
  QStringList lines;
  for (const TfrmProblemEdit::MergedWindow& merged : surface_->MergedWindows()) {
    lines << QStringLiteral("The steps %1 of window \"%2\" are edited as one text; saving keeps them as the one step \"%3\".")
                 .arg(MergedStepNames(merged.steps), merged.window, merged.steps.value(0));
  }
  if (lines.isEmpty()) return;
  lines << QStringLiteral("Close the exercise without saving to keep its steps apart.");
  ui::showWarning(lines.join(QStringLiteral("\r\n\r\n")));
}

void TfrmMain::CloseAll() {
  if (!surface_) return;
  TfrmProblemEdit* surface = surface_;
  // Cleared before the delete, because destroying the surface can move the focus and so run
  // UpdateActions. That must find no surface rather than one being destroyed.
  surface_ = nullptr;
  displayMain_->removeWidget(surface);
  delete surface;
  fromPackage_ = false;
}

void TfrmMain::Open() {
  // The question about changes comes before the file dialog. Leaving that dialog without a name
  // keeps the exercise open, even after the author chose not to save.
  if (!ConfirmDiscard()) return;
  ui::FileRequest request;
  request.caption = QStringLiteral("Open");
  request.directory = openDialogFolder_;
  request.fileName = openDialogFileName_;
  request.filter = openFilter;
  request.defaultSuffix = QStringLiteral("krvex");
  const QString name = ui::presenter().openFileName(request);
  if (name.isEmpty()) return;
  OpenFile(name);
}

void TfrmMain::OpenRecent(const QString& fileName) {
  if (!ConfirmDiscard()) return;
  OpenFile(fileName);
}

void TfrmMain::OpenFile(const QString& fileName) {
  currentFileName_ = fileName;
  // A failed load throws here, so a file that did not open does not reach the recent list.
  OpenProblem(false);
  AddRecent(fileName);
}

void TfrmMain::New() {
  // The host does the actual work. Without a handler nothing would follow, so the author is not
  // asked about changes either.
  if (OnHostAction && ConfirmDiscard()) DoHostAction("new", {});
}

void TfrmMain::NewFromTemplate(int layout) {
  if (layout < 0 || layout >= templates.size() || !ConfirmDiscard()) return;
  // The template path goes through OnDownloadFile like any other source. Passing true makes the
  // result a new exercise with its own creation date.
  OpenFromSource(templates[layout], true);
}

void TfrmMain::Close() {
  if (ConfirmDiscard()) CloseAll();
}

void TfrmMain::Exit() {
  if (OnHostAction && ConfirmDiscard()) DoHostAction("exit", {});
}

// True when the open exercise may be dropped: none is loaded, it is unchanged, or the author
// answered No. After Yes the result is saved_, which is set once a file has been written here. A
// cancelled dialog, a refused overwrite or a save handed to the host leaves it false, and the
// calling command stops.
bool TfrmMain::ConfirmDiscard() {
  if (!surface_ || !surface_->Loaded() || !surface_->IsModified()) return true;
  const ui::Answer answer =
      ui::confirm(QStringLiteral("Your exercise has changed. Do you want to save it?"), ui::Buttons::YesNoCancel);
  if (answer == ui::Answer::Cancel) return false;
  if (answer == ui::Answer::No) return true;
  Save();
  return saved_;
}

// ---- Saving ----

bool TfrmMain::LocalSaveHeld() const {
  // Ctrl with the right Shift key makes a hosted window save to a file of its own. Qt's modifiers
  // carry one flag for both Shift keys, so ShiftSide has to tell which side is down.
  const Qt::KeyboardModifiers modifiers = KeyboardState();
  return (modifiers & Qt::ControlModifier) && ui::ShiftSide::Instance().RightHeld(modifiers);
}

bool TfrmMain::OpenHeld() const {
  // The counterpart for the left Shift key: in a hosted window it turns Save and Save As into
  // Open.
  const Qt::KeyboardModifiers modifiers = KeyboardState();
  return (modifiers & Qt::ControlModifier) && ui::ShiftSide::Instance().LeftHeld(modifiers);
}

// True when saving may go on. The search stops at the first object without a defined answer, so
// the question names one kind even if others are incomplete too. With no exercise open it is also
// true, and the callers test surface_ themselves afterwards.
bool TfrmMain::CheckAnswersDefined() {
  setFocus();  // ends pending edits
  TKRVProblem* problem = Problem();
  if (!problem) return true;
  QString finding;
  TKRVObjectManager& manager = problem->ObjectManager();
  for (int i = 0; i < manager.ControlCount() && finding.isEmpty(); ++i) {
    TKRVNamedObject* object = manager.Controls(i)->object;
    if (!object) continue;
    if (auto* choice = dynamic_cast<TKRVMultChoice*>(object)) {
      if (!choice->HasCorrectAnswer()) {
        // The outer cast matches true/false objects as well as multiple-choice ones. This inner
        // cast only picks the wording.
        finding = dynamic_cast<TKRVTrueFalse*>(object)
                      ? QStringLiteral("One or more True/False interactions do not have a correct answer.")
                      : QStringLiteral("One or more Multiple Choice interactions do not have a correct answer.");
      }
    } else if (auto* field = dynamic_cast<TKRVInputField*>(object); field && field->SolutionCount() == 0) {
      finding = QStringLiteral("One or more Short Answer interactions do not have a defined answer.");
    }
  }
  if (finding.isEmpty()) return true;
  return ui::presenter().message(ui::MessageKind::Warning, {},
                                 finding + QStringLiteral("\r\n\r\nDo you want to save anyway?"),
                                 ui::Buttons::YesNo) == ui::Answer::Yes;
}

// Writes the save time, the program's version and the question types found now into the open
// problem. It changes the problem itself, so SaveToFile keeps copies to undo it.
void TfrmMain::StampMeta() {
  TKRVProblem* problem = Problem();
  if (!problem) return;
  rtl::NameValueList& meta = problem->Meta();
  meta.setValue(QStringLiteral("saved"), rtl::DateTimeToStr(QDateTime::currentDateTime()));
  meta.setValue(QStringLiteral("atversion"), GetVersion());
  meta.setValue(QStringLiteral("attype"), QStringLiteral("OXA"));
  // This is the modification time of the program's own file, not of the exercise.
  meta.setValue(QStringLiteral("atdate"),
                rtl::DateTimeToStr(QFileInfo(QCoreApplication::applicationFilePath()).lastModified()));
  problem->SetQuestionTypes(problem->DetectQuestionTypes());
  // A format that is already set is kept. The value is filled in only when it is empty and the
  // problem has random variables.
  if (meta.value(QStringLiteral("format")).isEmpty() && problem->HasRandomVariables())
    meta.setValue(QStringLiteral("format"), QStringLiteral("algorithmic"));
}

// Stamps the problem and writes it through the surface. It needs an open exercise, which Save and
// SaveAs make sure of before they call it.
void TfrmMain::SaveToFile(const QString& fileName) {
  // A save that fails leaves the exercise as it was, stamps included: else whether
  // closing asks would hang on whether the clock passed a second since the last save.
  TKRVProblem* problem = Problem();
  // Copies taken before StampMeta runs. The stamps have to be in the problem while it is written,
  // so undoing them needs the earlier values.
  const rtl::NameValueList meta = problem ? problem->Meta() : rtl::NameValueList();
  const TKRVQuestionTypes types = problem ? problem->QuestionTypes() : TKRVQuestionTypes();
  StampMeta();
  try {
    surface_->SaveToFile(fileName);  // a failure raises and leaves the file and the snapshot as they were
  } catch (...) {
    if (problem) {
      problem->Meta() = meta;
      problem->SetQuestionTypes(types);
    }
    throw;
  }
}

// Clears saved_ first, so that ConfirmDiscard reads the result of this attempt and not of an
// earlier one. Stand-alone, or with the local save keys held, it writes the file. Otherwise the
// left Shift keys open a file, and a plain Save goes to the host.
void TfrmMain::Save() {
  saved_ = false;
  if (!CheckAnswersDefined()) return;
  if (standAlone_ || LocalSaveHeld()) {
    if (!surface_) return;
    // A package is never written over with bare XML.
    if (saveDialogFileName_.isEmpty() || fromPackage_) {
      SaveAs();
      return;
    }
    if (ui::confirm(QStringLiteral("Are you sure you want to save this problem to file %1").arg(saveDialogFileName_)) !=
        ui::Answer::Yes)
      return;
    SaveToFile(saveDialogFileName_);
    saved_ = true;
  } else if (OpenHeld()) {
    Open();
  } else {
    DoHostAction("save", {});
  }
}

void TfrmMain::SaveAs() {
  if (!CheckAnswersDefined()) return;
  // The host branch comes before saved_ is cleared and before any dialog: a hosted window without
  // the local save keys either opens a file or passes the command on.
  if (!standAlone_ && !LocalSaveHeld()) {
    if (OpenHeld()) {
      Open();
    } else {
      DoHostAction("saveas", {});
    }
    return;
  }
  saved_ = false;
  if (!surface_) return;
  TKRVProblem& problem = *Problem();
  // The type serves as an index, so a value outside 0 to 3 is moved to the nearest end. The filter
  // sits one place further because entry 0 covers the problem files together: type 2 takes filter
  // 3, the sample problem, and suffix krvsp.
  const int type = std::clamp(problem.ProblemType(), 0, 3);
  ui::FileRequest request;
  request.caption = QStringLiteral("Save As");
  request.filter = saveFilters.join(QStringLiteral(";;"));
  request.selectedFilter = saveFilters.value(type + 1);
  request.defaultSuffix = ProblemExtensions()[type];
  request.confirmOverwrite = false;  // asked below
  request.fileName = saveDialogFileName_;
  if (fromPackage_) {
    // The member's name, beside the package.
    const QString member = QFileInfo(surface_->PackageMember()).fileName();
    // A member unit/p1.krvex of a package in /work is proposed as /work/p1.krvex. After
    // OpenFromSource there is no current file, and the proposal is just p1.krvex.
    request.fileName = currentFileName_.isEmpty() ? member : QFileInfo(currentFileName_).dir().filePath(member);
  }
  const QString remembered = saveDialogFileName_;
  const QString name = ui::presenter().saveFileName(request);
  if (name.isEmpty()) return;
  saveDialogFileName_ = name;

  // The file ending chooses the type. An exercise, type 0, saved as a.KRVGS gives 1 and leads to
  // the question below. An ending that is not listed, such as xml, gives -1, so the type stays and
  // nothing is asked.
  int chosen = ProblemExtensions().indexOf(QFileInfo(name).suffix().toLower());
  if (chosen < 0) chosen = type;
  if (chosen != type) {
    const ui::Answer answer = ui::confirm(
        QStringLiteral("You are saving your file as %1.  Do you want to change the problem type?")
            .arg(ProblemDescriptions()[chosen]),
        ui::Buttons::YesNoCancel);
    if (answer == ui::Answer::Cancel) {
      saveDialogFileName_ = remembered;
      return;
    }
    // Answering No still saves under the chosen name, with the ending of one type and the type of
    // another.
    if (answer == ui::Answer::Yes) problem.SetProblemType(chosen);
  }
  if (QFileInfo::exists(name) &&
      ui::confirm(QStringLiteral("Do you want to overwrite file %1?").arg(name)) != ui::Answer::Yes)
    return;
  try {
    SaveToFile(name);
  } catch (...) {
    saveDialogFileName_ = remembered;  // a failed name is not proposed again
    throw;
  }
  // Reached only when the file has been written. From here on the exercise belongs to the new file
  // and no longer to a package, so the next local Save can write there directly.
  currentFileName_ = name;
  fromPackage_ = false;
  AddRecent(name);
  openDialogFileName_ = name;
  saved_ = true;
}

// ---- Recent files ----

void TfrmMain::LoadRecent() {
  // Entries are numbered from 1. Empty and repeated ones are skipped, so a store holding just MRU1
  // and MRU3 gives a list of two.
  const Settings settings(settingsKey);
  recent_.clear();
  for (int i = 1; i <= kRecentCapacity; ++i) {
    const QString name = settings.readString(mruSection, QStringLiteral("MRU%1").arg(i));
    if (!name.isEmpty() && !recent_.contains(name)) recent_ << name;
  }
  FillRecentMenu();
}

void TfrmMain::SaveRecent() const {
  Settings settings(settingsKey);
  // Erased first, because a list that has become shorter would otherwise leave old entries behind
  // for LoadRecent to find.
  settings.eraseSection(mruSection);
  for (int i = 0; i < recent_.size(); ++i) settings.writeString(mruSection, QStringLiteral("MRU%1").arg(i + 1), recent_[i]);
}

void TfrmMain::AddRecent(const QString& fileName) {
  // The full path makes a file opened by a relative name equal to its earlier entry, which then
  // moves to the front instead of being listed twice.
  const QString full = QFileInfo(fileName).absoluteFilePath();
  recent_.removeAll(full);
  recent_.prepend(full);
  while (recent_.size() > kRecentCapacity) recent_.removeLast();
  FillRecentMenu();
}

void TfrmMain::FillRecentMenu() {
  mniFileMRU_->clear();
  for (const QString& name : recent_) {
    QAction* item = mniFileMRU_->addAction(QFileInfo(name).fileName());
    item->setToolTip(name);
    // The name is captured by value, since the command runs long after the loop and recent_ may
    // have changed by then.
    connect(item, &QAction::triggered, this, ui::guard("Recent file", [this, name] { OpenRecent(name); }));
  }
  mniFileMRU_->setEnabled(standAlone_ && !recent_.isEmpty());
}

// ---- Other commands ----

void TfrmMain::Preview() {
  TKRVProblem* problem = Problem();
  if (!problem || !surface_->Loaded()) return;
  TfrmPreview preview(this);
  preview.Panel().OnExternalLink = [this](TKRVProblemPanelBase&, const QString& name, const QString& text) {
    if (OnLinkClicked) OnLinkClicked(name, text);
  };
  preview.SetVersion(GetVersion());
  // The setting passes from one preview to the next through commaSpaces_. It is read back after
  // exec, while the preview object still exists.
  preview.SetCommaSpaces(commaSpaces_);
  preview.LoadProblem(*problem);
  // The warning is shown before the preview opens, so the author knows of the faults when trying
  // out the answers.
  WarnOfAnswerFaults(*problem);
  ui::presenter().exec(preview);
  commaSpaces_ = preview.GetCommaSpaces();
  if (QWidget* top = window()) top->activateWindow();
}

void TfrmMain::Regenerate() {
  TKRVProblem* problem = Problem();
  if (!problem) return;
  // Taking the focus away and giving it back ends pending edits, so the values are generated from
  // what the author has typed so far. The guarded pointer covers a widget that disappears while
  // its edit ends.
  QPointer<QWidget> focused = QApplication::focusWidget();
  setFocus();
  if (focused) focused->setFocus();
  GenerateValues(*problem);
  RefreshViews();
}

void TfrmMain::SetShowValueNames(bool show) {
  if (TKRVProblem* problem = Problem()) {
    problem->SetShowNames(show);
    RefreshViews();
  }
}

// Redraws what shows values after they or their names have changed. A hidden values list is
// skipped, as ShowValuesList hands it the problem again when it is next shown.
void TfrmMain::RefreshViews() {
  if (surface_) surface_->RefreshViews();
  if (valuesList_ && valuesList_->isVisible() && surface_) valuesList_->LoadVariables();
}

void TfrmMain::ShowSymbolPalette() {
  // Made at the first call and used again by later ones. Before that, SymbolPalette gives null.
  if (!symbolPalette_) symbolPalette_ = new TdlgSymbolFormula(this);
  symbolPalette_->showWithoutActivating();
}

TdlgSymbolFormula* TfrmMain::SymbolPalette() const { return symbolPalette_; }

void TfrmMain::ShowValuesList() {
  if (!surface_ || !surface_->Loaded()) return;
  if (!valuesList_) {
    valuesList_ = new TfrmVarListMgr(this);
    valuesList_->HideBackButton();
    valuesList_->OnReturn = [this](TfrmVarListMgr&) { ReturnFromValuesList(); };
  }
  // The list is kept while exercises come and go, so it is given the current problem and surface
  // at each showing.
  valuesList_->ShowFor(*surface_->Problem(), surface_);
}

void TfrmMain::ReturnFromValuesList() {
  // The exercise may have been closed meanwhile, hence the test. The views are refreshed because
  // values can have changed in the list.
  if (surface_) displayMain_->setCurrentWidget(surface_);
  RefreshViews();
}

void TfrmMain::ConvertToVariable() {
  if (surface_ && surface_->Loaded()) surface_->ConvertToVariable();
}

void TfrmMain::ConvertToFormula() {
  if (surface_ && surface_->Loaded()) surface_->ConvertToFormula();
}

void TfrmMain::CustomizePalette() {
  if (surface_) surface_->CustomizePalette();
}

void TfrmMain::Help() {
  if (surface_) surface_->ShowHelpTopic(QStringLiteral("contents"));
}

void TfrmMain::About() { DoHostAction("about", GetVersion()); }

void TfrmMain::InsertObject(ObjectKind kind) {
  if (!surface_ || !surface_->Loaded()) return;
  // The target is whichever editor is active when the command runs, not the one that was active
  // when the menu or button was made.
  surface_->InsertObject(kind, TFormProblemEditBase::ActiveRichEdit());
}

void TfrmMain::FillVariablesMenu() {
  popVariables_->clear();
  QAction* add = popVariables_->addAction(QStringLiteral("Add New Algorithmic Value"));
  connect(add, &QAction::triggered, this, ui::guard("Algorithmic Values", [this] { InsertObject(ObjectKind::Variable); }));
  QAction* manage = popVariables_->addAction(QStringLiteral("Manage/View Algorithmic Values"));
  // This item is not the action itself, so it copies the enabled state each time the menu is
  // filled.
  manage->setEnabled(actions_.value("actVarList")->isEnabled());
  connect(manage, &QAction::triggered, actions_.value("actVarList"), &QAction::trigger);
  TKRVProblem* problem = Problem();
  if (!problem) return;
  TKRVProblem::NamedObjectList variables;
  problem->ListVariables(variables);
  // Sorted without regard to case, so that b comes after A and before C.
  std::sort(variables.begin(), variables.end(),
            [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
  if (!variables.empty()) popVariables_->addSeparator();
  for (const auto& [name, object] : variables) {
    QString caption;
    try {
      auto* variable = dynamic_cast<TKRVVariable*>(object);
      QString value = variable ? variable->GetFormattedText().trimmed() : object->GetPropertyText({});
      // A number whose text still contains the @CNUM mark is formatted here from its value, by its
      // own mask and the problem's currency. Other values are shown with the text they gave.
      if (variable && value.contains(QStringLiteral("@CNUM")) &&
          (variable->VarType() == TKRVVarType::Integer || variable->VarType() == TKRVVarType::Real)) {
        value = FormatNumberByMask(variable->GetFormat(), static_cast<TCurrencyType>(problem->Currency()),
                                   variable->GetValue().toDouble());
      }
      caption = name + QStringLiteral(" = ") + value;
    } catch (const std::exception&) {
      // A value that cannot be shown gets this caption and the loop goes on, so one failure does
      // not empty the menu. InsertVariableItem relies on the " - " in it to find the name.
      caption = name + QStringLiteral(" - ERROR!");
    }
    QAction* item = popVariables_->addAction(caption);
    connect(item, &QAction::triggered, this,
            ui::guard("Algorithmic Values", [this, caption] { InsertVariableItem(caption); }));
  }
}

void TfrmMain::InsertVariableItem(const QString& caption) {
  if (!surface_) return;
  const QString text = StripAccelerators(caption);
  // Takes the name back out of a caption made by FillVariablesMenu. The equals sign is looked for
  // first, so "S1 = 3 - 2" gives S1 and not "S1 = 3". The second search serves "S1 - ERROR!".
  qsizetype end = text.indexOf(QStringLiteral(" = "));
  if (end < 0) end = text.indexOf(QStringLiteral(" - "));
  surface_->InsertObjectReference(end < 0 ? text : text.left(end));
}

void TfrmMain::StyleChosen(int index) {
  // The style box has the focus now, so the editor to change is the one UpdateActions last
  // remembered.
  rt::RichEdit* editor = styleTarget_;
  if (!editor) return;
  // Index 4 is "Custom..." and opens the font command, which needs its target set first. The
  // indexes 0 to 3 go straight to applyTextStyle, so the order of styleItems must match its
  // numbers.
  if (index == 4) {
    if (TdmOXA* oxa = TdmOXA::Instance()) {
      oxa->Actions().setTarget(editor);
      oxa->Actions().action(rt::RichTextActions::Font)->trigger();
    }
  } else if (index >= 0 && index < 4) {
    editor->applyTextStyle(index);
  }
  editor->setFocus();
}

// ---- Enabling ----

bool TfrmMain::Loaded() const { return surface_ && surface_->Loaded(); }

bool TfrmMain::EditorFocused() const { return TFormProblemEditBase::ActiveRichEdit() != nullptr; }

// Loaded stands first because it tests surface_, which the last part uses.
bool TfrmMain::InteractionsAllowed() const { return Loaded() && EditorFocused() && surface_->CanInsertInteraction(); }

void TfrmMain::UpdateActions() {
  // No focused widget at all does not end the update: the actions are still set, and the style box
  // is disabled further down.
  QWidget* focused = QApplication::focusWidget();
  // Nothing changes while the focus is in another window.
  if (focused && focused != this && !isAncestorOf(focused)) return;
  const bool editor = EditorFocused() && Loaded();
  const bool interactions = editor && InteractionsAllowed();
  const bool loaded = Loaded();
  for (QAction* action : std::as_const(editorActions_)) action->setEnabled(editor);
  for (QAction* action : std::as_const(interactionActions_)) action->setEnabled(interactions);
  for (QAction* action : std::as_const(loadedActions_)) action->setEnabled(loaded);
  // Regenerating also needs the editing surface to be the page on show, not just an exercise to be
  // open.
  actions_.value("actVarRecalc")->setEnabled(loaded && displayMain_->currentWidget() == surface_);
  if (TdmOXA* oxa = TdmOXA::Instance()) oxa->Actions().updateStates();

  if (!focused) {
    cbxStyles_->setEnabled(false);
  } else if (focused != cbxStyles_) {
    cbxStyles_->setEnabled(editor);
    if (editor) {
      styleTarget_ = TFormProblemEditBase::ActiveRichEdit();
      const int style = styleTarget_->currentTextStyle();
      // Fits the style onto the five items: 7 is shown as "Custom...", item 4, and -1 as "Normal",
      // item 0.
      cbxStyles_->setCurrentIndex(style > 4 ? 4 : std::max(0, style));
    }
  }
}

// Passes a command to the host by name. Without a handler the command is dropped and the author is
// told nothing.
void TfrmMain::DoHostAction(const QString& name, const QString& argument) {
  if (OnHostAction) OnHostAction(*this, name, argument);
}

void TfrmMain::DoHelpTopic(const QString& topic) {
  if (OnHelpTopic) OnHelpTopic(*this, topic);
}

}  // namespace krv
