#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;

namespace krv {

namespace ui {
class BevelPanel;
class FaceButton;
}  // namespace ui

class TKRVProblem;
class TfrmToolPalette;

// "Edit Tool Palette": the author presses the catalogue buttons the exercise's tool
// palette offers (one row a group), sees the palette at once in the preview and
// chooses whether it is shown. OK (result 1) writes the choice into the exercise.
class TdlgToolButtons : public QDialog {
 public:
  explicit TdlgToolButtons(QWidget* parent = nullptr);

  // Runs the dialog through the presenter; 1 when confirmed with OK.
  int Execute();

  // The exercise edited (not owned): its names are pressed and its shown flag ticked.
  void SetProblem(TKRVProblem* problem);
  TKRVProblem* Problem() const { return problem_; }
  // Presses exactly the catalogue buttons named (letter case ignored).
  void SetPressed(const QStringList& names);
  // The pressed names in catalogue order.
  QStringList GetPressed() const;
  void UpdatePreview();

  // The "Show Tool Palette" strip and the instructions; the dialog grows or shrinks.
  void SetShowToolsVisible(bool visible);
  void SetInstructionsVisible(bool visible);

  TfrmToolPalette* Preview() const { return preview_; }
  ui::FaceButton* CatalogueButton(const QString& name) const;

  ui::BevelPanel* pnlMain = nullptr;
  QWidget* pnlPreview = nullptr;
  QWidget* pnlShowTools = nullptr;
  QCheckBox* chbShowToolPalette = nullptr;
  QWidget* pnlInstructions = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 private:
  void BuildCatalogue();
  void ArrangePanels();
  void btnOK1Click();
  QList<ui::FaceButton*> CatalogueButtons() const;

  TKRVProblem* problem_ = nullptr;
  TfrmToolPalette* preview_ = nullptr;
};

}  // namespace krv
