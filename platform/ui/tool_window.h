#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace krv::ui {

class FaceButton;

// A floating window that never takes the focus: a click on it leaves the focus in
// the editor the user types in. Frameless; with a caption it gets a small caption
// strip (title and close button "X") by which it is dragged. Any other widget can
// be made a drag strip too.
class ToolWindow : public QWidget {
 public:
  enum class Caption { None, Strip };

  explicit ToolWindow(Caption caption = Caption::Strip, QWidget* parent = nullptr);

  // The area below the caption strip where the window's contents go.
  QWidget* body() const { return body_; }
  QWidget* captionStrip() const { return captionStrip_; }
  void setCaptionText(const QString& text);
  // Dragging the strip with the left button moves the window.
  void addDragStrip(QWidget* strip);
  // Shows the window where it is, without activating it.
  void showWithoutActivating();

 protected:
  // Called when the user has dragged the window to a new place (not for moves the
  // program or the window system make).
  virtual void dragged() {}
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  bool dragEvent(QEvent* event);

  QWidget* captionStrip_ = nullptr;
  QLabel* captionLabel_ = nullptr;
  QWidget* body_ = nullptr;
  bool dragging_ = false;
  QPoint dragOffset_;
  QPointer<QWidget> handBackTo_;  // the window that was active when this one showed
};

// Sets the flags and attributes that keep a top-level window from taking the focus.
void makeNonActivating(QWidget& window);

}  // namespace krv::ui
