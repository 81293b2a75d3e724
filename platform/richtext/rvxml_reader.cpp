/*
 * Builds rich text items from an "rvxml" element tree and appends them to a document. The text
 * overload parses first and hands the root to the element overload, which checks it and runs one
 * Reader over its "document" child. Tables make the reading recursive: each cell holds a document
 * of its own, filled by the same item loop. Unreadable values fall back to defaults and unknown
 * elements are logged and skipped, so that one odd element does not end the read; a wrong root
 * throws.
 */
#include "platform/richtext/rvxml_reader.h"

#include <algorithm>

#include "platform/errors.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/picture_item.h"
#include "platform/richtext/rvxml_hooks.h"
#include "platform/richtext/style_sheet.h"
#include "platform/richtext/table_item.h"
#include "platform/rtl/convert.h"
#include "platform/xml/document.h"
#include "platform/xml/kept_counts.h"

namespace krv::rt {

namespace {

bool isName(const xml::Node& node, const char* name) {
  return node.name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

QString withoutLineBreaks(QString text) {
  text.remove(u'\r');
  text.remove(u'\n');
  return text;
}

// A missing attribute arrives as empty text and so does not count as false; "br" relies on this to
// start a new paragraph by default.
bool isFalse(const QString& value) {
  const QString v = value.trimmed();
  return v == u"0" || v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
         v.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0 ||
         v.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0;
}

int intAttribute(const xml::Element& element, const char* name, int fallback) {
  const QString value = element.attribute(QString::fromLatin1(name));
  return value.isEmpty() ? fallback : rtl::StrToIntDef(value.trimmed(), fallback);
}

// The clamp covers bad input as well as large values: "-3" becomes 0, and text that is no number
// gives the fallback.
int spacingAttribute(const xml::Element& element, const char* name, int fallback) {
  return std::clamp(intAttribute(element, name, fallback), 0, maxTableSpacing);
}

rtl::Color colorAttribute(const xml::Element& element, const char* name) {
  const QString value = element.attribute(QString::fromLatin1(name)).trimmed();
  if (value.isEmpty()) return rtl::clNone;
  return rtl::TryStringToColor(value).value_or(rtl::clNone);
}

// "auto" or empty: 0; "N%": -N; "N": N pixels.
int tableWidthAttribute(const QString& value) {
  QString v = value.trimmed();
  if (v.isEmpty() || v.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) return 0;
  const bool percent = v.endsWith(u'%');
  if (percent) v.chop(1);
  // Clamped before the sign is set, since a negative result means percent: "50%" gives -50, while
  // "-50" gives 0 and not a percentage.
  const int number = std::clamp(rtl::StrToIntDef(v.trimmed(), 0), 0, maxTableWidth);
  return percent ? -number : number;
}

CellVAlign valignAttribute(const QString& value) {
  if (value.compare(QLatin1String("middle"), Qt::CaseInsensitive) == 0) return CellVAlign::Middle;
  if (value.compare(QLatin1String("bottom"), Qt::CaseInsensitive) == 0) return CellVAlign::Bottom;
  if (value.compare(QLatin1String("top"), Qt::CaseInsensitive) == 0) return CellVAlign::Top;
  return CellVAlign::Default;
}

// One Reader serves a whole read, nested cells included, so repeats of an unknown tag are counted
// together wherever they stand. It keeps references to the styles and hooks, which must outlive
// it.
class Reader {
 public:
  Reader(const StyleSheet& styles, RvxmlHooks& hooks) : styles_(styles), hooks_(hooks) {}

  void readItems(RichDoc& doc, const xml::Element& parent, int depth) {
    bool first = true;
    for (xml::Node child = parent.firstChild(); child; child = child.nextSibling()) {
      if (!child.isElement()) {
        reportStrayText(child);
        continue;
      }
      const xml::Element element = child.toElement();
      std::unique_ptr<Item> item = readItem(element, depth);
      // A dropped element leaves `first` set, so the next item kept still opens the paragraph.
      if (!item) continue;
      applyParagraph(*item, element, first);
      doc.append(std::move(item));
      first = false;
    }
  }

 private:
  std::unique_ptr<Item> readItem(const xml::Element& element, int depth) {
    if (isName(element, "text")) return readText(element);
    if (isName(element, "control")) return readControl(element);
    // Depth counts the tables around the content: a table in the document is at 1, one inside its
    // cell at 2.
    if (isName(element, "table")) return readTable(element, depth + 1);
    if (isName(element, "picture")) {
      return PictureItem::fromBase64(element.text(), intAttribute(element, "width", 0),
                                     intAttribute(element, "height", 0), &hooks_);
    }
    if (isName(element, "break")) return std::make_unique<BreakItem>();
    std::unique_ptr<Item> item;
    // A hook that knows the element but leaves `item` empty drops it without a log line.
    if (!hooks_.readElement(element, styles_, item)) logUnknown(element);
    return item;
  }

 public:
  // Says how many elements of each tag were passed over after the first.
  void logUnknownCounts() {
    for (const auto& [name, count] : unknown_.TakeRepeated())
      hooks_.log(QStringLiteral("[Unknown Element] <%1>: %2 in all").arg(name, QString::number(count)));
  }

 private:
  // The first of each tag is logged, the rest counted.
  void logUnknown(const xml::Element& element) {
    if (unknown_.Add(element.name())) hooks_.log(QStringLiteral("[Unknown Element] ") + LoggedXml(element));
  }

  int textStyleOf(const xml::Element& element) const {
    const QString name = element.attribute(u"textstyle");
    // A style name that is not found falls back to style 0, as a missing one does.
    return name.isEmpty() ? 0 : std::max(0, styles_.findTextStyle(name));
  }

  void applyParagraph(Item& item, const xml::Element& element, bool first) {
    // The first item and tables start a paragraph whatever "br" says.
    item.newParagraph = first || item.asTable() || !isFalse(element.attribute(u"br"));
    // Without the attribute the item keeps the paragraph style it was created with.
    if (element.hasAttribute(u"parastyle")) {
      item.paraNo = std::max(0, styles_.findParaStyle(element.attribute(u"parastyle")));
    }
  }

  std::unique_ptr<Item> readText(const xml::Element& element) {
    // Line breaks in the source are removed, not turned into spaces: "a", a break and "b" read as
    // "ab". Paragraphs come from "br" alone.
    auto item = std::make_unique<TextItem>(withoutLineBreaks(element.text()), textStyleOf(element));
    item->tag = element.attribute(u"tag");
    return item;
  }

  std::unique_ptr<Item> readControl(const xml::Element& element) {
    // A "name" attribute that is present but empty still wins over the element's text.
    const QString name = element.hasAttribute(u"name") ? element.attribute(u"name") : element.text();
    std::unique_ptr<ControlItem> item = hooks_.controlItem(name, element.attribute(u"data"));
    if (!item) return nullptr;
    // Text set by the hook is kept; the name fills in only where the hook left none.
    if (item->text.isEmpty()) item->text = name;
    if (element.hasAttribute(u"textstyle")) item->setTextStyleNo(textStyleOf(element));
    return item;
  }

  std::unique_ptr<Item> readTable(const xml::Element& element, int depth) {
    // Checked before anything is built, so a table too deep is skipped with all its content and
    // the recursion stays bounded.
    if (depth > maxTableDepth) {
      hooks_.log(QStringLiteral("[Warning] A table nested deeper than %1 levels was skipped.").arg(maxTableDepth));
      return nullptr;
    }
    auto table = std::make_unique<TableItem>();
    table->borderWidth = spacingAttribute(element, "borderwidth", 0);
    table->cellBorderWidth = spacingAttribute(element, "cellborderwidth", 0);
    table->color = colorAttribute(element, "color");
    table->borderColor = colorAttribute(element, "bordercolor");
    table->cellBorderColor = colorAttribute(element, "cellbordercolor");
    table->cellPadding = spacingAttribute(element, "cellpadding", 1);
    table->cellHSpacing = spacingAttribute(element, "cellhspacing", 2);
    table->cellVSpacing = spacingAttribute(element, "cellvspacing", 2);
    table->borderHSpacing = spacingAttribute(element, "borderhspacing", 2);
    table->borderVSpacing = spacingAttribute(element, "bordervspacing", 2);
    table->width = tableWidthAttribute(element.attribute(u"width"));
    // "rows" and "cols" are only hints: the shape comes from the rows and cells.
    for (const xml::Element& rowElement : element.childElements()) {
      if (!isName(rowElement, "row")) {
        logUnknown(rowElement);
        continue;
      }
      // The row is added before its cells are looked at, so a row without cells still counts.
      const int row = table->appendRow();
      for (const xml::Element& cellElement : rowElement.childElements()) {
        if (!isName(cellElement, "cell")) {
          logUnknown(cellElement);
          continue;
        }
        // The cell is filled before the next one is appended, so the reference is not needed once
        // the row grows.
        readCell(table->appendCell(row), cellElement, depth);
      }
    }
    return table;
  }

  void readCell(TableCell& cell, const xml::Element& element, int depth) {
    cell.width = std::clamp(intAttribute(element, "width", 0), 0, maxTableWidth);
    cell.color = colorAttribute(element, "color");
    cell.valign = valignAttribute(element.attribute(u"valign").trimmed());
    // Spans are at least 1: "0" or a negative number reads as 1.
    cell.colSpan = std::clamp(intAttribute(element, "colspan", 1), 1, TableItem::maxSpan);
    cell.rowSpan = std::clamp(intAttribute(element, "rowspan", 1), 1, TableItem::maxSpan);
    // Depth is passed on unchanged; readItem adds the level when it meets a nested table.
    readItems(cell.doc, element, depth);
    // A cell whose content is missing or was all skipped gets an empty text item.
    if (cell.doc.isEmpty()) cell.doc.appendText(QString());
  }

  void reportStrayText(const xml::Node& node) {
    const xml::NodeKind kind = node.kind();
    // Comments and other node kinds pass silently, as does the white space that indents the
    // elements.
    if (kind != xml::NodeKind::Text && kind != xml::NodeKind::CData && kind != xml::NodeKind::EntityReference) return;
    if (node.text().trimmed().isEmpty()) return;
    hooks_.log(QStringLiteral("[Unknown Element] ") + node.toXml());
  }

  const StyleSheet& styles_;
  RvxmlHooks& hooks_;
  KeptElementCounts unknown_;
};

}  // namespace

// Appends after what `doc` already holds and returns the index of the first new item: with three
// items before, 3. When nothing was read, that index equals the count, so callers must check
// before using it. The root is checked before `doc` is touched, so the exception leaves it
// unchanged.
int readRvxml(RichDoc& doc, const xml::Element& rvxml, const StyleSheet& styles, RvxmlHooks* hooks) {
  if (rvxml.isNull() || !isName(rvxml, "rvxml")) {
    throw KrvError(QStringLiteral("Rich text must have the root element \"rvxml\"."));
  }
  RvxmlHooks defaultHooks;
  const int start = doc.count();
  const xml::Element document = rvxml.firstChildElementNoCase(u"document");
  if (!document.isNull()) {
    Reader reader(styles, hooks ? *hooks : defaultHooks);
    reader.readItems(doc, document, 0);
    reader.logUnknownCounts();
  }
  if (start < doc.count()) doc.item(start).newParagraph = true;
  return start;
}

int readRvxml(RichDoc& doc, const QString& text, const StyleSheet& styles, RvxmlHooks* hooks) {
  RvxmlHooks defaultHooks;
  RvxmlHooks& target = hooks ? *hooks : defaultHooks;
  // Parser messages go to the same hooks as the reader's own log lines. If parsing yields no root
  // element, the call below throws.
  const xml::Document parsed = xml::Document::parse(
      text.toUtf8(), [&target](const QString& message, const QString&) {
        target.log(QStringLiteral("[Validate Error] ") + message);
      });
  return readRvxml(doc, parsed.documentElement(), styles, &target);
}

}  // namespace krv::rt
