#pragma once

#include <QApplication>

namespace krv {

// The application object of the player and the builder: hints stay up until the
// mouse leaves their widget, and the controls' idle timers reach every part that
// waits for idle time through `idle`.
class TQXApplication : public QApplication {
  Q_OBJECT
 public:
  TQXApplication(int& argc, char** argv);

  // The running application when it is a TQXApplication, else none.
  static TQXApplication* Instance();

  // Runs the idle processing: tells everyone listening to `idle`.
  void DoIdle();

 signals:
  void idle();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace krv
