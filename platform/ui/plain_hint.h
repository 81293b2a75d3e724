#pragma once

#include <QRect>
#include <QString>

class QPoint;
class QWidget;

namespace krv::ui {

// A hint as the markup a tool tip shows literally: every character of the text stands
// as written, line breaks included. Qt would take a text whose first line looks like
// markup ("variable <a>") for rich text and drop the tags.
QString plainHintMarkup(const QString& text);

// Shows a hint (plain text) at a screen point for as long as the mouse stays in
// `rect` of `widget` (the whole widget when empty); an empty text hides the hint.
void showPlainHint(const QPoint& globalPos, const QString& text, QWidget* widget, const QRect& rect = {});

}  // namespace krv::ui
