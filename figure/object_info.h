#pragma once

#include <QWidget>
#include <vector>

#include "figure/element.h"
#include "figure/element_properties.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace krv::fig {

class TFigureWorkSpace;

// "Object Info": the figure's elements in a combo box, and a grid of the selected
// elements' sizes, styles and fonts, typed as text and applied on Enter. It takes the
// focus, as values are typed into it.
class TfrmInspect : public QWidget {
 public:
  explicit TfrmInspect(QWidget* owner = nullptr);

  // The figure whose elements the combo lists; none clears what is inspected.
  void SetWorkspace(TFigureWorkSpace* workspace);
  TFigureWorkSpace* Workspace() const { return workspace_; }
  // The elements inspected from now on; one of them is shown in the combo.
  void ShowSelection(const TElementList& elements);
  // Reads the values again (after an edit elsewhere).
  void RefreshValues();

  const TElementList& Instances() const { return instances_; }
  // The names of the rows shown, in order ("Length", "Font.Name"...).
  QStringList PropertyNames() const;
  // The value text of a row; empty when there is no such row.
  QString Value(const QString& name) const;
  // Types a value into a row as the grid's editor would and applies it.
  void SetValue(const QString& name, const QString& text);
  // Chooses an element of the combo by its name.
  void ChooseElement(const QString& name);

  QComboBox* cbxComponents = nullptr;
  QTableWidget* Inspector = nullptr;
  QPushButton* btnUpdate = nullptr;

 private:
  void FillCombo();
  void FillGrid();
  void ApplyItem(QTableWidgetItem* item);
  void UpdateValueTexts();
  void EditColor(int row);
  void ComboChosen(int index);
  void RedrawWorkspace();

  TFigureWorkSpace* workspace_ = nullptr;
  TElementList instances_;
  TElementList listed_;  // the combo's elements, by index
  std::vector<ElementProperty> properties_;
  bool ready_ = true;
  bool applying_ = false;  // a typed value is being applied
};

}  // namespace krv::fig
