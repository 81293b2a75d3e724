/*
 * Carries a selection between documents as RVXML that brings its own styles, and also gives it as
 * plain text. Writing assigns each style a key, puts the used styles in the head and writes the
 * items against a copy of the sheet renamed to those keys. Reading rebuilds that private sheet,
 * reads the items against it, and then renumbers their styles to equal or added ones in the target
 * sheet. The same visitor functions list the style properties in both directions, so the names
 * written and read agree.
 */
#include "platform/richtext/rich_clipboard.h"

#include <type_traits>

#include "platform/errors.h"
#include "platform/richtext/inline_item.h"
#include "platform/richtext/rvxml_hooks.h"
#include "platform/richtext/rvxml_reader.h"
#include "platform/richtext/rvxml_writer.h"
#include "platform/richtext/style_sheet.h"
#include "platform/richtext/table_item.h"
#include "platform/xml/document.h"

namespace krv::rt {

namespace {

// Calls `field(name, member)` for every formatting property of a style.
template <typename Style, typename Field>
void visitTextFormat(Style& s, Field&& field) {
  // `s` is const when writing and mutable when reading. A property left out of this list is lost
  // on the way through the clipboard.
  field("fontname", s.fontName);
  field("size", s.size);
  field("color", s.color);
  field("backcolor", s.backColor);
  field("charscale", s.charScale);
  field("charspacing", s.charSpacing);
  field("charset", s.charset);
  field("nextstyleno", s.nextStyleNo);
  field("bold", s.bold);
  field("italic", s.italic);
  field("underline", s.underline);
  field("strikeout", s.strikeOut);
  field("overline", s.overline);
  field("allcaps", s.allCaps);
  field("unicode", s.unicode);
  field("vshift", s.vShift);
  field("hovercolor", s.hoverColor);
  field("jump", s.jump);
  field("jumpcursor", s.jumpCursor);
  field("protection", s.protection);
}

template <typename Offsets, typename Field>
void visitOffsets(const char* prefix, Offsets& o, Field&& field) {
  // Prefix "bg" gives "bgleft", "bgtop" and so on. These names arrive as QByteArray where the
  // other properties pass literals, so the callbacks must accept both.
  const QByteArray p(prefix);
  field(p + "left", o.left);
  field(p + "top", o.top);
  field(p + "right", o.right);
  field(p + "bottom", o.bottom);
}

template <typename Style, typename Field>
void visitParaFormat(Style& s, Field&& field) {
  // Tab stops are not visited here, because they need a text form of their own; styleElement and
  // styleFrom handle them separately.
  field("alignment", s.alignment);
  field("firstindent", s.firstIndent);
  field("leftindent", s.leftIndent);
  field("rightindent", s.rightIndent);
  field("spacebefore", s.spaceBefore);
  field("spaceafter", s.spaceAfter);
  field("linespacing", s.lineSpacing);
  field("linespacingtype", s.lineSpacingType);
  field("nextparano", s.nextParaNo);
  field("nowrap", s.noWrap);
  field("keeplinestogether", s.keepLinesTogether);
  field("keepwithnext", s.keepWithNext);
  field("bgcolor", s.background.color);
  visitOffsets("bg", s.background.offsets, field);
  field("bordercolor", s.border.color);
  field("borderstyle", s.border.style);
  field("borderwidth", s.border.width);
  field("borderinternalwidth", s.border.internalWidth);
  visitOffsets("border", s.border.offsets, field);
  field("borderleftvisible", s.border.leftVisible);
  field("bordertopvisible", s.border.topVisible);
  field("borderrightvisible", s.border.rightVisible);
  field("borderbottomvisible", s.border.bottomVisible);
}

template <typename T>
QString fieldText(const T& value) {
  if constexpr (std::is_same_v<T, QString>) {
    return value;
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
  } else if constexpr (std::is_enum_v<T>) {
    // Enums travel as their numeric values, so renumbering an enum changes what an existing clip
    // means.
    return QString::number(static_cast<long long>(value));
  } else {
    return QString::number(value);
  }
}

template <typename T>
void readField(const QString& text, T& value) {
  if constexpr (std::is_same_v<T, QString>) {
    value = text;
  } else if constexpr (std::is_same_v<T, bool>) {
    value = text == u"1";
  } else {
    bool ok = false;
    const long long number = text.toLongLong(&ok);
    // Text that is not a whole number leaves the member at the value it had, which for styleFrom
    // is the style's default.
    if (ok) value = static_cast<T>(number);
  }
}

// Tabs as "position:alignment:leader" entries separated by ";", the leader as
// character codes separated by ",".
QString tabsText(const std::vector<TabStop>& tabs) {
  QStringList entries;
  for (const TabStop& tab : tabs) {
    QStringList codes;
    // The leader goes out as codes because it could itself hold ":" or ";". A stop at 48 with
    // alignment 1 and a dot as leader becomes "48:1:46".
    for (QChar c : tab.leader) codes << QString::number(c.unicode());
    entries << QStringLiteral("%1:%2:%3").arg(tab.position).arg(static_cast<int>(tab.align)).arg(codes.join(u','));
  }
  return entries.join(u';');
}

std::vector<TabStop> tabsFrom(const QString& text) {
  std::vector<TabStop> tabs;
  for (const QString& entry : text.split(u';', Qt::SkipEmptyParts)) {
    // Empty parts are kept here, unlike between entries, so that "48:0:" with no leader still has
    // its three parts. An entry with another number of parts is skipped.
    const QStringList parts = entry.split(u':');
    if (parts.size() != 3) continue;
    TabStop tab;
    tab.position = parts[0].toInt();
    // The number comes from outside, so it is brought into 0..2 before it becomes an enum value.
    tab.align = static_cast<TabAlign>(std::clamp(parts[1].toInt(), 0, 2));
    for (const QString& code : parts[2].split(u',', Qt::SkipEmptyParts)) tab.leader += QChar(code.toUShort());
    tabs.push_back(tab);
  }
  return tabs;
}

template <typename Style>
QString styleElement(const char* tag, const QString& key, const Style& style) {
  XmlAttributes attributes;
  // The key is what the clip's items refer to; the name is the style's real one, needed to find
  // its match in the target.
  attributes.emplace_back(QStringLiteral("key"), key);
  attributes.emplace_back(QStringLiteral("name"), style.name);
  const auto add = [&](const auto& name, const auto& value) {
    attributes.emplace_back(QString::fromLatin1(name), fieldText(value));
  };
  if constexpr (std::is_same_v<Style, TextStyle>) {
    visitTextFormat(style, add);
  } else {
    visitParaFormat(style, add);
    attributes.emplace_back(QStringLiteral("tabs"), tabsText(style.tabs));
  }
  QString out = QLatin1Char('<') + QLatin1String(tag);
  for (const auto& [name, value] : attributes) {
    // Values are escaped because font names, jumps and style names are free text that could hold a
    // quote.
    out += u' ' + name + QLatin1String("=\"") + escapeRvxmlAttribute(value) + u'"';
  }
  return out + QLatin1String("/>\r\n");
}

template <typename Style>
Style styleFrom(const xml::Element& element) {
  Style style;
  const auto read = [&](const auto& name, auto& value) {
    const QString attribute = QString::fromLatin1(name);
    // A missing attribute keeps the default, so a clip that lacks some properties can still be
    // read.
    if (element.hasAttribute(attribute)) readField(element.attribute(attribute), value);
  };
  if constexpr (std::is_same_v<Style, TextStyle>) {
    visitTextFormat(style, read);
  } else {
    visitParaFormat(style, read);
    style.tabs = tabsFrom(element.attribute(u"tabs"));
  }
  style.name = element.attribute(u"name");
  // styleElement does not write this flag, so a style from a clip is set here as not standard.
  style.standard = false;
  return style;
}

// A unique name for each style within the clip: its own, or its own with its number.
template <typename Style>
std::vector<QString> clipKeys(const std::vector<Style>& styles) {
  std::vector<QString> keys;
  for (size_t i = 0; i < styles.size(); ++i) {
    QString key = styles[i].name;
    for (size_t j = 0; j < i; ++j) {
      if (keys[j].compare(key, Qt::CaseInsensitive) == 0) {
        // The number is the style's index, not a count of repeats: "Normal", "Code", "normal" give
        // the keys "Normal", "Code", "normal#2". Case is ignored in the comparison, as it is when
        // targetStyleOf looks for a name.
        key += u'#' + QString::number(i);
        break;
      }
    }
    keys.push_back(key);
  }
  return keys;
}

void markItemStyles(const std::vector<const Item*>& items, std::vector<bool>& text, std::vector<bool>& para) {
  for (const Item* item : items) item->markUsedStyles(text, para);
}

// Style 0 counts as used even if no item marks it. The marks may be shorter than the sheet, and an
// index past their end means unused.
bool isUsed(const std::vector<bool>& used, size_t i) { return i == 0 || (i < used.size() && used[i]); }

template <typename Style, typename Format>
int targetStyleOf(std::vector<Style>& target, const Style& style,
                  int (StyleSheet::*findOrAdd)(const Style&), StyleSheet& sheet) {
  for (size_t i = 0; i < target.size(); ++i) {
    if (target[i].name.compare(style.name, Qt::CaseInsensitive) == 0) {
      // Only the formatting part is compared, so a difference in the name's case or in the
      // standard flag does not prevent reuse. If "Heading" has size 14 in the clip and 12 in the
      // target, the search stops and findOrAdd picks or creates the style.
      if (static_cast<const Format&>(target[i]) == static_cast<const Format&>(style)) return static_cast<int>(i);
      break;
    }
  }
  return (sheet.*findOrAdd)(style);
}

// Declared ahead because the two functions call each other: a table's cells hold documents, whose
// items may be tables again.
void appendPlainText(QString& out, const Item& item);

void appendDocText(QString& out, const RichDoc& doc) {
  for (int i = 0; i < doc.count(); ++i) {
    // The first item starts the text, so its paragraph flag adds no line break.
    if (i > 0 && doc.item(i).newParagraph) out += u'\n';
    appendPlainText(out, doc.item(i));
  }
}

void appendPlainText(QString& out, const Item& item) {
  if (const TextItem* text = item.asText()) {
    out += text->text;
  } else if (const InlineItem* inlineItem = item.asInline()) {
    out += inlineItem->plainText();
  } else if (const TableItem* table = item.asTable()) {
    // Rows are separated by line breaks and cells by tabs: a 2 x 2 table of a, b, c, d gives a,
    // tab, b, line break, c, tab, d.
    for (int r = 0; r < table->rowCount(); ++r) {
      if (r > 0) out += u'\n';
      for (int c = 0; c < table->cellCount(r); ++c) {
        if (c > 0) out += u'\t';
        appendDocText(out, table->cell(r, c)->doc);
      }
    }
  }
}

}  // namespace

QString writeClipRvxml(const std::vector<const Item*>& items, const StyleSheet& sheet,
                       const RvxmlHooks* hooks) {
  std::vector<bool> usedText;
  std::vector<bool> usedPara;
  markItemStyles(items, usedText, usedPara);
  // A copy is renamed so that the caller's sheet stays as it is. Two styles sharing a name can
  // then be told apart by the names the writer sees.
  StyleSheet named = sheet;
  const std::vector<QString> textKeys = clipKeys(sheet.textStyles);
  const std::vector<QString> paraKeys = clipKeys(sheet.paraStyles);
  QString head = QStringLiteral("<styles>\r\n");
  for (size_t i = 0; i < sheet.textStyles.size(); ++i) {
    // Unused styles are renamed too but get no element, so a style's position in the clip may
    // differ from its number in the source sheet.
    named.textStyles[i].name = textKeys[i];
    if (isUsed(usedText, i)) head += styleElement("textstyle", textKeys[i], sheet.textStyles[i]);
  }
  for (size_t i = 0; i < sheet.paraStyles.size(); ++i) {
    named.paraStyles[i].name = paraKeys[i];
    if (isUsed(usedPara, i)) head += styleElement("parastyle", paraKeys[i], sheet.paraStyles[i]);
  }
  head += QLatin1String("</styles>\r\n");
  if (hooks) head += hooks->clipHead(items);
  return RvxmlWriter(named, hooks).write(items, head);
}

std::vector<std::unique_ptr<Item>> readClipRvxml(const QString& text, StyleSheet& target, RvxmlHooks* hooks) {
  const xml::Document parsed = xml::Document::parse(text.toUtf8());
  const xml::Element root = parsed.documentElement();
  // Checked before `target` is touched, so text of another kind adds no styles to it.
  if (root.isNull() || root.name() != u"rvxml") {
    throw KrvError(QStringLiteral("The clipboard does not hold rich text."));
  }
  // The clip's own sheet, styles named by their keys, and the styles they stand for.
  StyleSheet clip;
  // These lists run parallel to those in `clip`: the same index holds the same style, here under
  // its real name and there under its key.
  std::vector<TextStyle> textStyles;
  std::vector<ParaStyle> paraStyles;
  for (const xml::Element& element : root.firstChildElementNoCase(u"styles").childElements()) {
    if (element.name() == u"textstyle") {
      textStyles.push_back(styleFrom<TextStyle>(element));
      clip.textStyles.push_back(textStyles.back());
      clip.textStyles.back().name = element.attribute(u"key");
    } else if (element.name() == u"parastyle") {
      paraStyles.push_back(styleFrom<ParaStyle>(element));
      clip.paraStyles.push_back(paraStyles.back());
      clip.paraStyles.back().name = element.attribute(u"key");
    }
  }
  if (hooks) hooks->readClipHead(root);
  RichDoc read;
  readRvxml(read, root, clip, hooks);
  // Runs before the marking below, so that styles are counted on the items as the hook leaves
  // them.
  if (hooks) hooks->readClipItems(read);
  std::vector<bool> usedText;
  std::vector<bool> usedPara;
  read.markUsedStyles(usedText, usedPara);
  // Indexed by the clip's style number, holding the target's number. If the clip has styles 0 and
  // 1, and only 1 is used and equals the target's 5, the text list becomes 0, 5.
  StyleRemap remap;
  for (size_t i = 0; i < textStyles.size(); ++i) {
    // An unused style must not reach targetStyleOf, which could add it to the target. Its entry is
    // 0 merely to keep the later indexes in step.
    remap.text.push_back(i < usedText.size() && usedText[i]
                             ? targetStyleOf<TextStyle, TextFormat>(target.textStyles, textStyles[i],
                                                                    &StyleSheet::findOrAddTextStyle, target)
                             : 0);
  }
  for (size_t i = 0; i < paraStyles.size(); ++i) {
    remap.para.push_back(i < usedPara.size() && usedPara[i]
                             ? targetStyleOf<ParaStyle, ParaFormat>(target.paraStyles, paraStyles[i],
                                                                    &StyleSheet::findOrAddParaStyle, target)
                             : 0);
  }
  // Must come before takeAll(), while the items are still in `read` and carry the clip's numbers.
  read.remapStyles(remap);
  return read.takeAll();
}

QString plainTextOf(const std::vector<const Item*>& items) {
  QString out;
  for (size_t i = 0; i < items.size(); ++i) {
    // The same paragraph rule as in appendDocText, applied to a list of items that need not belong
    // to one document.
    if (i > 0 && items[i]->newParagraph) out += u'\n';
    appendPlainText(out, *items[i]);
  }
  return out;
}

}  // namespace krv::rt
