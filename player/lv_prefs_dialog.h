#pragma once

#include <QColor>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace krv {

class TKRVProblem;
namespace rt {
struct StyleSheet;
}

// "Lesson Viewer Preferences": the document's inactive-border option and colour, and
// the font and size of the first text style of the panel's own style sheet.
class TdlgLVPrefs : public QDialog {
 public:
  explicit TdlgLVPrefs(QWidget* parent = nullptr);

  // Fills the controls; without a document the box and the colour are disabled.
  void LoadFrom(TKRVProblem* problem, const rt::StyleSheet& style);
  // Writes the controls back (the document's part only when there is one).
  void SaveTo(TKRVProblem* problem, rt::StyleSheet& style) const;
  // Times New Roman, 11, the box checked and RGB(192,192,192).
  void RestoreDefaults();

  QColor BorderColor() const { return color_; }
  void SetBorderColor(const QColor& color);
  void SetFontName(const QString& face);

  QCheckBox* cbxInactiveBorders = nullptr;
  QPushButton* btnColor = nullptr;
  QComboBox* cbxFont = nullptr;
  QComboBox* cbxSize = nullptr;
  QLabel* lblSample = nullptr;
  QPushButton* btnDefaults = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 private:
  void ChooseColor();
  void FillSizes();

  QColor color_;
};

}  // namespace krv
