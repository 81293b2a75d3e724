#include "builder/var_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextLayout>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "answers/input_field.h"
#include "builder/current_inputs.h"
#include "document/named_object.h"
#include "document/object_kinds.h"
#include "document/problem.h"
#include "expr/array.h"
#include "expr/variable.h"
#include "platform/errors.h"
#include "platform/exception_message.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/rvxml_reader.h"
#include "platform/richtext/style_sheet.h"
#include "platform/rtl/float_format.h"
#include "platform/settings/settings.h"
#include "platform/ui/event_guard.h"

namespace krv {

namespace {

const QString kViewerSettingsKey = QStringLiteral("Software\\corvantech\\LessonViewer");
const QString settingsSection = QStringLiteral("TFrmVarList");
const QString expandName = QStringLiteral("Expand Input Variable Values");
// The stored widths of the grid's first four columns.
const char* const widthNames[] = {"namewidth", "valuewidth", "commonwidth", "constwidth"};

constexpr int cellInset = 2;

// Draws a cell's text wrapped at word breaks, 2 pixels in, the last line that fits
// cut with an ellipsis; the style draws background, selection and focus.
class WrappedCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    const QString text = background.text;
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const QRect area = option.rect.adjusted(cellInset, cellInset, -cellInset, -cellInset);
    if (text.isEmpty() || area.width() <= 0 || area.height() <= 0) return;
    painter->save();
    painter->setClipRect(option.rect);
    painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                : QPalette::Text));
    const QFontMetrics metrics(option.font);
    QTextLayout layout(text, option.font);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrap);
    layout.beginLayout();
    int y = 0;
    while (true) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(area.width());
      const bool lastThatFits = y + 2 * metrics.height() > area.height();
      QString lineText = text.mid(line.textStart(), line.textLength());
      if (lastThatFits && line.textStart() + line.textLength() < text.size()) {
        lineText = metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, area.width());
      }
      painter->drawText(QRect(area.left(), area.top() + y, area.width(), metrics.height()),
                        Qt::AlignLeft | Qt::AlignTop, lineText.trimmed());
      y += metrics.height();
      if (lastThatFits) break;
    }
    layout.endLayout();
    painter->restore();
  }
};

QString ErrorText(const std::exception& error) { return ExceptionMessage(error); }

QString ValueText(const Variant& value) { return value.toText(); }

}  // namespace

// ---- TQXStringGrid ----

TQXStringGrid::TQXStringGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) {
  verticalHeader()->setDefaultSectionSize(kDefaultRowHeight);
  verticalHeader()->setMinimumSectionSize(kDefaultRowHeight);
  verticalHeader()->hide();
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(true);
  setShowGrid(true);
  setItemDelegate(new WrappedCellDelegate(this));
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, ui::guard("Values grid", [this] {
            ColWidthsChanged();
          }));
}

QString TQXStringGrid::Cell(int column, int row) const {
  const QTableWidgetItem* cell = item(row, column);
  return cell ? cell->text() : QString();
}

void TQXStringGrid::SetCell(int column, int row, const QString& text) {
  if (QTableWidgetItem* cell = item(row, column)) {
    cell->setText(text);
  } else {
    setItem(row, column, new QTableWidgetItem(text));
  }
}

void TQXStringGrid::AdjustRowHeights() {
  const QFontMetrics metrics(font());
  for (int row = 0; row < rowCount(); ++row) {
    int height = kDefaultRowHeight;
    for (int column = 0; column < columnCount(); ++column) {
      const QString text = Cell(column, row);
      if (text.isEmpty()) continue;
      const int width = std::max(1, columnWidth(column) - 2 * cellInset);
      const QRect wrapped = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text);
      height = std::max(height, wrapped.height() + 2 * cellInset);
    }
    setRowHeight(row, height);
  }
}

void TQXStringGrid::ColWidthsChanged() {
  if (autoRowHeight_) AdjustRowHeights();
  viewport()->update();
}

// ---- TfrmArrayView ----

TfrmArrayView::TfrmArrayView(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmArrayView"));
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("lstValues"));
  list_->setHeaderLabels({QStringLiteral("Index"), QStringLiteral("Value")});
  list_->setRootIsDecorated(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSortingEnabled(true);
  list_->sortByColumn(-1, Qt::AscendingOrder);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list_);
  resize(220, 260);
}

void TfrmArrayView::LoadArray(TKRVArray& array) {
  setWindowTitle(array.Name());
  list_->clear();
  int count = 0;
  try {
    count = array.GetCount();
  } catch (const std::exception& error) {
    new QTreeWidgetItem(list_, {QString(), ErrorText(error)});
  }
  for (int i = 0; i < count; ++i) {
    QString value;
    try {
      value = ValueText(array.GetItem(i));
    } catch (const std::exception& error) {
      value = ErrorText(error);
    }
    new QTreeWidgetItem(list_, {QString::number(i + 1), value});
  }
}

// ---- TFrmVarList ----

void TFrmVarList::Register() {
  VariableWindow::SetFactory([](QWidget* owner) { return std::make_unique<TFrmVarList>(owner); });
}

TFrmVarList::TFrmVarList(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FrmVarList"));
  setWindowTitle(QStringLiteral("Current Variable Values"));
  resize(kWidth, kHeight);

  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("pgcPages"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pages_);

  // Variables: the selected object with its value and Override, the grid, the switch.
  auto* variables = new QWidget;
  auto* variablesLayout = new QVBoxLayout(variables);
  variablesLayout->setContentsMargins(2, 2, 2, 2);
  auto* top = new QHBoxLayout;
  lblName_ = new QLabel(variables);
  lblName_->setObjectName(QStringLiteral("lblName"));
  lblName_->setMinimumWidth(60);
  lblName_->setMaximumWidth(90);
  edtVariable_ = new QLineEdit(variables);
  edtVariable_->setObjectName(QStringLiteral("edtVariable"));
  edtVariable_->installEventFilter(this);
  btnOverride_ = new QToolButton(variables);
  btnOverride_->setObjectName(QStringLiteral("btnOverride"));
  btnOverride_->setText(QStringLiteral("Override"));
  btnOverride_->setAutoRaise(true);
  top->addWidget(lblName_);
  top->addWidget(edtVariable_, 1);
  top->addWidget(btnOverride_);
  variablesLayout->addLayout(top);

  grdVariables_ = new TQXStringGrid(1, 6, variables);
  grdVariables_->setObjectName(QStringLiteral("grdVariables"));
  grdVariables_->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Values"),
                                            QStringLiteral("Unformatted Values"), QStringLiteral("Common"),
                                            QStringLiteral("Constraints"), QStringLiteral("Group")});
  // Headings in the grid's plain font, from the left; a column starts at least as wide
  // as its heading, so that none is cut.
  QHeaderView* header = grdVariables_->horizontalHeader();
  header->setHighlightSections(false);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  const int headingMargin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
  const int widths[] = {75, 75, 130, 40, 150, 64};
  for (int column = 0; column < 6; ++column) {
    const QString heading = grdVariables_->horizontalHeaderItem(column)->text();
    grdVariables_->setColumnWidth(
        column, std::max(widths[column], header->fontMetrics().horizontalAdvance(heading) + headingMargin));
  }
  grdVariables_->setRowCount(0);
  variablesLayout->addWidget(grdVariables_, 1);

  chbExpand_ = new QCheckBox(expandName, variables);
  chbExpand_->setObjectName(QStringLiteral("chbExpand"));
  variablesLayout->addWidget(chbExpand_);
  pages_->addTab(variables, QStringLiteral("Variables"));

  const auto newRichView = [this](const char* name) {
    auto* view = new rt::RichView;
    view->setObjectName(QString::fromLatin1(name));
    view->setStyles(std::make_shared<rt::StyleSheet>(InspectionStyleSheet()));
    view->setWordWrap(false);
    view->setVScrollBarVisible(true);
    view->setMargins(5, 5, 5, 5);
    return view;
  };
  rvInputs_ = newRichView("rvInputs");
  pages_->addTab(rvInputs_, QStringLiteral("Current Inputs"));
  rvMeta_ = newRichView("rvMeta");
  pages_->addTab(rvMeta_, QStringLiteral("Meta Data"));

  lstArrays_ = new QTreeWidget;
  lstArrays_->setObjectName(QStringLiteral("lstArrays"));
  lstArrays_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Values")});
  lstArrays_->setRootIsDecorated(false);
  lstArrays_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstArrays_->setSortingEnabled(true);
  lstArrays_->sortByColumn(0, Qt::AscendingOrder);
  pages_->addTab(lstArrays_, QStringLiteral("Arrays"));

  connect(grdVariables_, &QTableWidget::currentCellChanged, this,
          ui::guard("Values grid", [this](int row, int, int, int) { SelectRow(row); }));
  connect(btnOverride_, &QToolButton::clicked, this, ui::guard("Override", [this] { Override(); }));
  connect(chbExpand_, &QCheckBox::toggled, this, ui::guard("Expand values", [this] { FillVariables(); }));
  connect(lstArrays_, &QTreeWidget::itemDoubleClicked, this,
          ui::guard("Arrays", [this](QTreeWidgetItem* item) { ShowArray(item); }));

  RestoreState();
  SelectRow(-1);
}

TFrmVarList::~TFrmVarList() { SaveState(); }

void TFrmVarList::SetProblem(TKRVProblem* problem) {
  problem_ = problem;
  if (isVisible()) Refresh();
}

void TFrmVarList::Refresh() {
  FillVariables();
  FillArrays();
  FillInputs();
}

void TFrmVarList::Show() {
  show();
  raise();
}

void TFrmVarList::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ui::guarded("Current Variable Values", [this] {
    if (!stateRestored_) {
      // Centred on the desktop until the user has placed it.
      if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    }
    stateRestored_ = true;
    Refresh();
  });
}

void TFrmVarList::closeEvent(QCloseEvent* event) {
  ui::guarded("Current Variable Values", [this] { SaveState(); });
  QWidget::closeEvent(event);
}

void TFrmVarList::FillRow(int row, const QString& name, TKRVNamedObject& object) {
  TQXStringGrid& grid = *grdVariables_;
  grid.SetCell(0, row, name);
  grid.SetCell(3, row, object.Common() ? QStringLiteral("yes") : QString());
  const auto points = [&object] {
    return QStringLiteral("Points: %1 Earned: %2").arg(object.GetPoints()).arg(rtl::FormatG(object.Score()));
  };
  try {
    if (auto* variable = dynamic_cast<TKRVVariable*>(&object)) {
      grid.SetCell(1, row, ValueText(variable->GetValue()));
      grid.SetCell(2, row, ValueText(variable->GetUnformattedValue()));
      grid.SetCell(4, row, variable->GetConstraintsText());
      grid.SetCell(5, row, variable->Group());
    } else if (auto* field = dynamic_cast<TKRVInputField*>(&object)) {
      grid.SetCell(1, row, field->GetSolutionsText(chbExpand_->isChecked()));
      grid.SetCell(4, row, points());
      if (field->SolutionCount() > 0) grid.SetCell(2, row, ValueText(field->GetSolution(0).EvaluateUnformatted()));
    } else {
      grid.SetCell(4, row, points());
    }
  } catch (const std::exception& error) {
    grid.SetCell(1, row, ErrorText(error));
  }
}

void TFrmVarList::FillVariables() {
  TQXStringGrid& grid = *grdVariables_;
  const QSignalBlocker blocker(&grid);
  grid.clearContents();
  if (!problem_) {
    grid.setRowCount(0);
    SelectRow(-1);
    return;
  }
  TKRVProblem::NamedObjectList objects;
  problem_->ListVariables(objects);
  problem_->ListObjects(objects, ObjectKind::InputField);
  problem_->ListObjects(objects, ObjectKind::AccountingTable);
  grid.setRowCount(static_cast<int>(objects.size()));
  for (int row = 0; row < grid.rowCount(); ++row) {
    for (int column = 0; column < grid.columnCount(); ++column) grid.SetCell(column, row, {});
    FillRow(row, objects[row].first, *objects[row].second);
  }
  grid.AdjustRowHeights();
  if (grid.rowCount() > 0 && grid.currentRow() < 0) grid.setCurrentCell(0, 0);
  SelectRow(grid.currentRow());
}

void TFrmVarList::SelectRow(int row) {
  const bool data = row >= 0 && row < grdVariables_->rowCount();
  edtVariable_->setText(data ? grdVariables_->Cell(1, row) : QString());
  TKRVNamedObject* object = data && problem_ ? problem_->FindObject(grdVariables_->Cell(0, row)) : nullptr;
  const QString name = object ? object->Name() : QString();
  lblName_->setText(lblName_->fontMetrics().elidedText(name, Qt::ElideRight, lblName_->maximumWidth()));
  const bool variable = dynamic_cast<TKRVVariable*>(object) != nullptr;
  btnOverride_->setEnabled(variable);
  edtVariable_->setReadOnly(!variable);
}

void TFrmVarList::Override() {
  const int row = grdVariables_->currentRow();
  if (!problem_ || row < 0 || row >= grdVariables_->rowCount()) return;
  auto* variable = dynamic_cast<TKRVVariable*>(problem_->FindObject(grdVariables_->Cell(0, row)));
  if (!variable) return;
  // A number variable takes only a number: anything else is refused before the
  // value (and its lock) changes.
  variable->OverrideValue(edtVariable_->text());
  if (OnChange) OnChange();
  FillVariables();
}

void TFrmVarList::MoveRow(int step) {
  const int row = grdVariables_->currentRow() + step;
  if (row < 0 || row >= grdVariables_->rowCount()) return;
  grdVariables_->setCurrentCell(row, std::max(0, grdVariables_->currentColumn()));
}

bool TFrmVarList::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edtVariable_) {
    return ui::guardedOr("Value field", false, [&] {
      if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && btnOverride_->isEnabled()) {
          Override();
          return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down) return true;
      }
      if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
          MoveRow(key == Qt::Key_Up ? -1 : 1);
          edtVariable_->setFocus();
          return true;
        }
      }
      return false;
    });
  }
  return QWidget::eventFilter(watched, event);
}

void TFrmVarList::FillArrays() {
  lstArrays_->clear();
  if (!problem_) return;
  TKRVProblem::NamedObjectList arrays;
  problem_->ListObjects(arrays, ObjectKind::Array);
  for (const auto& [name, object] : arrays) {
    QString values;
    try {
      values = object->GetPropertyText({});
    } catch (const std::exception& error) {
      values = ErrorText(error);
    }
    new QTreeWidgetItem(lstArrays_, {name, values});
  }
}

void TFrmVarList::ShowArray(QTreeWidgetItem* item) {
  if (!item || !problem_) return;
  auto* array = dynamic_cast<TKRVArray*>(problem_->FindObject(item->text(0)));
  if (!array) return;
  arrayView_ = new TfrmArrayView(this);
  arrayView_->LoadArray(*array);
  arrayView_->show();
}

void TFrmVarList::LoadRichText(rt::RichView& view, const QString& xml) {
  view.clear();
  if (!xml.isEmpty()) {
    rt::readRvxml(view.document(), QStringLiteral("<rvxml><document>") + xml + QStringLiteral("</document></rvxml>"),
                  *view.styles());
  }
  view.format();
}

void TFrmVarList::FillInputs() {
  LoadRichText(*rvInputs_, problem_ ? CurrentInputsXml(*problem_) : QString());
  LoadRichText(*rvMeta_, problem_ ? MetaDataXml(*problem_) : QString());
}

void TFrmVarList::SaveState() {
  Settings settings(kViewerSettingsKey);
  settings.writeString(settingsSection, QStringLiteral("geometry"), QString::fromLatin1(saveGeometry().toBase64()));
  settings.writeBool(settingsSection, expandName, chbExpand_->isChecked());
  for (int column = 0; column < 4; ++column)
    settings.writeInteger(settingsSection, QString::fromLatin1(widthNames[column]), grdVariables_->columnWidth(column));
}

void TFrmVarList::RestoreState() {
  const Settings settings(kViewerSettingsKey);
  const QString geometry = settings.readString(settingsSection, QStringLiteral("geometry"));
  if (!geometry.isEmpty() && restoreGeometry(QByteArray::fromBase64(geometry.toLatin1()))) stateRestored_ = true;
  chbExpand_->setChecked(settings.readBool(settingsSection, expandName, false));
  for (int column = 0; column < 4; ++column) {
    const int width = settings.readInteger(settingsSection, QString::fromLatin1(widthNames[column]), -1);
    if (width > 0) grdVariables_->setColumnWidth(column, width);
  }
}

}  // namespace krv
