#pragma once

#include <QColor>
#include <QList>

#include "player/problem_panel_base.h"
#include "platform/rtl/color.h"

class QAction;
class QLabel;
class QMenu;

namespace krv {

namespace ui {
class FaceButton;
}
namespace rt {
struct StyleSheet;
}
class TKRVProgressMeter;

// The form a student sees: the palette column (a narrow edge for sample problems),
// the white exercise frame with its status line, and the bar of picture buttons
// with the progress meter. The engine underneath loads the exercise and runs the
// answer road; this form decides what the bar offers in each state, the colours of
// each mode, the Enter key and the popup menu. Make it with
// TKRVProblemPanelBase::Create<TKRVProblemPanel>(parent).
class TKRVProblemPanel : public TKRVProblemPanelBase {
 public:
  static constexpr int MeterWidth = 155;

  explicit TKRVProblemPanel(QWidget* parent = nullptr);
  ~TKRVProblemPanel() override;

  void SetShowMenu(bool on) override;
  void LearningAid(const QString& keyword) override;

  // The form's colour for the mode now shown.
  QColor FormColor() const { return formColor_; }
  // Once set, no progress meter shows again in this panel.
  bool ProgressHidden() const { return progressHidden_; }
  // The version text of the about box (the host's).
  void SetAboutVersion(const QString& text) { aboutVersion_ = text; }
  // The bar buttons placed now, left to right (Print Question and Show Sample
  // Answer, which stand at the right end, follow when shown).
  QList<ui::FaceButton*> PlacedButtons() const;
  // Their captions, each disabled one followed by " (disabled)": "Check Answer
  // (disabled), Start Over".
  QString BarText() const;
  // The panel's own style sheet, edited only by the preferences dialog.
  rt::StyleSheet& PrefsStyle() const { return *RVStyle1; }

  // Handlers (the event guard wraps each where the event loop calls it).
  void btnCheckAnswerClick();
  void btnStartOverClick();
  void btnSimilarExerciseClick();
  void btnDoneClick();
  // Print Question: "printquestion", with Ctrl "printquestionpreview".
  void btnPrintTestClick(Qt::KeyboardModifiers modifiers);
  void mniPopupPrefsClick();
  void mniShowVariablesClick();
  // Show Variables with Ctrl, the right Shift key and the right button held; else
  // the about box.
  void About1Click(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
  void FormKeyDown(int key);

  // Designed controls.
  QWidget* pnlBottom = nullptr;
  ui::FaceButton* btnCheckAnswer = nullptr;
  ui::FaceButton* btnContinue = nullptr;
  ui::FaceButton* btnStartOver = nullptr;
  ui::FaceButton* btnSimilarExercise = nullptr;
  ui::FaceButton* btnDone = nullptr;
  ui::FaceButton* btnCheckAnswerTest = nullptr;
  ui::FaceButton* btnReload = nullptr;
  ui::FaceButton* btnShowAnswer = nullptr;
  ui::FaceButton* btnShowSampleAnswer = nullptr;
  ui::FaceButton* btnPrintQuestion = nullptr;
  TKRVProgressMeter* mtrProgress = nullptr;
  QLabel* lblProgress = nullptr;
  QWidget* pnlLeft = nullptr;
  QWidget* pnlLeftSample = nullptr;
  QWidget* pnlMainFrame = nullptr;
  QWidget* pnlTopWhite = nullptr;
  QLabel* imgUpperLeft = nullptr;
  QLabel* imgUpperRight = nullptr;
  QWidget* pnlBottomWhite = nullptr;
  QLabel* lblStatus = nullptr;
  QLabel* imgCorrect = nullptr;
  QLabel* imgLowerLeft = nullptr;
  QLabel* imgBottom = nullptr;
  QLabel* imgLowerRight = nullptr;
  QLabel* pnlArrowMarker = nullptr;
  QWidget* pnlRightBorder = nullptr;
  QWidget* pnlTopSpacer = nullptr;
  QWidget* pnlTop = nullptr;
  QWidget* pnlRight = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* mniPopupPrefs = nullptr;
  QAction* mniShowVariables = nullptr;
  QAction* mniPopupSep = nullptr;
  QAction* About1 = nullptr;

 protected:
  std::unique_ptr<TKRVProblem> CreateProblem() override;
  TfrmToolPalette* CreateToolPalette() override;
  void UpdatePanels() override;
  void UpdateButtons() override;
  void FocusMoved() override;

  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildBar();
  void BuildFrame();
  void BuildMenu();
  // Places the panels as their alignment asks (top, bottom, left, right, client).
  void LayOut();
  void ArrangeButtons();
  void UpdateProgress();
  void PlaceMeter();
  void SetFramePictures(int upperLeft, int upperRight, int lowerLeft, int bottom, int lowerRight);
  QWidget* LeftColumn() const;
  // A document has been displayed in the panel.
  bool HasDocument() const;

  std::unique_ptr<rt::StyleSheet> RVStyle1;
  QList<ui::FaceButton*> barButtons_;  // the placed ones, in the order of the bar table
  QColor formColor_;
  bool progressHidden_ = false;
  QString aboutVersion_;
};

}  // namespace krv
