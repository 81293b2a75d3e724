#include "document/reference_expansion.h"

#include <QRegularExpression>
#include <QVarLengthArray>
#include <algorithm>
#include <optional>

#include "document/named_object.h"
#include "document/object_kinds.h"
#include "document/object_facts.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/shown_text_budget.h"
#include "document/value_generation.h"
#include "platform/errors.h"

namespace krv {

namespace {

// Values that refer to other values several times multiply a text (ten references to a
// variable holding ten references, eight levels down, make 10^8 expansions), and a long
// chain of variables nests as deep as it is long. One expansion is therefore bounded in
// depth, in the number of "~" it looks up (naming a value or nothing) and in the length
// of what it builds; real exercises stay far below every bound.
constexpr qsizetype kMaxReferenceDepth = 256;
constexpr int kMaxReferencesExpanded = 100000;
constexpr qsizetype kMaxExpandedLength = qsizetype(1) << 24;


qsizetype endOfNameRun(const QString& text, qsizetype from) {
  while (from < text.size() && IsReferenceNameChar(text[from])) ++from;
  return from;
}

bool endsBracketPart(QChar c, bool periodEnds) { return c == u']' || c == u'\\' || (periodEnds && c == u'.'); }

qsizetype endOfBracketPart(const QString& text, qsizetype from, bool periodEnds) {
  while (from < text.size() && !endsBracketPart(text[from], periodEnds)) ++from;
  return from;
}

// The length of the longest prefix of the name run at `start` that names an
// object; 0 when none does.
qsizetype longestObjectName(TKRVObjectManager& objects, const QString& text, qsizetype start,
                            TKRVNamedObject*& object) {
  for (qsizetype length = endOfNameRun(text, start) - start; length > 0; --length) {
    object = objects.FindByName(QStringView(text).mid(start, length));
    if (object) return length;
  }
  object = nullptr;
  return 0;
}

// An array's index property: "~" and the name of an existing object.
bool isArrayIndex(TKRVObjectManager& objects, TKRVNamedObject& array, const QString& property) {
  return ObjectIs(array, ObjectKind::Array) && property.size() > 1 && property[0] == u'~' &&
         objects.FindObject(QStringView(property).mid(1));
}

void matchPlainProperty(TKRVObjectManager& objects, const QString& text, TKRVReference& reference) {
  const qsizetype start = reference.nameEnd + 1;
  TKRVNamedObject& object = *reference.object;
  if (start < text.size() && text[start] == u'~' && ObjectIs(object, ObjectKind::Array)) {
    TKRVNamedObject* index = nullptr;
    const qsizetype length = longestObjectName(objects, text, start + 1, index);
    if (length == 0) return;
    reference.property = text.mid(start, length + 1);
    reference.end = start + length + 1;
    return;
  }
  for (qsizetype length = endOfNameRun(text, start) - start; length > 0; --length) {
    QString property = text.mid(start, length);
    if (object.HasProperty(property)) {
      reference.property = std::move(property);
      reference.end = start + length;
      return;
    }
  }
}

TKRVReference matchPlain(TKRVObjectManager& objects, const QString& text, qsizetype start) {
  TKRVReference reference;
  const qsizetype length = longestObjectName(objects, text, start, reference.object);
  if (!reference.object) return reference;
  reference.nameEnd = reference.end = start + length;
  reference.period = reference.nameEnd < text.size() && text[reference.nameEnd] == u'.';
  if (reference.period) matchPlainProperty(objects, text, reference);
  return reference;
}

TKRVReference matchBracketed(TKRVObjectManager& objects, const QString& text, qsizetype start) {
  TKRVReference reference;
  const qsizetype nameStart = start + 1;
  // A name is a run of name characters: a bracket whose run stops at anything but its end
  // names no object, and is not searched to its end (a text of many brackets left open
  // would be searched once for each of them).
  const qsizetype runEnd = endOfNameRun(text, nameStart);
  if (runEnd < text.size() && !endsBracketPart(text[runEnd], true)) return reference;
  const qsizetype nameEnd = runEnd;
  if (nameEnd == nameStart) return reference;
  reference.object = objects.FindByName(QStringView(text).mid(nameStart, nameEnd - nameStart));
  if (!reference.object) return reference;
  reference.bracketed = true;
  reference.nameEnd = reference.end = nameEnd;
  reference.period = nameEnd < text.size() && text[nameEnd] == u'.';
  if (!reference.period) return reference;
  const qsizetype propertyEnd = endOfBracketPart(text, nameEnd + 1, false);
  QString property = text.mid(nameEnd + 1, propertyEnd - nameEnd - 1);
  if (!property.isEmpty() &&
      (reference.object->HasProperty(property) || isArrayIndex(objects, *reference.object, property))) {
    reference.property = std::move(property);
    reference.end = propertyEnd;
  }
  return reference;
}

// The kind of an object as the expander asks it, read once per reference.
class KindOf {
 public:
  explicit KindOf(const TKRVNamedObject& object) : kind_(object.Kind()), base_(KindFacts(kind_).base) {}
  bool Is(ObjectKind kind) const { return kind_ == kind || base_ == kind; }

 private:
  ObjectKind kind_;
  std::optional<ObjectKind> base_;
};

// Replaces the references of a text by their values' texts, and the references in
// those texts in turn. An object whose reference is being expanded is not expanded
// again inside its own value: that reference stays as text.
class ReferenceExpander {
 public:
  ReferenceExpander(TKRVProblem& problem, ShownValueTexts& shownValues, int flags)
      : problem_(problem), objects_(problem.ObjectManager()), shownValues_(shownValues), flags_(flags) {}

  QString Expand(const QString& text) {
    const qsizetype tilde = text.indexOf(u'~');
    if (tilde < 0) return text;
    AppendExpanded(text, tilde);
    ChargeShownText(out_.size());
    return QString(reinterpret_cast<const QChar*>(out_.constData()), out_.size());
  }

 private:
  bool has(int flag) const { return (flags_ & flag) != 0; }

  // The whole expansion, values within values, is written into one buffer.
  void Append(QStringView text) { out_.append(text.utf16(), text.size()); }
  void Append(char16_t c) { out_.append(c); }

  void AppendExpanded(const QString& text) { AppendExpanded(text, text.indexOf(u'~')); }
  // A value's text, expanded in turn. Outside a display its characters count against the
  // generation or drawing under way: a text variable made of values many times over costs
  // as much. A display counts what it shows by its own budget and says so in its words.
  void AppendValue(const QString& text) {
    if (!ShowingADisplay()) SpendElementsMade(text.size());
    AppendExpanded(text);
  }
  // The same where the first "~" is known to be at `tilde`.
  void AppendExpanded(const QString& text, qsizetype tilde) {
    qsizetype at = 0;
    for (; tilde >= 0; tilde = text.indexOf(u'~', at)) {
      Append(QStringView(text).mid(at, tilde - at));
      at = ExpandReferenceAt(text, tilde);
      if (out_.size() > kMaxExpandedLength)
        throw KrvError(QStringLiteral("The references of the text expand to more than %1 characters")
                           .arg(kMaxExpandedLength));
    }
    Append(QStringView(text).mid(at));
  }

  void CheckBounds() {
    if (expanding_.size() >= kMaxReferenceDepth)
      throw KrvError(QStringLiteral("The references of the text nest more than %1 levels deep").arg(kMaxReferenceDepth));
    if (++expanded_ > kMaxReferencesExpanded)
      throw KrvError(QStringLiteral("The references of the text expand more than %1 times").arg(kMaxReferencesExpanded));
    CheckLookedUp();
  }

  void CheckLookedUp() const {
    if (lookedUp_ > kMaxReferencesExpanded)
      throw KrvError(QStringLiteral("The text and the values it shows hold more than %1 \"~\"").arg(kMaxReferencesExpanded));
  }

  // Appends what the reference at `tilde` stands for and returns where copying
  // goes on. An error leaves the expander unusable, which is fine: it lives for
  // one expansion and the error ends that.
  qsizetype ExpandReferenceAt(const QString& text, qsizetype tilde) {
    ++lookedUp_;
    const TKRVReference reference = MatchReferenceAt(objects_, text, tilde + 1);
    if (!reference.object ||
        std::find(expanding_.begin(), expanding_.end(), reference.object) != expanding_.end()) {
      CheckLookedUp();
      Append(u'~');
      return tilde + 1;
    }
    CheckBounds();
    expanding_.push_back(reference.object);
    qsizetype next = 0;
    if (!reference.property.isEmpty()) {
      AppendValue(ValueText(*reference.object, reference.property));
      next = reference.end;
    } else if (reference.period && reference.bracketed) {
      Append(QStringView(text).mid(tilde, reference.nameEnd + 1 - tilde));
      next = reference.nameEnd + 1;
    } else if (reference.period) {
      AppendValue(ValueText(*reference.object, {}));
      Append(u'.');
      next = reference.nameEnd + 1;
    } else {
      AppendValue(ValueText(*reference.object, {}));
      next = reference.nameEnd;
    }
    expanding_.pop_back();
    if (reference.bracketed && next < text.size() && (text[next] == u']' || text[next] == u'\\')) ++next;
    return next;
  }

  // The property a reference without one shows; empty for the object's value.
  QString DefaultProperty(const KindOf& kind, TKRVVariableFacts* facts) const {
    if (kind.Is(ObjectKind::InputField)) return has(efResponse) ? QStringLiteral("response") : QStringLiteral("output");
    if (facts && facts->IsSymbolicKind() && has(efEquations) && !has(efParenthesize) &&
        problem_.SymbolicVarsAsEquations())
      return QStringLiteral("eq");
    if (kind.Is(ObjectKind::Variable) && has(efUnformatted)) return QStringLiteral("unf");
    return {};
  }

  // A variable's value as a reference without a property shows it, kept for the next
  // reference while nothing it is made from changes.
  QString ValueText(TKRVNamedObject& object, const QString& property) {
    TKRVVariableFacts* facts = property.isEmpty() && !has(efUnformatted) ? object.VariableFacts() : nullptr;
    if (!facts) return MadeValueText(object, property);
    if (const int key = facts->ShownTextKey(); key >= 0) {
      if (const QString* kept = shownValues_.Find(&object, flags_, key)) return *kept;
    }
    QString text = MadeValueText(object, property);
    // Made after the value was drawn: the key and the count of changes are read now.
    if (const int key = facts->ShownTextKey(); key >= 0) shownValues_.Keep(&object, flags_, key, text);
    return text;
  }

  QString MadeValueText(TKRVNamedObject& object, const QString& property) {
    const KindOf kind(object);
    if (kind.Is(ObjectKind::Array))
      return property.isEmpty() ? u'~' + object.Name() : object.GetPropertyText(property);
    const bool isVariable = kind.Is(ObjectKind::Variable);
    TKRVVariableFacts* facts = isVariable ? object.VariableFacts() : nullptr;
    QString text = property.isEmpty() ? object.GetPropertyText(DefaultProperty(kind, facts))
                                      : object.GetPropertyText(property);
    if (!isVariable) return text;
    if (facts && has(efPlainNumbers) && text.contains(QLatin1String("@CNUM"))) text = facts->PlainValueText();
    const bool math = facts && facts->IsMathKind();
    if (!math && has(efExpressionNumbers)) text = ExponentFreeNumberText(text);
    if (math && !has(efKeepMathResults)) return problem_.MathResultToMarkup(text);
    if (!math && has(efParenthesize)) return u'(' + text + u')';
    return text;
  }

  TKRVProblem& problem_;
  TKRVObjectManager& objects_;
  ShownValueTexts& shownValues_;
  int flags_;
  // Chains of references are short: they are followed without allocating.
  QVarLengthArray<const TKRVNamedObject*, 16> expanding_;
  int expanded_ = 0;
  int lookedUp_ = 0;  // every "~", expanded or kept as text
  // Most formulas expand to a few hundred characters.
  QVarLengthArray<char16_t, 512> out_;
};

}  // namespace

QString ExponentFreeNumberText(const QString& text) {
  static const QRegularExpression exponentForm(QStringLiteral(R"(^\s*(-?(?:\d+\.?\d*|\.\d+))[eE]([+-]?)(\d+)\s*$)"));
  const QRegularExpressionMatch match = exponentForm.match(text);
  if (!match.hasMatch()) return text;
  const QChar operation = match.capturedView(2) == u"-" ? u'/' : u'*';
  return u'(' + match.captured(1) + operation + QStringLiteral("10^") + match.captured(3) + u')';
}

TKRVReference MatchReferenceAt(TKRVObjectManager& objects, const QString& text, qsizetype start) {
  if (start < text.size() && text[start] == u'[') return matchBracketed(objects, text, start);
  return matchPlain(objects, text, start);
}

QString TKRVProblem::ExpandText(const QString& text) { return ExpandTextEx(text, 0); }

void ShownValueTexts::Follow(const Settings& settings) {
  if (settings == settings_) return;
  slots_.reset();
  settings_ = settings;
}

std::size_t ShownValueTexts::SlotOf(const TKRVNamedObject* variable) {
  // Fibonacci hashing: the top bits of the address times 2^64 / phi.
  return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(variable) * 0x9E3779B97F4A7C15ull) >>
                                  (64 - kSlotBits));
}

const QString* ShownValueTexts::Find(const TKRVNamedObject* variable, int flags, int key) const {
  if (!slots_) return nullptr;
  const Kept& kept = slots_[SlotOf(variable)];
  const bool stands = kept.variable == variable && kept.valueChanges == variableValueChanges &&
                      kept.flags == flags && kept.key == key;
  return stands ? &kept.text : nullptr;
}

void ShownValueTexts::Keep(const TKRVNamedObject* variable, int flags, int key, const QString& text) {
  if (!slots_) slots_ = std::make_unique<Kept[]>(std::size_t(1) << kSlotBits);
  slots_[SlotOf(variable)] = Kept{variable, variableValueChanges, flags, key, text};
}

QString TKRVProblem::ExpandTextEx(const QString& text, int flags) {
  shownValueTexts_.Follow({GroupSeparator(), Currency(), SICommaDecimal(), SymbolicVarsAsEquations()});
  return ReferenceExpander(*this, shownValueTexts_, flags).Expand(text);
}

bool TKRVProblem::MatchReference(const QString& text, qsizetype start, qsizetype& length) {
  const TKRVReference reference = MatchReferenceAt(ObjectManager(), text, start);
  length = reference.object ? reference.end - start : 0;
  return reference.object != nullptr;
}

}  // namespace krv
