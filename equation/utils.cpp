/*
 * Answers small questions about formula text: whether a character is a bracket or belongs to a
 * text run, and which operator or bracket a character or markup stands for. Operator markup goes
 * through a CaselessNames table, built on the first lookup and then only read, where a name's
 * position is its operator code. CaselessNames narrows a search to one bucket, or to a direct
 * array slot for a single ASCII character, before it compares names.
 */
#include "equation/utils.h"

#include <algorithm>
#include <array>

#include "equation/operator_node.h"
#include "platform/rtl/ascii.h"
#include "platform/text/text_measurer.h"

namespace krv {

CaselessNames::CaselessNames(const QStringList& names) : names_(names) {
  singleAscii_.fill(-1);
  for (int i = 0; i < names_.size(); ++i) {
    const QString& name = names_[i];
    candidates_[KeyOf(name.size(), name.isEmpty() ? QChar() : name.front())].append(i);
    if (name.size() != 1) continue;
    const char16_t c = name.front().unicode();
    if (c >= 0x80) {
      singleAsciiOnly_ = false;
    } else if (int& first = singleAscii_[rtl::AsciiLower(c)]; first < 0) {
      first = i;
    }
  }
}

quint32 CaselessNames::KeyOf(qsizetype length, QChar first) {
  // Most names start with an ASCII character, whose folded form is its lower case.
  const char16_t folded = first.unicode() < 0x80 ? rtl::AsciiLower(first.unicode()) : first.toCaseFolded().unicode();
  // The length fills the high 16 bits and the folded letter the low 16: "Ab" and "ax" both give
  // 0x00020061. Lengths from 65535 up share a key, so a bucket can hold unequal names and IndexOf
  // still has to compare.
  return (static_cast<quint32>(std::min<qsizetype>(length, 0xFFFF)) << 16) | folded;
}

int CaselessNames::IndexOf(QStringView text) const {
  if (text.size() == 1 && text.front().unicode() < 0x80 && singleAsciiOnly_)
    return singleAscii_[rtl::AsciiLower(text.front().unicode())];
  const auto bucket = candidates_.constFind(KeyOf(text.size(), text.isEmpty() ? QChar() : text.front()));
  if (bucket == candidates_.constEnd()) return -1;
  // Indexes were appended in table order, so the first match is the earliest equal name.
  for (int i : *bucket) {
    if (rtl::SameText(names_[i], text, Qt::CaseInsensitive)) return i;
  }
  return -1;
}

int EmWidth(const CanvasFont& font) {
  return defaultTextMeasurer().textWidth(font.spec, QStringLiteral("m"), font.pixelsPerInch);
}

bool IsBracketChar(QChar c) { return QStringView(u"()[]{}").contains(c); }

bool IsTextRunChar(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
         QStringView(u"$,.~\u20AC\u00A3\u00A5").contains(c);
}

bool CharToOperator(QChar c, int& code) {
  static const QStringView typed = u"+-*/=^<>";
  const qsizetype index = typed.indexOf(c);
  // '+' at index 0 gives 2 and '>' at 7 gives 9, so reordering `typed` renumbers the operators. A
  // miss sets the code to 0, while OperatorFromMarkup leaves its argument alone.
  code = index < 0 ? 0 : static_cast<int>(index) + 2;
  return index >= 0;
}

bool OperatorFromMarkup(QStringView text, int& code) {
  // Made once: every operator and entity of every formula is looked up here.
  static const CaselessNames markups = [] {
    QStringList texts;
    for (int candidate = 0; candidate < kOperatorCount; ++candidate) texts << OperatorMarkup(candidate);
    return CaselessNames(texts);
  }();
  const int candidate = markups.IndexOf(text);
  if (candidate < 0) return false;
  code = candidate;
  return true;
}

namespace {
struct BracketEntity {
  const char* entity;
  char16_t bracket;
};
constexpr BracketEntity kBracketEntities[] = {
    {"&lbracket;", u'['}, {"&rbracket;", u']'}, {"&lbrace;", u'{'}, {"&rbrace;", u'}'}};
}  // namespace

bool ParenFromEntity(QStringView text, QChar& bracket) {
  for (const BracketEntity& entry : kBracketEntities) {
    if (QLatin1String(entry.entity).compare(text, Qt::CaseInsensitive) == 0) {
      bracket = QChar(entry.bracket);
      return true;
    }
  }
  return false;
}

QString ParenEntity(QChar bracket) {
  for (const BracketEntity& entry : kBracketEntities) {
    if (bracket == entry.bracket) return QString::fromLatin1(entry.entity);
  }
  return QString();
}

}  // namespace krv
