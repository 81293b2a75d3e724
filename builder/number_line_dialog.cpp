/*
 * Edits a number line through a working copy, so that the loaded object is not what the controls
 * write to. StoreControls puts the axis fields and the notes into the copy, StorePlot the fields
 * of the plot selected in the list, and SetupPreview sets up the preview control from the same
 * copy. The list ties the second page together: its selection decides which plot ShowPlot reads
 * and StorePlot writes. Filling the controls happens inside a LoadingScope, during which both
 * store methods return at once. The two functions at the end run the dialog for a new line or an
 * existing one.
 */
#include "builder/number_line_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "builder/color_combo.h"
#include "builder/item_list.h"
#include "charts/number_line.h"
#include "charts/number_line_control.h"
#include "document/authoring_surface.h"
#include "document/problem.h"
#include "expr/expression.h"
#include "platform/errors.h"
#include "platform/ui/event_guard.h"

namespace krv {

namespace {

// Names this dialog to the event guard around the handlers connected below.
constexpr const char* kNumberLineDialogGuard = "Edit Number Line";

QLineEdit* LineField(const char* name) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

// The blank plot page: what the page is for and how to start.
QWidget* BlankPlotPage() {
  // Made without a parent; pagePlots takes ownership when BuildPlotsPage adds the page.
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("shtPlotBlank"));
  auto* layout = new QVBoxLayout(page);
  auto* text = new QLabel(QStringLiteral("<p><b>Number Line Plots</b></p>"
                                         "<p>Click the Add button above to add a plot to the number line.</p>"));
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  layout->addWidget(text);
  layout->addStretch(1);
  return page;
}

}  // namespace

// The class gives its widget pointers no initial values, so nothing may read a field before the
// Build method that creates it has run. That is why the pages come first here and the wizard and
// the edit hooks last.
TdlgNumberLine::TdlgNumberLine(QWidget* owner)
    : TGraphDialogFrame(owner,
                        Shape{QStringLiteral("Edit Number Line"), QSize(635, 495), 337, QStringLiteral("numberline")}) {
  setObjectName(QStringLiteral("dlgNumberLine"));
  // No "Update Preview" strip and no status bar here.
  chbPreviewActualSize->hide();
  pnlStatus->hide();
  // The tabs go in by the order of tabNumberLine (0) and tabPlots (1), because LoadNumberLine uses
  // the constant as a tab index.
  pageMain->addTab(BuildNumberLinePage(), QStringLiteral("Number Line"));
  pageMain->addTab(BuildPlotsPage(), QStringLiteral("Plots"));

  // As a child of pnlGraph the preview is deleted with the panel, and PlacePreview can give its
  // position in the panel's coordinates.
  preview_ = new TQXNumberLine(pnlGraph);
  preview_->setObjectName(QStringLiteral("Preview"));
  preview_->SetColor(rtl::RGB(255, 255, 255));
  SetPreview(preview_);

  SetupWizard(*pageMain, *btnOK1, [this] { btnOK1Click(); });
  HookEdits();
}

TdlgNumberLine::~TdlgNumberLine() = default;

QWidget* TdlgNumberLine::BuildNumberLinePage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("shtGraph"));
  auto* layout = new QVBoxLayout(page);
  auto* nameRow = new QFormLayout;
  // The name field belongs to the frame; this page only gives it a place.
  nameRow->addRow(QStringLiteral("Name:"), edtName);
  layout->addLayout(nameRow);

  auto* scales = new QGroupBox(QStringLiteral("Axis Scales"));
  auto* form = new QFormLayout(scales);
  edtXMin = LineField("edtXMin");
  edtXMax = LineField("edtXMax");
  edtXTickSpacing = LineField("edtXTickSpacing");
  form->addRow(QStringLiteral("Minimum"), edtXMin);
  form->addRow(QStringLiteral("Maximum"), edtXMax);
  form->addRow(QStringLiteral("Tick Spacing"), edtXTickSpacing);
  layout->addWidget(scales);
  // Has to come before the connects below, which use its button group and spin box.
  layout->addWidget(XLabelSpacing.Build(this));
  layout->addWidget(new QLabel(QStringLiteral("Authoring notes (optional)")));
  memComments = new QPlainTextEdit;
  memComments->setObjectName(QStringLiteral("memComments"));
  layout->addWidget(memComments, 1);

  for (QLineEdit* field : {edtXMin, edtXMax, edtXTickSpacing}) AddExpressionField(*field, true);
  // The lambda takes whatever arguments a signal brings, so one handler serves both. A spin box
  // also emits valueChanged when code sets it, so this can run while FillControls is still at
  // work; the Loading() test in StoreControls covers that moment.
  const auto rebuild = [this](auto...) { ui::guarded(kNumberLineDialogGuard, [this] { EditfieldExit(); }); };
  connect(XLabelSpacing.radLabelSpacing, &QButtonGroup::idClicked, this, rebuild);
  connect(XLabelSpacing.spnLabelSpacing, &QSpinBox::valueChanged, this, rebuild);
  return page;
}

QWidget* TdlgNumberLine::BuildPlotsPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("shtPlots"));
  auto* layout = new QVBoxLayout(page);
  lboxFunctions = new ItemList;
  lboxFunctions->setObjectName(QStringLiteral("lboxFunctions"));
  // Without a working copy the list has no lines. LineText relies on this: it uses WorkLine()
  // untested and needs an index below the count.
  lboxFunctions->Count = [this] { return WorkLine() ? WorkLine()->PlotCount() : 0; };
  // Lines are numbered from 1, so index 0 reads "1: " followed by the plot's description.
  lboxFunctions->LineText = [this](int index) {
    return QString::number(index + 1) + QStringLiteral(": ") + WorkLine()->GetPlot(index)->GetDescription();
  };
  // The list calls back through these two: one fills the editors for the selected plot, the other
  // redraws the preview.
  lboxFunctions->OnShow = [this] { ShowPlot(); };
  lboxFunctions->OnRebuild = [this] { UpdatePreview(); };
  btnPlotAdd = new QPushButton(QStringLiteral("Add"));
  btnPlotAdd->setObjectName(QStringLiteral("btnPlotAdd"));
  btnPlotRemove = new QPushButton(QStringLiteral("Remove"));
  btnPlotRemove->setObjectName(QStringLiteral("btnPlotRemove"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnPlotAdd);
  buttons->addWidget(btnPlotRemove);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  layout->addWidget(lboxFunctions, 1);

  shtPlot = new QWidget;
  shtPlot->setObjectName(QStringLiteral("shtPlot"));
  auto* plotLayout = new QVBoxLayout(shtPlot);
  plotLayout->setContentsMargins(0, 0, 0, 0);
  cbxPlotColor = new TColorCombo;
  cbxPlotColor->setObjectName(QStringLiteral("cbxPlotColor"));
  chbPlotVisible = new QCheckBox(QStringLiteral("Visible"));
  auto* colorRow = new QHBoxLayout;
  colorRow->addWidget(new QLabel(QStringLiteral("Color")));
  colorRow->addWidget(cbxPlotColor, 1);
  colorRow->addWidget(chbPlotVisible);
  plotLayout->addLayout(colorRow);
  // Builds the group for one end of the interval. The pointers are passed by reference, so the
  // same code fills the minimum members in the first call and the maximum members in the second.
  const auto endGroup = [&](const QString& title, const char* fieldName, const QString& includes, QLineEdit*& field,
                            QCheckBox*& include, QCheckBox*& showLabel) {
    auto* group = new QGroupBox(title);
    auto* form = new QFormLayout(group);
    field = LineField(fieldName);
    include = new QCheckBox(includes);
    showLabel = new QCheckBox(QStringLiteral("Show Label"));
    form->addRow(QStringLiteral("Value"), field);
    form->addRow(include);
    form->addRow(showLabel);
    plotLayout->addWidget(group);
  };
  endGroup(QStringLiteral("Minimum"), "edtPlotMin", QStringLiteral("Includes minimum value"), edtPlotMin,
           chbPlotMinInclude, chbPlotMinShowLabel);
  endGroup(QStringLiteral("Maximum"), "edtPlotMax", QStringLiteral("Includes maximum value"), edtPlotMax,
           chbPlotMaxInclude, chbPlotMaxShowLabel);
  chbUseIntervalNotation = new QCheckBox(QStringLiteral("Use Interval Notation"));
  plotLayout->addWidget(chbUseIntervalNotation);

  shtPlotBlank = BlankPlotPage();
  pagePlots = new QStackedWidget;
  pagePlots->setObjectName(QStringLiteral("pagePlots"));
  // A stacked widget shows the first page added to it, so the blank page is up until ShowPlot
  // finds a selected plot.
  pagePlots->addWidget(shtPlotBlank);
  pagePlots->addWidget(shtPlot);
  layout->addWidget(pagePlots);

  connect(btnPlotAdd, &QPushButton::clicked, this, ui::guard(kNumberLineDialogGuard, [this] { mniAddPlotClick(); }));
  connect(btnPlotRemove, &QPushButton::clicked, this, ui::guard(kNumberLineDialogGuard, [this] { btnPlotRemoveClick(); }));
  // The two values are parsed before they lead to a store; the color and the check boxes below
  // have nothing to parse and go straight to PlotParamChanged.
  for (QLineEdit* field : {edtPlotMin, edtPlotMax})
    AddCheckedField(*field, true, [this](QLineEdit& edit) { ValidatePlotExpression(edit); });
  cbxPlotColor->OnColorChanged = [this](rtl::Color) { ui::guarded(kNumberLineDialogGuard, [this] { PlotParamChanged(); }); };
  // Connected to clicked and not to toggled: setChecked in ShowPlot does not emit clicked, so
  // showing another plot does not look like an edit.
  for (QCheckBox* box : {chbPlotVisible, chbPlotMinInclude, chbPlotMinShowLabel, chbPlotMaxInclude,
                         chbPlotMaxShowLabel, chbUseIntervalNotation})
    connect(box, &QCheckBox::clicked, this, ui::guard(kNumberLineDialogGuard, [this](bool) { PlotParamChanged(); }));
  return page;
}

// ---- Loading ----

TKRVNumberLine* TdlgNumberLine::NumberLine() const { return static_cast<TKRVNumberLine*>(Object()); }
// The cast is unchecked and rests on LoadNumberLine accepting nothing but a TKRVNumberLine. A null
// work object stays null, which the callers test for.
TKRVNumberLine* TdlgNumberLine::WorkLine() const { return static_cast<TKRVNumberLine*>(WorkObject()); }

// The list's index is tested against the copy's own plot count, so no selection, or one that has
// fallen behind a deletion, gives null. With two plots, index 1 gives the second and index 2 gives
// null.
TKRVNumberLinePlot* TdlgNumberLine::SelectedPlot() const {
  TKRVNumberLine* work = WorkLine();
  const int index = lboxFunctions->Selected();
  return work && index >= 0 && index < work->PlotCount() ? work->GetPlot(index) : nullptr;
}

// LoadObject comes first because FillControls reads the object and its working copy. The preview
// is updated after FillControls has returned and its LoadingScope has ended.
void TdlgNumberLine::LoadNumberLine(TKRVNumberLine& line) {
  LoadObject(line);
  FillControls();
  UpdatePreview();
  pageMain->setCurrentIndex(tabNumberLine);
}

void TdlgNumberLine::FillControls() {
  TKRVNumberLine* work = WorkLine();
  if (!work) return;
  // Until this goes out of scope the store methods do nothing. Otherwise a change signal from one
  // field could write the old contents of the fields not yet filled into the copy.
  const LoadingScope loading(*this);
  // The name is read from the loaded object, the other values from the working copy; StoreControls
  // accordingly leaves the name alone.
  edtName->setText(NumberLine()->Name());
  memComments->setPlainText(work->InstructorComments());
  edtXMin->setText(work->Minimum.Text());
  edtXMax->setText(work->Maximum.Text());
  edtXTickSpacing->setText(work->TickSpacing.Text());
  XLabelSpacing.Load(work->LabelSpacing);
  lboxFunctions->Reload();
}

// With no plot selected, the editors keep their old contents behind the blank page; StorePlot
// finds no plot then either and writes nothing.
void TdlgNumberLine::ShowPlot() {
  TKRVNumberLinePlot* plot = SelectedPlot();
  if (!plot) {
    pagePlots->setCurrentWidget(shtPlotBlank);
    return;
  }
  const LoadingScope loading(*this);
  cbxPlotColor->SetColor(plot->LineColor);
  chbPlotVisible->setChecked(plot->Visible);
  edtPlotMin->setText(plot->Min.Text());
  chbPlotMinInclude->setChecked(plot->MinInclude);
  chbPlotMinShowLabel->setChecked(plot->MinShowLabel);
  edtPlotMax->setText(plot->Max.Text());
  chbPlotMaxInclude->setChecked(plot->MaxInclude);
  chbPlotMaxShowLabel->setChecked(plot->MaxShowLabel);
  chbUseIntervalNotation->setChecked(plot->IntervalNotation);
  pagePlots->setCurrentWidget(shtPlot);
}

// ---- Storing ----

void TdlgNumberLine::StorePlot() {
  // The fields go to the plot that is selected at this moment, so an edit must be stored before
  // the selection moves on. The end values are stored as text, without a parse here.
  TKRVNumberLinePlot* plot = SelectedPlot();
  if (Loading() || !plot) return;
  plot->LineColor = cbxPlotColor->Color();
  plot->Visible = chbPlotVisible->isChecked();
  plot->Min.SetText(edtPlotMin->text());
  plot->MinInclude = chbPlotMinInclude->isChecked();
  plot->MinShowLabel = chbPlotMinShowLabel->isChecked();
  plot->Max.SetText(edtPlotMax->text());
  plot->MaxInclude = chbPlotMaxInclude->isChecked();
  plot->MaxShowLabel = chbPlotMaxShowLabel->isChecked();
  plot->IntervalNotation = chbUseIntervalNotation->isChecked();
}

// Plots are not touched here, since PlotParamChanged stores them as they are edited. Nothing in
// the dialog's own handlers calls this; it is an override for the frame.
void TdlgNumberLine::StoreControls() {
  TKRVNumberLine* work = WorkLine();
  if (Loading() || !work) return;
  work->SetInstructorComments(memComments->toPlainText());
  work->Minimum.SetText(edtXMin->text());
  work->Maximum.SetText(edtXMax->text());
  work->TickSpacing.SetText(edtXTickSpacing->text());
  work->LabelSpacing = XLabelSpacing.Store(-2);
}

void TdlgNumberLine::SetupPreview() {
  if (TKRVNumberLine* work = WorkLine()) work->SetupControl(*preview_);
}

void TdlgNumberLine::PlacePreview() {
  // The line spans the whole width, as it spans the text in the exercise.
  const int height = preview_->height();
  preview_->setGeometry(0, (pnlGraph->height() - height) / 2, pnlGraph->width(), height);
}

// ---- Handlers ----

void TdlgNumberLine::EditfieldExit() { UpdatePreview(); }

// Reads the faults the object already holds and sets up no control, so they must be filled
// beforehand. Just the three axis fields are offered for matching; the plot's end fields are not
// among them.
QString TdlgNumberLine::DrawingFault(TKRVNamedObject& object, const QLineEdit& field) const {
  return AxisFieldFault(static_cast<TKRVNumberLine&>(object).Faults, field,
                        {edtXMin, edtXMax, edtXTickSpacing, QStringLiteral("min"), QStringLiteral("max"),
                         QStringLiteral("number line"), {QStringLiteral("tick spacing")}});
}

// Sets the object up on a temporary control that is never shown, then reads the faults from the
// object. The visible preview stays as it is, and any number line can be tested, not just the
// working copy.
QString TdlgNumberLine::FaultsIn(TKRVNamedObject& object) const {
  auto& line = static_cast<TKRVNumberLine&>(object);
  TQXNumberLine scratch;
  line.SetupControl(scratch);
  return line.Faults.Text();
}

// Unlike FaultsIn this does no setup, so it depends on SetupPreview having run on the current
// contents of the copy.
QString TdlgNumberLine::PreviewFaults() const {
  TKRVNumberLine* work = WorkLine();
  return work ? work->Faults.Text() : QString();
}

void TdlgNumberLine::mniAddPlotClick() {
  TKRVNumberLine* work = WorkLine();
  if (!work) return;
  // The plot is added to the working copy inside the list's own Add step, and starts out blue.
  lboxFunctions->Add([work] { work->AddPlot()->LineColor = rtl::RGB(50, 80, 210); });
}

void TdlgNumberLine::btnPlotRemoveClick() {
  TKRVNumberLine* work = WorkLine();
  if (!work) return;
  // The list's index can be used as the plot's index because Count and LineText give the lines in
  // plot order.
  lboxFunctions->Remove([work](int index) { work->DeletePlot(index); });
}

// The holder is a throwaway expression that serves the parse alone. If the text fails, nothing is
// stored or redrawn by this path; if it passes, StorePlot takes the text from the field again.
void TdlgNumberLine::ValidatePlotExpression(QLineEdit& field) {
  TKRVNumberLine* work = WorkLine();
  if (!work) return;
  TKRVExpression holder = TKRVExpression::CreateDefault(work->Problem());
  if (!ParseField(field, holder)) return;
  PlotParamChanged();
}

// Storing comes first, because both the list's line and the preview are made from the working copy
// and would otherwise show the previous values.
void TdlgNumberLine::PlotParamChanged() {
  if (Loading()) return;
  StorePlot();
  lboxFunctions->Refresh();
  UpdatePreview();
}

// ---- Entries ----

namespace {

// Without a surface the dialog has no owner. Loading is passed as a callback, so ShowGraphDialog
// decides when it happens; the dialog itself is gone when this returns.
bool RunNumberLineDialog(TKRVNumberLine& line, AuthoringSurface* surface, bool wizard) {
  TdlgNumberLine dialog(surface ? surface->DialogOwner() : nullptr);
  return ShowGraphDialog(dialog, surface, wizard, [&] { dialog.LoadNumberLine(line); });
}

}  // namespace

// An existing line is edited in place, also as a wizard. A new one reaches the caller's pointer
// only after the dialog succeeds, so after false the pointer is still null.
bool EditNumberLine(TKRVProblem& problem, TKRVNumberLine*& line, AuthoringSurface* surface) {
  if (line) return RunNumberLineDialog(*line, surface, true);
  auto* created = dynamic_cast<TKRVNumberLine*>(problem.NewNumberLine());
  // Reached when the problem returned null or an object of another type.
  if (!created) throw KrvError(QStringLiteral("The number line could not be created."));
  if (!RunOnNewObject(problem, *created, [&] { return RunNumberLineDialog(*created, surface, true); })) return false;
  line = created;
  return true;
}

// For a new line the caller learns just the result, as the local pointer is dropped. An existing
// object opens without the wizard, and one that is not a number line gives false without a dialog.
bool EditNumberLineObject(TKRVProblem& problem, AuthoringSurface* surface, TKRVNamedObject* existingOrNull) {
  if (!existingOrNull) {
    TKRVNumberLine* line = nullptr;
    return EditNumberLine(problem, line, surface);
  }
  auto* line = dynamic_cast<TKRVNumberLine*>(existingOrNull);
  return line && RunNumberLineDialog(*line, surface, false);
}

}  // namespace krv
