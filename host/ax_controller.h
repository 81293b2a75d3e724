#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace krv {

// The hidden controller window, made first at start-up: it keeps the list of live
// control instances. Never shown.
class TfrmAXController : public QWidget {
 public:
  TfrmAXController();
  ~TfrmAXController() override;

  // The controller made at start-up; none before it or after it is gone.
  static TfrmAXController* Instance();

  // Adds the form once; it leaves the list when it is destroyed.
  void RegisterForm(QWidget* form);
  int FormCount() const { return static_cast<int>(forms_.size()); }
  QWidget* Forms(int index) const { return forms_.at(index); }

 private:
  QList<QWidget*> forms_;
};

}  // namespace krv
