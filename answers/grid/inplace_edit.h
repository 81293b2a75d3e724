#pragma once

#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

#include "answers/grid/qx_grid.h"

namespace krv {

class TQXInplaceEditList;

// The in-place editor of a grid: a line edit placed over the current cell. Keys that
// move between cells go to the grid.
class TQXInplaceEdit : public QLineEdit {
 public:
  explicit TQXInplaceEdit(TQXCustomGrid& grid);

  TQXCustomGrid* Grid() const { return grid_; }
  // Reads the text of the grid's current cell.
  virtual void UpdateContents();
  // Places the editor over the rectangle and shows it (focused when the grid is);
  // an empty rectangle hides it.
  void Move(const QRect& rect);
  // Hides the editor; with force also when it is not visible.
  virtual void Hide(bool force);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // Sends the key to the grid's KeyDown; true when the grid used it.
  bool SendToGrid(QKeyEvent* event);

 private:
  bool ForwardsMovement() const;
  QPointer<TQXCustomGrid> grid_;
};

// The drop-down list of a pick-list editor: a popup that takes the mouse while it is
// open, searches items as the user types (at most 32 characters, forgotten after a
// pause of 2 s, Backspace or Esc) and passes Tab to the grid.
class TPopupListbox : public QListWidget {
 public:
  explicit TPopupListbox(TQXInplaceEditList& editor);

  const QString& SearchText() const { return searchText_; }
  static constexpr int kMaxSearch = 32;
  static constexpr int kSearchPauseMs = 2000;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Search(const QString& typed);

  TQXInplaceEditList& editor_;
  QString searchText_;
  QElapsedTimer lastKey_;
};

// An in-place editor with an ellipsis button or a drop-down pick list, the style
// chosen per cell by the grid's GetEditStyle.
class TQXInplaceEditList : public TQXInplaceEdit {
 public:
  explicit TQXInplaceEditList(TQXCustomGrid& grid);
  ~TQXInplaceEditList() override;

  TEditStyle EditStyle() const { return editStyle_; }
  void SetEditStyle(TEditStyle style);
  int DropDownRows() const { return dropDownRows_; }
  void SetDropDownRows(int rows) { dropDownRows_ = rows; }
  TPopupListbox* PickList() const { return pickList_; }
  bool PickListLoaded() const { return pickListLoaded_; }
  bool ListVisible() const { return listVisible_; }
  int ButtonWidth() const;
  std::function<void()> OnEditButtonClick;

  void UpdateContents() override;
  void Hide(bool force) override;
  virtual void DropDown();
  // Closes the list; with accept a chosen item that differs from the text becomes the
  // text and goes to the grid.
  virtual void CloseUp(bool accept);
  // The list's answer to Tab: accepts, closes and moves the grid.
  void PassTabToGrid(Qt::KeyboardModifiers shift);

 protected:
  // Alt+Up/Down toggle the list; Enter and Esc close it. True when the key was used.
  virtual bool DoDropDownKeys(QKeyEvent* event);
  bool ButtonHit(const QPoint& pos) const;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  friend class TPopupListbox;
  void LoadPickList();

  TEditStyle editStyle_ = TEditStyle::Simple;
  int dropDownRows_ = 7;
  TPopupListbox* pickList_ = nullptr;  // a top-level child, made on first use
  bool pickListLoaded_ = false;
  bool listVisible_ = false;
};

}  // namespace krv
