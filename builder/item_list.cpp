/*
 * Shows the items of a dialog's working copy without holding them: the model keeps just a line
 * count, and each text is fetched through ItemList::Line when the view asks for it. Refresh
 * compares that count with what Count gives and then either resets the model or only redraws.
 * Selection changes made by the list's own code run with silent_ set, so the selection signal
 * calls OnShow for other changes alone. Add, Remove and Reload call it themselves once the
 * selection is settled.
 */
#include "builder/item_list.h"

#include <QAbstractListModel>
#include <QItemSelectionModel>

#include "platform/ui/event_guard.h"

namespace krv {

// The list's lines: as many as the count at the last refresh, texts asked for when drawn.
class ItemListModel : public QAbstractListModel {
 public:
  explicit ItemListModel(ItemList& list) : QAbstractListModel(&list), list_(list) {}

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count_; }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return list_.Line(index.row());
  }

  int Lines() const { return count_; }

  void SetLines(int count) {
    beginResetModel();
    count_ = count;
    endResetModel();
  }

  void Repaint() {
    if (count_ > 0) emit dataChanged(index(0), index(count_ - 1), {Qt::DisplayRole});
  }

 private:
  ItemList& list_;
  int count_ = 0;
};

ItemList::ItemList(QWidget* parent) : QListView(parent), model_(new ItemListModel(*this)) {
  setModel(model_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformItemSizes(true);
  // The line is selected after it became current: the selection tells the change.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          ui::guard("Item list", [this](const QItemSelection&, const QItemSelection&) {
            if (!silent_) Show();
          }));
}

ItemList::~ItemList() = default;

int ItemList::LineCount() const { return model_->Lines(); }

QString ItemList::Line(int row) const {
  if (row < 0 || !Count || !LineText || row >= Count()) return QStringLiteral("????");
  return LineText(row);
}

int ItemList::Selected() const {
  const QModelIndex current = currentIndex();
  // A line can be current without being selected, so both are tested.
  return current.isValid() && selectionModel()->isSelected(current) ? current.row() : -1;
}

void ItemList::Select(int row) {
  silent_ = true;
  if (row >= 0 && row < model_->Lines()) {
    setCurrentIndex(model_->index(row));
  } else {
    selectionModel()->clearSelection();
    setCurrentIndex({});
  }
  silent_ = false;
}

void ItemList::Refresh() {
  const int count = Count ? Count() : 0;
  if (count != model_->Lines()) {
    const int old = Selected();
    silent_ = true;
    model_->SetLines(count);
    silent_ = false;
    Select(old);
  } else {
    model_->Repaint();
  }
  if (Selected() < 0 && model_->Lines() > 0) Select(0);
}

void ItemList::Add(const std::function<void()>& append) {
  append();
  Refresh();
  Select(model_->Lines() - 1);
  Show();
  Rebuild();
}

void ItemList::Remove(const std::function<void(int index)>& remove) {
  const int selected = Selected();
  if (selected < 0) return;
  remove(selected);
  Refresh();
  Show();
  Rebuild();
}

void ItemList::Reload() {
  silent_ = true;
  model_->SetLines(0);
  silent_ = false;
  Refresh();
  Show();
}

void ItemList::Show() {
  if (OnShow) OnShow();
}

void ItemList::Rebuild() {
  if (OnRebuild) OnRebuild();
}

}  // namespace krv
