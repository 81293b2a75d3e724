#pragma once

#include <QWidget>
#include <iosfwd>

namespace krv {

class TZELPlayerX;

// The host program's window: one player control, as a container would hold it. It
// prints every event of the control ("OnAction save"), answers "save" by writing the
// exercise back over its local source and "exit" by quitting. Closing the window asks
// the builder's question about unsaved changes first, as Close and Exit do.
class PlayerWindow : public QWidget {
 public:
  explicit PlayerWindow(std::ostream& out, QWidget* parent = nullptr);
  ~PlayerWindow() override;

  TZELPlayerX& Control() const { return *control_; }
  // Shrinks the window, frame included, into the available area of its screen and
  // places it there; a window that fits keeps its size.
  void FitToScreen();
  // Loads the property bag {Source, StandAlone}.
  void Open(const QString& source, bool standAlone);
  // Writes the control's XMLSource over its source file and reports it saved;
  // raises KrvError when the source is not a local file or cannot be written.
  void SaveToSource();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Print(const QString& line);

  std::ostream& out_;
  TZELPlayerX* control_ = nullptr;
};

}  // namespace krv
