#pragma once

#include <QString>
#include <Qt>
#include <vector>

#include "platform/rtl/color.h"
#include "platform/xml/kept_keywords.h"

namespace krv::rt {

// Character sets of a text style (the Windows values; the style sheet's XML names them).
inline constexpr int ANSI_CHARSET = 0;
inline constexpr int DEFAULT_CHARSET = 1;
inline constexpr int SYMBOL_CHARSET = 2;

// Identifier name of a character set ("SYMBOL_CHARSET"), empty when it has none.
QString charsetName(int charset);
// Character set of an identifier name (any letter case), -1 when the name is unknown.
int charsetFromName(const QString& name);

// Protection flags of a text style.
enum TextProtection : unsigned {
  ProtectStyle = 1u << 0,
  ProtectModify = 1u << 1,
  ProtectDelete = 1u << 2,
  ProtectConcat = 1u << 3,
  ProtectInsert = 1u << 4,
  ProtectDoNotAutoSwitch = 1u << 5,
  ProtectParaStart = 1u << 6,
};

// Every formatting property of a text style; two styles with equal formats draw alike.
struct TextFormat {
  QString fontName = QStringLiteral("Arial");
  int size = 10;  // points
  rtl::Color color = rtl::clWindowText;
  rtl::Color backColor = rtl::clNone;
  int charScale = 100;  // horizontal scale, percent
  int charSpacing = 0;  // extra pixels after every character
  int charset = DEFAULT_CHARSET;
  int nextStyleNo = -1;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool overline = false;
  bool allCaps = false;
  bool unicode = false;
  int vShift = 0;  // raises the text by this percent of its font height
  rtl::Color hoverColor = rtl::clNone;
  bool jump = false;
  Qt::CursorShape jumpCursor = Qt::PointingHandCursor;
  unsigned protection = 0;  // TextProtection flags

  bool operator==(const TextFormat&) const = default;
};

struct TextStyle : TextFormat {
  QString name = QStringLiteral("Font Style");
  int baseStyleNo = -1;
  bool standard = true;
  KeptKeywords keywords;  // what the file gave that did not read, to be written back as it was
};

enum class Alignment { Left, Right, Center, Justify };
enum class LineSpacingType { Percent, Absolute };
enum class BorderStyle { None, Single, Double, Triple, ThickInside, ThickOutside };
enum class TabAlign { Left, Right, Center };

struct Offsets {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const Offsets&) const = default;
};

struct ParaBackground {
  rtl::Color color = rtl::clNone;
  Offsets offsets;
  bool operator==(const ParaBackground&) const = default;
};

struct ParaBorder {
  rtl::Color color = rtl::clWindowText;
  BorderStyle style = BorderStyle::None;
  int width = 1;
  int internalWidth = 1;
  Offsets offsets;
  bool leftVisible = true;
  bool topVisible = true;
  bool rightVisible = true;
  bool bottomVisible = true;
  bool operator==(const ParaBorder&) const = default;
};

struct TabStop {
  int position = 0;
  TabAlign align = TabAlign::Left;
  QString leader;
  KeptKeywords keywords{};  // an "align" the file gave in a word this program does not know
  bool operator==(const TabStop&) const = default;
};

// Every formatting property of a paragraph style.
struct ParaFormat {
  Alignment alignment = Alignment::Left;
  int firstIndent = 0;
  int leftIndent = 0;
  int rightIndent = 0;
  int spaceBefore = 0;
  int spaceAfter = 0;
  int lineSpacing = 100;
  LineSpacingType lineSpacingType = LineSpacingType::Percent;
  int nextParaNo = -1;
  bool noWrap = false;
  bool keepLinesTogether = false;
  bool keepWithNext = false;
  ParaBackground background;
  ParaBorder border;
  std::vector<TabStop> tabs;
  // "align", "borderstyle" and "linespacingtype" the file gave in words this program
  // does not know, to be written back as they were: a format that keeps one is another
  // format than one that does not.
  KeptKeywords keywords;

  bool operator==(const ParaFormat&) const = default;
};

struct ParaStyle : ParaFormat {
  QString name = QStringLiteral("Paragraph Style");
  int baseStyleNo = -1;
  bool standard = true;
};

// Old-to-new style numbers after unused styles were deleted; -1 for a deleted style.
struct StyleRemap {
  std::vector<int> text;
  std::vector<int> para;

  int newTextNo(int old) const { return remapped(text, old); }
  int newParaNo(int old) const { return remapped(para, old); }

 private:
  static int remapped(const std::vector<int>& map, int old) {
    return old >= 0 && old < static_cast<int>(map.size()) ? map[old] : old;
  }
};

// The ordered text and paragraph styles that rich text refers to by number. A plain
// value: copying copies every style. Views share one as std::shared_ptr.
struct StyleSheet {
  std::vector<TextStyle> textStyles;
  std::vector<ParaStyle> paraStyles;
  rtl::Color color = rtl::clWindow;  // background of the views that use the sheet
  rtl::Color selColor = rtl::clHighlight;
  rtl::Color selTextColor = rtl::clHighlightText;
  rtl::Color inactiveSelColor = rtl::clHighlight;
  rtl::Color inactiveSelTextColor = rtl::clHighlightText;

  // The style of that number; an unknown number gives style 0 (or a default style
  // when the sheet is empty), so layout never fails on a bad number.
  const TextStyle& textStyle(int no) const;
  const ParaStyle& paraStyle(int no) const;

  // First style of that name, without regard to letter case; -1 when none.
  int findTextStyle(const QString& name) const;
  int findParaStyle(const QString& name) const;

  // Number of the first style formatted like `style` (name, base and standard mark are
  // not compared); appends `style` when none is.
  int findOrAddTextStyle(const TextStyle& style);
  int findOrAddParaStyle(const ParaStyle& style);

  // Deletes the styles not marked used (style 0 of each list always stays), keeping
  // the order, renumbers next-style and base links, and returns the old-to-new map.
  StyleRemap deleteUnusedStyles(const std::vector<bool>& usedText,
                                const std::vector<bool>& usedPara);
};

}  // namespace krv::rt
