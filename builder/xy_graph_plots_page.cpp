// The "Plots" page of "Edit Graph": the graph's plots in a list, a page of settings per
// kind of plot, and the grid of a points plot's coordinates.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "builder/color_combo.h"
#include "builder/dialog_parts.h"
#include "builder/expr_edit_dialog.h"
#include "builder/item_list.h"
#include "builder/xy_graph_dialog.h"
#include "charts/xy_data_plots.h"
#include "charts/xy_graph.h"
#include "charts/xy_plots.h"
#include "platform/errors.h"
#include "platform/exception_message.h"
#include "platform/ui/edit_grid.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"

namespace krv {

namespace {

// Edits the plots of a working copy of the graph. Selecting a line in the plot list loads that
// plot into the page for its kind, and a changed control writes the whole page back, refreshes the
// list and redraws the preview. Coordinates of a points plot take a separate path: grid signals
// carry each inserted, deleted, moved or retyped row to the point of the same index. Loading a
// page sets controls that would otherwise report edits, so it runs inside a loading scope and the
// storing handlers return while that lasts. Expressions are parsed before they are stored and
// judged after, in the present draw and then in other draws.
constexpr const char* kXyGraphPlotsPageGuard = "Edit Graph";
// These indexes follow the order in which BuildDataPage hands the columns to SetColumns, x first.
// The cell loops, the fault messages and the writes into a point's X and Y all depend on that
// order.
constexpr int colX = 0;
constexpr int colY = 1;

// The help shown with no plot selected, or for a kind this page does not edit.
constexpr const char* kPlotsHelp =
    "<p><b><font size=\"+1\">Graph Plots</font></b></p>"
    "<p>Click the Add button above to add a type of plot to the graph.</p>"
    "<p><u>Function</u><br>This can be any function of x.</p>"
    "<p><u>Parametric</u><br>This is function whose y and x values are a function of t.</p>"
    "<p><u>Linear</u><br>This is a straight line of the form Ax+By=C.</p>"
    "<p><u>Data</u><br>This can be any set of data points.</p>";

// Stands in for a blank label, both in the plot list and in the message of ReadyToStore. A points
// plot therefore reads "Data Set" there, although the Add menu calls the same kind "Points".
QString KindWord(const TKRVXYPlot& plot) {
  switch (plot.PlotKind()) {
    case XYGraphPlotLink::Kind::Function: return QStringLiteral("Function");
    case XYGraphPlotLink::Kind::Parametric: return QStringLiteral("Parametric");
    case XYGraphPlotLink::Kind::Linear: return QStringLiteral("Linear");
    case XYGraphPlotLink::Kind::Data: return QStringLiteral("Data Set");
    default: return QStringLiteral("Plot");
  }
}

// The symbol check of a function of one variable: every free name but `variable`
// (in any case) is refused.
TKRVSymbolEvent FunctionOf(const QString& variable) {
  // The name is captured by value because the check runs later, during parsing, when this function
  // has returned. With "x" as the variable, "X" passes, while "t" throws "Expression must be a
  // function of x."
  return [variable](TKRVExprSymbolicVar&, const QString& name) {
    if (name.compare(variable, Qt::CaseInsensitive) != 0)
      throw KrvError(QStringLiteral("Expression must be a function of %1.").arg(variable));
  };
}

// The parent may be left out when a layout adopts the field afterwards. The hidden fields of the
// points page join no layout, so they pass their group box, which then owns them.
QLineEdit* PlotField(const char* name, QWidget* parent = nullptr) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

// A page of the plot kinds' stack, its controls in one column.
QWidget* Sheet(QVBoxLayout*& layout) {
  auto* page = new QWidget;
  layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  return page;
}

// Why `value` gives no finite number (nor an array of them) in this draw; empty when
// it gives one.
QString NumberFaultNow(TKRVExpression& value) {
  try {
    // Both kinds of failure end in the same catch: an expression that cannot be evaluated throws
    // by itself, and an infinite or NaN result is turned into a KrvError by the check below. The
    // returned text quotes the expression first, then the reason.
    const Variant number = value.Evaluate();
    const auto finite = [](const Variant& v) {
      if (!std::isfinite(v.toDouble())) throw KrvError(QStringLiteral("the value is not a finite number"));
    };
    // An array is judged element by element and the first bad one decides. An array with no
    // elements gives no fault.
    if (number.isArray())
      for (const Variant& element : number.asArray()) finite(element);
    else
      finite(number);
  } catch (const std::exception& error) {
    return QStringLiteral("\"%1\": %2").arg(value.Text(), ExceptionMessage(error));
  }
  return {};
}

// The lines of `faults` that speak of the plot described as `description`.
QString FaultsOfPlot(const QString& faults, const QString& description) {
  // The plot is found by its description inside the text of the line, so the separators around it
  // are part of the search: for the description "A" a line must contain ", plot A: ". The
  // description has to come from the same graph as the fault list.
  const QString about = QStringLiteral(", plot %1: ").arg(description);
  QStringList lines;
  for (const QString& line : faults.split(u'\n'))
    if (line.contains(about)) lines << line;
  return lines.join(u'\n');
}

// A hidden box still carries a setting. The Show methods load the plot's value into it and the
// Store methods write it back, so a value the author cannot edit here survives a change to some
// other control.
QCheckBox* HiddenCheck(const QString& caption, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->hide();
  return box;
}

}  // namespace

// Builds the list, the buttons and the stack of sheets. Most widgets are created without a parent
// and get one when a layout or the stack takes them in, so a widget added here must join one of
// these or be given a parent.
QWidget* TdlgXYGraph::BuildPlotsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);

  lboxFunctions = new ItemList;
  lboxFunctions->setObjectName(QStringLiteral("lboxFunctions"));
  lboxFunctions->setFixedHeight(110);
  // The list asks for the count and the texts instead of keeping plots itself. Answering 0 without
  // a working graph matters, because PlotLine dereferences the graph unchecked.
  lboxFunctions->Count = [this] { return WorkGraph() ? WorkGraph()->PlotCount() : 0; };
  lboxFunctions->LineText = [this](int index) { return PlotLine(index); };
  lboxFunctions->OnShow = [this] { ShowPlot(); };
  lboxFunctions->OnRebuild = [this] { UpdatePreview(); };
  layout->addWidget(lboxFunctions);

  btnPlotAdd = new QPushButton(QStringLiteral("Add"));
  btnPlotAdd->setObjectName(QStringLiteral("btnPlotAdd"));
  popAdd = new QMenu(btnPlotAdd);
  mniAddFunction = popAdd->addAction(QStringLiteral("Function"));
  mniAddParametric = popAdd->addAction(QStringLiteral("Parametric"));
  mniAddPlotLinear = popAdd->addAction(QStringLiteral("Linear"));
  mniAddPlotData = popAdd->addAction(QStringLiteral("Points"));
  btnPlotAdd->setMenu(popAdd);
  btnPlotRemove = new QPushButton(QStringLiteral("Remove"));
  btnPlotRemove->setObjectName(QStringLiteral("btnPlotRemove"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnPlotAdd);
  buttons->addWidget(btnPlotRemove);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  pagePlots = new QStackedWidget;
  pagePlots->setObjectName(QStringLiteral("pagePlots"));
  shtFunction = BuildFunctionPage();
  shtParam = BuildParamPage();
  shtLinear = BuildLinearPage();
  shtPlotData = BuildDataPage();
  auto* help = new QLabel(QString::fromLatin1(kPlotsHelp));
  help->setWordWrap(true);
  help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  help->setTextFormat(Qt::RichText);
  shtPlotBlank = help;
  // Sheets are switched by widget pointer, not by stack index, so their order here has no effect
  // on ShowPlot. The help sheet is the one shown until a plot is selected.
  for (QWidget* sheet : {shtFunction, shtParam, shtLinear, shtPlotData, shtPlotBlank}) pagePlots->addWidget(sheet);
  pagePlots->setCurrentWidget(shtPlotBlank);
  layout->addWidget(pagePlots, 1);

  connect(popAdd, &QMenu::triggered, this, ui::guard(kXyGraphPlotsPageGuard, [this](QAction* item) { mniAddPlotClick(item); }));
  connect(btnPlotRemove, &QPushButton::clicked, this, ui::guard(kXyGraphPlotsPageGuard, [this] { btnPlotRemoveClick(); }));
  return page;
}

// Fills the caller's LineControls, so each kind of plot has its own set of line widgets. Grid rows
// 0 and 1 are taken here, and BuildDataPage relies on row 2 being free.
QWidget* TdlgXYGraph::BuildLineGroup(LineControls& line, const QString& title) {
  auto* group = new QGroupBox(title);
  auto* grid = new QGridLayout(group);
  line.cbxColor = new TColorCombo;
  line.cbxStyle = new QComboBox;
  line.cbxStyle->addItems({QStringLiteral("Solid"), QStringLiteral("Dashed"), QStringLiteral("Dotted"),
                           QStringLiteral("Dash-Dot")});
  line.chbVisible = HiddenCheck(QStringLiteral("Visible"), group);
  line.chbNoRegion = HiddenCheck(QStringLiteral("Ignore plot for shaded regions"), group);
  grid->addWidget(new QLabel(QStringLiteral("Color")), 0, 0);
  grid->addWidget(line.cbxColor, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Style")), 1, 0);
  grid->addWidget(line.cbxStyle, 1, 1);
  grid->setColumnStretch(2, 1);
  line.cbxColor->OnColorChanged = [this](rtl::Color) { PlotParamChanged(); };
  // QComboBox emits activated only for a choice made by the user, so setCurrentIndex in ShowLine
  // does not come back as an edit.
  connect(line.cbxStyle, &QComboBox::activated, this, ui::guard(kXyGraphPlotsPageGuard, [this](int) { PlotParamChanged(); }));
  return group;
}

QWidget* TdlgXYGraph::BuildFunctionPage() {
  QVBoxLayout* layout = nullptr;
  QWidget* page = Sheet(layout);
  edtPlotFuncExpr = PlotField("edtPlotFuncExpr");
  auto* expression = new QHBoxLayout;
  expression->addWidget(new QLabel(QStringLiteral("f(x)=")));
  expression->addWidget(edtPlotFuncExpr, 1);
  layout->addLayout(expression);

  auto* limits = new QGroupBox(QStringLiteral("x-Limits"));
  auto* grid = new QGridLayout(limits);
  // The two radio buttons get the same parent through the group's layout, which makes them
  // exclusive. ShowPlot therefore needs to check only one of them, and StorePlot needs to read
  // only the custom one.
  radPlotFuncGraphLimit = new QRadioButton(QStringLiteral("Use Graph Limits"));
  radPlotFuncCustomLimit = new QRadioButton(QStringLiteral("Custom"));
  edtPlotFuncMin = PlotField("edtPlotFuncMin");
  edtPlotFuncMax = PlotField("edtPlotFuncMax");
  grid->addWidget(radPlotFuncGraphLimit, 0, 0, 1, 3);
  grid->addWidget(radPlotFuncCustomLimit, 1, 0, 1, 3);
  grid->addWidget(edtPlotFuncMin, 2, 0);
  grid->addWidget(new QLabel(QStringLiteral("<= x <=")), 2, 1);
  grid->addWidget(edtPlotFuncMax, 2, 2);
  layout->addWidget(limits);
  layout->addWidget(BuildLineGroup(FuncLine, QStringLiteral("Line")));
  layout->addStretch(1);

  for (QLineEdit* field : {edtPlotFuncExpr, edtPlotFuncMin, edtPlotFuncMax}) AddPlotField(*field);
  // Both buttons run the same handler, which reads the resulting state. The clicked signal is not
  // sent by setChecked, so loading a plot does not trigger it.
  for (QRadioButton* radio : {radPlotFuncGraphLimit, radPlotFuncCustomLimit})
    connect(radio, &QRadioButton::clicked, this, ui::guard(kXyGraphPlotsPageGuard, [this] { PlotFuncLimitClicked(); }));
  return page;
}

QWidget* TdlgXYGraph::BuildParamPage() {
  QVBoxLayout* layout = nullptr;
  QWidget* page = Sheet(layout);
  edtPlotParamX = PlotField("edtPlotParamX");
  edtPlotParamY = PlotField("edtPlotParamY");
  edtPlotParamMin = PlotField("edtPlotParamMin");
  edtPlotParamMax = PlotField("edtPlotParamMax");
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("x(t)=")), 0, 0);
  grid->addWidget(edtPlotParamX, 0, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("y(t)=")), 1, 0);
  grid->addWidget(edtPlotParamY, 1, 1, 1, 3);
  grid->addWidget(edtPlotParamMin, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("<= t <=")), 2, 2);
  grid->addWidget(edtPlotParamMax, 2, 3);
  layout->addLayout(grid);
  layout->addWidget(BuildLineGroup(ParamLine, QStringLiteral("Line")));
  layout->addStretch(1);
  for (QLineEdit* field : {edtPlotParamX, edtPlotParamY, edtPlotParamMin, edtPlotParamMax}) AddPlotField(*field);
  return page;
}

QWidget* TdlgXYGraph::BuildLinearPage() {
  QVBoxLayout* layout = nullptr;
  QWidget* page = Sheet(layout);
  edtPlotLinearA = PlotField("edtPlotLinearA");
  edtPlotLinearB = PlotField("edtPlotLinearB");
  edtPlotLinearC = PlotField("edtPlotLinearC");
  auto* row = new QHBoxLayout;
  row->addWidget(edtPlotLinearA, 1);
  row->addWidget(new QLabel(QStringLiteral("x +")));
  row->addWidget(edtPlotLinearB, 1);
  row->addWidget(new QLabel(QStringLiteral("y =")));
  row->addWidget(edtPlotLinearC, 1);
  layout->addLayout(row);
  layout->addWidget(BuildLineGroup(LinearLine, QStringLiteral("Line")));
  layout->addStretch(1);
  for (QLineEdit* field : {edtPlotLinearA, edtPlotLinearB, edtPlotLinearC}) AddPlotField(*field);
  return page;
}

// Builds the points grid with the line and point settings below it. The grid's signals are split
// by purpose: text is checked before an edit ends, row signals keep the plot's points in step with
// the rows, and the model's dataChanged copies accepted text into the points.
QWidget* TdlgXYGraph::BuildDataPage() {
  QVBoxLayout* layout = nullptr;
  QWidget* page = Sheet(layout);
  auto* intro = new QLabel(QStringLiteral("List your data points. Enter one set of coordinates per row."));
  intro->setWordWrap(true);
  layout->addWidget(intro);

  gridPlotData = new ui::EditGrid;
  gridPlotData->setObjectName(QStringLiteral("gridPlotData"));
  ui::GridColumn x(QStringLiteral("x"), 150);
  ui::GridColumn y(QStringLiteral("y"), 148);
  x.ellipsis = y.ellipsis = true;
  gridPlotData->SetColumns({x, y});
  gridPlotData->SetRowDragging(true);
  gridPlotData->verticalHeader()->setVisible(true);
  layout->addWidget(gridPlotData, 1);

  // BuildLineGroup returns a plain QWidget, so the group box is cast back to reach its grid. The
  // check box goes into row 2, under color and style, across all three columns.
  auto* lines = qobject_cast<QGroupBox*>(BuildLineGroup(DataLine, QStringLiteral("Lines")));
  chbPlotDataShowLines = new QCheckBox(QStringLiteral("Connect points in sequence with line segments"));
  static_cast<QGridLayout*>(lines->layout())->addWidget(chbPlotDataShowLines, 2, 0, 1, 3);
  cbxPlotDataShiftColor = new TColorCombo(lines);
  cbxPlotDataShiftColor->hide();
  layout->addWidget(lines);

  auto* points = new QGroupBox(QStringLiteral("Points"));
  auto* grid = new QGridLayout(points);
  cbxPlotDataSymbolColor = new TColorCombo;
  chbPointFilled = new QCheckBox(QStringLiteral("Filled"));
  trkPointSize = new QSlider(Qt::Horizontal);
  trkPointSize->setObjectName(QStringLiteral("trkPointSize"));
  // QSlider clamps what it is given to this range. A plot whose size is 14 is shown as 10, and the
  // next StorePlot writes 10 into the plot.
  trkPointSize->setRange(1, 10);
  trkPointSize->setPageStep(2);
  trkPointSize->setTickPosition(QSlider::TicksBelow);
  grid->addWidget(new QLabel(QStringLiteral("Color")), 0, 0);
  grid->addWidget(cbxPlotDataSymbolColor, 0, 1);
  grid->addWidget(chbPointFilled, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Size")), 1, 0);
  grid->addWidget(trkPointSize, 1, 1, 1, 2);
  cbxPlotDataSymbols = new QComboBox(points);
  cbxPlotDataSymbols->addItems({"None", "Circle", "Square", "Diamond", "Cross", "Plus", "Triangle"});
  cbxPlotDataSymbols->hide();
  edtPlotDataLabel = PlotField("edtPlotDataLabel", points);
  edtPlotDataLabel->hide();
  edtPlotDataTitle = PlotField("edtPlotDataTitle", points);
  edtPlotDataTitle->hide();
  layout->addWidget(points);

  AttachMenu(*gridPlotData);
  gridPlotData->SetEndEditCheck(
      [this](int row, int column, const QString& text) { return gridPlotDataEndCellEdit(row, column, text); });
  connect(gridPlotData, &ui::EditGrid::RowInserted, this,
          ui::guard(kXyGraphPlotsPageGuard, [this](int row) { gridPlotDataInsertRow(row); }));
  connect(gridPlotData, &ui::EditGrid::RowDeleted, this,
          ui::guard(kXyGraphPlotsPageGuard, [this](int row) { gridPlotDataDeleteRow(row); }));
  connect(gridPlotData, &ui::EditGrid::RowMoved, this,
          ui::guard(kXyGraphPlotsPageGuard, [this](int from, int to) { gridPlotDataRowMoved(from, to); }));
  connect(gridPlotData, &ui::EditGrid::KeyReleased, this,
          ui::guard(kXyGraphPlotsPageGuard, [this](int key) { gridPlotDataKeyUp(key); }));
  connect(gridPlotData, &ui::EditGrid::ButtonClicked, this,
          ui::guard(kXyGraphPlotsPageGuard, [this](int row, int column) { gridPlotDataButtonClick(row, column); }));
  // A cell's text, once it passed the end-of-edit check or came from the Edit Expression
  // dialog, is the point's expression.
  connect(gridPlotData->model(), &QAbstractItemModel::dataChanged, this,
          ui::guard(kXyGraphPlotsPageGuard, [this](const QModelIndex& from, const QModelIndex& to) {
            auto* plot = dynamic_cast<TKRVXYPlotData*>(SelectedPlot());
            if (Loading() || !plot) return;
            // Rows are matched to points by index. The bound on the point count leaves out a row
            // that has no point yet, such as text typed into the insert row, and a change covering
            // several rows is copied in one pass.
            for (int row = from.row(); row <= to.row() && row < plot->DataPointCount(); ++row) {
              TKRVXYPlotDataPoint& point = plot->GetDataPoint(row);
              point.X.SetText(gridPlotData->CellText(row, colX));
              point.Y.SetText(gridPlotData->CellText(row, colY));
            }
            WorkGraph()->ResetValues();
            PlotsChanged();
            // Judging comes last because NumberFault evaluates the points held by the graph, not
            // the text in the cells. Before the copy above it would judge the previous
            // expressions.
            JudgePointCells(from.row(), to.row());
          }));

  cbxPlotDataSymbolColor->OnColorChanged = [this](rtl::Color) { PlotParamChanged(); };
  for (QCheckBox* box : {chbPlotDataShowLines, chbPointFilled})
    connect(box, &QCheckBox::clicked, this, ui::guard(kXyGraphPlotsPageGuard, [this] { PlotParamChanged(); }));
  // Unlike clicked and activated, valueChanged is also sent when code sets the slider. The
  // setValue in ShowPlot does reach this handler, and the Loading check in PlotParamChanged is
  // what stops it from storing a half-loaded page.
  connect(trkPointSize, &QSlider::valueChanged, this, ui::guard(kXyGraphPlotsPageGuard, [this] { trkPointSizeChange(); }));
  return page;
}

// Gives each expression field of the plot pages the same check. ValidatePlotExpression gets the
// field itself and decides from its identity which variable, if any, is allowed.
void TdlgXYGraph::AddPlotField(QLineEdit& field) {
  AddCheckedField(field, true, [this](QLineEdit& edit) { ValidatePlotExpression(edit); });
}

// ---- The list ----

TKRVXYPlot* TdlgXYGraph::SelectedPlot() const {
  // The index is checked against the graph as well as for being negative, so a missing graph, no
  // selection or an outdated index all give null. The callers' dynamic_cast of null is null again,
  // which lets one test cover both "none" and "another kind".
  const int index = lboxFunctions->Selected();
  TKRVXYGraph* work = WorkGraph();
  return work && index >= 0 && index < work->PlotCount() ? work->GetPlot(index) : nullptr;
}

// The index must be that of an existing plot. A label of blanks only counts as none, so a function
// plot without a label gives "Function: " followed by its description.
QString TdlgXYGraph::PlotLine(int index) const {
  const TKRVXYPlot& plot = *WorkGraph()->GetPlot(index);
  const QString label = plot.Label.trimmed();
  return (label.isEmpty() ? KindWord(plot) : label) + QStringLiteral(": ") + plot.GetDescription();
}

// The list is refreshed along with the preview because its lines contain plot descriptions and
// labels, which an edit may have changed. Call it after the plot has been updated, not before.
void TdlgXYGraph::PlotsChanged() {
  lboxFunctions->Refresh();
  UpdatePreview();
}

void TdlgXYGraph::mniAddPlotClick(QAction* item) {
  TKRVXYGraph* work = WorkGraph();
  if (!work) return;
  // The plot is made inside the callback, so the list control surrounds the change to the graph.
  // The last branch has no test of its own: an action that is none of the first three creates a
  // points plot.
  lboxFunctions->Add([&] {
    if (item == mniAddFunction) {
      work->AddPlot<TKRVXYPlotFunc>();
    } else if (item == mniAddParametric) {
      work->AddPlot<TKRVXYPlotParam>();
    } else if (item == mniAddPlotLinear) {
      work->AddPlot<TKRVXYPlotLinear>();
    } else {
      auto* plot = work->AddPlot<TKRVXYPlotData>();
      // A new points plot starts out filled: the background equals the symbol color, the same form
      // StorePlot writes when "Filled" is checked.
      plot->FillSymbol = true;
      plot->SymbolBackground = plot->SymbolColor;
    }
  });
}

void TdlgXYGraph::btnPlotRemoveClick() {
  // The list supplies the index to delete. Redrawing is not requested here, since the preview is
  // hooked to the list's OnRebuild.
  lboxFunctions->Remove([this](int index) { WorkGraph()->DeletePlot(index); });
}

// ---- Showing and storing ----

void TdlgXYGraph::ShowLine(LineControls& line, const TKRVXYPlot& plot) {
  line.cbxColor->SetColor(plot.LineColor);
  // The box has four styles, 0 to 3. A stored style outside them is shown as the nearest one, for
  // example 7 as 3, "Dash-Dot", and the next StoreLine writes the shown value into the plot.
  line.cbxStyle->setCurrentIndex(std::clamp(plot.LineStyle, 0, 3));
  line.chbVisible->setChecked(plot.Visible);
  line.chbNoRegion->setChecked(plot.NoRegion);
}

void TdlgXYGraph::StoreLine(LineControls& line, TKRVXYPlot& plot) {
  plot.LineColor = line.cbxColor->Color();
  // A combo box with nothing selected reports -1, which is stored as 0, "Solid".
  plot.LineStyle = std::max(0, line.cbxStyle->currentIndex());
  plot.Visible = line.chbVisible->isChecked();
  plot.NoRegion = line.chbNoRegion->isChecked();
}

void TdlgXYGraph::ShowPlot() {
  // The scope must be open before the first control is set. Without it, filling the grid or moving
  // the slider would run the storing handlers while other controls still hold the previous plot's
  // values.
  const LoadingScope loading(*this);
  TKRVXYPlot* plot = SelectedPlot();
  ShowRefusal(*gridPlotData, QString());  // the grid's marks were another plot's
  if (auto* function = dynamic_cast<TKRVXYPlotFunc*>(plot)) {
    pagePlots->setCurrentWidget(shtFunction);
    ShowLine(FuncLine, *function);
    edtPlotFuncExpr->setText(function->Fx.Text());
    (function->CustomLimits ? radPlotFuncCustomLimit : radPlotFuncGraphLimit)->setChecked(true);
    // The limits are shown even when the graph's own are in use; the fields are merely disabled.
    // StorePlot saves their text either way, so switching to "Custom" again brings the earlier
    // limits back.
    edtPlotFuncMin->setText(function->Min.Text());
    edtPlotFuncMax->setText(function->Max.Text());
    edtPlotFuncMin->setEnabled(function->CustomLimits);
    edtPlotFuncMax->setEnabled(function->CustomLimits);
  } else if (auto* param = dynamic_cast<TKRVXYPlotParam*>(plot)) {
    pagePlots->setCurrentWidget(shtParam);
    ShowLine(ParamLine, *param);
    edtPlotParamX->setText(param->Xt.Text());
    edtPlotParamY->setText(param->Yt.Text());
    edtPlotParamMin->setText(param->Min.Text());
    edtPlotParamMax->setText(param->Max.Text());
  } else if (auto* linear = dynamic_cast<TKRVXYPlotLinear*>(plot)) {
    pagePlots->setCurrentWidget(shtLinear);
    ShowLine(LinearLine, *linear);
    edtPlotLinearA->setText(linear->A.Text());
    edtPlotLinearB->setText(linear->B.Text());
    edtPlotLinearC->setText(linear->C.Text());
  } else if (auto* data = dynamic_cast<TKRVXYPlotData*>(plot)) {
    pagePlots->setCurrentWidget(shtPlotData);
    ShowLine(DataLine, *data);
    FillPointsGrid();
    chbPlotDataShowLines->setChecked(data->DrawLines);
    cbxPlotDataShiftColor->SetColor(data->ShiftColor);
    cbxPlotDataSymbolColor->SetColor(data->SymbolColor);
    // "Filled" has no field of its own in this page's view of the plot: a background other than
    // white reads as filled, and white reads as hollow.
    chbPointFilled->setChecked(data->SymbolBackground != rtl::clWhite);
    trkPointSize->setValue(data->SymbolSize);
    cbxPlotDataSymbols->setCurrentIndex(std::clamp(data->Symbols, 0, 6));
    edtPlotDataLabel->setText(data->Label);
    edtPlotDataTitle->setText(data->Title);
  } else {
    pagePlots->setCurrentWidget(shtPlotBlank);
  }
}

// Must run while Loading() holds, as it does from ShowPlot. Otherwise each inserted row would be
// taken for one the author added, and gridPlotDataInsertRow would put another point into the plot.
void TdlgXYGraph::FillPointsGrid() {
  gridPlotData->ClearRows();
  auto* plot = dynamic_cast<TKRVXYPlotData*>(SelectedPlot());
  if (!plot) return;
  for (int i = 0; i < plot->DataPointCount(); ++i) {
    const int row = gridPlotData->InsertRow(i);
    gridPlotData->SetCellText(row, colX, plot->GetDataPoint(i).X.Text());
    gridPlotData->SetCellText(row, colY, plot->GetDataPoint(i).Y.Text());
  }
}

// Writes all controls of the selected plot's page, not just the changed one, so the page must
// already show that plot. The coordinates are absent here on purpose of the split: the grid's
// handlers store them row by row.
void TdlgXYGraph::StorePlot() {
  TKRVXYPlot* plot = SelectedPlot();
  if (Loading() || !plot) return;
  if (auto* function = dynamic_cast<TKRVXYPlotFunc*>(plot)) {
    function->Fx.SetText(edtPlotFuncExpr->text());
    StoreLine(FuncLine, *function);
    function->Min.SetText(edtPlotFuncMin->text());
    function->Max.SetText(edtPlotFuncMax->text());
    function->CustomLimits = radPlotFuncCustomLimit->isChecked();
  } else if (auto* param = dynamic_cast<TKRVXYPlotParam*>(plot)) {
    param->Xt.SetText(edtPlotParamX->text());
    param->Yt.SetText(edtPlotParamY->text());
    StoreLine(ParamLine, *param);
    param->Min.SetText(edtPlotParamMin->text());
    param->Max.SetText(edtPlotParamMax->text());
  } else if (auto* linear = dynamic_cast<TKRVXYPlotLinear*>(plot)) {
    linear->A.SetText(edtPlotLinearA->text());
    linear->B.SetText(edtPlotLinearB->text());
    linear->C.SetText(edtPlotLinearC->text());
    StoreLine(LinearLine, *linear);
  } else if (auto* data = dynamic_cast<TKRVXYPlotData*>(plot)) {
    StoreLine(DataLine, *data);
    data->ShiftColor = cbxPlotDataShiftColor->Color();
    data->DrawLines = chbPlotDataShowLines->isChecked();
    data->SymbolColor = cbxPlotDataSymbolColor->Color();
    // The symbol is stored as filled in both cases, and the background color makes the difference:
    // the symbol's own color when checked, white when not. A new symbol color therefore also
    // changes the background of a filled symbol.
    data->FillSymbol = true;
    data->SymbolBackground = chbPointFilled->isChecked() ? data->SymbolColor : rtl::clWhite;
    data->Symbols = std::max(0, cbxPlotDataSymbols->currentIndex());
    data->SymbolSize = trkPointSize->value();
    data->Label = edtPlotDataLabel->text();
    data->Title = edtPlotDataTitle->text();
  }
}

void TdlgXYGraph::PlotParamChanged() {
  if (Loading()) return;
  StorePlot();
  PlotsChanged();
}

void TdlgXYGraph::trkPointSizeChange() { PlotParamChanged(); }

void TdlgXYGraph::PlotFuncLimitClicked() {
  // The fields are enabled or disabled before the plot is stored, so the page already matches the
  // choice when the preview is redrawn.
  const bool custom = radPlotFuncCustomLimit->isChecked();
  edtPlotFuncMin->setEnabled(custom);
  edtPlotFuncMax->setEnabled(custom);
  PlotParamChanged();
}

void TdlgXYGraph::ValidatePlotExpression(QLineEdit& field) {
  TKRVXYGraph* work = WorkGraph();
  if (!work) return;
  // The text is tried in a temporary expression, so a field that fails to parse leaves the plot
  // untouched. Only f(x), x(t) and y(t) get a variable check; limits and the linear coefficients
  // are parsed without one.
  TKRVExpression holder = TKRVExpression::CreateDefault(work->Problem());
  if (&field == edtPlotFuncExpr) holder.OnSymbol = FunctionOf(QStringLiteral("x"));
  else if (&field == edtPlotParamX || &field == edtPlotParamY) holder.OnSymbol = FunctionOf(QStringLiteral("t"));
  if (!ParseField(field, holder)) return;
  // Storing and redrawing come before PlotFault, which judges the plot in the working graph rather
  // than the field. A fault found then marks the field, but the new text stays in the plot.
  StorePlot();
  PlotsChanged();
  if (const QString fault = PlotFault(lboxFunctions->Selected()); !fault.isEmpty())
    RejectField(field, fault, static_cast<int>(field.text().size()));
}

QString TdlgXYGraph::NumberFault(const std::function<TKRVExpression*(TKRVXYGraph&)>& find) {
  TKRVXYGraph* work = WorkGraph();
  TKRVExpression* value = work ? find(*work) : nullptr;
  // A value that is not there, because the index no longer fits, is treated like a blank one: no
  // fault.
  if (!value || value->Text().trimmed().isEmpty()) return {};
  if (QString fault = NumberFaultNow(*value); !fault.isEmpty()) return fault;
  // The search runs again on each copy, since a pointer into the working graph would keep judging
  // the same expression. This is why callers pass a function and not an expression. The present
  // draw is tried first, and its fault ends the search.
  return JudgeOverDraws([&find](TKRVNamedObject& copy) {
    TKRVExpression* drawn = find(static_cast<TKRVXYGraph&>(copy));
    return drawn ? NumberFaultNow(*drawn) : QString();
  });
}

QString TdlgXYGraph::PlotFault(int index) {
  TKRVXYGraph* work = WorkGraph();
  if (!work || index < 0 || index >= work->PlotCount()) return {};
  // The working graph's own fault list is consulted first, and other draws are judged only if it
  // says nothing about this plot. Each copy is searched with the description its own plot gives,
  // which need not be the working graph's.
  if (QString fault = FaultsOfPlot(work->Faults.Text(), work->GetPlot(index)->GetDescription()); !fault.isEmpty())
    return fault;
  return JudgeOverDraws([this, index](TKRVNamedObject& copy) {
    auto& graph = static_cast<TKRVXYGraph&>(copy);
    if (index >= graph.PlotCount()) return QString();
    return FaultsOfPlot(FaultsIn(graph), graph.GetPlot(index)->GetDescription());
  });
}

void TdlgXYGraph::JudgePointCells(int from, int to) {
  // The lambda below keeps indexes instead of pointers because it is applied to copies of the
  // graph. It checks them anew in each copy and returns null where no such point exists.
  const int plot = lboxFunctions->Selected();
  for (int row = from; row <= to && row < gridPlotData->RowCount(); ++row) {
    for (const int column : {colX, colY}) {
      gridPlotData->SetCellFault(row, column, NumberFault([plot, row, column](TKRVXYGraph& graph) -> TKRVExpression* {
        auto* data = plot >= 0 && plot < graph.PlotCount() ? dynamic_cast<TKRVXYPlotData*>(graph.GetPlot(plot)) : nullptr;
        if (!data || row >= data->DataPointCount()) return nullptr;
        TKRVXYPlotDataPoint& point = data->GetDataPoint(row);
        return column == colX ? &point.X : &point.Y;
      }));
    }
  }
  // Only the given rows were judged again, but the message is chosen from all rows. If row 1 has a
  // marked x and row 4 was just corrected, the text still begins "Row 1, x:". With no mark left,
  // the empty text clears the message.
  QString first;
  for (int row = 0; row < gridPlotData->RowCount() && first.isEmpty(); ++row)
    for (const int column : {colX, colY})
      if (first.isEmpty() && !gridPlotData->CellFault(row, column).isEmpty())
        first = QStringLiteral("Row %1, %2: %3")
                    .arg(row + 1)
                    .arg(column == colX ? QStringLiteral("x") : QStringLiteral("y"), gridPlotData->CellFault(row, column));
  ShowRefusal(*gridPlotData, first);
}

bool TdlgXYGraph::SayMarkedPointCell() {
  // Marks belong to the plot on display, so they count only while the points sheet is current.
  // With another sheet in front, the grid may still hold rows of a plot shown earlier.
  if (pagePlots->currentWidget() != shtPlotData) return false;
  for (int row = 0; row < gridPlotData->RowCount(); ++row) {
    for (const int column : {colX, colY}) {
      const QString fault = gridPlotData->CellFault(row, column);
      if (fault.isEmpty()) continue;
      // OK may be pressed from another page, so the plots page is brought forward before the cell
      // is selected and the message appears.
      pageMain->setCurrentIndex(tabPlots);
      gridPlotData->SetCurrentCell(row, column);
      gridPlotData->setFocus();
      ui::showError(QStringLiteral("Row %1 of the points, %2: %3")
                        .arg(row + 1)
                        .arg(column == colX ? QStringLiteral("x") : QStringLiteral("y"), fault));
      return true;
    }
  }
  return false;
}

// ---- The points grid ----

bool TdlgXYGraph::gridPlotDataEndCellEdit(int row, int column, const QString& text) {
  auto* plot = dynamic_cast<TKRVXYPlotData*>(SelectedPlot());
  if (!plot || Loading()) return true;
  // A row typed into the insert row has no point yet: its text is checked alone and
  // reaches the point once the row is inserted.
  (void)row;
  (void)column;
  // Only parsing is tested here, and false refuses the edit. Whether the expression gives a finite
  // number is judged after it is stored, by JudgePointCells, which marks the cell instead of
  // refusing the text.
  TKRVExpression holder = TKRVExpression::CreateDefault(WorkGraph()->Problem());
  holder.SetText(text);
  try {
    holder.Parse();
  } catch (const std::exception& error) {
    ui::showError(ExceptionMessage(error));
    return false;
  }
  return true;
}

// Looks through the points plots of the whole graph, not only the selected one, and stops at the
// first incomplete row. Marked cells are checked afterwards, and only for the plot on display.
bool TdlgXYGraph::ReadyToStore() {
  TKRVXYGraph* work = WorkGraph();
  for (int p = 0; work && p < work->PlotCount(); ++p) {
    auto* plot = dynamic_cast<TKRVXYPlotData*>(work->GetPlot(p));
    for (int i = 0; plot && i < plot->DataPointCount(); ++i) {
      const TKRVXYPlotDataPoint& point = plot->GetDataPoint(i);
      const bool noX = point.X.Text().trimmed().isEmpty();
      // Equal answers mean that both coordinates are present or both are blank, and either passes.
      // For x "3" and a blank y, noX is false while the other test is true, so the row is reported
      // as having no y value.
      if (noX == point.Y.Text().trimmed().isEmpty()) continue;
      // A point with one coordinate is drawn nowhere: the author is shown the empty cell.
      pageMain->setCurrentIndex(tabPlots);
      lboxFunctions->Select(p);
      // The grid must hold the rows of plot p before a cell is chosen by point index, so the page
      // is loaded here explicitly after the selection.
      ShowPlot();
      gridPlotData->SetCurrentCell(i, noX ? colX : colY);
      gridPlotData->setFocus();
      const QString label = plot->Label.trimmed();
      ui::showError(QStringLiteral("Row %1 of the points of \"%2\" has no %3 value. Fill it in or delete the row.")
                        .arg(i + 1)
                        .arg(label.isEmpty() ? KindWord(*plot) : label, noX ? QStringLiteral("x") : QStringLiteral("y")));
      return false;
    }
  }
  // A cell refused while typing is said again, as a refused field is.
  return !SayMarkedPointCell();
}

void TdlgXYGraph::gridPlotDataInsertRow(int row) {
  auto* plot = dynamic_cast<TKRVXYPlotData*>(SelectedPlot());
  if (Loading() || !plot) return;
  // The point is inserted at the row's own index, which keeps row i and point i together. The
  // later copying, judging and deleting all rely on that match.
  plot->AddDataPoint(row);
  PlotsChanged();
}

void TdlgXYGraph::gridPlotDataDeleteRow(int row) {
  auto* plot = dynamic_cast<TKRVXYPlotData*>(SelectedPlot());
  // A row without a point, such as one beyond the last, has nothing to delete in the plot.
  if (Loading() || !plot || row >= plot->DataPointCount()) return;
  plot->DeleteDataPoint(row);
  PlotsChanged();
}

void TdlgXYGraph::gridPlotDataKeyUp(int key) {
  if (key == Qt::Key_Insert) {
    GridInsertDeleteKey(*gridPlotData, key, colX);
    return;
  }
  if (key != Qt::Key_Delete || gridPlotData->SelectedRows().isEmpty()) return;
  if (ui::confirm(QStringLiteral("Are you sure you want to delete the selected points?")) != ui::Answer::Yes) return;
  // This method removes no points itself. They are deleted by gridPlotDataDeleteRow, which is
  // connected to the grid's RowDeleted signal.
  gridPlotData->DeleteSelectedRows();
  PlotsChanged();
}

void TdlgXYGraph::gridPlotDataRowMoved(int from, int to) {
  auto* plot = dynamic_cast<TKRVXYPlotData*>(SelectedPlot());
  if (Loading() || !plot) return;
  // The grid has already moved its row, so the points are reordered to match. Without this, the
  // next cell edit would write into another row's point.
  plot->MoveDataPoints(from, to, 1);
  PlotsChanged();
}

void TdlgXYGraph::gridPlotDataButtonClick(int row, int column) {
  TKRVXYGraph* work = WorkGraph();
  if (!work || !dynamic_cast<TKRVXYPlotData*>(SelectedPlot())) return;
  // The expression dialog is given the grid but no position, so the clicked cell must be made
  // current first. If it returns false, nothing is reset or redrawn.
  gridPlotData->SetCurrentCell(row, column);
  if (!EditGridCellExpression(*gridPlotData, work->Problem())) return;
  work->ResetValues();
  PlotsChanged();
}

}  // namespace krv
