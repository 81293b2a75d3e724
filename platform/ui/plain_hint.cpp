#include "platform/ui/plain_hint.h"

#include <QTextDocument>
#include <QToolTip>
#include <QWidget>
#include <climits>

namespace krv::ui {

QString plainHintMarkup(const QString& text) {
  // Text Qt would show as it stands needs no markup (and tells readers of the tip its own text).
  if (text.isEmpty() || !Qt::mightBeRichText(text)) return text;
  return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void showPlainHint(const QPoint& globalPos, const QString& text, QWidget* widget, const QRect& rect) {
  if (text.isEmpty()) {
    QToolTip::hideText();
    return;
  }
  const QRect area = rect.isEmpty() && widget ? widget->rect() : rect;
  QToolTip::showText(globalPos, plainHintMarkup(text), widget, area, INT_MAX);
}

}  // namespace krv::ui
