#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>

namespace krv::test {

// A double click as a user makes it. QTest's double click on a widget ends with the button
// still down, and Qt then keeps the hover and the mouse away from every later widget of
// the process: the release that ends it goes too.
inline void doubleClick(QWidget* widget, QPoint point, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::mouseDClick(widget, Qt::LeftButton, modifiers, point);
  QTest::mouseRelease(widget, Qt::LeftButton, modifiers, point);
}

}  // namespace krv::test
