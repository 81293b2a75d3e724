/*
 * Lets an author define one answer field of a problem: its accepted answers, the rule deciding
 * which equivalent forms count, its options and its feedback. LoadField fills the controls from a
 * working copy of the field. Grid edits reach that copy at once, while the other controls are read
 * back on saving, and only then is the copy assigned to the real field, so cancelling drops the
 * edits. Rule clicks and the all-solutions and ordered-pair boxes lead to UpdateRuleControls,
 * which brings the dependent controls in line. SetEditor has to run before LoadField, and both
 * before the dialog is shown.
 */
#include "builder/input_field_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "answers/input_field.h"
#include "builder/answer_rule_examples.h"
#include "builder/dialog_parts.h"
#include "builder/feedback_store.h"
#include "builder/variable_dialog.h"
#include "core/number_mask.h"
#include "document/authoring_surface.h"
#include "document/krv_rich_view_edit.h"
#include "document/message.h"
#include "document/object_kinds.h"
#include "document/problem.h"
#include "document/window_manager.h"
#include "expr/expression.h"
#include "expr/variable.h"
#include "platform/errors.h"
#include "platform/exception_message.h"
#include "platform/ui/base_form.h"
#include "platform/ui/edit_grid.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"

namespace krv {
namespace {

const char* const kInputFieldDialogGuard = "Answer field dialog";

// Rule numbers of the choices.
enum : int { ruleAnyForm = 0, ruleSimilar = 1, ruleExact = 2, ruleText = 3, ruleReduced = 4, ruleNumeric = 5 };
// Highest rule number that loading turns into the any-form rule. Rules 6 to 10 have no choice in
// this dialog, so a stored 8 shows as any form with a warning. A stored 11 ticks nothing, and
// saving keeps the 11 unless the author picks a choice.
constexpr int kLastBuiltRule = 10;

// Shared by the ticked rule captions and the current-rule text on the options page, so both show
// the rule in the same colour.
const QColor kTickedCaption(0, 0, 255);

// The page tabs as a column on the left, their text horizontal, the active one bold.
class TabColumn : public QTabBar {
 public:
  using QTabBar::QTabBar;

 protected:
  // The size ignores the caption, so a long caption has to wrap inside it; paintEvent draws with
  // word wrap for that reason.
  QSize tabSizeHint(int) const override { return {125, 40}; }
  // Styles usually rotate the text of tabs placed on the left side. The style therefore draws just
  // the tab shape, from an option whose text was cleared, and the caption is drawn afterwards by
  // hand.
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
      QStyleOptionTab option;
      initStyleOption(&option, i);
      option.text.clear();
      painter.drawControl(QStyle::CE_TabBarTabShape, option);
      QFont font = this->font();
      font.setBold(i == currentIndex());
      painter.setFont(font);
      painter.setPen(palette().color(QPalette::WindowText));
      // The inset leaves 113 by 36 pixels for the text of a 125 by 40 tab.
      painter.drawText(tabRect(i).adjusted(8, 2, -4, -2), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap,
                       tabText(i));
    }
  }
};

class LeftTabWidget : public QTabWidget {
 public:
  LeftTabWidget() {
    // QTabWidget wants its tab bar replaced before the first tab is added, so this belongs in the
    // constructor. The widget takes ownership of the bar.
    setTabBar(new TabColumn);
    setTabPosition(QTabWidget::West);
  }
};

QLabel* RichLabel(const QString& html) {
  auto* label = new QLabel(html);
  label->setTextFormat(Qt::RichText);
  label->setWordWrap(true);
  return label;
}

// The texts go in unescaped, so they may hold markup and links; a literal angle bracket has to be
// escaped by the caller.
QString Paragraphs(const QStringList& paragraphs) {
  QString html;
  for (const QString& paragraph : paragraphs) html += QStringLiteral("<p>") + paragraph + QStringLiteral("</p>");
  return html;
}

// The caption without its markup, as a message box shows it.
QString PlainCaption(const QString& caption) {
  // Handles bold marks and line breaks, the markup that the rule captions use. Any other tag added
  // to a caption would be left in the text.
  QString plain = caption;
  plain.remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>"));
  plain.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
  return plain;
}

// Unticks every button of an exclusive group.
void ClearGroup(QButtonGroup& group) {
  // An exclusive group refuses to untick its checked button, so exclusivity is off during the
  // loop. setChecked does not emit clicked, so no rule handler runs from here.
  group.setExclusive(false);
  for (QAbstractButton* button : group.buttons()) button->setChecked(false);
  group.setExclusive(true);
}

}  // namespace

// A rule choice: a radio button and its caption, which may hold markup and ticks the
// radio when clicked, with an optional "See examples" link.
class RuleChoice : public QWidget {
 public:
  RuleChoice(const QString& caption, bool examples) : caption_(caption) {
    // The radio has no text because QRadioButton can neither render markup nor wrap its caption.
    // The label beside it does both, and the event filter passes clicks on the label to the radio.
    radio = new QRadioButton;
    label = new QLabel(caption);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->installEventFilter(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(radio, 0, Qt::AlignTop);
    row->addWidget(label, 1);
    if (examples) {
      // The link's target is not read: the handler connected in AddRuleChoice uses the rule number
      // it captured.
      link = new QLabel(QStringLiteral("<a href=\"examples\">See examples</a>"));
      link->setTextFormat(Qt::RichText);
      row->addSpacing(8);
      row->addWidget(link, 0, Qt::AlignTop);
    }
  }

  void SetTickedColour(bool ticked) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ticked ? kTickedCaption : QColor(Qt::black));
    label->setPalette(palette);
  }
  QColor CaptionColour() const { return label->palette().color(QPalette::WindowText); }
  const QString& Caption() const { return caption_; }

  QRadioButton* radio;
  QLabel* label;
  QLabel* link = nullptr;
  bool remembered = false;  // ticked when one of the subset choices was last clicked

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // click() emits clicked, which the rule handler listens to; setChecked would tick the radio
    // without running it. The caption of a disabled choice does nothing, and the event goes on to
    // the label in either case.
    if (watched == label && event->type() == QEvent::MouseButtonRelease && radio->isEnabled()) radio->click();
    return QWidget::eventFilter(watched, event);
  }

 private:
  QString caption_;
};

TdlgInputField::TdlgInputField(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("dlgInputField"));
  setWindowTitle(QStringLiteral("Edit Answer Definition"));
  resize(576, 552);
  // One slot for each rule number 0 to 5. It must be sized before BuildRulePage runs, because
  // AddRuleChoice writes into it by index.
  choices_.resize(6, nullptr);

  // The tab order must agree with the page constants such as pageSolutions, and the last tab is
  // the one where Next turns into Save for a new field.
  pageMain = new LeftTabWidget;
  pageMain->addTab(BuildInstructionsPage(), QStringLiteral("Instructions"));
  pageMain->addTab(BuildRulePage(), QStringLiteral("Step 1.  Select A Rule"));
  pageMain->addTab(BuildSolutionsPage(), QStringLiteral("Step 2. Define Answers"));
  pageMain->addTab(BuildOptionsPage(), QStringLiteral("Step 3.  Set Options"));
  pageMain->addTab(BuildFeedbackPage(), QStringLiteral("Step 4. Edit Feedback"));

  lblName = new QLabel;
  QFont bold = lblName->font();
  bold.setBold(true);
  lblName->setFont(bold);
  btnOK = new QPushButton(QStringLiteral("Save"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"));
  ui::MarkCancelButton(*btnCancel);
  btnHelp1 = new QPushButton(QStringLiteral("&Help"));
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("Name:")));
  bottom->addWidget(lblName);
  bottom->addStretch();
  bottom->addWidget(btnOK);
  bottom->addWidget(btnCancel);
  bottom->addWidget(btnHelp1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(pageMain, 1);
  layout->addLayout(bottom);

  // One button serves as Next and as Save. The flag is read at the moment of the click, so
  // SetMainButtonSaves can change the role without reconnecting.
  connect(btnOK, &QPushButton::clicked, this, ui::guard(kInputFieldDialogGuard, [this] {
            if (mainButtonSaves_) btnOKClick();
            else btnNextClick();
          }));
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp1, &QPushButton::clicked, this, ui::guard(kInputFieldDialogGuard, [this] { btnHelp1MouseUp(); }));
  // Connected after the tabs are in, since adding the first tab already emits currentChanged and
  // would run pageMainChange during construction.
  connect(pageMain, &QTabWidget::currentChanged, this, ui::guard(kInputFieldDialogGuard, [this](int index) { pageMainChange(index); }));
  pageMain->setCurrentIndex(pageInstructions);
}

TdlgInputField::~TdlgInputField() = default;

QWidget* TdlgInputField::BuildInstructionsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(RichLabel(Paragraphs(
      {QStringLiteral("<b>Instructions</b>"), QStringLiteral("Creating an answer is a 4 step process."),
       QStringLiteral("Follow the instructions at the top of each page to complete each step and click Next when "
                      "you are done."),
       QStringLiteral("If you get stuck, click on the Help button or use the links provided in the instructions to "
                      "give you more information.")})));
  layout->addStretch();
  layout->addWidget(new QLabel(QStringLiteral("Authoring notes (optional)")));
  memComments = new QPlainTextEdit;
  memComments->setFixedHeight(120);
  layout->addWidget(memComments);
  return page;
}

// Builds a choice and wires its radio and link. The rule is the index into choices_, or -1 for the
// choice that merely opens the subset and so gets no slot. The click handler looks its choice up
// by pointer, which gives -1 for that one.
RuleChoice* TdlgInputField::AddRuleChoice(int rule, const QString& caption, bool examples) {
  auto* choice = new RuleChoice(caption, examples);
  if (rule >= 0) choices_[rule] = choice;
  connect(choice->radio, &QRadioButton::clicked, this, ui::guard(kInputFieldDialogGuard, [this, choice] {
            if (choices_.indexOf(choice) == ruleReduced || choices_.indexOf(choice) == ruleNumeric ||
                choices_.indexOf(choice) == ruleSimilar) {
              // Marks the clicked subset rule and unmarks the other two, so at most one is
              // remembered. Ticks set by code do not emit clicked and leave the marks alone.
              for (int subset : {ruleReduced, ruleNumeric, ruleSimilar})
                choices_[subset]->remembered = choices_[subset] == choice;
            }
            radRuleClick();
          }));
  if (choice->link) {
    connect(choice->link, &QLabel::linkActivated, this,
            ui::guard(kInputFieldDialogGuard, [this, rule](const QString&) { ExampleLinkClick(rule); }));
  }
  return choice;
}

QWidget* TdlgInputField::BuildRulePage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(RichLabel(Paragraphs(
      {QStringLiteral("<b>Select an Answer Rule</b>"),
       QStringLiteral("Select an answer rule from the list below.  Answer rules are used to determine what "
                      "equivalent forms of the correct answer will be accepted as correct.")})));
  // Qt's automatic exclusivity covers radios with the same parent, but here each radio sits in its
  // own RuleChoice, so groups have to do it. Two groups are needed because the subset radio and
  // one of the rules under it are ticked together.
  mainRules_ = new QButtonGroup(this);
  subsetRules_ = new QButtonGroup(this);

  RuleChoice* any =
      AddRuleChoice(ruleAnyForm, QStringLiteral("Accept <b>any</b> unsimplified or simplified equivalent answers."), true);
  RuleChoice* exact = AddRuleChoice(ruleExact, QStringLiteral("Accept only the <b>exact</b> answer you define."), true);
  RuleChoice* subset = AddRuleChoice(-1, QStringLiteral("Specify a subset of equivalent answers to accept"), false);
  radArSubset = subset->radio;
  subsetChoice_ = subset;
  layout->addWidget(any);
  layout->addWidget(exact);
  layout->addWidget(subset);

  auto* panel = new QWidget;
  auto* inner = new QVBoxLayout(panel);
  inner->setContentsMargins(24, 0, 0, 0);
  // Adds a heading and its rule to the indented panel. The heading is kept in subsetLabels_ so
  // that UpdateRuleControls can grey it out with its choice.
  const auto addSubset = [&](int rule, const QString& heading, const QString& caption) {
    auto* label = new QLabel(heading);
    label->setWordWrap(true);
    subsetLabels_.append(label);
    inner->addWidget(label);
    RuleChoice* choice = AddRuleChoice(rule, caption, true);
    subsetRules_->addButton(choice->radio);
    inner->addWidget(choice);
  };
  addSubset(ruleNumeric, QStringLiteral("Answer is single numeric value"),
            QStringLiteral("Accept integer or decimal equivalents only."));
  addSubset(ruleReduced, QStringLiteral("Answer is a numeric value or an ordered pair with numeric coordinates"),
            QStringLiteral("Accept fully-reduced form (fraction, mixed number, <br>integer, or terminating decimal "
                           "equivalents)."));
  addSubset(ruleSimilar, QStringLiteral("Answer is algebraic or an ordered pair with algebraic coordinates"),
            QStringLiteral("Accept similar answer or algebraic function."));
  layout->addWidget(panel);

  RuleChoice* text = AddRuleChoice(ruleText, QStringLiteral("Answer is text or contains a symbol"), false);
  layout->addWidget(text);
  layout->addStretch();
  for (RuleChoice* choice : {any, exact, subset, text}) mainRules_->addButton(choice->radio);
  return page;
}

QWidget* TdlgInputField::BuildSolutionsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);

  const QString lastParagraph = QStringLiteral(
      "Enter additional answer forms on separate lines.  Use the right click menu to enter math functions, symbols, "
      "or insert variables.  <a href=xxx>More info</a> on entering solutions.");
  // UpdateRuleControls picks these pages by index: 0 for text, 1 for numeric, 2 for reduced and 3
  // for the rest. A page moved or inserted here has to be matched there.
  nbInstructions = new QStackedWidget;
  const QList<QStringList> pages{
      {QStringLiteral("<b>Define Answers</b>"),
       QStringLiteral("Enter your answer in the list below.  You must use quotes around your answers."), lastParagraph},
      {QStringLiteral("<b>Define Answers</b>"), QStringLiteral("Enter your answer in the list below. "), lastParagraph},
      {QStringLiteral("<b>Define Answers</b>"),
       QStringLiteral("<b>Step a.</b> .  If your answer is a fraction, <a href=var>create variables</a> to calculate "
                      "your numerator and denominator."),
       QStringLiteral("<b>Step b.</b>  Use these variables to enter your answer in the list below."), lastParagraph},
      {QStringLiteral("<b>Define Answers</b>"),
       QStringLiteral("<b>Step a.</b>  <a href=var>Create algorithmic values</a> to simplify your answer as necessary. "),
       QStringLiteral("<b>Step b.</b>  Use these values to enter your answer in the list below."),
       QStringLiteral("Enter additional answer forms on separate lines.  Use the right click menu to enter math "
                      "functions, symbols, or insert algorithmic values. ")},
  };
  for (const QStringList& paragraphs : pages) {
    QLabel* label = RichLabel(Paragraphs(paragraphs));
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    connect(label, &QLabel::linkActivated, this,
            ui::guard(kInputFieldDialogGuard, [this](const QString& link) { InstructionLinkClick(link); }));
    nbInstructions->addWidget(label);
  }
  layout->addWidget(nbInstructions);

  btnCreateValue = new QToolButton;
  btnCreateValue->setText(QStringLiteral("Create Algorithmic Value"));
  btnCreateValue->setToolTip(QStringLiteral("Create new algorithmic value"));
  btnCreateValue->setAutoRaise(true);
  // Without focus on click, the cell being edited keeps it. CreateVariableAtCaret looks at the
  // focus to decide whether and where to insert the new name.
  btnCreateValue->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(btnCreateValue, 0, Qt::AlignLeft);
  connect(btnCreateValue, &QToolButton::clicked, this, ui::guard(kInputFieldDialogGuard, [this] { CreateVariableAtCaret(); }));

  gridSolutions = new ui::EditGrid;
  gridSolutions->setObjectName(QStringLiteral("gridSolutions"));
  gridSolutions->SetColumns({ui::GridColumn(QStringLiteral("Value"), 353),
                             ui::GridColumn(QString(), 28, ui::GridCellKind::Picture, Qt::AlignCenter)});
  gridSolutions->verticalHeader()->setVisible(true);
  gridSolutions->verticalHeader()->setFixedWidth(30);
  // Lets the dialog refuse a cell's text: the expression has to parse before the edit may end.
  gridSolutions->SetEndEditCheck(
      [this](int row, int column, const QString& text) { return gridSolutionsEndCellEdit(row, column, text); });
  layout->addWidget(gridSolutions, 1);
  connect(gridSolutions, &ui::EditGrid::RowInserted, this,
          ui::guard(kInputFieldDialogGuard, [this](int row) { gridSolutionsInsertRow(row); }));
  connect(gridSolutions, &ui::EditGrid::RowDeleted, this,
          ui::guard(kInputFieldDialogGuard, [this](int row) { gridSolutionsDeleteRow(row); }));
  connect(gridSolutions, &ui::EditGrid::KeyReleased, this,
          ui::guard(kInputFieldDialogGuard, [this](int key) { gridSolutionsKeyUp(key); }));
  connect(gridSolutions, &ui::EditGrid::PictureClicked, this,
          ui::guard(kInputFieldDialogGuard, [this](int row, int column) { gridSolutionsClickCell(row, column); }));
  // The working copy follows every text the Value column takes.
  connect(gridSolutions->model(), &QAbstractItemModel::dataChanged, this,
          ui::guard(kInputFieldDialogGuard, [this](const QModelIndex& from, const QModelIndex& to) {
            // While the grid is being filled its text comes from the working copy itself, so
            // nothing is written back.
            if (loading_ || !work_) return;
            for (int row = from.row(); row <= to.row(); ++row) {
              // One signal can cover a block of cells. Only changes that touch the Value column
              // count, so setting a delete picture is ignored, and a row without a solution in the
              // working copy is skipped.
              if (row < work_->SolutionCount() && from.column() <= colValue && colValue <= to.column())
                work_->GetSolution(row).SetText(gridSolutions->CellText(row, colValue).trimmed());
            }
          }));

  chbAllSolutions = new QCheckBox(QStringLiteral("All solutions listed above are required for the correct answer."));
  chbAcceptOrderPairs =
      new QCheckBox(QStringLiteral("The correct answer(s) are ordered pairs.  \nBe sure to enter them with parentheses!"));
  layout->addWidget(chbAllSolutions);
  layout->addWidget(chbAcceptOrderPairs);
  connect(chbAllSolutions, &QCheckBox::toggled, this, ui::guard(kInputFieldDialogGuard, [this] { chbAllSolutionsChange(); }));
  connect(chbAcceptOrderPairs, &QCheckBox::toggled, this, ui::guard(kInputFieldDialogGuard, [this] { chbAcceptOrderPairsChange(); }));

  auto* tries = new QGroupBox(QStringLiteral("Maximum # of tries"));
  auto* triesLayout = new QHBoxLayout(tries);
  auto* triesText =
      new QLabel(QStringLiteral("Enter the number of tries the student is allowed before displaying the correct answer."));
  triesText->setWordWrap(true);
  spnTries = new QSpinBox;
  spnTries->setRange(0, 10);
  chbOverrideTries = new QCheckBox(QStringLiteral("Override Default"));
  triesLayout->addWidget(triesText, 1);
  triesLayout->addWidget(spnTries);
  triesLayout->addWidget(chbOverrideTries);
  layout->addWidget(tries);
  connect(chbOverrideTries, &QCheckBox::toggled, this, ui::guard(kInputFieldDialogGuard, [this] { UpdateTriesEnabling(); }));
  return page;
}

QWidget* TdlgInputField::BuildOptionsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setSpacing(4);
  layout->addWidget(RichLabel(Paragraphs({QStringLiteral("<b>Answer Acceptance Options</b>"),
                                          QStringLiteral("Use options below to specify additional answer acceptance "
                                                         "criteria.")})));
  auto* current = new QHBoxLayout;
  auto* currentLabel = new QLabel(QStringLiteral("Currently selected answer rule:"));
  currentLabel->setAlignment(Qt::AlignTop);
  current->addWidget(currentLabel);
  lblCurrentRule = RichLabel(QString());
  QPalette blue = lblCurrentRule->palette();
  blue.setColor(QPalette::WindowText, kTickedCaption);
  lblCurrentRule->setPalette(blue);
  current->addWidget(lblCurrentRule, 1);
  layout->addLayout(current);

  auto* acceptance = new QVBoxLayout;
  grpComma = new QGroupBox(QStringLiteral("Comma-Formatting"));
  auto* commaLayout = new QGridLayout(grpComma);
  commaLayout->addWidget(new QLabel(QStringLiteral("Comma(or space)-formatted \nnumbers are:")), 0, 0, 3, 1);
  radComma = new QButtonGroup(this);
  // The button ids are the comma numbers stored in the field: 0 optional, 1 not allowed, 2
  // required. Reordering the captions would change the meaning of saved fields.
  int index = 0;
  for (const char* caption : {"Optional", "Not Allowed", "Required"}) {
    auto* radio = new QRadioButton(QString::fromLatin1(caption));
    radComma->addButton(radio, index);
    commaLayout->addWidget(radio, index++, 1);
  }
  // idClicked comes from clicks and not from setChecked, so the handlers that tick "Not Allowed"
  // in code do not set off radCommaClick.
  connect(radComma, &QButtonGroup::idClicked, this, ui::guard(kInputFieldDialogGuard, [this](int id) { radCommaClick(id); }));
  acceptance->addWidget(grpComma);

  grpTolerance = new QGroupBox(QStringLiteral("Numeric Comparison"));
  auto* toleranceLayout = new QHBoxLayout(grpTolerance);
  toleranceLayout->addWidget(new QLabel(QStringLiteral("Tolerance")));
  toleranceLayout->addWidget(new QLabel(QStringLiteral("+ / -")));
  edtTolerance = new QLineEdit;
  edtTolerance->setObjectName(QStringLiteral("edtTolerance"));
  // The filter parses the tolerance when the field loses focus or Enter is pressed.
  edtTolerance->installEventFilter(this);
  toleranceLayout->addWidget(edtTolerance);
  acceptance->addWidget(grpTolerance);
  layout->addLayout(acceptance);

  layout->addWidget(RichLabel(Paragraphs({QStringLiteral("<b>Answer Display Options</b>"),
                                          QStringLiteral("Specify student input and correct answer formatting "
                                                         "options below.")})));
  auto* display = new QGridLayout;
  grpFormat = new QGroupBox(QStringLiteral("Correct Answer Format"));
  auto* formatLayout = new QGridLayout(grpFormat);
  formatLayout->addWidget(new QLabel(QStringLiteral("Number of decimal places:")), 0, 0);
  spnPlaces = new QSpinBox;
  spnPlaces->setRange(0, 12);
  formatLayout->addWidget(spnPlaces, 0, 1);
  chbTrailingZeros = new QCheckBox(QStringLiteral("Show trailing zeros"));
  formatLayout->addWidget(chbTrailingZeros, 1, 0, 1, 2);
  display->addWidget(grpFormat, 0, 0);

  grpTextMatching = new QGroupBox(QStringLiteral("Text-Matching"));
  auto* textLayout = new QVBoxLayout(grpTextMatching);
  chbIgnoreSpaces = new QCheckBox(QStringLiteral("Ignore Spaces"));
  chbIgnoreCase = new QCheckBox(QStringLiteral("Ignore Case"));
  textLayout->addWidget(chbIgnoreSpaces);
  textLayout->addWidget(chbIgnoreCase);
  // A change of either text-matching box tests the all-solutions coupling too.
  for (QCheckBox* box : {chbIgnoreSpaces, chbIgnoreCase})
    connect(box, &QCheckBox::toggled, this, ui::guard(kInputFieldDialogGuard, [this] { chbAllSolutionsChange(); }));
  display->addWidget(grpTextMatching, 0, 1);

  grpFunctions = new QGroupBox(QStringLiteral("Function Formatting"));
  auto* functionLayout = new QVBoxLayout(grpFunctions);
  chbMathStyle = new QCheckBox(QStringLiteral("Use math style  \n(e, i, and math functions \nconvert to special notation)"));
  functionLayout->addWidget(chbMathStyle);
  display->addWidget(grpFunctions, 1, 0);
  layout->addLayout(display);
  layout->addStretch();
  return page;
}

QWidget* TdlgInputField::BuildFeedbackPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(RichLabel(Paragraphs(
      {QStringLiteral("<b>Edit Feedback (optional)</b>"),
       QStringLiteral("Enter custom feedback below.  Use the right-click menu to insert algorithmic values or formulas "
                      "into your message.")})));
  // Adds a heading row with its help link, then the editor below it, and returns the editor. The
  // link opens the given topic and does nothing while there is no authoring surface.
  const auto addEditor = [&](const QString& heading, const QString& topic) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(heading));
    row->addStretch();
    auto* link = new QLabel(QStringLiteral("<a href=\"default\">View Default Message</a>"));
    link->setTextFormat(Qt::RichText);
    connect(link, &QLabel::linkActivated, this, ui::guard(kInputFieldDialogGuard, [this, topic](const QString&) {
              if (surface_) surface_->ShowHelpTopic(topic);
            }));
    row->addWidget(link);
    layout->addLayout(row);
    auto* editor = new TKRVRichViewEdit;
    editor->setMinimumHeight(120);
    layout->addWidget(editor, 1);
    return editor;
  };
  lblNoFeedbackWindow = new QLabel(QString::fromLatin1(kNoFeedbackWindowMessage));
  lblNoFeedbackWindow->setObjectName(QStringLiteral("lblNoFeedbackWindow"));
  lblNoFeedbackWindow->setWordWrap(true);
  lblNoFeedbackWindow->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
  // Hidden until LoadField knows whether the problem has a feedback window.
  lblNoFeedbackWindow->hide();
  layout->addWidget(lblNoFeedbackWindow);
  edtIncFeedback = addEditor(QStringLiteral("Incorrect Answer Feedback"), QStringLiteral("defincorrectfeedback"));
  edtIncFeedback->setObjectName(QStringLiteral("edtIncFeedback"));
  edtCorFeedback = addEditor(QStringLiteral("Correct Answer Feedback"), QStringLiteral("defcorrectfeedback"));
  edtCorFeedback->setObjectName(QStringLiteral("edtCorFeedback"));
  return page;
}

// ---- Set-up ----

void TdlgInputField::SetEditor(AuthoringSurface* surface) {
  // Stored first because HookEditors passes it to the feedback editors. Those are hooked just
  // once, so a surface set after a field was loaded with another one would not reach them.
  surface_ = surface;
  ui::ExpressionFieldProfile profile;
  profile.dialog = ui::ExpressionFieldProfile::Dialog::AnswerField;
  gridSolutions->setProfile(profile);
  gridSolutions->setExpressionMenu(SurfaceExpressionMenu(surface));
  if (field_) HookEditors();
}

void TdlgInputField::HookEditors() {
  TKRVProblem* problem = field_ ? field_->Problem() : nullptr;
  // Without a field that belongs to a problem this does nothing and can be called again later.
  // Once the hooks are in, the flag keeps a second LoadField or SetEditor from adding them twice.
  if (!problem || editorsHooked_) return;
  editorsHooked_ = true;
  for (TKRVRichViewEdit* editor : {edtIncFeedback, edtCorFeedback}) HookFeedbackEditor(*problem, surface_, *editor);
}

void TdlgInputField::LoadField(TKRVInputField& field) {
  // Fills the dialog from the field. loading_ stays set while the controls take their values, so
  // that handlers which would write to the working copy or move the comma choice return early.
  field_ = &field;
  loading_ = true;
  // The factory returns an owning pointer to a general object; release hands that ownership to
  // work_. The cast is unchecked and relies on the InputField kind producing a TKRVInputField.
  work_.reset(static_cast<TKRVInputField*>(CreateObjectOfKind(ObjectKind::InputField).release()));
  work_->Assign(field);
  lblName->setText(field.Name());
  HookEditors();

  edtTolerance->setText(work_->Tol());
  memComments->setPlainText(work_->InstructorComments());
  const TNumberMask mask = ParseNumberMask(work_->Format());
  spnPlaces->setValue(mask.MaxDecimals);
  // Trailing zeros show when the mask demands as many decimals as it allows: a minimum and maximum
  // of 2 ticks the box, 0 and 2 does not. With no decimals at all there is nothing to pad, so the
  // box stays clear.
  chbTrailingZeros->setChecked(mask.MaxDecimals > 0 && mask.MinDecimals == mask.MaxDecimals);
  // A stored value below 1 means that the default applies: the box is unticked and 3 is just a
  // starting value for the spin box. A stored 5 shows 5 with the override ticked. The spin box
  // stops at 10, so a higher number is shown as 10.
  const int tries = work_->MaxTriesSetting();
  spnTries->setValue(tries < 1 ? 3 : tries);
  chbOverrideTries->setChecked(tries >= 1);
  chbMathStyle->setChecked(!work_->NoFunc());
  chbIgnoreSpaces->setChecked(work_->IgnoreSpaces());
  chbIgnoreCase->setChecked(work_->IgnoreCase());
  // Without a feedback window nothing typed here could be kept: say so before the author types.
  const bool feedbackKept = field.Problem() && field.Problem()->WindowManager().LastUnplacedWindow();
  lblNoFeedbackWindow->setVisible(!feedbackKept);
  for (TKRVRichViewEdit* editor : {edtIncFeedback, edtCorFeedback}) editor->setEnabled(feedbackKept);
  // A message without steps is not rendered, which leaves its editor as it was.
  if (work_->DefaultWrongMessage().StepCount() > 0) work_->DefaultWrongMessage().RenderSteps(*edtIncFeedback);
  if (work_->RightMessage().StepCount() > 0) work_->RightMessage().RenderSteps(*edtCorFeedback);
  FillSolutionsGrid();

  const int rule = work_->Rule();
  SetRuleTicks(rule);
  {
    const QSignalBlocker all(chbAllSolutions);
    const QSignalBlocker pairs(chbAcceptOrderPairs);
    chbAllSolutions->setChecked(work_->AllSolutions());
    chbAcceptOrderPairs->setChecked(work_->OrderedPairs());
  }
  // button() returns null for a comma number outside 0 to 2. Nothing is ticked then, and
  // btnOKClick stores 0.
  if (QAbstractButton* comma = radComma->button(work_->CommaNumber())) comma->setChecked(true);
  loading_ = false;
  // The handlers were held back during loading, so the dependent controls are brought in line
  // here. The tries box needs its own call because toggled is emitted only when the state changes,
  // and an unticked box that stays unticked emits nothing.
  UpdateRuleControls();
  UpdateTriesEnabling();
  if (rule > ruleNumeric && rule <= kLastBuiltRule) {
    ui::showWarning(QStringLiteral("Current Answer Rule not available in OXA.  It will be reset to \"%1\"")
                        .arg(PlainCaption(choices_[ruleAnyForm]->Caption())));
  }
}

// Ticks the radios for a stored rule without running the click handler. Both groups are emptied
// first so that no tick of an earlier rule survives.
void TdlgInputField::SetRuleTicks(int rule) {
  ClearGroup(*mainRules_);
  ClearGroup(*subsetRules_);
  switch (rule) {
    case ruleSimilar:
    case ruleReduced:
    case ruleNumeric:
      choices_[rule]->radio->setChecked(true);
      // A rule from the subset needs the outer radio too; without it UpdateRuleControls would take
      // the subset as closed and clear the inner tick.
      radArSubset->setChecked(true);
      break;
    case ruleAnyForm:
    case ruleExact:
    case ruleText:
      choices_[rule]->radio->setChecked(true);
      break;
    default:
      // Takes in rules 6 to 10 and negative numbers. Anything above the limit leaves every radio
      // unticked.
      if (rule <= kLastBuiltRule) choices_[ruleAnyForm]->radio->setChecked(true);
      break;
  }
}

void TdlgInputField::FillSolutionsGrid() {
  // The flag keeps the row and text handlers from changing the working copy while its own
  // solutions are shown. The old value is put back at the end because LoadField calls this with
  // loading still under way.
  const bool wasLoading = loading_;
  loading_ = true;
  gridSolutions->ClearRows();
  for (int i = 0; i < work_->SolutionCount(); ++i) {
    const int row = gridSolutions->InsertRow(i);
    gridSolutions->SetCellText(row, colValue, work_->GetSolution(i).Text());
    gridSolutions->SetCellPicture(row, colDelete, GridDeleteMark());
  }
  loading_ = wasLoading;
}

void TdlgInputField::UpdateTriesEnabling() { spnTries->setEnabled(chbOverrideTries->isChecked()); }

// Returns the rule number to store, or -1 if none of the six rules is ticked. The subset radio is
// not looked at, having no number of its own; the rule ticked below it is what counts.
int TdlgInputField::TickedRule() const {
  for (int rule : {ruleAnyForm, ruleExact, ruleText, ruleReduced, ruleNumeric, ruleSimilar})
    if (choices_[rule]->radio->isChecked()) return rule;
  return -1;
}

QString TdlgInputField::RuleCaption(int rule) const {
  // Gives an empty text for -1, which TickedRule returns when nothing is ticked.
  return rule >= 0 && rule < choices_.size() ? choices_[rule]->Caption() : QString();
}
// Unlike RuleCaption, this and RuleRadio do not check the range: the rule must be 0 to 5.
QColor TdlgInputField::RuleCaptionColor(int rule) const { return choices_[rule]->CaptionColour(); }
QRadioButton* TdlgInputField::RuleRadio(int rule) const { return choices_[rule]->radio; }
QRadioButton* TdlgInputField::SubsetRadio() const { return radArSubset; }

// Derives the enabled state, colours, rule text and instruction page from the ticked radios. It
// keeps no state of its own apart from the ticks it adjusts, so it can be called after any change.
void TdlgInputField::UpdateRuleControls() {
  // The subset choices first: ticking the subset may tick one of them.
  const QList<int> subsets{ruleReduced, ruleNumeric, ruleSimilar};
  const bool subset = radArSubset->isChecked();
  for (int rule : subsets) choices_[rule]->setEnabled(subset);
  for (QLabel* label : subsetLabels_) label->setEnabled(subset);
  if (subset) {
    // Opening the subset must leave one of its rules ticked, or there would be no rule to store.
    // It is the one last clicked, or the numeric rule if none was: after a click on reduced, then
    // on exact, then back on the subset, reduced is ticked again.
    if (!subsetRules_->checkedButton()) {
      int chosen = ruleNumeric;
      for (int rule : subsets) {
        if (choices_[rule]->remembered) {
          chosen = rule;
          break;
        }
      }
      choices_[chosen]->radio->setChecked(true);
    }
  } else {
    // Removes the inner tick but not the remembered marks, so the choice can come back when the
    // subset is opened again.
    ClearGroup(*subsetRules_);
  }

  const int rule = TickedRule();
  grpTextMatching->setEnabled(rule == ruleText);
  grpTolerance->setEnabled(rule == ruleNumeric);
  // The numeric rule starts with a tolerance of 0 instead of an empty field; a value already typed
  // is left alone.
  if (rule == ruleNumeric && edtTolerance->text().isEmpty()) edtTolerance->setText(QStringLiteral("0"));
  grpFormat->setEnabled(rule == ruleReduced || rule == ruleNumeric);
  // All-solutions and ordered pairs fix the comma choice at "Not Allowed", so the group is locked
  // while either is ticked. It has no use for text answers either.
  grpComma->setEnabled(!chbAllSolutions->isChecked() && !chbAcceptOrderPairs->isChecked() && rule != ruleText);

  for (RuleChoice* choice : choices_) choice->SetTickedColour(choice->radio->isChecked());
  subsetChoice_->SetTickedColour(subset);
  lblCurrentRule->setText(RuleCaption(rule));

  switch (rule) {
    case ruleText: nbInstructions->setCurrentIndex(0); break;
    case ruleNumeric: nbInstructions->setCurrentIndex(1); break;
    case ruleReduced: nbInstructions->setCurrentIndex(2); break;
    default: nbInstructions->setCurrentIndex(3); break;
  }
}

// ---- Wizard ----

void TdlgInputField::SetMainButtonSaves(bool saves) {
  mainButtonSaves_ = saves;
  btnOK->setText(saves ? QStringLiteral("Save") : QStringLiteral("Next"));
}

void TdlgInputField::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ui::guarded(kInputFieldDialogGuard, [this] {
    // An existing field can be saved from every page. A new one shows Next until the last page is
    // reached, and newField_ must therefore be set before the dialog is shown.
    SetMainButtonSaves(!newField_ || pageMain->currentIndex() == pageMain->count() - 1);
    // Centres the dialog on the owner's top-level window by moving back half its own size from
    // that window's centre. Without an owner the position is left as it is.
    if (QWidget* owner = parentWidget()) move(owner->window()->geometry().center() - QPoint(width() / 2, height() / 2));
  });
}

void TdlgInputField::btnNextClick() {
  const int last = pageMain->count() - 1;
  if (pageMain->currentIndex() >= last) {
    btnOKClick();
    return;
  }
  // The switch runs pageMainChange, which can send the author straight back if the answers do not
  // pass.
  pageMain->setCurrentIndex(pageMain->currentIndex() + 1);
}

void TdlgInputField::pageMainChange(int index) {
  // currentChanged arrives after the tab has switched, so shownPage_ holds the page being left.
  // EndEdit comes first: it brings the open cell's text into the working copy, which is what
  // ValidateOrderedPairs reads.
  if (shownPage_ == pageSolutions && index != pageSolutions) {
    if (!gridSolutions->EndEdit() || !ValidateOrderedPairs()) {
      // Returns to the answers page with signals blocked; otherwise this handler would run again
      // for the way back. shownPage_ is not touched and still names the answers page.
      const QSignalBlocker blocker(pageMain);
      pageMain->setCurrentIndex(pageSolutions);
      return;
    }
  }
  shownPage_ = index;
  // Nothing here turns the button back, so it remains Save when the author goes back to an earlier
  // page.
  if (newField_ && index == pageMain->count() - 1) SetMainButtonSaves(true);
  if (index == pageSolutions) EnterSolutionsPage();
}

void TdlgInputField::EnterSolutionsPage() {
  // Opens the last answer for typing as soon as the page appears, with the caret at its end and
  // nothing selected. In an empty grid the row is 0, and the editor may be absent, hence the null
  // test.
  gridSolutions->setFocus();
  const int row = std::max(0, gridSolutions->RowCount() - 1);
  gridSolutions->SetCurrentCell(row, colValue);
  gridSolutions->StartEdit();
  if (QLineEdit* line = gridSolutions->InplaceLine()) line->end(false);
}

// ---- Rules and options ----

void TdlgInputField::radRuleClick() { UpdateRuleControls(); }

void TdlgInputField::chbAllSolutionsChange() {
  // The text-matching boxes are connected here as well, and LoadField sets them before the
  // all-solutions box has its value.
  if (loading_) return;
  // Answers that are all required exclude comma formatting, so the choice moves to "Not Allowed"
  // before UpdateRuleControls locks the group.
  if (chbAllSolutions->isChecked()) radComma->button(1)->setChecked(true);
  UpdateRuleControls();
}

void TdlgInputField::chbAcceptOrderPairsChange() {
  // Follows the same steps as chbAllSolutionsChange, for ordered pairs.
  if (loading_) return;
  if (chbAcceptOrderPairs->isChecked()) radComma->button(1)->setChecked(true);
  UpdateRuleControls();
}

void TdlgInputField::radCommaClick(int index) {
  // "Not Allowed" agrees with both boxes. Optional and Required do not, so they untick them, and
  // the toggled handlers then refresh the controls.
  if (index == 1) return;
  chbAllSolutions->setChecked(false);
  chbAcceptOrderPairs->setChecked(false);
}

// Parses the tolerance as an expression of the problem. On failure it puts the caret at the error,
// shows the message and returns false.
bool TdlgInputField::ValidateExpression() {
  if (validatingTolerance_ || !field_) return true;
  TKRVExpression holder = TKRVExpression::CreateDefault(field_->Problem());
  holder.SetText(edtTolerance->text());
  try {
    holder.Parse();
    return true;
  } catch (const std::exception& error) {
    // Setting the focus and showing the message move the focus around, which can bring another
    // FocusOut into the event filter. The flag makes that nested call return at once, so the
    // message is not shown twice.
    validatingTolerance_ = true;
    edtTolerance->setFocus();
    // The error column counts from 1 and the caret from 0: column 5 puts the caret at 4, and a
    // column of 0 stays at 0.
    edtTolerance->setCursorPosition(std::max(0, holder.ErrorColumn() - 1));
    ui::showError(ExceptionMessage(error));
    validatingTolerance_ = false;
    return false;
  }
}

bool TdlgInputField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edtTolerance) {
    if (event->type() == QEvent::FocusOut) {
      // By the time FocusOut arrives, focusWidget already names the widget that takes over. If
      // that is Cancel, the author is leaving and a bad tolerance should not hold them up.
      if (QApplication::focusWidget() != btnCancel) ui::guarded(kInputFieldDialogGuard, [this] { ValidateExpression(); });
    } else if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ui::guarded(kInputFieldDialogGuard, [this] { ValidateExpression(); });
        // Enter ends here; passed on, it would press the dialog's default button and save or move
        // to the next page.
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---- Solutions ----

bool TdlgInputField::gridSolutionsEndCellEdit(int, int column, const QString& text) {
  // The picture column holds no text to parse.
  if (column != colValue) return true;
  TKRVExpression holder(field_ ? field_->Problem() : nullptr, text.trimmed());
  // An answer that is still blank is meant to pass this check, as blank answers are dropped on
  // saving.
  holder.EmptyIsZero = true;
  try {
    holder.Parse();
    return true;
  } catch (const std::exception& error) {
    ui::showError(ExceptionMessage(error));
    return false;
  }
}

void TdlgInputField::gridSolutionsInsertRow(int row) {
  gridSolutions->SetCellPicture(row, colDelete, GridDeleteMark());
  // The delete picture goes on every new row, but the working copy gets a solution only for rows
  // the author adds. The empty solution takes the same index, because grid row and solution are
  // matched by position alone.
  if (loading_ || !work_) return;
  work_->InsertSolution(row, QString());
}

void TdlgInputField::gridSolutionsDeleteRow(int row) {
  // Removes the solution at the same position, keeping both lists in step; a row beyond the
  // working copy has nothing to remove.
  if (loading_ || !work_ || row >= work_->SolutionCount()) return;
  work_->DeleteSolution(row);
}

void TdlgInputField::gridSolutionsKeyUp(int key) { GridInsertDeleteKey(*gridSolutions, key, colValue); }

void TdlgInputField::gridSolutionsClickCell(int row, int column) {
  if (column != colDelete || row >= gridSolutions->RowCount()) return;
  // Only the grid row is deleted here. The grid's RowDeleted signal leads to
  // gridSolutionsDeleteRow, which removes the solution from the working copy.
  if (ui::confirm(QStringLiteral("Are you sure you want to delete this answer?")) == ui::Answer::Yes)
    gridSolutions->DeleteRow(row);
}

bool TdlgInputField::ValidateOrderedPairs() {
  // Reads the working copy and not the grid, so callers must end an open cell edit first. It stops
  // at the first answer without an ordered pair, selects its row and says why.
  if (!chbAcceptOrderPairs->isChecked() || !work_) return true;
  for (int row = 0; row < work_->SolutionCount(); ++row) {
    TKRVSolution& solution = work_->GetSolution(row);
    bool pair = false;
    try {
      solution.Parse();
      pair = solution.Tree() && solution.Tree()->FindOrderedPair();
    } catch (const std::exception&) {
      // An answer that cannot be parsed counts as not being a pair, and the author gets the same
      // message about the syntax.
      pair = false;
    }
    if (pair) continue;
    gridSolutions->setFocus();
    gridSolutions->SetCurrentCell(row, colValue);
    ui::showError(QStringLiteral("The solution should use ordered pair syntax: (expr1,expr2)"));
    return false;
  }
  return true;
}

void TdlgInputField::CreateVariableAtCaret() {
  TKRVProblem* problem = field_ ? field_->Problem() : nullptr;
  if (!problem) return;
  // The cell and its selection as they are now: the variable dialog closes the cell's editor.
  QWidget* focus = QApplication::focusWidget();
  // The in-place editor is a descendant of the grid, so the focus may be on either of them.
  const bool gridActive = focus && (focus == gridSolutions || gridSolutions->isAncestorOf(focus));
  const int row = gridSolutions->CurrentRow();
  QString text;
  int start = 0;
  int length = 0;
  if (gridActive && row >= 0) {
    if (QLineEdit* line = gridSolutions->InplaceLine()) {
      text = line->text();
      start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
      length = line->hasSelectedText() ? static_cast<int>(line->selectedText().size()) : 0;
    } else {
      text = gridSolutions->CellText(row, colValue);
      // With no editor open, the name is added at the end of the cell's text.
      start = static_cast<int>(text.size());
    }
  }
  TKRVVariable* variable = nullptr;
  // The variable is made in the problem whether or not a cell was active; the steps below merely
  // insert its name. A cancelled dialog leaves the cell's text alone.
  if (!EditAlgorithmicValue(*problem, variable, surface_) || !variable) return;
  if (!gridActive || row < 0) return;
  const QString name = u'~' + variable->Name();
  gridSolutions->setFocus();
  gridSolutions->SetCurrentCell(row, colValue);
  gridSolutions->StartEdit();
  QLineEdit* line = gridSolutions->InplaceLine();
  if (!line) return;
  // Replaces the remembered selection, or inserts at the caret if the length is 0. For "2+x" with
  // x selected, start is 2 and length 1; a variable named a gives "2+~a", and the caret lands at
  // 4, just after the name.
  line->setText(text.left(start) + name + text.mid(start + length));
  line->setCursorPosition(start + static_cast<int>(name.size()));
}

// ---- Links and help ----

void TdlgInputField::InstructionLinkClick(const QString& link) {
  // Only the links with target "var" have an action; any other target brings up the notice.
  if (link == QStringLiteral("var")) CreateVariableAtCaret();
  else ui::showInformation(QStringLiteral("This feature is not yet available."));
}

void TdlgInputField::ExampleLinkClick(int rule) {
  if (!field_ || !field_->Problem()) return;
  // Offset from the pointer: a click at 100, 200 opens the examples at 116, 216.
  const QPoint at = QCursor::pos() + QPoint(16, 16);
  ShowAnswerRuleExamples(*field_->Problem(), rule, at.x(), at.y());
}

void TdlgInputField::btnHelp1MouseUp() {
  if (surface_) surface_->ShowHelpTopic(QStringLiteral("inputfield"));
}

// ---- Save ----

void TdlgInputField::btnOKClick() {
  if (!field_ || !work_) return;
  // Commits the open cell first, so that the working copy holds the last answer typed before it is
  // checked and saved. A refused text keeps the dialog open.
  if (!gridSolutions->EndEdit()) return;
  if (!ValidateOrderedPairs()) {
    const QSignalBlocker blocker(pageMain);
    pageMain->setCurrentIndex(pageSolutions);
    // With the tab signals blocked, pageMainChange does not run and shownPage_ has to be set by
    // hand. Otherwise leaving the answers page later would skip its checks.
    shownPage_ = pageSolutions;
    return;
  }
  try {
    field_->SetName(lblName->text());
    // checkedId is -1 when no comma choice is ticked; that becomes 0, optional.
    const int comma = std::max(0, radComma->checkedId());
    work_->SetCommaNumber(comma);
    work_->SetAllSolutions(chbAllSolutions->isChecked());
    work_->SetOrderedPairs(chbAcceptOrderPairs->isChecked());
    work_->SetTol(edtTolerance->text());
    work_->SetEnforceFormatting(true);
    work_->SetInstructorComments(memComments->toPlainText());
    // The last argument is true only for the comma choice "Required", so the display format
    // follows that choice.
    work_->SetFormat(MakeNumberMask(spnPlaces->value(), chbTrailingZeros->isChecked(), comma == 2));
    work_->SetNoFunc(!chbMathStyle->isChecked());
    // 0 stands for the default number of tries. An override of 0 is stored the same way and loads
    // as unticked.
    work_->SetMaxTriesSetting(chbOverrideTries->isChecked() ? spnTries->value() : 0);
    // With no rule ticked, the number the field was loaded with stays in place.
    if (const int rule = TickedRule(); rule >= 0) work_->SetRule(rule);
    work_->SetIgnoreSpaces(chbIgnoreSpaces->isChecked());
    work_->SetIgnoreCase(chbIgnoreCase->isChecked());
    // Drops blank answers, counting down so that a deletion does not shift the ones still to be
    // looked at.
    for (int i = work_->SolutionCount() - 1; i >= 0; --i) {
      if (work_->GetSolution(i).Text().trimmed().isEmpty()) work_->DeleteSolution(i);
    }
    TKRVProblem& problem = *field_->Problem();
    if (problem.WindowManager().LastUnplacedWindow()) {
      // The messages are stored under names built from the field's: a field called F gives F_wrong
      // and F_right. This comes before Assign so that the working copy's messages are complete
      // when it is copied.
      StoreFeedback(problem, work_->DefaultWrongMessage(), field_->Name() + QStringLiteral("_wrong"), *edtIncFeedback);
      StoreFeedback(problem, work_->RightMessage(), field_->Name() + QStringLiteral("_right"), *edtCorFeedback);
    } else {
      // Without a feedback window just the feedback is left out. The author is told, and the rest
      // of the definition is still saved.
      ui::showError(QString::fromLatin1(kNoFeedbackWindowMessage));
    }
    // The working copy goes to the real field in one step at the end, so an exception from the
    // steps above leaves the field's rule and answers unchanged.
    field_->Assign(*work_);
  } catch (const std::exception& error) {
    ui::showError(ExceptionMessage(error));
    // After a failure the dialog stays open with its contents, and the author can try again or
    // cancel.
    return;
  }
  accept();
}

// ---- Entries ----

namespace {

int RunInputFieldDialog(TKRVProblem& problem, TKRVInputField& field, AuthoringSurface* surface, bool newField) {
  TdlgInputField dialog(surface ? surface->DialogOwner() : nullptr);
  // The surface comes first because LoadField hooks the feedback editors with it. The new-field
  // mark must be set before exec, since showEvent reads it to label the main button.
  dialog.SetEditor(surface);
  dialog.LoadField(field);
  dialog.SetNewField(newField);
  (void)problem;
  return ui::presenter().exec(dialog);
}

}  // namespace

bool EditAnswerDefinition(TKRVProblem& problem, TKRVInputField*& field, AuthoringSurface* surface) {
  // The field is created in the problem before the dialog opens, so that it has a name and an
  // owner while being edited. Cancelling has to undo this.
  field = dynamic_cast<TKRVInputField*>(problem.NewInputField());
  if (!field) throw KrvError(QStringLiteral("The answer field could not be created."));
  field->SetFormat(QStringLiteral("-.---"));
  field->SetRule(ruleAnyForm);
  // Copied because the field is looked up by name for removal, after the pointer has been cleared.
  const QString name = field->Name();
  if (RunInputFieldDialog(problem, *field, surface, true) == QDialog::Accepted) return true;
  // The caller's pointer is cleared before the removal, so it is not left pointing at a field that
  // was taken out of the problem.
  field = nullptr;
  problem.RemoveObjectControls(name);
  return false;
}

bool EditInputFieldObject(TKRVProblem& problem, AuthoringSurface* surface, TKRVNamedObject* existingOrNull) {
  // Without an object a new field is made, and the pointer to it is not passed on; the caller
  // learns only whether the author saved.
  if (!existingOrNull) {
    TKRVInputField* field = nullptr;
    return EditAnswerDefinition(problem, field, surface);
  }
  auto* field = dynamic_cast<TKRVInputField*>(existingOrNull);
  // An object of another kind is reported like a cancelled dialog, with nothing shown or changed.
  if (!field) return false;
  return RunInputFieldDialog(problem, *field, surface, false) == QDialog::Accepted;
}

}  // namespace krv
