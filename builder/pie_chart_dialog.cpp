/*
 * Edits a pie chart's title, look, pieces and legend on a working copy and shows the result in a
 * preview control. StoreControls carries the settings of the pie and legend pages into the copy,
 * while StorePiece carries the fields of the piece selected in the list. A piece's value has the
 * longest path: it is parsed, tested as a slice, stored, and then judged over the draws of the
 * problem's variables. While a LoadingScope is open, the store methods and the change handlers for
 * pieces and tracks return early, so filling the controls does not write back. The two functions
 * at the end run the dialog for a new chart or an existing one.
 */
#include "builder/pie_chart_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "builder/chart_dialog_parts.h"
#include "builder/color_combo.h"
#include "builder/item_list.h"
#include "charts/chart_value.h"
#include "charts/pie_chart.h"
#include "charts/pie_chart_control.h"
#include "core/number_mask.h"
#include "document/authoring_surface.h"
#include "document/problem.h"
#include "expr/expression.h"
#include "platform/errors.h"
#include "platform/ui/event_guard.h"

namespace krv {

namespace {

constexpr const char* kPieChartDialogGuard = "Edit PieChart";

// The pieces list draws its selected line in bold.
class BoldSelectionDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  // The base call has to come first: it fills the option from the model, the font included, and
  // the bold is then set on top of that.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->state & QStyle::State_Selected) option->font.setBold(true);
  }
};

// A slider clamps what it is given, so a value above the maximum shows as the maximum.
QSlider* TrackBar(int maximum) {
  auto* track = new QSlider(Qt::Horizontal);
  track->setRange(0, maximum);
  track->setTickPosition(QSlider::TicksBelow);
  return track;
}

// The range of 0 to 100 is wider than that of either track on the legend page, so a spin edit can
// hold a spacing its track cannot show.
QSpinBox* HiddenSpin(QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setRange(0, 100);
  spin->hide();
  return spin;
}

}  // namespace

TdlgPieChart::TdlgPieChart(QWidget* owner)
    : TGraphDialogFrame(owner, Shape{QStringLiteral("Edit PieChart"), QSize(656, 477), 297, QStringLiteral("piechart")}) {
  setObjectName(QStringLiteral("dlgPieChart"));
  pageMain->setObjectName(QStringLiteral("pgcMain"));
  // Another name for the frame's own panel, not a second one.
  pnlPie = pnlGraph;
  pnlPie->setObjectName(QStringLiteral("pnlPie"));
  // The selector keeps the white background to the panel itself, so its children are not restyled.
  // It works by object name and must match the name set above.
  pnlPie->setStyleSheet(QStringLiteral("#pnlPie { background: white; }"));
  // No "Update Preview" strip and no status bar here.
  chbPreviewActualSize->hide();
  pnlStatus->hide();

  // The order of the tabs must agree with pagePie, which is used as a tab index below.
  pageMain->addTab(BuildPiePage(), QStringLiteral("Pie"));
  pageMain->addTab(BuildDataPage(), QStringLiteral("Data"));
  pageMain->addTab(BuildLegendPage(), QStringLiteral("Legend"));

  // The preview is a child of the panel, so PlacePreview can centre it in the panel's coordinates.
  preview_ = new TQXPieChart(pnlPie);
  preview_->setObjectName(QStringLiteral("Preview"));
  preview_->SetColor(rtl::RGB(255, 255, 255));
  SetPreview(preview_);

  // The starting tab is chosen here, once per dialog; LoadPieChart does not change it.
  pageMain->setCurrentIndex(pagePie);
  pgcPieces->setCurrentWidget(shtPieceBlank);
  // These two come last, when the tabs, the fields and the preview exist.
  SetupWizard(*pageMain, *btnOK1, [this] { btnOK1Click(); });
  HookEdits();
}

TdlgPieChart::~TdlgPieChart() = default;

QWidget* TdlgPieChart::BuildPiePage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("pagePie"));
  auto* layout = new QVBoxLayout(page);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Name:"), edtName);
  edtPieTitle = new QLineEdit;
  edtPieTitle->setObjectName(QStringLiteral("edtPieTitle"));
  form->addRow(QStringLiteral("Pie Title"), edtPieTitle);
  layout->addLayout(form);
  // The captions must stay in the order of TPieSize: FillControls checks a button by the size's
  // number, and StoreControls casts the checked id back. RadioGroup also has to run before the
  // connect below, which uses radPieSize.
  layout->addWidget(RadioGroup(QStringLiteral("Pie Size"),
                               {QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")}, 3,
                               radPieSize, this));
  cbxOutlineColor = new TColorCombo;
  cbxOutlineColor->setObjectName(QStringLiteral("cbxOutlineColor"));
  auto* colorForm = new QFormLayout;
  colorForm->addRow(QStringLiteral("Outline Color"), cbxOutlineColor);
  layout->addLayout(colorForm);
  layout->addWidget(new QLabel(QStringLiteral("Authoring notes (optional)")));
  memComments = new QPlainTextEdit;
  memComments->setObjectName(QStringLiteral("memComments"));
  layout->addWidget(memComments, 1);

  // The title is plain text with nothing to parse, so an edit just leads to a redraw.
  AddRebuildField(*edtPieTitle, true);
  connect(radPieSize, &QButtonGroup::idClicked, this, ui::guard(kPieChartDialogGuard, [this](int) { EditfieldExit(); }));
  cbxOutlineColor->OnColorChanged = [this](rtl::Color) { ui::guarded(kPieChartDialogGuard, [this] { EditfieldExit(); }); };
  return page;
}

QWidget* TdlgPieChart::BuildDataPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("pageData"));
  auto* layout = new QVBoxLayout(page);

  lboxPiePieces = new ItemList;
  lboxPiePieces->setObjectName(QStringLiteral("lboxPiePieces"));
  // A view does not take ownership of its delegate, so the list is made the delegate's parent and
  // deletes it.
  lboxPiePieces->setItemDelegate(new BoldSelectionDelegate(lboxPiePieces));
  // Gives no lines while no chart is loaded. PieceLine depends on that, as it uses the chart
  // without a test.
  lboxPiePieces->Count = [this] { return WorkChart() ? WorkChart()->PieceCount() : 0; };
  lboxPiePieces->LineText = [this](int index) { return PieceLine(index); };
  lboxPiePieces->OnShow = [this] { ShowPiece(); };
  lboxPiePieces->OnRebuild = [this] { UpdatePreview(); };
  btnAddPiePiece = new QPushButton(QStringLiteral("Add"));
  btnAddPiePiece->setObjectName(QStringLiteral("btnAddPiePiece"));
  btnPiePieceRemove = new QPushButton(QStringLiteral("Remove"));
  btnPiePieceRemove->setObjectName(QStringLiteral("btnPiePieceRemove"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnAddPiePiece);
  buttons->addWidget(btnPiePieceRemove);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  layout->addWidget(lboxPiePieces, 1);

  pgcPieces = new QStackedWidget;
  pgcPieces->setObjectName(QStringLiteral("pgcPieces"));
  // Left empty on purpose: it takes the place of the editors while no piece is selected.
  shtPieceBlank = new QWidget;
  shtPieceBlank->setObjectName(QStringLiteral("shtPieceBlank"));
  shtPieceEdit = new QWidget;
  shtPieceEdit->setObjectName(QStringLiteral("shtPieceEdit"));
  edtPieceValue = new QLineEdit;
  edtPieceValue->setObjectName(QStringLiteral("edtPieceValue"));
  edtPieceLabel = new QLineEdit;
  edtPieceLabel->setObjectName(QStringLiteral("edtPieceLabel"));
  cbxPieceColor = new TColorCombo;
  cbxPieceColor->setObjectName(QStringLiteral("cbxPieceColor"));
  auto* form = new QFormLayout(shtPieceEdit);
  form->setContentsMargins(0, 0, 0, 0);
  form->addRow(QStringLiteral("Value"), edtPieceValue);
  // ValidatePieValueExpression ends its messages with the same sentence; keep the texts alike.
  auto* hint = new QLabel(QStringLiteral("Use positive integers or decimals only."));
  hint->setStyleSheet(QStringLiteral("color: #555;"));
  form->addRow(QString(), hint);
  form->addRow(QStringLiteral("Label"), edtPieceLabel);
  form->addRow(QStringLiteral("Color"), cbxPieceColor);
  pgcPieces->addWidget(shtPieceBlank);
  pgcPieces->addWidget(shtPieceEdit);
  layout->addWidget(pgcPieces);

  connect(btnAddPiePiece, &QPushButton::clicked, this, ui::guard(kPieChartDialogGuard, [this] { btnAddPiePieceClick(); }));
  connect(btnPiePieceRemove, &QPushButton::clicked, this, ui::guard(kPieChartDialogGuard, [this] { btnPiePieceRemoveClick(); }));
  // The value is tested before it is stored. The label can be any text, so it is stored and
  // redrawn straight away, as the color is.
  AddCheckedField(*edtPieceValue, true, [this](QLineEdit&) { ValidatePieValueExpression(); });
  AddCheckedField(*edtPieceLabel, true, [this](QLineEdit&) { PiePieceParamChanged(); });
  cbxPieceColor->OnColorChanged = [this](rtl::Color) { ui::guarded(kPieChartDialogGuard, [this] { PiePieceParamChanged(); }); };
  return page;
}

QWidget* TdlgPieChart::BuildLegendPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("pageLegend"));
  auto* layout = new QVBoxLayout(page);
  layout->setSpacing(4);
  layout->setContentsMargins(4, 6, 4, 6);
  chbShowLegend = new QCheckBox(QStringLiteral("Show Legend"));
  layout->addWidget(chbShowLegend);
  // The captions follow the order of TQXPieLegendAlign, because StoreControls casts the checked id
  // to that type.
  layout->addWidget(RadioGroup(QStringLiteral("Legend Position"),
                               {QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Top"),
                                QStringLiteral("Bottom")},
                               4, radAlignment, this));
  layout->addWidget(LabelFormatGroup());

  auto* format = new QGroupBox(QStringLiteral("Format"));
  auto* formatLayout = new QGridLayout(format);
  spnFormatPrec = new QSpinBox;
  spnFormatPrec->setObjectName(QStringLiteral("spnFormatPrec"));
  // FillControls clamps the decimals of a loaded format to this same range; change the two
  // together.
  spnFormatPrec->setRange(0, 12);
  chbFormatZeros = new QCheckBox(QStringLiteral("Show trailing zeros"));
  chbFormatComma = new QCheckBox(QStringLiteral("Show commas between periods"));
  formatLayout->addWidget(new QLabel(QStringLiteral("Number of decimal places:")), 0, 0);
  formatLayout->addWidget(spnFormatPrec, 0, 1);
  formatLayout->addWidget(chbFormatZeros, 1, 0, 1, 2);
  formatLayout->addWidget(chbFormatComma, 2, 0, 1, 2);
  layout->addWidget(format);

  trkLabelSPacing = TrackBar(20);
  trkLabelSPacing->setObjectName(QStringLiteral("trkLabelSPacing"));
  trkLegendSpacing = TrackBar(50);
  trkLegendSpacing->setObjectName(QStringLiteral("trkLegendSpacing"));
  // Parented to the page but put in no layout: these hidden spin edits are storage for the
  // spacings, and StoreControls reads them instead of the tracks.
  spnLabelSpacing = HiddenSpin(page);
  spnLegendSpacing = HiddenSpin(page);
  auto* spacing = new QFormLayout;
  spacing->addRow(QStringLiteral("Label Spacing"), trkLabelSPacing);
  spacing->addRow(QStringLiteral("Legend Spacing"), trkLegendSpacing);
  layout->addLayout(spacing);
  layout->addStretch(1);

  // Accepts any arguments, so it fits the bool of a check box as well as the int of a button group
  // or spin box. The spin box also emits valueChanged when FillControls sets it; StoreControls
  // stores nothing at that point.
  const auto rebuild = [this](auto...) { ui::guarded(kPieChartDialogGuard, [this] { EditfieldExit(); }); };
  connect(chbShowLegend, &QCheckBox::clicked, this, rebuild);
  connect(radAlignment, &QButtonGroup::idClicked, this, rebuild);
  connect(radLabelFormat, &QButtonGroup::idClicked, this, rebuild);
  connect(spnFormatPrec, &QSpinBox::valueChanged, this, rebuild);
  connect(chbFormatZeros, &QCheckBox::clicked, this, rebuild);
  connect(chbFormatComma, &QCheckBox::clicked, this, rebuild);
  // Both tracks share one handler, which is also reached when code moves a track and therefore
  // tests Loading().
  for (QSlider* track : {trkLabelSPacing, trkLegendSpacing})
    connect(track, &QSlider::valueChanged, this, ui::guard(kPieChartDialogGuard, [this](int) { trkLabelSpacingChange(); }));
  return page;
}

// Two columns, the long "Data Values" item on a row of its own; the ids follow the
// label formats.
QGroupBox* TdlgPieChart::LabelFormatGroup() {
  auto* box = new QGroupBox(QStringLiteral("Label Format"));
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(2, 4, 0, 4);
  grid->setVerticalSpacing(2);
  radLabelFormat = new QButtonGroup(this);
  // An item's position becomes its button id, and StoreControls casts that id to
  // TQXPieLegendLabelFormat. The order must therefore stay that of the type, whatever the layout
  // looks like.
  const QStringList items{QStringLiteral("Percent"), QStringLiteral("Decimal"), QStringLiteral("Fraction"),
                          QStringLiteral("Data Values (will display in decimal format)"), QStringLiteral("Label only")};
  // Row and column of each item.
  const int cells[][2] = {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {1, 1}};
  for (int i = 0; i < items.size(); ++i) {
    auto* radio = new QRadioButton(items[i]);
    radLabelFormat->addButton(radio, i);
    grid->addWidget(radio, cells[i][0], cells[i][1], 1, i == lfDataValues ? 2 : 1);
    // The long caption just fits the page with a narrower gap after its circle.
    if (i == lfDataValues) radio->setStyleSheet(QStringLiteral("QRadioButton { spacing: 2px; }"));
  }
  return box;
}

// ---- Loading ----

TKRVPieChart* TdlgPieChart::PieChart() const { return static_cast<TKRVPieChart*>(Object()); }
// Unchecked, because LoadPieChart takes nothing but a TKRVPieChart; null stays null.
TKRVPieChart* TdlgPieChart::WorkChart() const { return static_cast<TKRVPieChart*>(WorkObject()); }

// Gives null without a chart, without a selection, or when the list's index is past the last
// piece. With three pieces, index 2 is the last one accepted.
TKRVPiePiece* TdlgPieChart::SelectedPiece() const {
  TKRVPieChart* work = WorkChart();
  const int index = lboxPiePieces->Selected();
  return work && index >= 0 && index < work->PieceCount() ? work->GetPiece(index) : nullptr;
}

// The object has to be loaded before the controls are filled from it, and the preview is updated
// once the LoadingScope in FillControls has ended.
void TdlgPieChart::LoadPieChart(TKRVPieChart& chart) {
  LoadObject(chart);
  FillControls();
  UpdatePreview();
}

void TdlgPieChart::FillControls() {
  TKRVPieChart* work = WorkChart();
  if (!work) return;
  const LoadingScope loading(*this);
  // The name comes from the loaded object, the rest from the working copy. StoreControls does not
  // write the name.
  edtName->setText(PieChart()->Name());
  edtPieTitle->setText(work->Title);
  memComments->setPlainText(work->InstructorComments());
  // A size outside 0 to 2 picks the nearest button instead of none: 5 would check "Large".
  Check(*radPieSize, std::clamp(static_cast<int>(work->Size), 0, 2));
  cbxOutlineColor->SetColor(work->OutlineColor);

  const TKRVPieLegend& legend = work->Legend;
  chbShowLegend->setChecked(legend.Visible);
  Check(*radAlignment, legend.LegendAlign);
  Check(*radLabelFormat, legend.LabelFormat);
  // The number format is kept as a mask string, so it is taken apart here and put together again
  // in StoreControls.
  const TNumberMask mask = ParseNumberMask(legend.ValueFormat);
  spnFormatPrec->setValue(std::clamp(mask.MaxDecimals, 0, 12));
  // Trailing zeros show when the mask demands as many decimals as it allows: 2 and 2 checks the
  // box, 0 and 2 clears it.
  chbFormatZeros->setChecked(mask.MinDecimals == mask.MaxDecimals);
  chbFormatComma->setChecked(mask.Grouped);
  // The hidden spin edits hold the spacings; the tracks show what their ranges allow.
  spnLabelSpacing->setValue(legend.LabelSpacing);
  spnLegendSpacing->setValue(legend.LegendSpacing);
  // Each track is set from its spin edit. A label spacing of 35 stays 35 in the spin edit while
  // the track stops at 20, and StoreControls still writes 35 as long as no track is moved.
  trkLabelSPacing->setValue(spnLabelSpacing->value());
  trkLegendSpacing->setValue(spnLegendSpacing->value());

  // Reloaded inside the scope, so any callback the list makes meanwhile finds Loading() true and
  // stores nothing.
  lboxPiePieces->Reload();
}

// Needs a loaded chart and a valid index. Numbering starts at 1, so index 0 gives "1: " and the
// piece's label text.
QString TdlgPieChart::PieceLine(int index) const {
  TKRVPiePiece* piece = WorkChart()->GetPiece(index);
  return QString::number(index + 1) + QStringLiteral(": ") + piece->GetLabelText();
}

// Fills the editors under a LoadingScope, so that their change signals cannot write a mix of the
// old and the new piece through StorePiece.
void TdlgPieChart::ShowPiece() {
  TKRVPiePiece* piece = SelectedPiece();
  const LoadingScope loading(*this);
  if (!piece) {
    pgcPieces->setCurrentWidget(shtPieceBlank);
    return;
  }
  edtPieceValue->setText(piece->Value.Text());
  edtPieceLabel->setText(piece->Desc);
  cbxPieceColor->SetColor(piece->Color);
  pgcPieces->setCurrentWidget(shtPieceEdit);
}

// ---- Storing ----

void TdlgPieChart::StorePiece() {
  // Writes to the piece selected at this moment, so it must run before the selection moves. The
  // list is refreshed afterwards because its lines are made from the stored pieces.
  if (Loading()) return;
  if (TKRVPiePiece* piece = SelectedPiece()) {
    piece->Value.SetText(edtPieceValue->text());
    piece->Color = cbxPieceColor->Color();
    piece->Desc = edtPieceLabel->text();
  }
  lboxPiePieces->Refresh();
}

// Covers the pie and legend pages; the pieces are already in the copy through StorePiece.
void TdlgPieChart::StoreControls() {
  TKRVPieChart* work = WorkChart();
  if (Loading() || !work) return;
  work->SetInstructorComments(memComments->toPlainText());
  // checkedId() is -1 when no button is checked, and max(0, -1) turns that into the first choice.
  // The alignment and the label format below are treated the same way.
  work->Size = static_cast<TKRVPieChart::TPieSize>(std::max(0, radPieSize->checkedId()));
  work->Title = edtPieTitle->text();
  work->OutlineColor = cbxOutlineColor->Color();
  TKRVPieLegend& legend = work->Legend;
  // Taken from the hidden spin edits, which can hold more than the tracks can show.
  legend.LabelSpacing = spnLabelSpacing->value();
  legend.LegendSpacing = spnLegendSpacing->value();
  legend.LegendAlign = static_cast<TQXPieLegendAlign>(std::max(0, radAlignment->checkedId()));
  legend.Visible = chbShowLegend->isChecked();
  legend.LabelFormat = static_cast<TQXPieLegendLabelFormat>(std::max(0, radLabelFormat->checkedId()));
  // The counterpart of the mask parsing in FillControls: decimals, trailing zeros and commas go
  // back into one string.
  legend.ValueFormat = MakeNumberMask(spnFormatPrec->value(), chbFormatZeros->isChecked(), chbFormatComma->isChecked());
}

void TdlgPieChart::SetupPreview() {
  TKRVPieChart* work = WorkChart();
  if (!work) return;
  // The currency and comma settings come from the chart's NumberSettings and are in place on the
  // preview before SetupControl passes the chart to it.
  const TPieNumberSettings settings = work->NumberSettings();
  preview_->SetCurrencyType(settings.Currency);
  preview_->SetSIComma(settings.SIComma);
  preview_->SetSICommaChar(settings.SICommaChar);
  preview_->SetSICommaDecimal(settings.SICommaDecimal);
  work->SetupControl(*preview_);
  // Read after SetupControl, so the text belongs to the chart just set up. With no errors the text
  // is empty and no tool tip appears.
  preview_->setToolTip(preview_->Errors());
}

// Works on a temporary control, so the preview keeps its own errors. Slice errors take precedence;
// the fault of the total is asked for when there are none.
QString TdlgPieChart::FaultsIn(TKRVNamedObject& object) const {
  auto& pie = static_cast<TKRVPieChart&>(object);
  TQXPieChart scratch;
  pie.SetupControl(scratch);
  const QString slices = scratch.Errors();
  return slices.isEmpty() ? pie.TotalFault() : slices;
}

// The same order of faults as in FaultsIn, but read from the visible preview, so it describes the
// chart as SetupPreview last left it.
QString TdlgPieChart::PreviewFaults() const {
  TKRVPieChart* work = WorkChart();
  if (!work) return {};
  const QString slices = preview_->Errors();
  return slices.isEmpty() ? work->TotalFault() : slices;
}

void TdlgPieChart::PlacePreview() {
  // Centred in the panel at the chart's own size (truncated toward zero when larger).
  const QSize size = preview_->size();
  // In a panel of 300 by 300, a chart of 200 by 160 goes to (50, 70). A chart 305 wide gives -5 /
  // 2, which is -2, so it sticks out a little on both sides.
  preview_->move((pnlPie->width() - size.width()) / 2, (pnlPie->height() - size.height()) / 2);
}

// ---- Handlers ----

void TdlgPieChart::EditfieldExit() { UpdatePreview(); }

void TdlgPieChart::btnAddPiePieceClick() {
  TKRVPieChart* work = WorkChart();
  if (!work) return;
  lboxPiePieces->Add([work] {
    TKRVPiePiece* piece = work->AddPiece();
    // The count already includes the new piece, so the first piece asks for color 1, not 0.
    piece->Color = NewItemColor(work->PieceCount());
    // A starting value that meets the rule shown under the value field, so the new slice can be
    // drawn before anything is typed.
    piece->Value.SetText(QStringLiteral("10"));
  });
  // The value already has a default, while the label is still to be typed.
  edtPieceLabel->setFocus(Qt::OtherFocusReason);
}

void TdlgPieChart::btnPiePieceRemoveClick() {
  TKRVPieChart* work = WorkChart();
  if (!work) return;
  // Lines and pieces share one order, so the list's index is also the piece's index.
  lboxPiePieces->Remove([work](int index) { work->DeletePiece(index); });
}

// The piece is stored before the redraw because the preview is made from the copy. StorePiece
// refreshes the list as well, so no separate step is needed.
void TdlgPieChart::PiePieceParamChanged() {
  if (Loading()) return;
  StorePiece();
  UpdatePreview();
}

// Tests the value in three stages: it must parse, it must make a slice now, and it must do so for
// the other draws too. The first two come before the store, so a value refused there leaves the
// piece as it was.
void TdlgPieChart::ValidatePieValueExpression() {
  TKRVPieChart* work = WorkChart();
  if (!work) return;
  // A throwaway expression on the chart's problem, used for the parse and the first test; the
  // piece later takes the text from the field itself.
  TKRVExpression holder = TKRVExpression::CreateDefault(work->Problem());
  if (!ParseField(*edtPieceValue, holder)) return;
  // What the pie could not draw is refused here, under the rule said below the field.
  if (const ChartValue value = PieValue(edtPieceLabel->text(), holder); !value.fault.isEmpty()) {
    RejectField(*edtPieceValue, value.fault + QStringLiteral(".\nUse positive integers or decimals only."));
    return;
  }
  // Must come before JudgeOverDraws, whose callback reads the piece's value from a copy of the
  // chart and would otherwise judge the previous one.
  StorePiece();
  UpdatePreview();
  // A value over the variables is judged by every value it can take, not by this draw.
  const int index = lboxPiePieces->Selected();
  // The index and the label are captured by value, so the callback does not go back to the
  // controls. An index that fits no piece in the copy yields an empty string, which counts as no
  // fault.
  const QString label = edtPieceLabel->text();
  const QString faults = JudgeOverDraws([index, label](TKRVNamedObject& copy) {
    auto& pie = static_cast<TKRVPieChart&>(copy);
    return index >= 0 && index < pie.PieceCount() ? PieValue(label, pie.GetPiece(index)->Value).fault : QString();
  });
  // At this point the value is already stored and drawn; nothing here puts the old one back.
  if (!faults.isEmpty()) RejectField(*edtPieceValue, faults + QStringLiteral("\nUse positive integers or decimals only."));
}

void TdlgPieChart::trkLabelSpacingChange() {
  // Needed because FillControls sets the tracks one after the other. With a legend spacing of 30,
  // setting the label track would otherwise copy the legend track's position, still 0, over the 30
  // in the spin edit.
  if (Loading()) return;
  // Either track moving takes both positions.
  spnLabelSpacing->setValue(trkLabelSPacing->value());
  spnLegendSpacing->setValue(trkLegendSpacing->value());
  UpdatePreview();
}

// ---- Entries ----

namespace {

// The surface may be null, and the dialog then has no owner. ShowGraphDialog receives the loading
// step as a callback and runs it when it is ready.
bool RunPieChartDialog(TKRVPieChart& chart, AuthoringSurface* surface, bool wizard) {
  TdlgPieChart dialog(surface ? surface->DialogOwner() : nullptr);
  return ShowGraphDialog(dialog, surface, wizard, [&] { dialog.LoadPieChart(chart); });
}

}  // namespace

// Runs as a wizard for new and existing charts alike. The caller's pointer is set last, so it
// stays null when the dialog on a new chart returns false.
bool EditPieChart(TKRVProblem& problem, TKRVPieChart*& chart, AuthoringSurface* surface) {
  if (chart) return RunPieChartDialog(*chart, surface, true);
  auto* created = dynamic_cast<TKRVPieChart*>(problem.NewPieChart());
  // Covers both a null result and an object that is not a TKRVPieChart.
  if (!created) throw KrvError(QStringLiteral("The pie chart could not be created."));
  if (!RunOnNewObject(problem, *created, [&] { return RunPieChartDialog(*created, surface, true); })) return false;
  chart = created;
  return true;
}

// Null means create, and the caller then gets the result but not the new chart. An existing chart
// opens without the wizard; an object of another type gives false before any dialog is made.
bool EditPieChartObject(TKRVProblem& problem, AuthoringSurface* surface, TKRVNamedObject* existingOrNull) {
  if (!existingOrNull) {
    TKRVPieChart* chart = nullptr;
    return EditPieChart(problem, chart, surface);
  }
  auto* chart = dynamic_cast<TKRVPieChart*>(existingOrNull);
  return chart && RunPieChartDialog(*chart, surface, false);
}

}  // namespace krv
