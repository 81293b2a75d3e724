#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

class QIODevice;

namespace krv {

namespace xml {
class Document;
class Element;
class Node;
}  // namespace xml

// Line breaks and indentation for the elements of one name.
struct TXMLFormatRule {
  QString TagName;
  bool IndentContents = false;  // children one level deeper than the element
  int LineBreakBeforeStart = 0;
  int LineBreakAfterStart = 0;
  int LineBreakBeforeEnd = 0;
  int LineBreakAfterEnd = 0;

  QString DisplayName() const { return TagName.isEmpty() ? QStringLiteral("TXMLFormatRule") : TagName; }
};

enum class TXMLFormatIndent { xfSpace, xfTab };

// Writes an XML document as UTF-8 with CR LF line ends, breaking lines and
// indenting per element name by its rules; elements without a rule are written
// inline. With no rules the output is the plain writer's. Indentation is always
// with blanks and lines are never wrapped: the indent type and right margin are
// kept as settings only.
class TXMLFormat {
 public:
  int Indent() const { return indent_; }
  void SetIndent(int indent) { indent_ = indent; }
  TXMLFormatIndent IndentType() const { return indentType_; }
  void SetIndentType(TXMLFormatIndent type) { indentType_ = type; }
  int RightMargin() const { return rightMargin_; }
  void SetRightMargin(int margin) { rightMargin_ = margin; }

  const std::vector<TXMLFormatRule>& Rules() const { return rules_; }
  void SetRules(std::vector<TXMLFormatRule> rules);
  TXMLFormatRule& AddRule(const TXMLFormatRule& rule);

  // The first rule whose tag name equals `tag` in any letter case, or null.
  const TXMLFormatRule* FindRule(const QString& tag);

  void WriteDocument(QIODevice& stream, const xml::Document& document);
  QByteArray ToBytes(const xml::Document& document);

 private:
  void WriteNode(QByteArray& out, const xml::Node& node, int level);
  void WriteElement(QByteArray& out, const xml::Element& element, int level);
  void Break(QByteArray& out, int count, bool indent, int level) const;

  int indent_ = 0;
  TXMLFormatIndent indentType_ = TXMLFormatIndent::xfSpace;
  int rightMargin_ = 0;
  std::vector<TXMLFormatRule> rules_;
  QHash<QString, int> ruleCache_;  // case-folded tag -> rule index, -1 for none
  int pendingBreaks_ = 0;
};

}  // namespace krv
