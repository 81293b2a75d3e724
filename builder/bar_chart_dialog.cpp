/*
 * Edits a bar chart through a working copy: three tabs of controls write into that copy, and a
 * preview control is drawn from it. Loading copies the working chart into the controls under a
 * LoadingScope, during which the storing methods return early so that half-filled controls cannot
 * overwrite the chart. Afterwards chart-wide changes handled here go through EditfieldExit and
 * changes to the selected bar through StoreBar, and both paths end in UpdatePreview. Problems
 * found while drawing are read back from the chart's Faults. The functions at the end run the
 * dialog for a new or an existing chart.
 */
#include "builder/bar_chart_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "builder/color_combo.h"
#include "builder/item_list.h"
#include "charts/bar_chart.h"
#include "charts/bar_chart_control.h"
#include "document/authoring_surface.h"
#include "document/problem.h"
#include "expr/expression.h"
#include "platform/errors.h"
#include "platform/exception_message.h"
#include "platform/rtl/float_format.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"

namespace krv {

namespace {

// Handed to each ui::guard and ui::guarded call in this file, which wrap the handlers reached from
// Qt signals, events and colour changes. The text matches the window title.
constexpr const char* kBarChartDialogGuard = "Edit Bar Chart";

// The track is made without a parent; adding it to a form row later gives it one, and with that an
// owner. Positions outside minimum..maximum are clamped by QSlider.
QSlider* SizingTrack(int minimum, int maximum, int tickInterval) {
  auto* track = new QSlider(Qt::Horizontal);
  track->setRange(minimum, maximum);
  track->setTickPosition(QSlider::TicksBelow);
  track->setTickInterval(tickInterval);
  return track;
}

// Has no parent until the caller adds it to a layout, so a field made here must be placed in one
// to be shown and freed with its page.
QLineEdit* Field(const char* name) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

}  // namespace

TdlgBarChart::TdlgBarChart(QWidget* owner)
    : TGraphDialogFrame(owner, Shape{QStringLiteral("Edit Bar Chart"), QSize(635, 500), 337, QStringLiteral("barchart")}) {
  setObjectName(QStringLiteral("dlgBarChart"));
  btnOK1->setObjectName(QStringLiteral("btnOK"));
  btnHelp1->setObjectName(QStringLiteral("btnHelp2"));
  // No "Update Preview" strip; the status bar shows the pointer's chart coordinates.
  chbPreviewActualSize->hide();
  // The tabs must be added in the order of the enum pageGraph, pageAxis, pageBars, since
  // LoadBarChart selects a tab by that index. Building the pages also creates the controls that
  // the member pointers refer to, so it comes before anything that reads them.
  pageMain->addTab(BuildGraphPage(), QStringLiteral("Graph"));
  pageMain->addTab(BuildAxisPage(), QStringLiteral("Axis"));
  pageMain->addTab(BuildBarsPage(), QStringLiteral("Bars"));

  preview_ = new TQXBarChart(pnlGraph);
  preview_->setObjectName(QStringLiteral("Preview"));
  preview_->SetColor(rtl::RGB(255, 255, 255));
  // Routes the preview's events through eventFilter, which recentres the chart whenever it changes
  // size.
  preview_->installEventFilter(this);
  SetPreview(preview_);
  TrackPointer(*preview_);

  SetupWizard(*pageMain, *btnOK1, [this] { btnOK1Click(); });
  HookEdits();
}

TdlgBarChart::~TdlgBarChart() = default;

QWidget* TdlgBarChart::BuildGraphPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("shtGraph"));
  auto* layout = new QVBoxLayout(page);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Name:"), edtName);
  edtGraphTitle = Field("edtGraphTitle");
  form->addRow(QStringLiteral("Title"), edtGraphTitle);
  layout->addLayout(form);

  auto* options = new QGroupBox(QStringLiteral("Options"));
  auto* optionsLayout = new QVBoxLayout(options);
  chbShowGrid = new QCheckBox(QStringLiteral("Show Grid"));
  chbShowLegend = new QCheckBox(QStringLiteral("Show Legend"));
  chbUseLetters = new QCheckBox(QStringLiteral("Use Letters for Labels"));
  chbZeroBar = new QCheckBox(QStringLiteral("Start Bars at Zero"));
  for (QCheckBox* box : {chbShowGrid, chbShowLegend, chbUseLetters, chbZeroBar}) optionsLayout->addWidget(box);
  layout->addWidget(options);
  // The button ids are the item indexes: 0 is vertical and 1 is horizontal. FillControls and
  // StoreControls rely on that order.
  layout->addWidget(RadioGroup(QStringLiteral("Orientation"), {QStringLiteral("Vertical"), QStringLiteral("Horizontal")},
                               2, radOrientation, this));
  layout->addWidget(new QLabel(QStringLiteral("Authoring notes (optional)")));
  memComments = new QPlainTextEdit;
  memComments->setObjectName(QStringLiteral("memComments"));
  layout->addWidget(memComments, 1);

  AddRebuildField(*edtGraphTitle, true);
  // The variadic lambda ignores its arguments, so one handler fits both clicked(bool) and
  // idClicked(int). Neither signal is emitted by setChecked, so filling the check boxes and radio
  // buttons from a chart does not start a rebuild.
  const auto rebuild = [this](auto...) { ui::guarded(kBarChartDialogGuard, [this] { EditfieldExit(); }); };
  for (QCheckBox* box : {chbShowGrid, chbShowLegend, chbUseLetters, chbZeroBar})
    connect(box, &QCheckBox::clicked, this, rebuild);
  connect(radOrientation, &QButtonGroup::idClicked, this, rebuild);
  return page;
}

QWidget* TdlgBarChart::BuildAxisPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("shtXAxis"));
  auto* layout = new QVBoxLayout(page);
  edtXTitle = Field("edtXTitle");
  edtXMin = Field("edtXMin");
  edtXMax = Field("edtXMax");
  edtXTickSpacing = Field("edtXTickSpacing");
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Title"), edtXTitle);
  form->addRow(QStringLiteral("Minimum"), edtXMin);
  form->addRow(QStringLiteral("Maximum"), edtXMax);
  form->addRow(QStringLiteral("Tick Spacing"), edtXTickSpacing);
  layout->addLayout(form);
  layout->addWidget(XLabelSpacing.Build(this));
  layout->addStretch(1);

  AddRebuildField(*edtXTitle, true);
  // These three hold expressions rather than plain text, so they are registered differently from
  // the title above.
  for (QLineEdit* field : {edtXMin, edtXMax, edtXTickSpacing}) AddExpressionField(*field, true);
  const auto rebuild = [this](auto...) { ui::guarded(kBarChartDialogGuard, [this] { EditfieldExit(); }); };
  connect(XLabelSpacing.radLabelSpacing, &QButtonGroup::idClicked, this, rebuild);
  // Unlike idClicked, valueChanged is also emitted when code sets the spin box, so
  // XLabelSpacing.Load can reach this handler. FillControls therefore calls it inside its
  // LoadingScope.
  connect(XLabelSpacing.spnLabelSpacing, &QSpinBox::valueChanged, this, rebuild);
  return page;
}

QWidget* TdlgBarChart::BuildBarsPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("shtPlots"));
  auto* layout = new QVBoxLayout(page);
  lboxFunctions = new ItemList;
  lboxFunctions->setObjectName(QStringLiteral("lboxFunctions"));
  // Gives 0 while there is no working chart. LineText below uses WorkChart() and the index
  // unchecked, so it depends on being asked only for lines below this count.
  lboxFunctions->Count = [this] { return WorkChart() ? WorkChart()->BarCount() : 0; };
  lboxFunctions->LineText = [this](int index) {
    return QString::number(index + 1) + QStringLiteral(": ") + WorkChart()->GetBar(index)->GetDescription();
  };
  // Selecting a bar fills the controls below the list through ShowBar, which also hides them when
  // no bar is selected.
  lboxFunctions->OnShow = [this] { ShowBar(); };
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

  pnlBarControls = new QWidget;
  pnlBarControls->setObjectName(QStringLiteral("pnlBarControls"));
  auto* controls = new QVBoxLayout(pnlBarControls);
  controls->setContentsMargins(0, 0, 0, 0);
  edtPlotFuncExpr = Field("edtPlotFuncExpr");
  edtBarLabel = Field("edtBarLabel");
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Value"), edtPlotFuncExpr);
  form->addRow(QStringLiteral("Bar Label"), edtBarLabel);
  controls->addLayout(form);

  auto* colors = new QGroupBox(QStringLiteral("Colors"));
  auto* colorsLayout = new QFormLayout(colors);
  cbxPlotFuncColor = new TColorCombo;
  cbxPlotFuncColor->setObjectName(QStringLiteral("cbxPlotFuncColor"));
  cbxBarOutlineColor = new TColorCombo;
  cbxBarOutlineColor->setObjectName(QStringLiteral("cbxBarOutlineColor"));
  colorsLayout->addRow(QStringLiteral("Fill"), cbxPlotFuncColor);
  colorsLayout->addRow(QStringLiteral("Outline"), cbxBarOutlineColor);
  controls->addWidget(colors);
  // Kept as state: their settings load and store, but the page does not show them.
  chbPlotFuncVisible = new QCheckBox(QStringLiteral("Visible"), pnlBarControls);
  chbPlotFuncVisible->hide();
  chbHideFromLegend = new QCheckBox(QStringLiteral("Hide from legend"), pnlBarControls);
  chbHideFromLegend->hide();

  auto* sizing = new QGroupBox(QStringLiteral("Bar Sizing"));
  auto* sizingLayout = new QFormLayout(sizing);
  // The ranges are the limits the author can set: 1 to 100 for the chart size, 50 to 600 percent
  // for the height and 0 to 200 percent for the gap. StoreControls takes the values straight from
  // the tracks, with no further check.
  spnBarWidth = SizingTrack(1, 100, 10);
  spnBarWidth->setObjectName(QStringLiteral("spnBarWidth"));
  spnBarHeight = SizingTrack(50, 600, 10);
  spnBarHeight->setObjectName(QStringLiteral("spnBarHeight"));
  spnBarGap = SizingTrack(0, 200, 10);
  spnBarGap->setObjectName(QStringLiteral("spnBarGap"));
  sizingLayout->addRow(QStringLiteral("Chart Size"), spnBarWidth);
  sizingLayout->addRow(QStringLiteral("Height (%)"), spnBarHeight);
  sizingLayout->addRow(QStringLiteral("Gap Size (%)"), spnBarGap);
  controls->addWidget(sizing);
  layout->addWidget(pnlBarControls);
  // Stays hidden until ShowBar finds a selected bar.
  pnlBarControls->hide();

  connect(btnPlotAdd, &QPushButton::clicked, this, ui::guard(kBarChartDialogGuard, [this] { btnPlotAddClick(); }));
  connect(btnPlotRemove, &QPushButton::clicked, this, ui::guard(kBarChartDialogGuard, [this] { btnPlotRemoveClick(); }));
  // The value is parsed and checked before it is stored, while the label is plain text and goes
  // directly to PlotParamChanged.
  AddCheckedField(*edtPlotFuncExpr, true, [this](QLineEdit&) { ValidatePlotExpression(); });
  AddCheckedField(*edtBarLabel, true, [this](QLineEdit&) { PlotParamChanged(); });
  for (TColorCombo* combo : {cbxPlotFuncColor, cbxBarOutlineColor})
    combo->OnColorChanged = [this](rtl::Color) { ui::guarded(kBarChartDialogGuard, [this] { PlotParamChanged(); }); };
  // The sizing belongs to the whole chart, not to the selected bar, although it stands in the
  // bar's panel. So the tracks use EditfieldExit, and their values are saved by StoreControls
  // instead of StoreBar.
  for (QSlider* track : {spnBarWidth, spnBarHeight, spnBarGap})
    connect(track, &QSlider::valueChanged, this, ui::guard(kBarChartDialogGuard, [this](int) { EditfieldExit(); }));
  return page;
}

// ---- Loading ----

TKRVBarChart* TdlgBarChart::BarChart() const { return static_cast<TKRVBarChart*>(Object()); }
// The cast is unchecked and holds because LoadBarChart hands the frame a TKRVBarChart. A null
// working object stays null, which the callers test for.
TKRVBarChart* TdlgBarChart::WorkChart() const { return static_cast<TKRVBarChart*>(WorkObject()); }

// Null when there is no working chart, when nothing is selected (a negative index), or when the
// list's index lies past the last bar.
TKRVBarPiece* TdlgBarChart::SelectedBar() const {
  TKRVBarChart* work = WorkChart();
  const int index = lboxFunctions->Selected();
  return work && index >= 0 && index < work->BarCount() ? work->GetBar(index) : nullptr;
}

// The object must be loaded first, because FillControls reads the working copy. The preview is
// updated after FillControls has returned and its LoadingScope has ended, since StoreControls
// writes nothing while loading.
void TdlgBarChart::LoadBarChart(TKRVBarChart& chart) {
  LoadObject(chart);
  FillControls();
  UpdatePreview();
  pageMain->setCurrentIndex(pageGraph);
}

void TdlgBarChart::FillControls() {
  TKRVBarChart* work = WorkChart();
  if (!work) return;
  const LoadingScope loading(*this);
  // The name comes from the edited object itself, while the fields below come from the working
  // copy. StoreControls does not write the name back.
  edtName->setText(BarChart()->Name());
  edtGraphTitle->setText(work->Title);
  memComments->setPlainText(work->InstructorComments());
  chbShowGrid->setChecked(work->Grid);
  chbShowLegend->setChecked(work->ShowLegend);
  chbUseLetters->setChecked(work->UseLetters);
  chbZeroBar->setChecked(work->ZeroBar);
  Check(*radOrientation, work->Horizontal ? 1 : 0);
  edtXTitle->setText(work->AxisTitle);
  edtXMin->setText(work->Minimum.Text());
  edtXMax->setText(work->Maximum.Text());
  edtXTickSpacing->setText(work->TickSpacing.Text());
  XLabelSpacing.Load(work->LabelSpacing);
  // The tracks' ranges clamp what they are given.
  spnBarWidth->setValue(work->BarWidth);
  // A height of 30, for example, shows as 50, and the next StoreControls puts that 50 into the
  // working chart.
  spnBarHeight->setValue(work->BarHeight);
  spnBarGap->setValue(work->BarGap);
  lboxFunctions->Reload();
}

// The panel's visibility is set before the early return, so losing the selection hides the
// controls of the previous bar.
void TdlgBarChart::ShowBar() {
  TKRVBarPiece* bar = SelectedBar();
  pnlBarControls->setVisible(bar != nullptr);
  if (!bar) return;
  // Without this, a change reported by one control midway would make PlotParamChanged store the
  // remaining controls, still holding the previous bar's settings, into this bar.
  const LoadingScope loading(*this);
  edtPlotFuncExpr->setText(bar->Value.Text());
  edtBarLabel->setText(bar->Text);
  cbxPlotFuncColor->SetColor(bar->Color);
  cbxBarOutlineColor->SetColor(bar->LineColor);
  chbPlotFuncVisible->setChecked(bar->Visible);
  chbHideFromLegend->setChecked(bar->HideLegend);
}

// ---- Storing ----

void TdlgBarChart::StoreBar() {
  TKRVBarPiece* bar = SelectedBar();
  if (Loading() || !bar) return;
  // Writes the text as it stands; ValidatePlotExpression does its parsing and first value check
  // before calling StoreBar.
  bar->Value.SetText(edtPlotFuncExpr->text());
  bar->Color = cbxPlotFuncColor->Color();
  bar->Visible = chbPlotFuncVisible->isChecked();
  bar->Text = edtBarLabel->text();
  bar->LineColor = cbxBarOutlineColor->Color();
  bar->HideLegend = chbHideFromLegend->isChecked();
}

// Covers the chart-wide settings only; the selected bar is written by StoreBar.
void TdlgBarChart::StoreControls() {
  TKRVBarChart* work = WorkChart();
  if (Loading() || !work) return;
  work->SetInstructorComments(memComments->toPlainText());
  work->ZeroBar = chbZeroBar->isChecked();
  work->Grid = chbShowGrid->isChecked();
  work->ShowLegend = chbShowLegend->isChecked();
  work->UseLetters = chbUseLetters->isChecked();
  work->Title = edtGraphTitle->text();
  work->AxisTitle = edtXTitle->text();
  work->Minimum.SetText(edtXMin->text());
  work->Maximum.SetText(edtXMax->text());
  work->TickSpacing.SetText(edtXTickSpacing->text());
  work->BarWidth = spnBarWidth->value();
  work->BarHeight = spnBarHeight->value();
  work->BarGap = spnBarGap->value();
  // With no button checked checkedId() is -1, which counts as vertical.
  work->Horizontal = radOrientation->checkedId() == 1;
  // A negative spacing stands for labelling only the minimum and maximum, the same convention
  // LabelSpacingControls::Load reads, so the choice survives a store and a reload.
  work->LabelSpacing = XLabelSpacing.Store(-1);
}

// SetupControl fills the preview and also leaves the chart's Faults, which PreviewFaults reads
// afterwards.
void TdlgBarChart::SetupPreview() {
  if (TKRVBarChart* work = WorkChart()) work->SetupControl(*preview_);
}

// Reads the Faults already held by the object and draws nothing itself, so they reflect the last
// time that object was set up. The texts passed along are the names of the axis parts that go with
// the three fields.
QString TdlgBarChart::DrawingFault(TKRVNamedObject& object, const QLineEdit& field) const {
  return AxisFieldFault(static_cast<TKRVBarChart&>(object).Faults, field,
                        {edtXMin, edtXMax, edtXTickSpacing, QStringLiteral("axis min"), QStringLiteral("axis max"),
                         QStringLiteral("value axis"), {QStringLiteral("axis tick spacing")}});
}

// Draws into a throwaway control so that the visible preview is untouched, then returns what the
// setup reported. The Faults of the object passed in are replaced by this drawing.
QString TdlgBarChart::FaultsIn(TKRVNamedObject& object) const {
  auto& chart = static_cast<TKRVBarChart&>(object);
  TQXBarChart scratch;
  chart.SetupControl(scratch);
  return chart.Faults.Text();
}

QString TdlgBarChart::PreviewFaults() const {
  TKRVBarChart* work = WorkChart();
  return work ? work->Faults.Text() : QString();
}

void TdlgBarChart::PlacePreview() {
  // Centred on the whole preview panel at the chart's own size.
  const QSize size = preview_->size();
  // A chart larger than the panel gets a negative position and is cut off equally on both sides: a
  // width of 500 in a panel of 400 gives x = -50.
  preview_->move((pnlPreview->width() - size.width()) / 2, (pnlPreview->height() - size.height()) / 2);
}

bool TdlgBarChart::eventFilter(QObject* watched, QEvent* event) {
  // PlacePreview only moves the control, so it causes no further resize event. The event is still
  // passed to the frame afterwards, not consumed.
  if (watched == preview_ && event->type() == QEvent::Resize) ui::guarded(kBarChartDialogGuard, [this] { PlacePreview(); });
  return TGraphDialogFrame::eventFilter(watched, event);
}

// ---- Handlers ----

void TdlgBarChart::EditfieldExit() { UpdatePreview(); }

void TdlgBarChart::btnPlotAddClick() {
  TKRVBarChart* work = WorkChart();
  if (!work) return;
  // The axis middle first: when a limit does not evaluate the author is told and no
  // bar is added.
  double middle = 0;
  try {
    // Limits of 0 and 10 give 5, so a new bar starts inside the axis range.
    middle = (work->Maximum.Evaluate().toDouble() + work->Minimum.Evaluate().toDouble()) / 2;
  } catch (const std::exception& error) {
    ui::showError(ExceptionMessage(error));
    return;
  }
  // The count is taken after AddBar, so it includes the new bar. With two bars present the new one
  // gets n = 3, the third palette colour and the label "Bar 3".
  lboxFunctions->Add([work, middle] {
    TKRVBarPiece* bar = work->AddBar();
    const int n = work->BarCount();
    bar->Color = NewItemColor(n);
    bar->Value.SetText(rtl::FloatToStr(middle));
    bar->Text = QStringLiteral("Bar ") + QString::number(n);
  });
}

void TdlgBarChart::btnPlotRemoveClick() {
  TKRVBarChart* work = WorkChart();
  if (!work) return;
  lboxFunctions->Remove([work](int index) { work->DeleteBar(index); });
}

// Parses and checks the typed value on a temporary expression first, so a rejected text leaves the
// working bar with its former value. Only then is it stored, drawn and judged over further draws
// of the variables.
void TdlgBarChart::ValidatePlotExpression() {
  TKRVBarChart* work = WorkChart();
  if (!work) return;
  TKRVExpression holder = TKRVExpression::CreateDefault(work->Problem());
  if (!ParseField(*edtPlotFuncExpr, holder)) return;
  if (const ChartValue value = work->CheckBarValue(edtBarLabel->text(), holder); !value.fault.isEmpty()) {
    RejectField(*edtPlotFuncExpr, value.fault);
    return;
  }
  StoreBar();
  // Comes after StoreBar because the list lines are built from the description of the stored bar.
  lboxFunctions->Refresh();
  UpdatePreview();
  // A value over the variables is judged by every value it can take, not by this draw.
  const int index = lboxFunctions->Selected();
  const QString label = edtBarLabel->text();
  // The index and label are captured by value because the check runs on other chart objects, where
  // the bar has to be looked up again by position. An index without a bar there yields no fault.
  const QString faults = JudgeOverDraws([index, label](TKRVNamedObject& copy) {
    auto& chart = static_cast<TKRVBarChart&>(copy);
    return index >= 0 && index < chart.BarCount() ? chart.CheckBarValue(label, chart.GetBar(index)->Value).fault
                                                  : QString();
  });
  if (!faults.isEmpty()) RejectField(*edtPlotFuncExpr, faults);
}

// Serves the label and both colours alike, since StoreBar writes all of the bar's settings at
// once.
void TdlgBarChart::PlotParamChanged() {
  if (Loading()) return;
  StoreBar();
  lboxFunctions->Refresh();
  UpdatePreview();
}

// ---- Entries ----

namespace {

// The dialog lives on the stack for the length of the call, so the loading callback may capture it
// and the chart by reference. Without a surface it opens with no owner.
bool RunBarChartDialog(TKRVBarChart& chart, AuthoringSurface* surface, bool wizard) {
  TdlgBarChart dialog(surface ? surface->DialogOwner() : nullptr);
  return ShowGraphDialog(dialog, surface, wizard, [&] { dialog.LoadBarChart(chart); });
}

}  // namespace

// A chart passed in is edited directly, still as a wizard. Otherwise the pointer is set only after
// OK; on Cancel it stays null and the result is false.
bool EditBarChart(TKRVProblem& problem, TKRVBarChart*& chart, AuthoringSurface* surface) {
  if (chart) return RunBarChartDialog(*chart, surface, true);
  auto* created = dynamic_cast<TKRVBarChart*>(problem.NewBarChart());
  if (!created) throw KrvError(QStringLiteral("The bar chart could not be created."));
  if (!RunOnNewObject(problem, *created, [&] { return RunBarChartDialog(*created, surface, true); })) return false;
  chart = created;
  return true;
}

// Without an existing object this creates one, and the new pointer is dropped because the caller
// only needs the result. Existing charts open without the wizard.
bool EditBarChartObject(TKRVProblem& problem, AuthoringSurface* surface, TKRVNamedObject* existingOrNull) {
  if (!existingOrNull) {
    TKRVBarChart* chart = nullptr;
    return EditBarChart(problem, chart, surface);
  }
  auto* chart = dynamic_cast<TKRVBarChart*>(existingOrNull);
  // An object of another type gives a null cast, so the result is false and no dialog opens.
  return chart && RunBarChartDialog(*chart, surface, false);
}

}  // namespace krv
