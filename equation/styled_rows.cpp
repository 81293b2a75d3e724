/*
 * Wraps a single row to change its font, either by adding a style flag or by changing the point
 * size. The font is altered first and the row's metrics are passed on unchanged after that, so
 * these elements add no space of their own. Style and size also go into the copy and the written
 * XML.
 */
#include "equation/styled_rows.h"

#include <algorithm>

#include "equation/utils.h"
#include "platform/errors.h"
#include "platform/rtl/convert.h"

namespace krv {

// --- TQXEqItalic -------------------------------------------------------------------

TQXEqItalic::TQXEqItalic(int style) : TQXEqStack(1), style_(std::clamp(style, 0, 3)) {}

TQXEqMetrics TQXEqItalic::CalcMetrics() {
  // The flag goes onto the element's own font, before the row is measured. Flags are only switched
  // on here, so one that the font already carries stays set.
  OwnFont();
  FontSpec& font = OwnFontRef().spec;
  switch (style_) {
    case kBold: font.bold = true; break;
    case kItalic: font.italic = true; break;
    case kUnderline: font.underline = true; break;
    case kStrikeOut: font.strikeOut = true; break;
    default: break;
  }
  TQXEqNode* row = Items(0);
  return TQXEqMetrics(row->Ascent(), row->Descent(), row->Width(), FontHeight());
}

void TQXEqItalic::Layout() { Items(0)->SetPosition(0, 0); }

std::unique_ptr<TQXEqNode> TQXEqItalic::Clone() const { return CloneAs<TQXEqItalic>(style_); }

QString TQXEqItalic::Keyword() const {
  static const char* const keywords[] = {"b", "i", "u", "so"};
  // The constructor clamps style_ to 0..3, which keeps the index inside this table.
  return QString::fromLatin1(keywords[style_]);
}

void TQXEqItalic::WriteXML(QStringList& lines, int level) const {
  WriteXMLElement(lines, level, u'<' + Keyword() + u'>', QStringLiteral("</") + Keyword() + u'>', false);
}

// --- TQXEqBigger -------------------------------------------------------------------

TQXEqMetrics TQXEqBigger::CalcMetrics() {
  ChangeSize(points_);
  TQXEqNode* row = Items(0);
  return TQXEqMetrics(row->Ascent(), row->Descent(), row->Width(), EmWidth(GetFont()));
}

std::unique_ptr<TQXEqNode> TQXEqBigger::Clone() const { return CloneAs<TQXEqBigger>(points_); }

void TQXEqBigger::WriteXML(QStringList& lines, int level) const {
  // One point is the constructor's default and is written without an attribute; other values, such
  // as 3 or -2, are spelled out.
  const QString opening =
      points_ == 1 ? QStringLiteral("<size>") : QStringLiteral("<size points=\"%1\">").arg(points_);
  WriteXMLElement(lines, level, opening, QStringLiteral("</size>"), true);
}

QString TQXEqBigger::WriteMarkup() const {
  return QStringLiteral("@SIZE{") + Items(0)->WriteMarkup() + u';' + QString::number(points_) + u'}';
}

void TQXEqBigger::SetPoints(int points) {
  // Setting the same size again neither invalidates the layout nor reports a change.
  if (points == points_) return;
  points_ = points;
  Invalidate();
  Changed();
}

void TQXEqBigger::SetPointsText(const QString& text) {
  const std::optional<int> points = rtl::TryStrToInt(text);
  // Raising before SetPoints leaves the old size in place when the text is not an integer.
  if (!points) throw KrvError("Invalid parameter for number of points in @SIZE.");
  SetPoints(*points);
}

}  // namespace krv
