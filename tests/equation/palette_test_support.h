#pragma once

// What the palette tests share: a host window that registers with the focus tracker
// and points its palette at the focused formula editor, as the player panel does.

#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "equation/active_control_manager.h"
#include "equation/formula_editor.h"
#include "equation/tool_palette.h"
#include "platform/ui/scripted_presenter.h"

namespace krv::test {

class PaletteHost : public QWidget {
 public:
  explicit PaletteHost(int* notices = nullptr) : notices_(notices) {
    resize(400, 300);
    palette = new TfrmToolPalette(this);
    palette->move(4, 60);
    editor = new TQXEqEditor(this);
    editor->setGeometry(80, 10, 200, 40);
    other = new TQXEqEditor(this);
    other->setGeometry(80, 60, 200, 40);
    line = new QLineEdit(this);
    line->setGeometry(80, 110, 200, 24);
    TActiveControlManager::Instance().RegisterForm(this);
  }

  // Shows the window, makes it active and puts the focus in `focus`.
  void ShowWithFocus(QWidget* focus) {
    show();
    activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(this));
    focus->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), focus);
  }

  void Focus(QWidget* focus) {
    focus->setFocus();
    QApplication::processEvents();
  }

  TfrmToolPalette* palette = nullptr;
  TQXEqEditor* editor = nullptr;
  TQXEqEditor* other = nullptr;
  QLineEdit* line = nullptr;
  QWidget* seenActive = nullptr;

 protected:
  bool event(QEvent* event) override {
    if (event->type() != TActiveControlManager::NoticeType()) return QWidget::event(event);
    if (notices_) ++*notices_;
    seenActive = TActiveControlManager::ActiveControl();
    auto* target = qobject_cast<TQXEqEditor*>(seenActive);
    if (palette) palette->SetTarget(target && isAncestorOf(target) ? target : nullptr);
    return true;
  }

 private:
  int* notices_;
};

// Writes a grab of `widget` to the build folder, for the developer to look at
// (enlarged `scale` times, pixel for pixel).
inline void WritePicture(QWidget& widget, const QString& name, int scale = 1) {
  const QString path = QStringLiteral(KRV_BINARY_DIR "/") + name;
  const QImage picture = widget.grab().toImage();
  EXPECT_TRUE(picture.scaled(picture.size() * scale).save(path)) << path.toStdString();
}

}  // namespace krv::test
