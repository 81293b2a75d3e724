#pragma once

#include "platform/ui/presenter.h"

namespace krv::ui {

// The on-screen presenter: Qt message boxes and file dialogs over the active window.
// The program installs it at start-up (setPresenter); tests never do.
class QtPresenter : public Presenter {
 public:
  Answer message(MessageKind kind, const QString& caption, const QString& text, Buttons buttons) override;
  int exec(QDialog& dialog) override;
  QString openFileName(const FileRequest& request) override;
  QString saveFileName(const FileRequest& request) override;
  void announceWindow(QWidget& window, const QString& text) override;
};

}  // namespace krv::ui
