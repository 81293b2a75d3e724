// The "Shaded Regions" page of "Edit Graph": the graph's regions in a list, each with
// its colour and seed point, which a press on the preview can place.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "builder/color_combo.h"
#include "builder/item_list.h"
#include "builder/xy_graph_dialog.h"
#include "charts/xy_components.h"
#include "charts/xy_graph.h"
#include "core/number_mask.h"
#include "graph/graph_axis.h"
#include "graph/xy_graph_control.h"
#include "platform/ui/event_guard.h"

namespace krv {

namespace {

constexpr const char* kXyGraphRegionsPageGuard = "Edit Graph";

// The parent owns the box. It sits in no layout and stays hidden, so it holds a number for the
// page without being seen.
QSpinBox* HiddenOffset(QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setRange(-1000, 1000);
  spin->hide();
  return spin;
}

}  // namespace

// Rounds a clicked coordinate to a decimal place that suits the axis length, so the field shows no
// pixel noise. On an axis from -10 to 10 the range is 20, log10 is 1.3, the exponent is 1 - 3 =
// -2, and 3.14159 becomes 3.14. With a range of 50000 the exponent is 1 and 1234 becomes 1230.
double RoundSeedValue(double value, double axisMinimum, double axisMaximum) {
  const double range = std::fabs(axisMaximum - axisMinimum);
  // A range of zero has no finite logarithm, and casting that to int would be undefined, so the
  // value is returned unrounded.
  if (!std::isfinite(value) || !std::isfinite(range) || range <= 0) return value;
  // trunc cuts toward zero, so a range of 0.5 (log10 about -0.3) gives 0 - 3 = -3, that is, steps
  // of 0.001.
  const int exponent = static_cast<int>(std::trunc(std::log10(range))) - 3;
  // Dividing by an exact power of ten gives the nearest double to the rounded value.
  if (exponent < 0) {
    const double scale = std::pow(10.0, -exponent);
    return std::round(value * scale) / scale;
  }
  const double step = std::pow(10.0, exponent);
  return std::round(value / step) * step;
}

// Builds the page without a parent, so the caller has to place it in one. The list holds no
// regions itself: it asks the working graph through the callbacks, and a selection reaches the
// fields through ShowRegion. Edits come back through StoreRegion.
QWidget* TdlgXYGraph::BuildRegionsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);

  lboxRegions = new ItemList;
  lboxRegions->setObjectName(QStringLiteral("lboxRegions"));
  lboxRegions->setFixedHeight(110);
  lboxRegions->Count = [this] { return WorkGraph() ? WorkGraph()->RegionCount() : 0; };
  // WorkGraph() is used unchecked here, so this may be called only with an index below what Count
  // returned.
  lboxRegions->LineText = [this](int index) {
    return QString::number(index + 1) + QStringLiteral(": ") + WorkGraph()->GetRegion(index)->GetDescription();
  };
  lboxRegions->OnShow = [this] { ShowRegion(); };
  lboxRegions->OnRebuild = [this] { UpdatePreview(); };
  layout->addWidget(lboxRegions);

  btnAddRegion = new QPushButton(QStringLiteral("Add"));
  btnAddRegion->setObjectName(QStringLiteral("btnAddRegion"));
  btnRemoveRegion = new QPushButton(QStringLiteral("Remove"));
  btnRemoveRegion->setObjectName(QStringLiteral("btnRemoveRegion"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnAddRegion);
  buttons->addWidget(btnRemoveRegion);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  pnlRegionControls = new QWidget;
  pnlRegionControls->setObjectName(QStringLiteral("pnlRegionControls"));
  auto* controls = new QVBoxLayout(pnlRegionControls);
  controls->setContentsMargins(0, 0, 0, 0);
  cbxRegionColor = new TColorCombo;
  auto* colorRow = new QHBoxLayout;
  colorRow->addWidget(new QLabel(QStringLiteral("Color")));
  colorRow->addWidget(cbxRegionColor);
  colorRow->addStretch(1);
  controls->addLayout(colorRow);

  auto* seed = new QGroupBox(QStringLiteral("Seed Position"));
  auto* grid = new QGridLayout(seed);
  edtRegionX = new QLineEdit;
  edtRegionX->setObjectName(QStringLiteral("edtRegionX"));
  edtRegionY = new QLineEdit;
  edtRegionY->setObjectName(QStringLiteral("edtRegionY"));
  grid->addWidget(new QLabel(QStringLiteral("x =")), 0, 0);
  grid->addWidget(edtRegionX, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("y =")), 1, 0);
  grid->addWidget(edtRegionY, 1, 1);
  chbAutoRegion = new QCheckBox(QStringLiteral("Automatically fill-in x and y by clicking on plot."));
  chbAutoRegion->setChecked(true);
  grid->addWidget(chbAutoRegion, 2, 0, 1, 2);
  controls->addWidget(seed);
  // These two spin boxes and the Visible box have no place in the layout. They carry the region's
  // values from ShowRegion to StoreRegion, which writes every field and so needs them filled.
  spnRegXOff = HiddenOffset(pnlRegionControls);
  spnRegYOff = HiddenOffset(pnlRegionControls);
  chbRegionVisible = new QCheckBox(QStringLiteral("Visible"), pnlRegionControls);
  chbRegionVisible->hide();
  controls->addStretch(1);
  pnlRegionControls->hide();
  layout->addWidget(pnlRegionControls, 1);
  layout->addStretch(0);

  for (QLineEdit* field : {edtRegionX, edtRegionY})
    AddCheckedField(*field, true, [this](QLineEdit& edit) { ValidateRegionExpression(edit); });
  cbxRegionColor->OnColorChanged = [this](rtl::Color) { RegionParamChanged(); };
  // clicked comes only from the user, not from setChecked. The valueChanged signal below also
  // fires on setValue, which is why ShowRegion needs its loading scope.
  for (QCheckBox* box : {chbAutoRegion, chbRegionVisible})
    connect(box, &QCheckBox::clicked, this, ui::guard(kXyGraphRegionsPageGuard, [this] { RegionParamChanged(); }));
  for (QSpinBox* spin : {spnRegXOff, spnRegYOff})
    connect(spin, &QSpinBox::valueChanged, this, ui::guard(kXyGraphRegionsPageGuard, [this] { RegionParamChanged(); }));
  connect(btnAddRegion, &QPushButton::clicked, this, ui::guard(kXyGraphRegionsPageGuard, [this] { btnAddRegionClick(); }));
  connect(btnRemoveRegion, &QPushButton::clicked, this, ui::guard(kXyGraphRegionsPageGuard, [this] { btnRemoveRegionClick(); }));
  return page;
}

// Null when there is no working graph, nothing is selected, or the list's index is past the
// graph's last region; callers test for it.
TKRVXYRegion* TdlgXYGraph::SelectedRegion() const {
  const int index = lboxRegions->Selected();
  TKRVXYGraph* work = WorkGraph();
  return work && index >= 0 && index < work->RegionCount() ? work->GetRegion(index) : nullptr;
}

// The list is refreshed as well as the preview because its lines contain each region's
// description.
void TdlgXYGraph::RegionsChanged() {
  lboxRegions->Refresh();
  UpdatePreview();
}

void TdlgXYGraph::btnAddRegionClick() {
  TKRVXYGraph* work = WorkGraph();
  if (!work) return;
  lboxRegions->Add([work] { work->AddRegion()->Color = rtl::clRed; });
}

void TdlgXYGraph::btnRemoveRegionClick() {
  lboxRegions->Remove([this](int index) { WorkGraph()->DeleteRegion(index); });
}

// The loading scope has to open before the first field is set. Without it, setting spnRegXOff
// would fire RegionParamChanged, and StoreRegion would write the previous region's Y offset, still
// in its box, into the newly selected one.
void TdlgXYGraph::ShowRegion() {
  const LoadingScope loading(*this);
  TKRVXYRegion* region = SelectedRegion();
  pnlRegionControls->setVisible(region != nullptr);
  if (!region) return;
  cbxRegionColor->SetColor(region->Color);
  edtRegionX->setText(region->X.Text());
  edtRegionY->setText(region->Y.Text());
  spnRegXOff->setValue(region->XOffset);
  spnRegYOff->setValue(region->YOffset);
  chbRegionVisible->setChecked(region->Visible);
}

// Writes all fields at once, not just the edited one, so they must all belong to the selected
// region when this runs.
void TdlgXYGraph::StoreRegion() {
  TKRVXYRegion* region = SelectedRegion();
  if (Loading() || !region) return;
  region->Color = cbxRegionColor->Color();
  region->X.SetText(edtRegionX->text());
  region->Y.SetText(edtRegionY->text());
  region->XOffset = spnRegXOff->value();
  region->YOffset = spnRegYOff->value();
  region->Visible = chbRegionVisible->isChecked();
}

void TdlgXYGraph::RegionParamChanged() {
  if (Loading()) return;
  StoreRegion();
  RegionsChanged();
}

// Parses the text into a throwaway expression first, so text that does not parse never reaches the
// region. Text that parses is stored and drawn, and only then checked for a value the graph can
// use.
void TdlgXYGraph::ValidateRegionExpression(QLineEdit& field) {
  TKRVXYGraph* work = WorkGraph();
  if (!work) return;
  TKRVExpression holder = TKRVExpression::CreateDefault(work->Problem());
  if (!ParseField(field, holder)) return;
  StoreRegion();
  RegionsChanged();
  // A seed the graph cannot place is refused here, not only at OK.
  const int index = lboxRegions->Selected();
  const bool isX = &field == edtRegionX;
  // The region is looked up by index in the graph passed in, not captured as a pointer, so the
  // lookup works on whichever graph NumberFault supplies. A graph without that region yields null.
  const QString fault = NumberFault([index, isX](TKRVXYGraph& graph) -> TKRVExpression* {
    if (index < 0 || index >= graph.RegionCount()) return nullptr;
    TKRVXYRegion* region = graph.GetRegion(index);
    return isX ? &region->X : &region->Y;
  });
  if (!fault.isEmpty()) RejectField(field, fault, static_cast<int>(field.text().size()));
}

// Turns a press at a pixel into axis values and writes them to both fields. It acts only while
// this page is in front, the automatic box is ticked and a region is selected.
void TdlgXYGraph::PreviewMouseDown(Qt::MouseButton button, int x, int y) {
  (void)button;  // any button places the seed
  if (pageMain->currentIndex() != tabRegions || !chbAutoRegion->isChecked() || !SelectedRegion()) return;
  TKRVXYGraphControl* preview = PreviewGraph();
  const TQXGraphPt value = preview->PixelToValue(x, y);
  const QString mask = QStringLiteral("#.-----");
  // Each coordinate is rounded by its own axis: with x from 0 to 10 and y from 0 to 5000, x keeps
  // two decimals and y becomes a whole number.
  edtRegionX->setText(
      FormatNumberByMask(mask, RoundSeedValue(value.X, preview->AxisX().Minimum(), preview->AxisX().Maximum())));
  edtRegionY->setText(
      FormatNumberByMask(mask, RoundSeedValue(value.Y, preview->AxisY().Minimum(), preview->AxisY().Maximum())));
  // Stores both coordinates together, without the parse and number check that
  // ValidateRegionExpression applies to typed text.
  StoreRegion();
  RegionsChanged();
}

}  // namespace krv
