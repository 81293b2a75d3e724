// Every way a hint or a message reaches the screen shows the author's text as written,
// names in angle brackets included, on one line or two.
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>

#include "document/err_label.h"
#include "platform/ui/presenter.h"
#include "platform/ui/qt_presenter.h"

namespace krv {
namespace {

// What a reader sees of shown text: markup read as Qt reads it, plain text as it stands.
QString Seen(const QString& shown, Qt::TextFormat format) {
  if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(shown))) return shown;
  QTextDocument document;
  document.setHtml(shown);
  return document.toPlainText();
}

// The hint of a widget, hovered under the player's application.
QString HoveredHint(const QString& text) {
  QLabel control(QStringLiteral("control"));
  control.setToolTip(text);
  control.show();
  QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), control.mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(&control, &hover);
  const QString shown = Seen(QToolTip::text(), Qt::AutoText);
  QToolTip::hideText();
  return shown;
}

QString ErrorLabelCaption(const QString& text) {
  TErrLabel label(text, QStringLiteral("a"), Qt::white);
  return Seen(label.text(), label.textFormat());
}

QString MessageBoxText(const QString& text) {
  QString shown;
  QTimer::singleShot(0, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (!box || !box->isVisible()) continue;
      shown = Seen(box->text(), box->textFormat());
      box->accept();
    }
  });
  ui::QtPresenter presenter;
  ui::PresenterScope scope(presenter);
  ui::showError(text);
  return shown;
}

struct Site {
  const char* name;
  std::function<QString(const QString&)> show;
};

TEST(PlainHints, EveryHintAndMessageShowsTheTextAsWritten) {
  const Site sites[] = {{"hovered control", HoveredHint},
                        {"error label", ErrorLabelCaption},
                        {"message box", MessageBoxText}};
  const QString texts[] = {
      QStringLiteral("Circular reference evalulating variable <a>"),
      QStringLiteral("Maximum and minimum constraints conflict for variable <rate>"),
      QStringLiteral("Error in object G1 setting Min\nCircular reference evalulating variable <a>"),
      QStringLiteral("<b>not bold</b> & <i>not italic</i>"),
      QStringLiteral("x < 3 and y > 2"),
  };
  for (const Site& site : sites) {
    for (const QString& text : texts) EXPECT_EQ(site.show(text), text) << site.name << ": " << text.toStdString();
  }
}

}  // namespace
}  // namespace krv
