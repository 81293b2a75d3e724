/*
 * Turns colours held as 32-bit integers into text and back, and into the QColor that paints them.
 * The text form carries all 32 bits, so system colours survive a round trip, while painting
 * resolves them through a small table.
 */
#include "platform/richtext/rt_color.h"

#include <QColor>

#include "platform/rtl/convert.h"

namespace krv::rt {

QString colorToText(Color color) {
  if (color == clNone) return QStringLiteral("clNone");
  return QStringLiteral("$%1").arg(static_cast<quint32>(color), 8, 16, QLatin1Char('0')).toUpper();
}

Color colorFromText(const QString& text, Color fallback) {
  if (text.compare(QLatin1String("clNone"), Qt::CaseInsensitive) == 0) return clNone;
  // Read as 64 bits because a system colour exceeds the signed 32-bit range: "$FF000005" is
  // 4278190085, which the cast turns into clWindow.
  const auto value = rtl::TryStrToInt64(text);
  return value ? static_cast<Color>(*value) : fallback;
}

QColor toQColor(Color color) {
  if (color == clNone) return {};
  const quint32 value = static_cast<quint32>(color);
  if ((value & 0xFF000000u) == 0xFF000000u) {
    switch (value & 0xFFu) {
      case 5: return QColor(Qt::white);               // window
      case 8: return QColor(Qt::black);               // window text
      case 13: return QColor(0, 120, 215);            // highlight
      case 14: return QColor(Qt::white);              // highlight text
      case 15: return QColor(240, 240, 240);          // button face
      default: return QColor(Qt::black);
    }
  }
  if (value > 0x00FFFFFFu) return {};
  // Red is the lowest byte: $00FF0000 gives QColor(0, 0, 255), blue.
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

}  // namespace krv::rt
