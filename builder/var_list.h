#pragma once

#include <QPointer>
#include <QTableWidget>
#include <QWidget>

#include "player/problem_panel_base.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace krv {

class TKRVArray;
class TKRVNamedObject;
class TKRVProblem;

namespace rt {
class RichView;
}

// A string grid whose rows grow to fit their word-wrapped text: cells are drawn
// wrapped at word breaks and cut with an ellipsis, 2 pixels in from the corner.
class TQXStringGrid : public QTableWidget {
 public:
  static constexpr int kDefaultRowHeight = 18;

  TQXStringGrid(int rows, int columns, QWidget* parent = nullptr);

  bool AutoRowHeight() const { return autoRowHeight_; }
  void SetAutoRowHeight(bool on) { autoRowHeight_ = on; }
  // Each row: the larger of the default height and, per column with text, the text
  // wrapped at the column width - 4, plus 4.
  void AdjustRowHeights();
  QString Cell(int column, int row) const;
  void SetCell(int column, int row, const QString& text);

 private:
  void ColWidthsChanged();

  bool autoRowHeight_ = true;
};

// The elements of one array, "1" to n; stays on top.
class TfrmArrayView : public QWidget {
 public:
  explicit TfrmArrayView(QWidget* owner);
  void LoadArray(TKRVArray& array);
  QTreeWidget* List() const { return list_; }

 private:
  QTreeWidget* list_ = nullptr;
};

// "Current Variable Values": every variable, answer field and accounting table of the
// exercise being played with its values, the active answers described in words, the
// meta data and the arrays; Override sets a variable's value.
class TFrmVarList : public QWidget, public VariableWindow {
 public:
  static constexpr int kWidth = 342;
  static constexpr int kHeight = 391;

  explicit TFrmVarList(QWidget* owner = nullptr);
  ~TFrmVarList() override;

  // VariableWindow
  void SetProblem(TKRVProblem* problem) override;
  void Refresh() override;
  void Show() override;
  bool IsVisible() const override { return isVisible(); }

  void FillVariables();
  void FillArrays();
  void FillInputs();
  void SelectRow(int row);
  // Sets the current row's variable from the value field and fires OnChange.
  void Override();
  // Opens the window of the array named on the Arrays page's row.
  void ShowArray(QTreeWidgetItem* item);

  TKRVProblem* Problem() const { return problem_; }
  QTabWidget* Pages() const { return pages_; }
  TQXStringGrid* Grid() const { return grdVariables_; }
  QLineEdit* ValueField() const { return edtVariable_; }
  QToolButton* OverrideButton() const { return btnOverride_; }
  QLabel* NameLabel() const { return lblName_; }
  QCheckBox* ExpandBox() const { return chbExpand_; }
  rt::RichView* InputsView() const { return rvInputs_; }
  rt::RichView* MetaView() const { return rvMeta_; }
  QTreeWidget* ArrayList() const { return lstArrays_; }
  // The array window opened last; none before.
  TfrmArrayView* ArrayView() const { return arrayView_; }

  // The registration that makes the panel's variable window this one.
  static void Register();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillRow(int row, const QString& name, TKRVNamedObject& object);
  void LoadRichText(rt::RichView& view, const QString& xml);
  void MoveRow(int step);
  void SaveState();
  void RestoreState();

  TKRVProblem* problem_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QLabel* lblName_ = nullptr;
  QLineEdit* edtVariable_ = nullptr;
  QToolButton* btnOverride_ = nullptr;
  TQXStringGrid* grdVariables_ = nullptr;
  QCheckBox* chbExpand_ = nullptr;
  rt::RichView* rvInputs_ = nullptr;
  rt::RichView* rvMeta_ = nullptr;
  QTreeWidget* lstArrays_ = nullptr;
  QPointer<TfrmArrayView> arrayView_;
  bool stateRestored_ = false;
};

}  // namespace krv
