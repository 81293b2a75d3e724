#pragma once

#include <QString>
#include <cstdint>

class QColor;

namespace krv {

// Provisional colour values until the shared colour type lands: VCL values, $00BBGGRR
// for RGB colours, clNone for "no colour", system colours with the high byte $FF.
using Color = std::int32_t;
inline constexpr Color clNone = 0x1FFFFFFF;
inline constexpr Color clBlack = 0x00000000;
inline constexpr Color clWhite = 0x00FFFFFF;
inline constexpr Color clWindowText = static_cast<Color>(0xFF000008);
inline constexpr Color clWindow = static_cast<Color>(0xFF000005);
inline constexpr Color clHighlight = static_cast<Color>(0xFF00000D);
inline constexpr Color clHighlightText = static_cast<Color>(0xFF00000E);

}  // namespace krv

namespace krv::rt {

// Provisional colour text: "clNone" or "$00BBGGRR"; reading falls back to `fallback`.
QString colorToText(Color color);
Color colorFromText(const QString& text, Color fallback);

// The QColor that draws `color`; system colours take the usual Windows defaults, and
// clNone (or any value without a colour) gives an invalid QColor.
QColor toQColor(Color color);

}  // namespace krv::rt
