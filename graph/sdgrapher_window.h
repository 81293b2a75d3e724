#pragma once

#include <QDialog>
#include <QRect>
#include <functional>

class QLabel;

namespace krv {

class TfrmGraphPalette;
class TGraphManager;
class TKRVXYGraphControl;

namespace ui {
class FaceButton;
}

// The Graph Window: the modal window in which the student draws a drawing grapher's
// answer on an enlarged graph, with the vertical drawing palette on the left, a prompt
// line with the tool's instruction and the pointer's position above the graph, OK and
// Cancel under it, and a strip of size buttons (Maximize, Medium, Normal) on top. It
// lives for one showing through the Presenter.
class TfrmSDGrapher : public QDialog {
 public:
  static constexpr QSize NormalClientSize{420, 460};
  static constexpr QSize MediumClientSize{525, 570};

  explicit TfrmSDGrapher(QWidget* parent = nullptr);
  ~TfrmSDGrapher() override;

  TKRVXYGraphControl& GraphControl() const { return *graph_; }
  TGraphManager& Manager() const;
  TfrmGraphPalette& Palette() const { return *palette_; }

  // The prompt shows the manager's instruction; the position label its cursor text.
  void UpdatePrompt();
  void UpdatePosition();
  // Shows the OK and Cancel row (hidden until the window opens for drawing).
  void ShowButtons();
  void SetPaletteTools(const QString& commaText);

  // The palette's Help.
  std::function<void(TfrmSDGrapher& sender)> OnHelp;

  // 0 maximises; 1 and 2 restore the window at the medium or normal client size,
  // moved to lie fully within the work area; other indexes do nothing.
  void CaptionButtonClick(int index);

  // The screen's work area; the primary screen's available geometry unless set.
  static void SetWorkAreaForTests(const QRect& area);
  static QRect WorkArea();

  // The window's client area below the strip of size buttons.
  QWidget* ClientArea() const { return client_; }
  // The client area's size; the window grows by the strip above it.
  void SetClientSize(QSize size);

  QWidget* pnlPalette = nullptr;
  QWidget* pnlButtons = nullptr;
  QWidget* pnlMain = nullptr;
  QWidget* pnlTop = nullptr;
  QWidget* pnlPrompt = nullptr;
  QWidget* pnlGraph = nullptr;
  QWidget* pnlStatus = nullptr;
  QWidget* pnlRight = nullptr;
  QWidget* pnlBottom = nullptr;
  QLabel* lblPrompt = nullptr;
  QLabel* lblPos = nullptr;
  ui::FaceButton* btnOK = nullptr;
  ui::FaceButton* btnCancel = nullptr;
  ui::FaceButton* btnMaximize = nullptr;
  ui::FaceButton* btnMedium = nullptr;
  ui::FaceButton* btnNormal = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPanels();
  void BuildCaptionStrip();
  void SetUpGraph();
  void SetUpPalette();
  void LayOut();
  void FitMaximumHeight();
  void ArrangeClient();
  void ArrangeMain();
  void ArrangeGraph();
  void PlaceButtons();
  void PlacePrompt();
  bool TakeEnter();

  QWidget* captionStrip_ = nullptr;
  QWidget* sizeGrip_ = nullptr;
  QWidget* client_ = nullptr;
  TKRVXYGraphControl* graph_ = nullptr;
  TfrmGraphPalette* palette_ = nullptr;
};

}  // namespace krv
