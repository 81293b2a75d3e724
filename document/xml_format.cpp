/*
 * Turns an XML document into bytes by walking its nodes, with the rule found for each element
 * deciding the breaks and blanks around its tags. ToBytes starts at level 0, and WriteNode and
 * WriteElement call each other down the tree. pendingBreaks_ carries the breaks just written from
 * one tag to the next, so that neighbouring rules share them instead of adding them up. This state
 * sits in the object, so one formatter can do only one write at a time.
 */
#include "document/xml_format.h"

#include <QIODevice>
#include <algorithm>

#include "platform/errors.h"
#include "platform/xml/document.h"
#include "platform/xml/writer.h"

namespace krv {

void TXMLFormat::SetRules(std::vector<TXMLFormatRule> rules) {
  rules_ = std::move(rules);
  ruleCache_.clear();
}

TXMLFormatRule& TXMLFormat::AddRule(const TXMLFormatRule& rule) {
  // A cached -1 for this tag would hide the new rule. The returned reference holds only until the
  // rule list next grows or is replaced.
  ruleCache_.clear();
  return rules_.emplace_back(rule);
}

const TXMLFormatRule* TXMLFormat::FindRule(const QString& tag) {
  if (rules_.empty()) return nullptr;
  const QString key = tag.toCaseFolded();
  const auto cached = ruleCache_.constFind(key);
  // A rule's tag may have changed since it was cached: check before trusting it.
  if (cached != ruleCache_.constEnd()) {
    const int index = *cached;
    if (index < 0) return nullptr;
    if (index < static_cast<int>(rules_.size()) &&
        rules_[static_cast<size_t>(index)].TagName.compare(tag, Qt::CaseInsensitive) == 0)
      return &rules_[static_cast<size_t>(index)];
  }
  int found = -1;
  for (size_t i = 0; i < rules_.size(); ++i) {
    if (rules_[i].TagName.compare(tag, Qt::CaseInsensitive) == 0) {
      found = static_cast<int>(i);
      break;
    }
  }
  ruleCache_.insert(key, found);
  return found < 0 ? nullptr : &rules_[static_cast<size_t>(found)];
}

void TXMLFormat::WriteDocument(QIODevice& stream, const xml::Document& document) {
  // The whole document is formatted before the first byte is written, so an error in formatting
  // leaves the stream untouched.
  const QByteArray bytes = ToBytes(document);
  if (stream.write(bytes) != bytes.size()) throw KrvError(QStringLiteral("Stream write error"));
}

QByteArray TXMLFormat::ToBytes(const xml::Document& document) {
  // A rule's tag can be changed through the reference from AddRule, and FindRule takes a cached -1
  // without checking, so each write starts with an empty cache.
  ruleCache_.clear();
  QByteArray out = xml::declaration(document);
  out.append("\r\n");
  pendingBreaks_ = 0;
  for (const xml::Node& child : document.children()) WriteNode(out, child, 0);
  return out;
}

void TXMLFormat::WriteNode(QByteArray& out, const xml::Node& node, int level) {
  if (node.isElement()) {
    WriteElement(out, node.toElement(), level);
    return;
  }
  // Text or another node now stands after the last break, so the next element must write its
  // breaks in full.
  pendingBreaks_ = 0;
  xml::appendNode(out, node, xml::LineEnd::CrLf);
}

void TXMLFormat::WriteElement(QByteArray& out, const xml::Element& element, int level) {
  const TXMLFormatRule* rule = FindRule(element.name());
  if (rule) Break(out, rule->LineBreakBeforeStart, true, level);
  xml::appendStartTagOpen(out, element);
  const bool hasChildren = element.hasChildren() || element.hasContentLater();
  out.append(hasChildren ? ">" : "/>");
  pendingBreaks_ = 0;
  if (rule) {
    Break(out, rule->LineBreakAfterStart, false, level);
    pendingBreaks_ = rule->LineBreakAfterStart;
  }
  if (hasChildren) {
    // Without a rule that indents, the children start again at level 0, however deep the element
    // itself is.
    const int childLevel = rule && rule->IndentContents ? level + 1 : 0;
    for (xml::Node child = element.firstChild(); child; child = child.nextSibling()) WriteNode(out, child, childLevel);
    element.writeContentLater([&](const xml::Node& child) { WriteNode(out, child, childLevel); });
    if (rule) Break(out, rule->LineBreakBeforeEnd, true, level);
    xml::appendEndTag(out, element);
    pendingBreaks_ = 0;
  }
  if (rule) {
    Break(out, rule->LineBreakAfterEnd, false, level);
    pendingBreaks_ = rule->LineBreakAfterEnd;
  } else {
    pendingBreaks_ = 0;
  }
}

void TXMLFormat::Break(QByteArray& out, int count, bool indent, int level) const {
  // After an end tag with 1 break, a start tag asking for 2 adds only one more. The blanks depend
  // on the count asked for, not on what was added: level 2 with an indent of 2 gives 4.
  for (int i = pendingBreaks_; i < count; ++i) out.append("\r\n");
  if (indent && count > 0) out.append(QByteArray(std::max(0, level * indent_), ' '));
}

}  // namespace krv
