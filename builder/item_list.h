#pragma once

#include <QListView>
#include <QString>
#include <functional>

namespace krv {

class ItemListModel;

// The list of items of a graph or chart dialog (plots, regions, intervals, pieces,
// bars): a list view whose line count is the number of items in the dialog's working
// copy and whose line texts are made when a line is drawn. A line past the items (the
// copy changed, the list not yet refreshed) reads "????".
//
// Selecting a line by hand runs OnShow, which fills the controls below the list and
// writes nothing back. Add and Remove change the working copy through the dialog's own
// callbacks, then refresh the list, show the selection and rebuild the preview.
class ItemList : public QListView {
 public:
  explicit ItemList(QWidget* parent = nullptr);
  ~ItemList() override;

  // The number of items in the working copy.
  std::function<int()> Count;
  // The text of item `index` (0 <= index < Count()).
  std::function<QString(int index)> LineText;
  // Shows the selected item (Selected() may be -1) in the controls.
  std::function<void()> OnShow;
  // Rebuilds the dialog's preview.
  std::function<void()> OnRebuild;

  // The lines the list holds now (the count at the last refresh).
  int LineCount() const;
  // The text of line `row` as drawn: the item's text, or "????" past the items.
  QString Line(int row) const;

  // The selected line, or -1.
  int Selected() const;
  // Selects a line (-1 or a line past the end: none) without showing it.
  void Select(int row);

  // After adds, removes and edits: a changed count takes the new count and selects the
  // old line again; otherwise the lines are only drawn again. Then, with nothing
  // selected and lines present, the first is selected. Shows nothing.
  void Refresh();
  // Appends an item through `append`, refreshes, selects and shows the new last line
  // and rebuilds the preview.
  void Add(const std::function<void()>& append);
  // Frees the selected item through `remove` (no question), refreshes, shows the new
  // selection and rebuilds. Nothing when no line is selected.
  void Remove(const std::function<void(int index)>& remove);
  // Refills the list from the working copy (the dialog loaded) and shows the selection.
  void Reload();

 private:
  void Show();
  void Rebuild();

  ItemListModel* model_;
  bool silent_ = false;
};

}  // namespace krv
