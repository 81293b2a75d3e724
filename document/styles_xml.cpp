/*
 * Moves author styles between a style sheet and XML. Reading drops the extra styles, then builds
 * one style per child: it starts from a copy of the named base and lays the element's attributes
 * over it, and what could not be read stays in the style's keywords for writing back. Writing
 * first normalises the names, which also resets the base of each author style to number 0 or 1,
 * and then puts down the differences from that base. The word lists and the keyword store are
 * shared by both directions, so a change on one side needs its match on the other.
 */
#include "document/styles_xml.h"

#include <QSet>
#include <algorithm>

#include "document/xml_readers.h"
#include "platform/xml/kept_keywords.h"
#include "platform/xml/unread_parts.h"

namespace krv {

namespace {

// A word's position is the number of its enum value, in this list and the three below, because the
// readers and writers cast between the two. Reordering a list or its enum would change what saved
// files mean: "center" is 2 here.
const QStringList& AlignmentWords() {
  static const QStringList words{"left", "right", "center", "justify"};
  return words;
}

const QStringList& TabAlignWords() {
  static const QStringList words{"left", "right", "center"};
  return words;
}

const QStringList& BorderStyleWords() {
  static const QStringList words{"none", "single", "double", "triple", "thickinside", "thickoutside"};
  return words;
}

const QStringList& LineSpacingTypeWords() {
  static const QStringList words{"percent", "absolute"};
  return words;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool hasTag(const xml::Element& element, const char* tag) {
  return element.name().compare(QLatin1String(tag), Qt::CaseInsensitive) == 0;
}

// Names taken so far in one style list, without regard to letter case.
class TakenNames {
 public:
  // Names are case-folded going in and when looked up, so "normal" and "Normal" count as one name
  // in the hash set.
  bool contains(const QString& name) const { return names_.contains(name.toCaseFolded()); }
  void insert(const QString& name) { names_.insert(name.toCaseFolded()); }

 private:
  QSet<QString> names_;
};

// Walks the list once, in order, so the earlier style wins a name. chooseBase returns a number in
// the same list, and that style's name is the stem for generated names. With "Normal" as base, an
// unnamed author style becomes "Normal.1"; a later style that was itself called "Normal.1" finds
// the name taken and becomes "Normal.2".
template <typename Style, typename ChooseBase>
void normalizeNames(std::vector<Style>& styles, ChooseBase chooseBase) {
  TakenNames taken;
  for (Style& style : styles) {
    // A standard style whose name is already taken does not stop here: it is given a base and a
    // new name like an author style.
    if (style.standard && !taken.contains(style.name)) {
      taken.insert(style.name);
      continue;
    }
    // Replaces whatever base number the style had, so differences are later counted from this base
    // and not from the one named in the file. A style read from "Bold" of the default sheet in its
    // serif font is written against "Normal", with its bold flag as a difference.
    style.baseStyleNo = chooseBase(style);
    const QString baseName = styles[style.baseStyleNo].name;
    // An author's name that no earlier style took stays: the exercise's paragraphs and
    // runs refer to their styles by name, also in steps no editor has read.
    if (!style.name.isEmpty() && !taken.contains(style.name)) {
      taken.insert(style.name);
      continue;
    }
    for (int n = 1;; ++n) {
      const QString candidate = baseName + u'.' + QString::number(n);
      if (taken.contains(candidate)) continue;
      style.name = candidate;
      taken.insert(candidate);
      break;
    }
  }
}

// Only marks what stays, one flag per style at the style's own position; the caller does the
// deleting. The "EX_" test minds letter case, unlike the name comparisons elsewhere here.
template <typename Style>
void removeExtra(std::vector<Style>& styles, std::vector<bool>& keep) {
  keep.clear();
  for (const Style& style : styles) keep.push_back(style.standard && !style.name.startsWith(QStringLiteral("EX_")));
}

// The style of that name when there is one, for copying into a new style.
template <typename Style>
const Style* findBase(const std::vector<Style>& styles, const QString& name) {
  // An empty name means no base, even if some style in the list has an empty name.
  if (name.isEmpty()) return nullptr;
  // The first match wins. The pointer leads into the vector and is lost when the vector grows, so
  // newStyle copies the style before readStyle appends one.
  for (const Style& style : styles)
    if (sameName(style.name, name)) return &style;
  return nullptr;
}

// There are three possible starts. A base that is found is copied whole, and the result is an
// author style. A base that is named but not found gives the default settings, still as an author
// style. With no base the style keeps the standard mark of a new style, and WriteStyles passes
// over it.
template <typename Style>
Style newStyle(const std::vector<Style>& styles, const xml::Element& element) {
  Style style;
  const QString baseName = element.attribute(u"base");
  if (const Style* base = findBase(styles, baseName)) {
    style = *base;
    style.standard = false;
  } else if (!baseName.isEmpty()) {
    // Read on the standard settings and saved with the base as written, rather than lost.
    style.keywords.Read(u"base", baseName, {}, -1);
    style.standard = false;
  }
  // Without a name of its own the style still carries the one copied from its base.
  // NormalizeStyleNames later finds that name taken and generates another.
  const QString name = element.attribute(u"name");
  if (!name.isEmpty()) style.name = name;
  return style;
}

// A style bit that the element sets or clears only when it has the attribute.
void readPresentFlag(const xml::Element& element, QStringView name, bool& flag) {
  // Text that is present but does not convert clears the flag, since the fallback here is false
  // and not the current value.
  if (element.hasAttribute(name)) flag = XmlStrToBool(element.attribute(name), false);
}

// Numbers of styles are read within limits that keep the rich-text layout's sums
// and products inside int, however large the file says they are: lengths in pixels
// and percentages within kMaxStyleNumber, font sizes in points within kMaxFontSize.
constexpr int kMaxStyleNumber = 10000;
constexpr int kMaxFontSize = 1638;
constexpr int kMaxCharScale = 1000;
constexpr int kMaxCharSpacing = 1000;
constexpr int kMaxVShift = 1000;

void readInt(const xml::Element& element, QStringView name, int& value, int lowest = -kMaxStyleNumber,
             int highest = kMaxStyleNumber) {
  // The current value is the fallback, so missing or unreadable text keeps what the base gave. The
  // limits are applied after that, to the fallback too: for a font size, 5000 becomes 1638 and 0
  // becomes 1.
  value = std::clamp(XmlStrToInt(element.attribute(name), value), lowest, highest);
}

void readColor(const xml::Element& element, QStringView name, rtl::Color& value) {
  value = XmlStrToColor(element.attribute(name), value);
}

// Missing or unreadable text leaves the value alone, where readPresentFlag clears the flag on
// unreadable text.
void readBool(const xml::Element& element, QStringView name, bool& value) {
  value = XmlStrToBool(element.attribute(name), value);
}

// A word none of `words` names leaves the value as it was and is kept in `kept`.
template <typename Enum>
void readWord(const xml::Element& element, QStringView name, const QStringList& words, KeptKeywords& kept,
              Enum& value) {
  value = static_cast<Enum>(kept.Read(name, element.attribute(name), words, static_cast<int>(value)));
}

// Reads the style's settings, keeping in its keywords those whose text did not read.
template <typename Style, typename ReadSettings>
void readStyle(std::vector<Style>& styles, const xml::Element& element, ReadSettings readSettings) {
  Style style = newStyle(styles, element);
  // The scope gathers what readSettings could not use, including the children it hands over
  // through KeepChild or KeepChildren. The result stays with the style, so that WriteUnread can
  // put it back into the element.
  style.keywords.KeepUnread(UnreadPartsScope::Read(element, [&] { readSettings(style, element); }));
  // Appended only now, after its base was looked up: a style cannot be its own base, but the
  // styles read after it can build on it.
  styles.push_back(std::move(style));
}

void readFont(rt::TextStyle& style, const xml::Element& element) {
  const QString fontName = element.attribute(u"fontname");
  if (!fontName.isEmpty()) style.fontName = fontName;
  readColor(element, u"backcolor", style.backColor);
  readColor(element, u"color", style.color);
  readInt(element, u"charscale", style.charScale, 0, kMaxCharScale);
  readInt(element, u"charspacing", style.charSpacing, -kMaxCharSpacing, kMaxCharSpacing);
  readInt(element, u"nextstyleno", style.nextStyleNo);
  readInt(element, u"size", style.size, 1, kMaxFontSize);
  readInt(element, u"vshift", style.vShift, -kMaxVShift, kMaxVShift);
  // A negative number means the name was not recognised, and the charset from the base stays.
  if (const int charset = rt::charsetFromName(element.attribute(u"charset")); charset >= 0) style.charset = charset;
  readPresentFlag(element, u"bold", style.bold);
  readPresentFlag(element, u"italic", style.italic);
  readPresentFlag(element, u"underline", style.underline);
  readPresentFlag(element, u"strikeout", style.strikeOut);
  readPresentFlag(element, u"overline", style.overline);
  readPresentFlag(element, u"allcaps", style.allCaps);
  readBool(element, u"unicode", style.unicode);
  UnreadPartsScope::KeepChildren(element);
}

rt::TabStop readTab(const xml::Element& element) {
  rt::TabStop tab;
  // A position that is not a whole number leaves the stop where it was created
  // rather than making the whole exercise unreadable.
  readInt(element, u"position", tab.position);
  readWord(element, u"align", TabAlignWords(), tab.keywords, tab.align);
  const QString leader = element.attribute(u"leader");
  if (!leader.isEmpty()) tab.leader = leader;
  UnreadPartsScope::KeepChildren(element);
  return tab;
}

void readPara(rt::ParaStyle& style, const xml::Element& element) {
  for (const xml::Element& child : element.childElements()) {
    if (hasTag(child, "tab")) {
      style.tabs.push_back(readTab(child));
    } else {
      UnreadPartsScope::KeepChild(child);
    }
  }
  style.keepLinesTogether = XmlStrToBool(element.attribute(u"keeplinestogether"), false);
  style.keepWithNext = XmlStrToBool(element.attribute(u"keepwithnext"), false);
  readWord(element, u"align", AlignmentWords(), style.keywords, style.alignment);
  readInt(element, u"backleftoffset", style.background.offsets.left);
  readInt(element, u"backrightoffset", style.background.offsets.right);
  readInt(element, u"backtopoffset", style.background.offsets.top);
  readInt(element, u"backbottomoffset", style.background.offsets.bottom);
  readInt(element, u"borderleftoffset", style.border.offsets.left);
  readInt(element, u"borderrightoffset", style.border.offsets.right);
  readInt(element, u"bordertopoffset", style.border.offsets.top);
  readInt(element, u"borderbottomoffset", style.border.offsets.bottom);
  readInt(element, u"borderintwidth", style.border.internalWidth);
  readInt(element, u"borderwidth", style.border.width);
  readInt(element, u"firstindent", style.firstIndent);
  readInt(element, u"linespacing", style.lineSpacing);
  readInt(element, u"leftindent", style.leftIndent);
  readInt(element, u"nextparano", style.nextParaNo);
  readInt(element, u"rightindent", style.rightIndent);
  readInt(element, u"spaceafter", style.spaceAfter);
  readInt(element, u"spacebefore", style.spaceBefore);
  readColor(element, u"backcolor", style.background.color);
  readColor(element, u"bordercolor", style.border.color);
  readWord(element, u"borderstyle", BorderStyleWords(), style.keywords, style.border.style);
  readBool(element, u"borderleftvisible", style.border.leftVisible);
  readBool(element, u"borderrightvisible", style.border.rightVisible);
  readBool(element, u"bordertopvisible", style.border.topVisible);
  readBool(element, u"borderbottomvisible", style.border.bottomVisible);
  readWord(element, u"linespacingtype", LineSpacingTypeWords(), style.keywords, style.lineSpacingType);
  readPresentFlag(element, u"nowrap", style.noWrap);
}

// Writes the attributes of an author style that differ from its base.
class DifferenceWriter {
 public:
  // The element is held by value but stands for a node in the tree, so attributes set here appear
  // on the caller's element.
  explicit DifferenceWriter(xml::Element element) : element_(element) {}

  // Writes without comparing; the typed writers below compare first and end here.
  void text(const char* name, const QString& value) { element_.setAttribute(QLatin1String(name), value); }
  void integer(const char* name, int value, int base) {
    if (value != base) text(name, QString::number(value));
  }
  void color(const char* name, rtl::Color value, rtl::Color base) {
    if (value != base) text(name, rtl::ColorToString(value));
  }
  // A cleared flag over a set base has to be written as 0: if the attribute were left out, the
  // reader would keep the base's set flag.
  void flag(const char* name, bool value, bool base) {
    if (value != base) text(name, value ? QStringLiteral("1") : QStringLiteral("0"));
  }
  // A kept word is written while the value is the one it read as, even when that is the base's.
  template <typename Enum>
  void word(const char* name, Enum value, Enum base, const QStringList& words, const KeptKeywords& kept) {
    if (const std::optional<QString> written =
            kept.Written(QString::fromLatin1(name), words, static_cast<int>(value), static_cast<int>(base)))
      text(name, *written);
  }

 private:
  xml::Element element_;
};

void writeFont(const rt::StyleSheet& sheet, const rt::TextStyle& style, xml::Element styles) {
  // Depends on NormalizeStyleNames having run, as it sets the base number used here.
  const rt::TextStyle& base = sheet.textStyle(style.baseStyleNo);
  xml::Element font = styles.appendElement(QStringLiteral("font"));
  DifferenceWriter w(font);
  w.text("name", style.name);
  // -1 is the number under which newStyle kept a base it could not find. While that entry holds,
  // the text from the file is written instead of the current base's name.
  w.text("base", style.keywords.Holds(u"base", -1) ? style.keywords.Text(u"base", {}, -1) : base.name);
  w.color("backcolor", style.backColor, base.backColor);
  w.integer("charscale", style.charScale, base.charScale);
  w.integer("charspacing", style.charSpacing, 0);
  // A charset without a name is left out, since the reader can find a charset only by name.
  if (!rt::charsetName(style.charset).isEmpty() && style.charset != base.charset)
    w.text("charset", rt::charsetName(style.charset));
  w.color("color", style.color, base.color);
  // Font names that differ only in letter case count as the same font, as they do when the base is
  // chosen.
  if (!sameName(style.fontName, base.fontName)) w.text("fontname", style.fontName);
  w.integer("nextstyleno", style.nextStyleNo, base.nextStyleNo);
  w.integer("size", style.size, base.size);
  w.flag("bold", style.bold, base.bold);
  w.flag("italic", style.italic, base.italic);
  w.flag("underline", style.underline, base.underline);
  w.flag("strikeout", style.strikeOut, base.strikeOut);
  w.flag("overline", style.overline, base.overline);
  w.flag("allcaps", style.allCaps, base.allCaps);
  w.flag("unicode", style.unicode, base.unicode);
  w.integer("vshift", style.vShift, base.vShift);
  style.keywords.WriteUnread(font);
}

void writeTab(const rt::TabStop& tab, xml::Element para) {
  xml::Element element = para.appendElement(QStringLiteral("tab"));
  element.setAttribute(QStringLiteral("position"), QString::number(tab.position));
  // A tab has no base style to differ from, so left alignment takes the base's place and normally
  // needs no attribute. The position is written in any case.
  tab.keywords.Write(element, u"align", TabAlignWords(), static_cast<int>(tab.align),
                     static_cast<int>(rt::TabAlign::Left));
  if (!tab.leader.isEmpty()) element.setAttribute(QStringLiteral("leader"), tab.leader);
}

void writePara(const rt::StyleSheet& sheet, const rt::ParaStyle& style, xml::Element styles) {
  const rt::ParaStyle& base = sheet.paraStyle(style.baseStyleNo);
  xml::Element para = styles.appendElement(QStringLiteral("para"));
  DifferenceWriter w(para);
  w.text("name", style.name);
  w.text("base", style.keywords.Holds(u"base", -1) ? style.keywords.Text(u"base", {}, -1) : base.name);
  // The attribute name is also the key under which readWord kept an unknown word, so the name and
  // the word list must be the ones readPara uses.
  w.word("align", style.alignment, base.alignment, AlignmentWords(), style.keywords);
  const rt::Offsets& back = style.background.offsets;
  w.integer("backleftoffset", back.left, base.background.offsets.left);
  w.integer("backrightoffset", back.right, base.background.offsets.right);
  w.integer("backtopoffset", back.top, base.background.offsets.top);
  w.integer("backbottomoffset", back.bottom, base.background.offsets.bottom);
  w.color("backcolor", style.background.color, base.background.color);
  const rt::ParaBorder& border = style.border;
  w.integer("borderleftoffset", border.offsets.left, base.border.offsets.left);
  w.integer("borderrightoffset", border.offsets.right, base.border.offsets.right);
  w.integer("bordertopoffset", border.offsets.top, base.border.offsets.top);
  w.integer("borderbottomoffset", border.offsets.bottom, base.border.offsets.bottom);
  w.color("bordercolor", border.color, base.border.color);
  w.integer("borderintwidth", border.internalWidth, base.border.internalWidth);
  w.word("borderstyle", border.style, base.border.style, BorderStyleWords(), style.keywords);
  w.flag("borderleftvisible", border.leftVisible, base.border.leftVisible);
  w.flag("borderrightvisible", border.rightVisible, base.border.rightVisible);
  w.flag("bordertopvisible", border.topVisible, base.border.topVisible);
  w.flag("borderbottomvisible", border.bottomVisible, base.border.bottomVisible);
  w.integer("borderwidth", border.width, base.border.width);
  w.integer("firstindent", style.firstIndent, base.firstIndent);
  w.integer("linespacing", style.lineSpacing, base.lineSpacing);
  w.word("linespacingtype", style.lineSpacingType, base.lineSpacingType, LineSpacingTypeWords(),
         style.keywords);
  w.integer("leftindent", style.leftIndent, base.leftIndent);
  w.integer("nextparano", style.nextParaNo, base.nextParaNo);
  w.integer("rightindent", style.rightIndent, base.rightIndent);
  // The two options are written whenever they are set: the reader clears them
  // when they are absent, whatever the base.
  w.flag("keeplinestogether", style.keepLinesTogether, false);
  w.flag("keepwithnext", style.keepWithNext, false);
  w.integer("spaceafter", style.spaceAfter, base.spaceAfter);
  w.integer("spacebefore", style.spaceBefore, base.spaceBefore);
  for (const rt::TabStop& tab : style.tabs) writeTab(tab, para);
  style.keywords.WriteUnread(para);
}

}  // namespace

void NormalizeStyleNames(rt::StyleSheet& sheet) {
  // Refers to the very list that normalizeNames is changing. This works because the pass alters
  // names and base numbers but neither the fonts nor the length of the list.
  const std::vector<rt::TextStyle>& text = sheet.textStyles;
  normalizeNames(sheet.textStyles, [&text](const rt::TextStyle& style) {
    // Number 1 is "Monospaced" in the default sheet. If styles 0 and 1 share a font, the font
    // cannot tell them apart and the base is 0. With the default fonts, an author style in
    // "courier new" gets base 1 and one in "Verdana" gets base 0.
    const bool monospaced =
        text.size() > 1 && sameName(style.fontName, text[1].fontName) && !sameName(style.fontName, text[0].fontName);
    return monospaced ? 1 : 0;
  });
  normalizeNames(sheet.paraStyles, [](const rt::ParaStyle&) { return 0; });
}

void RemoveExtraStyles(rt::StyleSheet& sheet) {
  std::vector<bool> keepText;
  std::vector<bool> keepPara;
  removeExtra(sheet.textStyles, keepText);
  removeExtra(sheet.paraStyles, keepPara);
  // Both lists are marked in full before anything is deleted, so the flags still match the
  // positions of the styles.
  sheet.deleteUnusedStyles(keepText, keepPara);
}

void ReadStyles(rt::StyleSheet& sheet, const xml::Element& styles) {
  // Done first so that author styles from an earlier reading neither mix with the new ones nor
  // serve as their bases.
  RemoveExtraStyles(sheet);
  // Children are taken in file order, and each finished style is in its list before the next child
  // is read. A child can therefore build on an earlier one, while a base that comes later in the
  // file counts as not found.
  for (const xml::Element& child : styles.childElements()) {
    if (hasTag(child, "font")) {
      readStyle(sheet.textStyles, child, readFont);
    } else if (hasTag(child, "para")) {
      readStyle(sheet.paraStyles, child, readPara);
    } else {
      UnreadPartsScope::KeepChild(child);
    }
  }
}

void WriteStyles(rt::StyleSheet& sheet, xml::Element styles) {
  // Changes the caller's sheet: names may be replaced, and the base numbers that writeFont and
  // writePara compare against are set here.
  NormalizeStyleNames(sheet);
  for (const rt::TextStyle& style : sheet.textStyles)
    if (!style.standard) writeFont(sheet, style, styles);
  for (const rt::ParaStyle& style : sheet.paraStyles)
    if (!style.standard) writePara(sheet, style, styles);
}

}  // namespace krv
