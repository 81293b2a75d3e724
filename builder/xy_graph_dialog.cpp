/*
 * Edits an XY graph on five tabbed pages beside a live preview. LoadGraph hands the graph to the
 * frame and fills the controls from the work object; StoreControls puts them back into that same
 * object, and SetupPreview draws it. Most handlers just adjust which controls are enabled and ask
 * for a new preview. A loading scope keeps half-filled controls from being stored while they are
 * being set. The entry functions at the end create a graph where none is given and run the dialog
 * with or without the wizard.
 */
#include "builder/xy_graph_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "builder/chart_dialog_parts.h"
#include "builder/item_list.h"
#include "builder/xy_graph_preview.h"
#include "charts/data_graph.h"
#include "charts/xy_graph.h"
#include "document/authoring_surface.h"
#include "document/problem.h"
#include "graph/xy_graph_control.h"
#include "platform/errors.h"
#include "platform/ui/event_guard.h"

namespace krv {

namespace {

constexpr const char* kXyGraphDialogGuard = "Edit Graph";

// A combo's text, set only once its list is filled.
void SetComboText(QComboBox& combo, const QString& text) {
  // A listed text is selected by index; one that is not in the list is kept as typed text, so a
  // graph's own format is not lost. setEditText works only on an editable combo, which
  // cbxLabelFormat is.
  const int index = combo.findText(text);
  if (index >= 0) combo.setCurrentIndex(index);
  else combo.setEditText(text);
}

}  // namespace

TdlgXYGraph::TdlgXYGraph(QWidget* owner)
    : TGraphDialogFrame(owner, Shape{QStringLiteral("Edit Graph"), QSize(758, 589), 385, QStringLiteral("xygraph")}) {
  setObjectName(QStringLiteral("dlgXYGraph"));
  pageMain->addTab(BuildGraphPage(), QStringLiteral("Graph"));
  pageMain->addTab(BuildAxisPage(X, false), QStringLiteral("X-Axis"));
  pageMain->addTab(BuildAxisPage(Y, true), QStringLiteral("Y-Axis"));
  pageMain->addTab(BuildPlotsPage(), QStringLiteral("Plots"));
  pageMain->addTab(BuildRegionsPage(), QStringLiteral("Shaded Regions"));

  // SetupPreview dereferences preview_, so the control has to exist before LoadGraph asks for the
  // first preview.
  preview_ = NewXYGraphPreview(pnlGraph);
  preview_->setObjectName(QStringLiteral("Preview"));
  SetPreview(preview_);
  TrackPointer(*preview_);
  connect(preview_, &TQXCustomGraph::ImageMouseDown, this,
          ui::guard(kXyGraphDialogGuard, [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
            PreviewMouseDown(button, x, y);
          }));

  // Comes after the pages are added, since it receives the finished tab widget together with the
  // OK handler.
  SetupWizard(*pageMain, *btnOK1, [this] { btnOK1Click(); });
  HookEdits();
}

TdlgXYGraph::~TdlgXYGraph() = default;

QWidget* TdlgXYGraph::BuildGraphPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(QStringLiteral("Name:")));
  nameRow->addWidget(edtName, 1);
  layout->addLayout(nameRow);

  layout->addWidget(RadioGroup(QStringLiteral("Graph Size"),
                               {QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")}, 3,
                               radGraphSize, this));
  grpSizingMode = RadioGroup(QStringLiteral("Graph Scaling Mode"),
                             {QStringLiteral("Isotropic"), QStringLiteral("Anisotropic")}, 2, radSizingMode, this);
  layout->addWidget(grpSizingMode);
  chbTI82 = new QCheckBox(QStringLiteral("TI82 Mode"));
  layout->addWidget(chbTI82);

  auto* titleGroup = new QGroupBox(QStringLiteral("Graph Title"));
  titleGroup->setObjectName(QStringLiteral("ElGroupBox11"));
  auto* titleLayout = new QGridLayout(titleGroup);
  edtGraphTitle = new QLineEdit;
  edtGraphTitle->setObjectName(QStringLiteral("edtGraphTitle"));
  // The two buttons exclude each other without a QButtonGroup because the layout gives them the
  // same parent, titleGroup. Moving one to another parent would let both be checked.
  radTitleAbove = new QRadioButton(QStringLiteral("Above Graph"));
  radTitleBelow = new QRadioButton(QStringLiteral("Below Graph"));
  titleLayout->addWidget(new QLabel(QStringLiteral("Title")), 0, 0);
  titleLayout->addWidget(edtGraphTitle, 0, 1, 1, 2);
  titleLayout->addWidget(radTitleAbove, 1, 1);
  titleLayout->addWidget(radTitleBelow, 1, 2);
  layout->addWidget(titleGroup);

  chbSquare = new QCheckBox(QStringLiteral("Keep Graph Square"));
  chbShowGrid = new QCheckBox(QStringLiteral("Show Grid"));
  layout->addWidget(chbSquare);
  layout->addWidget(chbShowGrid);
  layout->addWidget(new QLabel(QStringLiteral("Authoring notes (optional)")));
  memComments = new QPlainTextEdit;
  memComments->setObjectName(QStringLiteral("memComments"));
  layout->addWidget(memComments, 1);

  AddRebuildField(*edtGraphTitle, true);
  // idClicked and clicked fire for the user's clicks but not for setChecked, so FillControls does
  // not set off these handlers and has to update the enabling itself.
  connect(radGraphSize, &QButtonGroup::idClicked, this, ui::guard(kXyGraphDialogGuard, [this](int) { radGraphSizeClick(); }));
  connect(radSizingMode, &QButtonGroup::idClicked, this, ui::guard(kXyGraphDialogGuard, [this](int) { radSizingModeClick(); }));
  connect(chbTI82, &QCheckBox::clicked, this, ui::guard(kXyGraphDialogGuard, [this](bool) { chbTI82Click(); }));
  for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{radTitleAbove, radTitleBelow, chbSquare,
                                                                         chbShowGrid})
    connect(button, &QAbstractButton::clicked, this, ui::guard(kXyGraphDialogGuard, [this](bool) { EditfieldExit(); }));
  return page;
}

// Builds the same page for both axes; isY picks the object names and the wording, and the created
// controls are left in `axis` for LoadAxis and StoreAxis.
QWidget* TdlgXYGraph::BuildAxisPage(AxisControls& axis, bool isY) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  const auto field = [](const char* name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
  };
  axis.edtTitle = field(isY ? "edtYTitle" : "edtXTitle");
  axis.edtMin = field(isY ? "edtYMin" : "edtXMin");
  axis.edtMax = field(isY ? "edtYMax" : "edtXMax");
  axis.edtTickSpacing = field(isY ? "edtYTickSpacing" : "edtXTickSpacing");
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Axis Label"), axis.edtTitle);
  form->addRow(QStringLiteral("Minimum"), axis.edtMin);
  form->addRow(QStringLiteral("Maximum"), axis.edtMax);
  form->addRow(QStringLiteral("Tick Spacing"), axis.edtTickSpacing);
  layout->addLayout(form);

  axis.grpLabelSpacing = new QGroupBox(QStringLiteral("Tick Mark Labels"));
  axis.radLabelSpacing = new QButtonGroup(this);
  auto* spacingLayout = new QGridLayout(axis.grpLabelSpacing);
  auto* ends = new QRadioButton(QStringLiteral("Label Minimum and Maximum"));
  auto* every = new QRadioButton(QStringLiteral("Label Every"));
  // The ids carry meaning: LoadAxis and StoreAxis take 0 as labels at the ends only and 1 as a
  // label at every given number of ticks.
  axis.radLabelSpacing->addButton(ends, 0);
  axis.radLabelSpacing->addButton(every, 1);
  axis.spnLabelSpacing = new QSpinBox;
  // setValue clamps to this range, so a stored spacing of 150 is shown as 100 and is stored as 100
  // from then on.
  axis.spnLabelSpacing->setRange(0, 100);
  axis.spnLabelSpacing->setMaximumWidth(70);
  spacingLayout->addWidget(ends, 0, 0, 1, 2);
  spacingLayout->addWidget(every, 1, 0);
  spacingLayout->addWidget(axis.spnLabelSpacing, 1, 1);
  layout->addWidget(axis.grpLabelSpacing);

  axis.chbAltTitle =
      new QCheckBox(isY ? QStringLiteral("Display label vertically") : QStringLiteral("Display label below graph"));
  layout->addWidget(axis.chbAltTitle);
  layout->addWidget(RadioGroup(QStringLiteral("Axis Location"),
                               {QStringLiteral("Zero"), isY ? QStringLiteral("Left") : QStringLiteral("Bottom")}, 3,
                               axis.grpAxisLocation, this));
  layout->addStretch(1);

  // Kept as state: their settings load and store, but the page does not show them.
  axis.cbxLabelFormat = new QComboBox(page);
  // Editable so that SetComboText can hold a format missing from the problem's list.
  axis.cbxLabelFormat->setEditable(true);
  axis.cbxLabelFormat->hide();
  axis.cbxLabelOrigin = new QComboBox(page);
  // The item's index is the number stored as LabelOrigin, so the order must stay: 0 for zero, 1
  // for the minimum side, 2 for the maximum side.
  axis.cbxLabelOrigin->addItems(isY ? QStringList{"Zero", "Bottom", "Top"} : QStringList{"Zero", "Left", "Right"});
  axis.cbxLabelOrigin->hide();

  AddRebuildField(*axis.edtTitle, true);
  AddExpressionField(*axis.edtMin, true);
  AddExpressionField(*axis.edtMax, true);
  AddExpressionField(*axis.edtTickSpacing, false);
  // The generic parameter list lets one lambda serve signals that pass an int or a bool. It calls
  // the guard itself, where the other pages wrap each handler in ui::guard.
  const auto rebuild = [this](auto...) { ui::guarded(kXyGraphDialogGuard, [this] { EditfieldExit(); }); };
  connect(axis.radLabelSpacing, &QButtonGroup::idClicked, this, rebuild);
  connect(axis.grpAxisLocation, &QButtonGroup::idClicked, this, rebuild);
  connect(axis.chbAltTitle, &QCheckBox::clicked, this, rebuild);
  // Unlike the click signals above, valueChanged also fires when LoadAxis sets the number, so this
  // handler can run while the controls are still being filled.
  connect(axis.spnLabelSpacing, &QSpinBox::valueChanged, this, rebuild);
  return page;
}

// ---- Loading ----

TKRVXYGraph* TdlgXYGraph::Graph() const { return static_cast<TKRVXYGraph*>(Object()); }
// The casts here are unchecked and hold because LoadGraph, which accepts nothing but a
// TKRVXYGraph, supplies the object. The result can be null, and callers test for it.
TKRVXYGraph* TdlgXYGraph::WorkGraph() const { return static_cast<TKRVXYGraph*>(WorkObject()); }
TKRVXYGraphControl* TdlgXYGraph::PreviewGraph() const { return preview_; }

void TdlgXYGraph::LoadGraph(TKRVXYGraph& graph) {
  // Has to come first: FillControls reads the work object and returns at once when there is none.
  LoadObject(graph);
  FillControls();
  UpdatePreview();
  pageMain->setCurrentIndex(tabGraph);
}

void TdlgXYGraph::FillControls() {
  TKRVXYGraph* work = WorkGraph();
  if (!work) return;
  // While this scope lives StoreControls does nothing; otherwise a signal fired halfway would
  // write controls not yet filled over the work object's values.
  const LoadingScope loading(*this);
  edtName->setText(Graph()->Name());
  // There are three size buttons, so a larger index shows as Large: 3 becomes 2 and is stored as
  // 2.
  Check(*radGraphSize, std::min(work->SizeIndex(), 2));
  Check(*radSizingMode, work->Anisotropic ? 1 : 0);
  // Style 1 alone shows as checked; StoreControls writes 1 or 0, so another style number does not
  // survive it.
  chbTI82->setChecked(work->Style == 1);
  edtGraphTitle->setText(work->Title);
  (work->TitleAtBottom ? radTitleBelow : radTitleAbove)->setChecked(true);
  chbSquare->setChecked(work->SquareGraph);
  chbShowGrid->setChecked(work->ShowGrid);
  memComments->setPlainText(work->InstructorComments());
  LoadAxis(X, work->XAxis);
  LoadAxis(Y, work->YAxis);

  QStringList formats;
  if (TKRVProblem* problem = Graph()->Problem()) problem->ListFormats(formats);
  for (AxisControls* axis : {&X, &Y}) {
    // Refilling discards the current text, which is why the formats are set only after this loop.
    axis->cbxLabelFormat->clear();
    axis->cbxLabelFormat->addItems(formats);
  }
  SetComboText(*X.cbxLabelFormat, work->XAxis.Format);
  SetComboText(*Y.cbxLabelFormat, work->YAxis.Format);

  // The click handlers that normally do this have not run, because the boxes were set by code.
  UpdateTI82Enabling();
  UpdateSquareEnabling();
  lboxFunctions->Reload();
  lboxRegions->Reload();
}

void TdlgXYGraph::LoadAxis(AxisControls& controls, const TKRVXYAxisSettings& axis) {
  controls.edtTitle->setText(axis.Title);
  controls.edtMin->setText(axis.Min.Text());
  controls.edtMax->setText(axis.Max.Text());
  controls.edtTickSpacing->setText(axis.TickSpacing.Text());
  // A negative spacing means that only the ends are labelled. The number box then shows 1 as a
  // usable start, should the author switch to the other choice.
  const bool ends = axis.LabelSpacing < 0;
  Check(*controls.radLabelSpacing, ends ? 0 : 1);
  controls.spnLabelSpacing->setValue(ends ? 1 : axis.LabelSpacing);
  // An axis switched to "Label Every" here counts its labels from its minimum.
  controls.cbxLabelOrigin->setCurrentIndex(ends ? 1 : std::clamp(axis.LabelOrigin, 0, 2));
  controls.chbAltTitle->setChecked(axis.AltTitle);
  // Any location other than 0 selects the second button, and StoreAxis then writes it as 1.
  Check(*controls.grpAxisLocation, axis.Location == 0 ? 0 : 1);
}

// ---- Storing ----

void TdlgXYGraph::StoreControls() {
  TKRVXYGraph* work = WorkGraph();
  // Also covers the time before LoadGraph, when there is no work object to write to.
  if (Loading() || !work) return;
  work->SetInstructorComments(memComments->toPlainText());
  work->ShowGrid = chbShowGrid->isChecked();
  // checkedId() is -1 when no button is checked; such a state is stored as size 0.
  work->SetSizeIndex(std::max(0, radGraphSize->checkedId()));
  work->Title = edtGraphTitle->text();
  work->Anisotropic = radSizingMode->checkedId() == 1;
  work->SquareGraph = chbSquare->isChecked();
  work->Style = chbTI82->isChecked() ? 1 : 0;
  StoreAxis(X, work->XAxis);
  StoreAxis(Y, work->YAxis);
  // Taken from the "above" button alone, so with neither button checked the title goes to the
  // bottom.
  work->TitleAtBottom = !radTitleAbove->isChecked();
  work->XAxis.Format = X.cbxLabelFormat->currentText();
  work->YAxis.Format = Y.cbxLabelFormat->currentText();
  // The data grapher offers between one and ten plots; a count read from a file may lie outside.
  if (TKRVDataGraph* data = work->DataGraph()) data->NumberSets = std::clamp(data->NumberSets, 1, 10);
}

void TdlgXYGraph::StoreAxis(AxisControls& controls, TKRVXYAxisSettings& axis) {
  axis.Title = controls.edtTitle->text();
  axis.Min.SetText(controls.edtMin->text());
  axis.Max.SetText(controls.edtMax->text());
  axis.TickSpacing.SetText(controls.edtTickSpacing->text());
  axis.AltTitle = controls.chbAltTitle->isChecked();
  // Spacing -1 is what LoadAxis recognises as labels at the ends. In that case LabelOrigin is left
  // as it was, since the combo then shows a preset 1 and not the stored value.
  if (controls.radLabelSpacing->checkedId() == 1) {
    axis.LabelSpacing = controls.spnLabelSpacing->value();
    axis.LabelOrigin = std::max(0, controls.cbxLabelOrigin->currentIndex());
  } else {
    axis.LabelSpacing = -1;
  }
  axis.Location = controls.grpAxisLocation->checkedId() == 1 ? 1 : 0;
}

void TdlgXYGraph::SetupPreview() {
  if (TKRVXYGraph* work = WorkGraph()) SetupXYGraphPreview(*work, *preview_);
}

// Tries the x names and then the y names against the object's recorded faults and returns the
// first match. The names are put together from the axis letter, as in "xmin", "x axis" and "x tick
// spacing", so they must agree with the names used where the faults are recorded.
QString TdlgXYGraph::DrawingFault(TKRVNamedObject& object, const QLineEdit& field) const {
  for (const auto& [axis, name] : {std::pair{&X, QStringLiteral("x")}, std::pair{&Y, QStringLiteral("y")}}) {
    const QString fault = AxisFieldFault(
        static_cast<TKRVXYGraph&>(object).Faults, field,
        {axis->edtMin, axis->edtMax, axis->edtTickSpacing, name + QStringLiteral("min"), name + QStringLiteral("max"),
         name + QStringLiteral(" axis"),
         {name + QStringLiteral(" tick spacing"), name + QStringLiteral(" enlarged view tick spacing")}});
    if (!fault.isEmpty()) return fault;
  }
  return {};
}

// Sets the graph up on a throwaway control to have its faults recorded, leaving the visible
// preview alone. The control has no parent to delete it, hence the unique_ptr.
QString TdlgXYGraph::FaultsIn(TKRVNamedObject& object) const {
  auto& graph = static_cast<TKRVXYGraph&>(object);
  const std::unique_ptr<TKRVXYGraphControl> scratch(NewXYGraphPreview(nullptr));
  SetupXYGraphPreview(graph, *scratch);
  return graph.Faults.Text();
}

// Reads the faults already recorded on the work object without setting up the preview again.
QString TdlgXYGraph::PreviewFaults() const {
  TKRVXYGraph* work = WorkGraph();
  return work ? work->Faults.Text() : QString();
}

// ---- Handlers ----

void TdlgXYGraph::EditfieldExit() { UpdatePreview(); }

void TdlgXYGraph::radGraphSizeClick() {
  if (Loading()) return;
  UpdatePreview();
}

void TdlgXYGraph::radSizingModeClick() {
  // Comes before the preview so that the square box already matches the new scaling mode.
  UpdateSquareEnabling();
  UpdatePreview();
}

void TdlgXYGraph::chbTI82Click() {
  UpdateTI82Enabling();
  UpdatePreview();
}

// Id 1 is Anisotropic. A disabled box keeps its check mark, and StoreControls still stores it.
void TdlgXYGraph::UpdateSquareEnabling() { chbSquare->setEnabled(radSizingMode->checkedId() == 1); }

// TI82 mode locks the scaling mode, the grid box and each axis's title and label choices.
// Disabling does not change their values, so they are back as they were when the mode is switched
// off.
void TdlgXYGraph::UpdateTI82Enabling() {
  const bool enabled = !chbTI82->isChecked();
  grpSizingMode->setEnabled(enabled);
  chbShowGrid->setEnabled(enabled);
  for (AxisControls* axis : {&X, &Y}) {
    axis->edtTitle->setEnabled(enabled);
    axis->grpLabelSpacing->setEnabled(enabled);
    axis->cbxLabelOrigin->setEnabled(enabled);
  }
}

// ---- Entries ----

namespace {

bool RunGraphDialog(TKRVXYGraph& graph, AuthoringSurface* surface, bool wizard) {
  TdlgXYGraph dialog(surface ? surface->DialogOwner() : nullptr);
  // Loading is passed as a callback, so ShowGraphDialog decides when the controls are filled.
  return ShowGraphDialog(dialog, surface, wizard, [&] { dialog.LoadGraph(graph); });
}

}  // namespace

bool EditXYGraph(TKRVProblem& problem, TKRVXYGraph*& graph, AuthoringSurface* surface) {
  // An existing graph given here also runs as a wizard, whereas EditXYGraphObject opens one
  // without it.
  if (graph) return RunGraphDialog(*graph, surface, true);
  auto* created = dynamic_cast<TKRVXYGraph*>(problem.NewXYGraph());
  if (!created) throw KrvError(QStringLiteral("The graph could not be created."));
  // Defaults have to be set before the dialog loads the graph, or the controls would not show
  // them. Size index 1 selects Medium.
  created->XAxis.Format = QStringLiteral("#.-");
  created->YAxis.Format = QStringLiteral("#.-");
  created->SetSizeIndex(1);
  // On failure the function leaves before the assignment below, so `graph` stays null and the
  // caller never sees the new object.
  if (!RunOnNewObject(problem, *created, [&] { return RunGraphDialog(*created, surface, true); })) return false;
  graph = created;
  return true;
}

bool EditXYGraphObject(TKRVProblem& problem, AuthoringSurface* surface, TKRVNamedObject* existingOrNull) {
  if (!existingOrNull) {
    TKRVXYGraph* graph = nullptr;
    return EditXYGraph(problem, graph, surface);
  }
  auto* graph = dynamic_cast<TKRVXYGraph*>(existingOrNull);
  // An object of another class gives a null cast and therefore false, with no dialog shown.
  return graph && RunGraphDialog(*graph, surface, false);
}

}  // namespace krv
