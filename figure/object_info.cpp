/*
 * Lists the inspected elements' properties in a table and writes typed text back to the elements.
 * A changed cell leads to ApplyItem, which sets the property, refreshes the workspace and re-reads
 * the texts. Value cells carry an index into properties_, and combo entries match listed_ by
 * position, so each pair must be refilled together. While ready_ is false, cell changes are taken
 * as the window's own; while applying_ is true, RefreshValues does nothing.
 */
#include "figure/object_info.h"

#include <QColorDialog>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "figure/figure.h"
#include "figure/figure_workspace.h"
#include "figure/image32.h"
#include "platform/rtl/color.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"

namespace krv::fig {

namespace {

constexpr int kPropertyRole = Qt::UserRole + 1;  // index into the shown properties; -1 for a group row

// Sets a flag for a scope: the window's own changes of the grid are no edits.
class NotReady {
 public:
  // The old value is kept and put back, so scopes can nest: FillGrid inside RefreshValues leaves
  // ready_ false until the outer scope ends.
  explicit NotReady(bool& ready, bool value = false) : ready_(ready), was_(ready) { ready_ = value; }
  ~NotReady() { ready_ = was_; }

 private:
  bool& ready_;
  bool was_;
};

}  // namespace

TfrmInspect::TfrmInspect(QWidget* owner) : QWidget(owner ? owner->window() : nullptr, Qt::Tool) {
  setObjectName(QStringLiteral("TfrmInspect"));
  setWindowTitle(QStringLiteral("Object Info"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  cbxComponents = new QComboBox(this);
  cbxComponents->setObjectName(QStringLiteral("cbxComponents"));
  layout->addWidget(cbxComponents);
  Inspector = new QTableWidget(0, 2, this);
  Inspector->setObjectName(QStringLiteral("Inspector"));
  Inspector->horizontalHeader()->hide();
  Inspector->verticalHeader()->hide();
  Inspector->horizontalHeader()->resizeSection(0, 70);
  Inspector->horizontalHeader()->setStretchLastSection(true);
  Inspector->verticalHeader()->setDefaultSectionSize(18);
  Inspector->setSelectionMode(QAbstractItemView::SingleSelection);
  Inspector->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  layout->addWidget(Inspector, 1);
  auto* note = new QLabel(QStringLiteral("Note: Make sure to hit 'Enter' after\nediting a value to update the figure."),
                          this);
  QFont small = note->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  note->setFont(small);
  layout->addWidget(note);
  btnUpdate = new QPushButton(QStringLiteral("Update"), this);
  btnUpdate->hide();
  connect(btnUpdate, &QPushButton::clicked, this, ui::guard("Object Info", [this] { RedrawWorkspace(); }));
  // itemChanged also fires when code sets an item or its text, which is why ApplyItem checks
  // ready_.
  connect(Inspector, &QTableWidget::itemChanged, this,
          ui::guard("Object Info", [this](QTableWidgetItem* item) { ApplyItem(item); }));
  connect(Inspector, &QTableWidget::cellDoubleClicked, this, ui::guard("Object Info", [this](int row, int column) {
            if (column == 1) EditColor(row);
          }));
  // activated reports the user's choices and not setCurrentIndex, so refilling the combo selects
  // nothing in the workspace.
  connect(cbxComponents, &QComboBox::activated, this,
          ui::guard("Object Info", [this](int index) { ComboChosen(index); }));
  resize(197, 325);
}

void TfrmInspect::SetWorkspace(TFigureWorkSpace* workspace) {
  workspace_ = workspace;
  // Dropped before the refills below, as the pointers belong to the previous workspace's figure.
  instances_.clear();
  FillCombo();
  FillGrid();
}

void TfrmInspect::ShowSelection(const TElementList& elements) {
  NotReady busy(ready_);
  instances_ = elements;
  FillCombo();
  if (instances_.size() == 1) {
    const auto at = std::find(listed_.begin(), listed_.end(), instances_.front());
    if (at != listed_.end()) cbxComponents->setCurrentIndex(static_cast<int>(at - listed_.begin()));
  }
  FillGrid();
}

void TfrmInspect::RefreshValues() {
  // ApplyItem is still working with a cell. Rebuilding the grid from its workspace refresh would
  // delete that item, so the call is ignored; ApplyItem updates the texts itself afterwards.
  if (applying_) return;
  NotReady busy(ready_);
  FillCombo();
  FillGrid();
}

void TfrmInspect::FillCombo() {
  const QSignalBlocker block(cbxComponents);
  listed_.clear();
  cbxComponents->clear();
  if (!workspace_) return;
  ListFigureElements(workspace_->Figure().Root(), listed_);
  for (TAbstractElement* element : listed_) cbxComponents->addItem(element->Name());
  // Adding to an empty combo selects the first entry. This clears it, so the combo stays blank
  // unless exactly one element is inspected.
  cbxComponents->setCurrentIndex(-1);
  if (instances_.size() == 1) {
    const auto at = std::find(listed_.begin(), listed_.end(), instances_.front());
    if (at != listed_.end()) cbxComponents->setCurrentIndex(static_cast<int>(at - listed_.begin()));
  }
}

// Rebuilds the rows from nothing, which deletes the old items; no item pointer may be kept across
// this call. Values come from the first inspected element, though typed text goes to all of them.
void TfrmInspect::FillGrid() {
  const NotReady busy(ready_);
  Inspector->setRowCount(0);
  properties_ = InspectedProperties(instances_);
  if (instances_.empty()) return;
  TAbstractElement& first = *instances_.front();
  bool fontRow = false;
  for (size_t i = 0; i < properties_.size(); ++i) {
    const ElementProperty& property = properties_[i];
    QString shown = property.Name;
    if (property.Name.contains(u'.')) {
      const QString group = property.Name.section(u'.', 0, 0);
      // A dotted name such as "Font.Name" is shown as an indented "Name" below a "Font" row. The
      // flag allows one such group row, so dotted names need to share their prefix and stand
      // together.
      if (!fontRow) {
        fontRow = true;
        const int row = Inspector->rowCount();
        Inspector->insertRow(row);
        auto* name = new QTableWidgetItem(group);
        name->setFlags(Qt::ItemIsEnabled);
        // The index -1 makes editing, lookup and re-reading pass over the group row.
        name->setData(kPropertyRole, -1);
        auto* value = new QTableWidgetItem(QStringLiteral("(TFont)"));
        value->setFlags(Qt::ItemIsEnabled);
        value->setData(kPropertyRole, -1);
        Inspector->setItem(row, 0, name);
        Inspector->setItem(row, 1, value);
      }
      shown = QStringLiteral("  ") + property.Name.section(u'.', 1);
    }
    const int row = Inspector->rowCount();
    Inspector->insertRow(row);
    auto* name = new QTableWidgetItem(shown);
    name->setFlags(Qt::ItemIsEnabled);
    name->setData(kPropertyRole, static_cast<int>(i));
    QString text;
    // A value that cannot be read marks its own row and leaves the rest of the grid usable.
    try {
      text = property.Get(first);
    } catch (const std::exception&) {
      text = QStringLiteral("!ERROR");
    }
    auto* value = new QTableWidgetItem(text);
    value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    value->setData(kPropertyRole, static_cast<int>(i));
    if (property.Type == ElementProperty::Choice) value->setToolTip(property.Choices.join(u' '));
    Inspector->setItem(row, 0, name);
    Inspector->setItem(row, 1, value);
  }
}

// Applies the text of a value cell to the inspected elements in order. If one refuses it, the loop
// stops with the earlier ones already changed, so the refresh below runs after a failure as well.
void TfrmInspect::ApplyItem(QTableWidgetItem* item) {
  if (!ready_ || !item || item->column() != 1) return;
  const int index = item->data(kPropertyRole).toInt();
  if (index < 0 || index >= static_cast<int>(properties_.size())) return;
  const ElementProperty property = properties_[static_cast<size_t>(index)];
  const QString text = item->text();
  try {
    for (TAbstractElement* element : instances_) property.Set(*element, text);
  } catch (const std::exception& error) {
    ui::showError(QString::fromUtf8(error.what()));
  }
  {
    // The item that changed stays: the grid is re-read in place, not rebuilt.
    const NotReady busy(applying_, true);
    if (workspace_) workspace_->RefreshAfterEdit();
  }
  // Shows what the first element now holds, which replaces refused text and brings related rows up
  // to date.
  UpdateValueTexts();
  FillCombo();
}

void TfrmInspect::UpdateValueTexts() {
  // Without this, each setText below would come back through itemChanged as a new edit.
  const NotReady busy(ready_);
  if (instances_.empty()) return;
  for (int row = 0; row < Inspector->rowCount(); ++row) {
    QTableWidgetItem* item = Inspector->item(row, 1);
    const int index = item->data(kPropertyRole).toInt();
    if (index < 0) continue;
    try {
      item->setText(properties_[static_cast<size_t>(index)].Get(*instances_.front()));
    } catch (const std::exception&) {
      item->setText(QStringLiteral("!ERROR"));
    }
  }
}

// Offers the workspace's colour dialog for a colour row and leaves other rows alone. Text that is
// not a colour starts the dialog at black, and cancelling keeps the value.
void TfrmInspect::EditColor(int row) {
  QTableWidgetItem* item = Inspector->item(row, 1);
  if (!item || !workspace_) return;
  const int index = item->data(kPropertyRole).toInt();
  if (index < 0 || index >= static_cast<int>(properties_.size())) return;
  if (properties_[static_cast<size_t>(index)].Type != ElementProperty::Color) return;
  QColorDialog& dialog = workspace_->ColorDialog();
  dialog.setCurrentColor(rtl::toQColor(rtl::ColorToRGB(rtl::TryStringToColor(item->text()).value_or(rtl::clBlack))));
  workspace_->Redraw();
  if (ui::presenter().exec(dialog) != QDialog::Accepted) return;
  workspace_->SaveCustomColors();
  const QColor chosen = dialog.currentColor();
  // The new text fires itemChanged, and ApplyItem then sets the colour on the inspected elements.
  item->setText(rtl::ColorToString(rtl::RGB(chosen.red(), chosen.green(), chosen.blue())));  // applies it
}

void TfrmInspect::ComboChosen(int index) {
  if (!workspace_ || index < 0 || index >= static_cast<int>(listed_.size())) return;
  // Fetched before ShowSelection, which refills listed_.
  TAbstractElement* element = listed_[static_cast<size_t>(index)];
  // The workspace selects it without telling this window, which shows it itself.
  workspace_->SelectOnly(element);
  ShowSelection({element});
  // Key presses then go to the figure and not to the combo.
  workspace_->FImage().setFocus();
}

void TfrmInspect::RedrawWorkspace() {
  if (ready_ && workspace_) workspace_->Redraw();
}

QStringList TfrmInspect::PropertyNames() const {
  QStringList names;
  for (const ElementProperty& property : properties_) names << property.Name;
  return names;
}

// Compares the full property name without regard to case, not the label shown: "font.name" finds
// the row labelled "Name" under "Font".
QString TfrmInspect::Value(const QString& name) const {
  for (int row = 0; row < Inspector->rowCount(); ++row) {
    const int index = Inspector->item(row, 1)->data(kPropertyRole).toInt();
    if (index >= 0 && properties_[static_cast<size_t>(index)].Name.compare(name, Qt::CaseInsensitive) == 0)
      return Inspector->item(row, 1)->text();
  }
  return {};
}

void TfrmInspect::SetValue(const QString& name, const QString& text) {
  for (int row = 0; row < Inspector->rowCount(); ++row) {
    QTableWidgetItem* item = Inspector->item(row, 1);
    const int index = item->data(kPropertyRole).toInt();
    if (index >= 0 && properties_[static_cast<size_t>(index)].Name.compare(name, Qt::CaseInsensitive) == 0) {
      item->setText(text);
      // Stops at the first match, since applying the text may have changed the rows being walked.
      return;
    }
  }
}

// Calls ComboChosen itself because setCurrentIndex does not emit activated. An unknown name gives
// -1, which blanks the combo and leaves the selection as it was.
void TfrmInspect::ChooseElement(const QString& name) {
  const int index = cbxComponents->findText(name);
  cbxComponents->setCurrentIndex(index);
  ComboChosen(index);
}

}  // namespace krv::fig
