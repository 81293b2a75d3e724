#include "platform/richtext/rvxml_writer.h"

#include "platform/richtext/control_item.h"
#include "platform/richtext/rvxml_hooks.h"
#include "platform/richtext/style_sheet.h"
#include "platform/richtext/table_item.h"

namespace krv::rt {

namespace {

bool allowedInXml(char16_t c) {
  return c >= 0x20 ? c != 0xFFFE && c != 0xFFFF : c == u'\t' || c == u'\n' || c == u'\r';
}

// Appends `text` escaped; `attribute` selects the attribute escapes.
void appendEscaped(QString& out, const QString& text, bool attribute) {
  out.reserve(out.size() + text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
      out += text[i];
      out += text[++i];
      continue;
    }
    if (QChar::isSurrogate(c) || !allowedInXml(c)) continue;
    switch (c) {
      case u'&': out += QLatin1String("&amp;"); break;
      case u'<': out += QLatin1String("&lt;"); break;
      case u'>': out += attribute ? QStringLiteral(">") : QStringLiteral("&gt;"); break;
      case u'"': out += attribute ? QStringLiteral("&quot;") : QStringLiteral("\""); break;
      case u'\r': out += attribute ? QStringLiteral("&#13;") : QStringLiteral("\r"); break;
      case u'\n': out += attribute ? QStringLiteral("&#10;") : QStringLiteral("\n"); break;
      case u'\t': out += attribute ? QStringLiteral("&#9;") : QStringLiteral("\t"); break;
      default: out += QChar(c);
    }
  }
}

void addInt(XmlAttributes& attributes, const char* name, int value, int defaultValue) {
  if (value != defaultValue) attributes.emplace_back(QString::fromLatin1(name), QString::number(value));
}

void addColor(XmlAttributes& attributes, const char* name, rtl::Color value) {
  if (value != rtl::clNone) attributes.emplace_back(QString::fromLatin1(name), rtl::ColorToString(value));
}

QString tableWidthText(int width) {
  return width < 0 ? QString::number(-width) + u'%' : QString::number(width);
}

QString valignText(CellVAlign valign) {
  switch (valign) {
    case CellVAlign::Middle: return QStringLiteral("middle");
    case CellVAlign::Bottom: return QStringLiteral("bottom");
    case CellVAlign::Top:
    case CellVAlign::Default: break;
  }
  return QStringLiteral("top");
}

}  // namespace

QString escapeRvxmlText(const QString& text) {
  QString out;
  appendEscaped(out, text, false);
  return out;
}

QString escapeRvxmlAttribute(const QString& value) {
  QString out;
  appendEscaped(out, value, true);
  return out;
}

RvxmlWriter::RvxmlWriter(const StyleSheet& styles, const RvxmlHooks* hooks)
    : styles_(styles), hooks_(hooks) {}

QString RvxmlWriter::write(const RichDoc& doc) {
  begin({});
  writeDoc(doc);
  return end();
}

QString RvxmlWriter::write(const std::vector<const Item*>& items, const QString& head) {
  begin(head);
  for (const Item* item : items) writeItem(*item);
  return end();
}

void RvxmlWriter::begin(const QString& head) {
  out_.clear();
  line(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  line(QStringLiteral("<rvxml>"));
  out_ += head;
  line(QStringLiteral("<document stringtags=\"0\">"));
}

QString RvxmlWriter::end() {
  line(QStringLiteral("</document>"));
  line(QStringLiteral("</rvxml>"));
  return std::move(out_);
}

void RvxmlWriter::addTextStyle(XmlAttributes& attributes, int textStyleNo) const {
  if (textStyleNo <= 0 || textStyleNo >= static_cast<int>(styles_.textStyles.size())) return;
  attributes.emplace_back(QStringLiteral("textstyle"), styles_.textStyles[textStyleNo].name);
}

void RvxmlWriter::addParagraph(XmlAttributes& attributes, const Item& item) const {
  if (item.newParagraph && item.paraNo > 0 &&
      item.paraNo < static_cast<int>(styles_.paraStyles.size())) {
    attributes.emplace_back(QStringLiteral("parastyle"), styles_.paraStyles[item.paraNo].name);
  }
  if (!item.newParagraph) attributes.emplace_back(QStringLiteral("br"), QStringLiteral("0"));
}

void RvxmlWriter::writeElement(const QString& tag, const XmlAttributes& attributes,
                               const QString& text) {
  openTag(tag, attributes, text.isEmpty());
  if (text.isEmpty()) {
    out_ += QLatin1String("\r\n");
    return;
  }
  appendEscaped(out_, text, false);
  out_ += QLatin1String("</") + tag + QLatin1String(">\r\n");
}

void RvxmlWriter::writeControl(const ControlItem& item) {
  XmlAttributes attributes;
  if (!item.text.isEmpty()) attributes.emplace_back(QStringLiteral("name"), item.text);
  addTextStyle(attributes, item.textStyleNo());
  addParagraph(attributes, item);
  const QString data = hooks_ ? hooks_->controlData(item) : item.data;
  if (!data.isEmpty()) attributes.emplace_back(QStringLiteral("data"), data);
  writeElement(QStringLiteral("control"), attributes);
}

void RvxmlWriter::writeDoc(const RichDoc& doc) {
  if (doc.isEmpty()) return;
  for (const auto& item : doc.items()) writeItem(*item);
}

void RvxmlWriter::writeItem(const Item& item) {
  if (const TextItem* text = item.asText()) {
    writeText(*text);
  } else if (const InlineItem* inlineItem = item.asInline()) {
    inlineItem->writeXml(*this);
  } else if (const TableItem* table = item.asTable()) {
    writeTable(*table);
  }
}

void RvxmlWriter::writeText(const TextItem& item) {
  XmlAttributes attributes;
  addTextStyle(attributes, item.textStyleNo);
  if (item.newParagraph && item.paraNo > 0 &&
      item.paraNo < static_cast<int>(styles_.paraStyles.size())) {
    attributes.emplace_back(QStringLiteral("parastyle"), styles_.paraStyles[item.paraNo].name);
  }
  if (!item.tag.isEmpty()) attributes.emplace_back(QStringLiteral("tag"), item.tag);
  if (!item.newParagraph) attributes.emplace_back(QStringLiteral("br"), QStringLiteral("0"));
  writeElement(QStringLiteral("text"), attributes, item.text);
}

void RvxmlWriter::writeTable(const TableItem& table) {
  XmlAttributes attributes;
  const TableItem::Grid grid = table.grid();
  attributes.emplace_back(QStringLiteral("rows"), QString::number(grid.rows));
  attributes.emplace_back(QStringLiteral("cols"), QString::number(grid.cols));
  addInt(attributes, "borderwidth", table.borderWidth, 0);
  addInt(attributes, "cellborderwidth", table.cellBorderWidth, 0);
  addColor(attributes, "color", table.color);
  addColor(attributes, "bordercolor", table.borderColor);
  addColor(attributes, "cellbordercolor", table.cellBorderColor);
  addInt(attributes, "cellpadding", table.cellPadding, 1);
  addInt(attributes, "cellhspacing", table.cellHSpacing, 2);
  addInt(attributes, "cellvspacing", table.cellVSpacing, 2);
  addInt(attributes, "borderhspacing", table.borderHSpacing, 2);
  addInt(attributes, "bordervspacing", table.borderVSpacing, 2);
  if (table.width != 0) attributes.emplace_back(QStringLiteral("width"), tableWidthText(table.width));
  openTag(QStringLiteral("table"), attributes, false);
  out_ += QLatin1String("\r\n");
  for (int r = 0; r < table.rowCount(); ++r) {
    line(QStringLiteral("<row>"));
    for (int c = 0; c < table.cellCount(r); ++c) writeCell(*table.cell(r, c));
    line(QStringLiteral("</row>"));
  }
  line(QStringLiteral("</table>"));
}

void RvxmlWriter::writeCell(const TableCell& cell) {
  XmlAttributes attributes;
  addInt(attributes, "width", cell.width, 0);
  addColor(attributes, "color", cell.color);
  if (cell.valign != CellVAlign::Default) attributes.emplace_back(QStringLiteral("valign"), valignText(cell.valign));
  addInt(attributes, "colspan", cell.colSpan, 1);
  addInt(attributes, "rowspan", cell.rowSpan, 1);
  openTag(QStringLiteral("cell"), attributes, false);
  out_ += QLatin1String("\r\n");
  if (cell.doc.isEmpty()) {
    line(QStringLiteral("<text/>"));
  } else {
    writeDoc(cell.doc);
  }
  line(QStringLiteral("</cell>"));
}

void RvxmlWriter::openTag(const QString& tag, const XmlAttributes& attributes, bool empty) {
  out_ += u'<';
  out_ += tag;
  for (const auto& [name, value] : attributes) {
    out_ += u' ';
    out_ += name;
    out_ += QLatin1String("=\"");
    appendEscaped(out_, value, true);
    out_ += u'"';
  }
  out_ += empty ? QLatin1String("/>") : QLatin1String(">");
}

void RvxmlWriter::line(const QString& text) {
  out_ += text;
  out_ += QLatin1String("\r\n");
}

QString writeRvxml(const RichDoc& doc, const StyleSheet& styles, const RvxmlHooks* hooks) {
  return RvxmlWriter(styles, hooks).write(doc);
}

}  // namespace krv::rt
