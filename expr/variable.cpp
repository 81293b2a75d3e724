#include "expr/variable.h"

#include <QByteArray>
#include <algorithm>
#include <bit>
#include <exception>
#include <utility>
#include <vector>

#include "core/block_slab.h"
#include "core/formatted_number.h"
#include "core/variant_ops.h"
#include "document/borrowed_services.h"
#include "document/object_kinds.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/xml_readers.h"
#include "expr/array.h"
#include "expr/expr_host.h"
#include "expr/generation_plan.h"
#include "expr/value_text.h"
#include "expr/variable_generator.h"
#include <cmath>
#include <limits>
#include "platform/exception_message.h"
#include "platform/rtl/float_format.h"
#include "platform/xml/unread_parts.h"

namespace krv {

const QStringList& VarTypeWords() {
  static const QStringList words{"int", "real", "text", "symbolic", "math"};
  return words;
}

const QStringList& LimitTypeWords() {
  static const QStringList words{"gt", "ge", "lt", "le"};
  return words;
}

const QStringList& VarTypeEditorNames() {
  static const QStringList names{"Integer", "Real", "Text", "Symbolic", "Mathematica"};
  return names;
}

const QStringList& VarTypeListNames() {
  static const QStringList names{"Integer", "Decimal", "Text", "Alg. or Num. Expr.", "Mathematica"};
  return names;
}

namespace {

// A variable whose constraints read another variable draws that one first, inside its own
// draw, so a chain of variables each reading the next nests one draw per link and a long
// chain overflowed the stack (some 7000 links). Draws nest at most this deep: the
// variable at the limit is not drawn there but noted, the draws above it fail and unwind,
// and the outermost draw then draws the noted variable from the top and tries again.
// Each round takes another stretch of the chain, so any chain completes with a bounded
// stack; only draws nested this deep come out in another order.
constexpr int kMaxNestedDraws = 200;
// Without a destructor, so that every draw reaches it without a check that it was set up.
struct NestedDraws {
  int depth = 0;
  TKRVVariable* deferred = nullptr;
};
thread_local NestedDraws nestedDraws;
// The variables whose draws wait for the one above them, in order, those that a
// deferral unwound included: when a draw reads a variable already on it, every
// variable from that one up is on the cycle, and each is marked as such, so that
// reading any of them again fails at once instead of walking the whole cycle.
thread_local std::vector<TKRVVariable*> waitingDraws;

// The old single-kind constraint element: cond, eq, ne, lt, le, gt, ge.
const QStringList& ConstraintValueWords() {
  static const QStringList words{"cond", "eq", "ne", "lt", "le", "gt", "ge"};
  return words;
}

bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

// The name of a variable's group as read, sharing the characters of the last few names
// read: every draw of a grouped variable compares its group's name with the chosen ones,
// and the characters of one name shared by thousands of variables are read from memory
// once.
QString SharedGroupName(const QString& name) {
  constexpr std::size_t kKept = 16;
  thread_local std::vector<QString> recent;
  if (name.isEmpty()) return name;
  for (const QString& known : recent) {
    if (known == name) return known;
  }
  if (recent.size() == kKept) recent.erase(recent.begin());
  recent.push_back(name);
  return name;
}

bool NameIs(const xml::Element& element, QStringView name) { return element.isElementNamed(name); }

// Inserts at the position (appends when it is negative); a position outside the list
// drops the new item.
template <typename Item>
void InsertAt(std::vector<std::unique_ptr<Item>>& list, std::unique_ptr<Item> item, int position) {
  if (position < 0) {
    list.push_back(std::move(item));
  } else if (position <= static_cast<int>(list.size())) {
    list.insert(list.begin() + position, std::move(item));
  }
}

// Hands a node that is not an element to the document's log of unexpected nodes.
void LogStray(TKRVProblem* problem, const xml::Node& node) {
  if (problem && !node.isElement()) problem->LogStrayNode(node);
}

std::unique_ptr<TKRVExpression> NewZeroHolder(TKRVProblem* problem, const QString& text) {
  auto holder = std::make_unique<TKRVExpression>(problem, text);
  holder->EmptyIsZero = true;
  return holder;
}

QString JoinTexts(const std::vector<std::unique_ptr<TKRVExpression>>& list) {
  QStringList texts;
  for (const auto& holder : list) texts << holder->Text();
  return texts.join(u',');
}

// ", " before a new part once the text holds something.
void AppendPart(QString& text, const QString& part) {
  if (!text.isEmpty()) text += QStringLiteral(", ");
  text += part;
}

QString ListPart(const QString& sign, const std::vector<std::unique_ptr<TKRVExpression>>& list) {
  const QString joined = JoinTexts(list);
  return list.size() >= 2 ? sign + u'[' + joined + u']' : sign + joined;
}

}  // namespace

// ---- TKRVConstraintLimit ----

TKRVConstraintLimit::TKRVConstraintLimit(TKRVProblem* problem, TKRVLimitType type, const QString& text,
                                         std::shared_ptr<std::uint64_t> changes)
    : Bound(problem, text), type_(type), changes_(std::move(changes)) {
  Bound.EmptyIsZero = true;
  Bound.ShareTextChanges(changes_);
}

void TKRVConstraintLimit::SetLimitType(TKRVLimitType type) {
  if (type == type_) return;
  type_ = type;
  GrowEditCount(*changes_);
}

QString TKRVConstraintLimit::Sign() const {
  static const char* const signs[] = {">", ">=", "<", "<="};
  return QString::fromLatin1(signs[static_cast<int>(type_)]);
}

// ---- TKRVConstraint ----

TKRVConstraint::TKRVConstraint(TKRVProblem* problem, bool mathValues)
    : Condition(problem), RelativePrime(problem), problem_(problem), mathValues_(mathValues) {
  Condition.EmptyIsZero = true;
  RelativePrime.EmptyIsZero = true;
  RelativePrime.ShareTextChanges(changes_);
}

std::unique_ptr<TKRVExpression> TKRVConstraint::NewHolder(const QString& text) const {
  auto holder = NewZeroHolder(problem_, text);
  holder->ShareTextChanges(changes_);
  if (mathValues_) {
    holder->ParenthesizeValues = true;
    holder->KeepMathResults = true;
  }
  return holder;
}

void TKRVConstraint::AddLimit(TKRVLimitType type, const QString& text, int position) {
  GrowEditCount(*changes_);
  InsertAt(limits_, std::make_unique<TKRVConstraintLimit>(problem_, type, text, changes_), position);
}

void TKRVConstraint::AddInclusion(const QString& text, int position) {
  GrowEditCount(*changes_);
  InsertAt(inclusions_, NewHolder(text), position);
}

void TKRVConstraint::AddExclusion(const QString& text, int position) {
  GrowEditCount(*changes_);
  InsertAt(exclusions_, NewHolder(text), position);
}

void TKRVConstraint::ClearInclusions() {
  GrowEditCount(*changes_);
  inclusions_.clear();
}

void TKRVConstraint::ClearExclusions() {
  GrowEditCount(*changes_);
  exclusions_.clear();
}

void TKRVConstraint::ClearLimits() {
  GrowEditCount(*changes_);
  limits_.clear();
}

void TKRVConstraint::DeleteLimit(int index) {
  GrowEditCount(*changes_);
  if (index >= 0 && index < LimitCount()) limits_.erase(limits_.begin() + index);
}

void TKRVConstraint::RemoveLimits(bool lower) {
  GrowEditCount(*changes_);
  std::erase_if(limits_, [lower](const auto& limit) { return limit->IsLower() == lower; });
}

void TKRVConstraint::SetPrime(bool prime) {
  if (prime == prime_) return;
  prime_ = prime;
  GrowEditCount(*changes_);
}

bool TKRVConstraint::ConditionHolds() {
  if (Condition.Text().isEmpty() || Condition.IsEmpty()) return true;
  try {
    return Condition.Evaluate().toBool();
  } catch (const TKRVCircularReferenceException&) {
    throw;
  } catch (const std::exception& e) {
    throw KrvError(QStringLiteral("Constraint conditional error: ") + ExceptionMessage(e));
  }
}

QString TKRVConstraint::GetText() const {
  QString text;
  if (!Condition.IsEmpty()) text = QStringLiteral("?(") + Condition.Text() + QStringLiteral(") ");
  for (const auto& limit : limits_) AppendPart(text, limit->Sign() + limit->Bound.Text());
  if (!inclusions_.empty()) AppendPart(text, ListPart(QStringLiteral("="), inclusions_));
  if (!exclusions_.empty()) AppendPart(text, ListPart(QStringLiteral("<>"), exclusions_));
  if (prime_) AppendPart(text, QStringLiteral("Prime"));
  if (!RelativePrime.IsEmpty()) AppendPart(text, QStringLiteral("RPrime[") + RelativePrime.Text() + u']');
  return text;
}

bool TKRVConstraint::IsRandom() const {
  return !(inclusions_.size() == 1 && limits_.empty() && RelativePrime.IsEmpty() && !prime_);
}

void TKRVConstraint::ReadXML(const xml::Element& element) {
  SetPrime(XmlStrToBool(element.attribute(u"prime"), false));
  for (const xml::Node& node : element.children()) {
    if (!node.isElement()) {
      LogStray(problem_, node);
      continue;
    }
    const xml::Element child = node.toElement();
    if (NameIs(child, u"cond")) {
      Condition.SetText(child.text());
    } else if (NameIs(child, u"rprime")) {
      RelativePrime.SetText(child.text());
    } else if (NameIs(child, u"limits")) {
      for (const xml::Element& limit : child.childElements()) {
        if (!NameIs(limit, u"limit")) {
          UnreadPartsScope::KeepChild(limit);
          continue;
        }
        const QString type = limit.attribute(u"type");
        const int index = XmlStrToIndex(type, LimitTypeWords(), -1);
        if (index < 0) throw TKRVConstraintException(QStringLiteral("Invalid type <%1> for limit constraint").arg(type));
        AddLimit(static_cast<TKRVLimitType>(index), limit.text());
        UnreadPartsScope::KeepChildren(limit);
      }
    } else if (NameIs(child, u"incl") || NameIs(child, u"excl")) {
      const bool inclusion = NameIs(child, u"incl");
      for (const xml::Element& expr : child.childElements()) {
        if (!NameIs(expr, u"expr")) {
          UnreadPartsScope::KeepChild(expr);
          continue;
        }
        inclusion ? AddInclusion(expr.text()) : AddExclusion(expr.text());
      }
    } else if (NameIs(child, u"cvalue")) {
      ReadValueElement(child);
    } else {
      UnreadPartsScope::KeepChild(child);
    }
  }
}

void TKRVConstraint::ReadValueElement(const xml::Element& element) {
  const QString type = element.attribute(u"type");
  const int index = XmlStrToIndex(type, ConstraintValueWords(), -1);
  if (index < 0) throw TKRVConstraintException(QStringLiteral("Invalid type <%1> for constraint").arg(type));
  for (const xml::Node& node : element.children()) {
    if (!node.isElement()) {
      LogStray(problem_, node);
      continue;
    }
    const xml::Element expr = node.toElement();
    if (!NameIs(expr, u"expr")) {
      // The constraint is written back as lists, not as this element: the child goes at the
      // end of the variable's element.
      UnreadPartsScope::KeepChild(expr);
      continue;
    }
    const QString text = expr.text();
    switch (index) {
      case 0: Condition.SetText(text); break;
      case 1: AddInclusion(text); break;
      case 2: AddExclusion(text); break;
      case 3: AddLimit(TKRVLimitType::Lt, text); break;
      case 4: AddLimit(TKRVLimitType::Le, text); break;
      case 5: AddLimit(TKRVLimitType::Gt, text); break;
      default: AddLimit(TKRVLimitType::Ge, text); break;
    }
  }
}

void TKRVConstraint::WriteXML(xml::Element element) const {
  if (prime_) element.setAttribute(QStringLiteral("prime"), QStringLiteral("1"));
  if (!Condition.IsEmpty()) element.appendElement(QStringLiteral("cond")).appendText(Condition.Text());
  if (!RelativePrime.IsEmpty()) element.appendElement(QStringLiteral("rprime")).appendText(RelativePrime.Text());
  if (!limits_.empty()) {
    xml::Element limits = element.appendElement(QStringLiteral("limits"));
    for (const auto& limit : limits_) {
      xml::Element node = limits.appendElement(QStringLiteral("limit"));
      node.setAttribute(QStringLiteral("type"), LimitTypeWords().at(static_cast<int>(limit->LimitType())));
      node.appendText(limit->Bound.Text());
    }
  }
  const auto writeList = [&element](const char* name, const std::vector<std::unique_ptr<TKRVExpression>>& list) {
    if (list.empty()) return;
    xml::Element node = element.appendElement(QString::fromLatin1(name));
    for (const auto& holder : list) node.appendElement(QStringLiteral("expr")).appendText(holder->Text());
  };
  writeList("incl", inclusions_);
  writeList("excl", exclusions_);
}

// ---- TKRVInitialValues ----

void TKRVInitialValues::Add(const QString& text, int position) {
  ++variableEditCount;
  InsertAt(values_, NewZeroHolder(problem_, text), position);
}

void TKRVInitialValues::SetProblem(TKRVProblem* problem) {
  problem_ = problem;
  for (auto& holder : values_) holder->SetProblem(problem);
}

QString TKRVInitialValues::GetText() const { return QStringLiteral("IV[") + JoinTexts(values_) + u']'; }

void TKRVInitialValues::ReadXML(const xml::Element& element) {
  for (const xml::Element& expr : element.childElements()) {
    if (NameIs(expr, u"expr")) Add(expr.text());
    else UnreadPartsScope::KeepChild(expr);
  }
}

void TKRVInitialValues::WriteXML(xml::Element element) const {
  for (const auto& holder : values_) element.appendElement(QStringLiteral("expr")).appendText(holder->Text());
}

// ---- TKRVVariable ----

TKRVVariable::TKRVVariable() : TKRVNamedObject(ObjectKind::Variable, QStringLiteral("var")), initialValues_(nullptr) {
  numberFormat_ = ParseNumberMask(GetFormat());
}

TKRVVariable::~TKRVVariable() = default;

namespace {
// Never destroyed: a variable may outlive every other static.
BlockSlab& variableSlab() {
  static BlockSlab& slab = *new BlockSlab(sizeof(TKRVVariable), alignof(TKRVVariable));
  return slab;
}
}  // namespace

// The slab's forms are the ones a new-expression calls for an over-aligned class.
static_assert(alignof(TKRVVariable) > __STDCPP_DEFAULT_NEW_ALIGNMENT__);

void* TKRVVariable::operator new(std::size_t size, std::align_val_t alignment) {
  // A class made from this one is larger and takes the heap's memory.
  if (size != sizeof(TKRVVariable)) return ::operator new(size, alignment);
  return variableSlab().Allocate();
}

void TKRVVariable::operator delete(void* object, std::size_t size, std::align_val_t alignment) {
  if (size != sizeof(TKRVVariable)) {
    // The unsized form: clang declares the sized one only under -fsized-deallocation.
    ::operator delete(object, alignment);
    return;
  }
  variableSlab().Free(object);
}

void TKRVVariable::AddConstraint(std::unique_ptr<TKRVConstraint> constraint) {
  ++variableEditCount;
  constraints_.push_back(std::move(constraint));
  ResetValues();
}

void TKRVVariable::ClearConstraints() {
  ++variableEditCount;
  constraints_.clear();
  // The kept merge knows the constraints by their positions.
  merged_.reset();
  ResetValues();
}

void TKRVVariable::SetVarType(TKRVVarType type) {
  if (type == varType_) return;
  ++variableEditCount;
  varType_ = type;
  ResetValues();
  if (format_.isEmpty()) numberFormat_ = ParseNumberMask(GetFormat());
}

QString TKRVVariable::GetFormat() const {
  const QString format = format_.trimmed();
  if (!format.isEmpty()) return format;
  if (varType_ == TKRVVarType::Integer) return QStringLiteral("#");
  if (varType_ == TKRVVarType::Real) return QStringLiteral("-.###");
  return {};
}

void TKRVVariable::SetFormat(const QString& text) {
  if (text.compare(format_, Qt::CaseInsensitive) == 0 && numberFormat_.Valid) return;
  if (text.compare(GetFormat(), Qt::CaseInsensitive) != 0) format_ = text.trimmed();
  numberFormat_ = ParseNumberMask(GetFormat());
  ++variableEditCount;
  ResetValues();
}

void TKRVVariable::SetUseMathServer(bool use) {
  if (use == useMathServer_) return;
  ++variableEditCount;
  useMathServer_ = use;
  ResetValues();
}

Variant TKRVVariable::GetValue() {
  Calculate();
  return value_;
}

bool TKRVVariable::ReadNumber(double& number, bool& formatted) {
  if (!IsNumberType()) return false;
  if (value_.isEmpty()) Calculate();
  const Variant& value = value_;
  formatted = value.kind() == VarKind::Formatted;
  if (!formatted && value.kind() != VarKind::Double) return false;
  number = formatted ? value.asFormatted().Number : value.asDouble();
  return true;
}

Variant TKRVVariable::GetUnformattedValue() {
  Calculate();
  if (!std::isnan(unformattedNumber_)) {
    HoldUnformatted(VarFormattedCreate(rtl::FloatToStr(unformattedNumber_), unformattedNumber_));
    unformattedNumber_ = std::numeric_limits<double>::quiet_NaN();
  }
  if (const Variant* unformatted = UnformattedValueIfAny()) return *unformatted;
  if (IsNumberType()) throw KrvError(QStringLiteral("Unformatted value was not calculated for variable: ") + Name());
  return value_;
}

Variant TKRVVariable::EmptyValue() {
  if (emptyExpr_.isEmpty() || IsBlank(emptyExpr_)) return {};
  try {
    auto holder = NewZeroHolder(Problem(), emptyExpr_);
    return holder->Evaluate();
  } catch (const std::exception&) {
    return {};
  }
}

namespace {

// The value equals the "empty" value: both compare equal, or their texts do.
bool EqualsEmptyValue(const Variant& value, const Variant& empty) {
  if (empty.isEmpty()) return false;
  try {
    return ValueText(value) == ValueText(empty) || VarEquals(value, empty);
  } catch (const std::exception&) {
    return false;
  }
}

// A number's text as formulas show it: grouped digits in "@CNUM{}", a currency amount
// in "@CURR{}", a negative amount in parentheses in "@NEGP{}", and with a decimal comma
// where the document uses one. Written into `out`, whose characters are reused when
// nobody else holds them (rtl::SizeForWriting).
void WriteMarkedNumberText(QString& out, QStringView text, QChar separator, QChar currency, bool siCommaDecimal) {
  // The text without every `dropped` character, trimmed, between `mark` and "}".
  const auto writeMarked = [&out, text](QStringView mark, QChar dropped) {
    const auto kept = [dropped](QChar c) { return c != dropped && !c.isSpace(); };
    const auto first = std::find_if(text.cbegin(), text.cend(), kept);
    const auto last = std::find_if(text.crbegin(), std::make_reverse_iterator(first), kept).base();
    const qsizetype inner = std::distance(first, last) - std::count(first, last, dropped);
    rtl::SizeForWriting(out, mark.size() + inner + 1);
    QChar* at = std::copy(mark.cbegin(), mark.cend(), out.data());
    at = std::remove_copy(first, last, at, dropped);
    *at = u'}';
  };
  const QStringView trimmed = text.trimmed();
  if (text.contains(separator)) {
    writeMarked(u"@CNUM{", separator);
  } else if (text.contains(currency)) {
    writeMarked(u"@CURR{", currency);
  } else if (trimmed.startsWith(u'(') && trimmed.endsWith(u')')) {
    const QStringView inner = trimmed.mid(1, trimmed.size() - 2);
    rtl::SizeForWriting(out, 6 + inner.size() + 1);
    const QStringView mark(u"@NEGP{");
    *std::copy(inner.cbegin(), inner.cend(), std::copy(mark.cbegin(), mark.cend(), out.data())) = u'}';
  } else {
    rtl::WriteCopy(out, text);
  }
  if (siCommaDecimal) {
    const qsizetype comma = out.indexOf(u',');
    if (comma >= 0) out.data()[comma] = u'.';
  }
}

QString OwnCopy(const QString& text) { return QString(text.constData(), text.size()); }

// WriteMarkedNumberText leaves the text as it is: it has no separator, currency sign,
// parenthesis, nor a comma to turn into a decimal point.
bool ShownUnmarked(const QString& text, QChar separator, QChar currency, bool siCommaDecimal) {
  if (text.isEmpty()) return false;
  return std::none_of(text.cbegin(), text.cend(), [&](QChar c) {
    return c == separator || c == currency || c == u'(' || (siCommaDecimal && c == u',');
  });
}

}  // namespace

QString TKRVVariable::MarkedNumberText(const QString& text) {
  const TKRVProblem& problem = *ValueProblem();
  const QChar separator = problem.GroupSeparator();
  const QChar currency = CurrencyChar(static_cast<TCurrencyType>(problem.Currency()));
  const bool siCommaDecimal = problem.SICommaDecimal();
  // Most numbers show bare digits: their text is read, and the kept marking not at all.
  if (ShownUnmarked(text, separator, currency, siCommaDecimal)) return text;
  if (text.isEmpty()) return OwnCopy(text);  // marked as it is, and no key to keep
  MarkedNumber& last = markedNumber_;
  if (last.text != text || last.separator != separator || last.currency != currency ||
      last.siCommaDecimal != siCommaDecimal) {
    // Both written over the last ones' characters, unless a caller still holds those: the
    // key a copy of its own, so that the value's text stays free to be written over at
    // the next draw, and a marked text a caller kept never changes.
    rtl::WriteCopy(last.text, text);
    WriteMarkedNumberText(last.marked, text, separator, currency, siCommaDecimal);
    last.separator = separator;
    last.currency = currency;
    last.siCommaDecimal = siCommaDecimal;
  }
  return last.marked;
}

QString TKRVVariable::GetFormattedText() {
  Calculate();
  QString text = ValueText(value_);
  if (IsNumberType() && ValueProblem()) text = MarkedNumberText(text);
  if (!emptyExpr_.isEmpty() && EqualsEmptyValue(value_, EmptyValue())) return {};
  return text;
}

// GetFormattedText reads the value, whether it is a number and the document's
// settings; an empty value's expression may read anything.
int TKRVVariable::ShownTextKey() const {
  if (value_.isEmpty() || varType_ == TKRVVarType::Math || varType_ == TKRVVarType::Symbolic) return -1;
  if (!emptyExpr_.isEmpty() && !IsBlank(emptyExpr_)) return -1;
  return static_cast<int>(varType_);
}

QString TKRVVariable::EqText() {
  Calculate();
  QString text = ValueText(value_);
  if (!text.isEmpty()) {
    try {
      TKRVExpression holder(Problem(), text);
      text = holder.GetText();
    } catch (const std::exception&) {
    }
  }
  if (EqualsEmptyValue(Variant(text), EmptyValue())) return {};
  return text;
}

void TKRVVariable::SetValueFromText(const QString& text) {
  locked_ = true;
  switch (varType_) {
    case TKRVVarType::Integer:
    case TKRVVarType::Real: SetNumberValue(text, std::numeric_limits<double>::quiet_NaN()); break;
    case TKRVVarType::Text: SetTextValue(text); break;
    default: SetSymbolicValue(text); break;
  }
}

void TKRVVariable::OverrideValue(const QString& text) {
  if (!IsNumberType() || !Problem()) {
    SetValueFromText(text);
    return;
  }
  const double number = Problem()->StrToNumber(text);
  locked_ = true;
  SetNumberValue(text, number, number);
}

void TKRVVariable::SetNumberValue(const QString& text, double x) {
  double number = 0;
  try {
    if (Problem()) number = Problem()->StrToNumber(text);
  } catch (const std::exception&) {
    number = 0;
  }
  SetNumberValue(text, number, x);
}

void TKRVVariable::SetNumberValue(QString text, double number, double x) {
  NumberRoom() = std::move(text);
  HoldWrittenNumber(number, x);
}

namespace {

// Two formatted numbers of the same text and the same number: one stands for the other.
bool SameFormattedNumber(const Variant& a, const Variant& b) {
  if (a.kind() != VarKind::Formatted || b.kind() != VarKind::Formatted) return false;
  const TKRVData& x = a.asFormatted();
  const TKRVData& y = b.asFormatted();
  return std::bit_cast<std::uint64_t>(x.Number) == std::bit_cast<std::uint64_t>(y.Number) && x.Formatted == y.Formatted;
}

}  // namespace

void TKRVVariable::SetUnformattedValue(const Variant& value) {
  unformattedNumber_ = std::numeric_limits<double>::quiet_NaN();
  if (&value == &value_.get() || SameFormattedNumber(value, value_)) {
    DropUnformatted();
    unformattedIsValue_ = true;
    return;
  }
  HoldUnformatted(value);  // before the flag drops: `value` may be the value itself
  unformattedIsValue_ = false;
}

void TKRVVariable::SetSymbolicValue(const QString& text) {
  double number = 0;
  try {
    TKRVExpression holder(Problem(), text);
    number = ValueText(holder.Evaluate()).toDouble();
  } catch (const std::exception&) {
    number = 0;
  }
  KeepUnformattedApart();
  value_ = VarFormattedCreate(text, number);
}

void TKRVVariable::SetMathValue(const QString& text) {
  mathServerError_ = false;
  QString result = text;
  if (useMathServer_) {
    try {
      const std::unique_ptr<ExprMathClient> client = exprHost().CreateMathClient(Problem());
      result = client->Evaluate(text);
      mathServerError_ = client->Error();
    } catch (const std::exception&) {
      result = QStringLiteral("!!Error");
      mathServerError_ = true;
    }
  }
  KeepUnformattedApart();
  value_ = Variant(result);
}

// The unformatted value often shares the value's text: dropped with the value, it leaves
// the text to the value alone, whose room the next draw then writes in without copying.
void TKRVVariable::DropHeldUnformatted() {
  unformattedValue_ = Variant();
  unformattedHeld_ = false;
}

QString TKRVVariable::GetConstraintsText() const {
  QStringList lines;
  for (const auto& constraint : constraints_) lines << constraint->GetText();
  QString text = lines.join(QStringLiteral("\r\n"));
  if (initialValues_.Count() > 0) {
    if (!text.isEmpty()) text += QStringLiteral("\r\n");
    text += initialValues_.GetText();
  }
  return text;
}

bool TKRVVariable::IsRandom() const {
  for (const auto& constraint : constraints_) {
    if (constraint->IsRandom()) return true;
  }
  return false;
}

QString TKRVVariable::PlainValueText() {
  const QString text = ValueText(GetValue());
  if (text.startsWith(QLatin1String("@CNUM{")) && text.endsWith(u'}')) return text.mid(6, text.size() - 7);
  return text;
}

void TKRVVariable::SetProblem(TKRVProblem* problem) {
  TKRVNamedObject::SetProblem(problem);
  valueProblem_ = problem;
  initialValues_.SetProblem(problem);
}

void TKRVVariable::Rerandomize() { EmptyForGeneration(true); }

void TKRVVariable::ResetValues() { EmptyForGeneration(false); }

void TKRVVariable::Clear() {
  TKRVNamedObject::Clear();
  ClearConstraints();
  initialValues_.Clear();
}

void TKRVVariable::ReadXML(const xml::Element& element) {
  TKRVNamedObject::ReadXML(element);
  const QString type = element.attribute(u"type");
  const int index = XmlStrToIndex(type, VarTypeWords(), -1);
  if (index < 0) {
    throw TKRVConstraintException(QStringLiteral("Invalid type <%1> for variable <%2>").arg(type, Name()));
  }
  SetVarType(static_cast<TKRVVarType>(index));
  SetFormat(element.attribute(u"format"));
  group_ = SharedGroupName(element.attribute(u"group"));
  ++variableEditCount;
  emptyExpr_ = element.attribute(u"emptyexpr");
  useMathServer_ = XmlStrToBool(element.attribute(u"usemma"), false);
  for (const xml::Node& node : element.children()) {
    if (!node.isElement()) {
      LogStray(Problem(), node);
      continue;
    }
    const xml::Element child = node.toElement();
    if (NameIs(child, u"constraint")) {
      auto constraint = std::make_unique<TKRVConstraint>(Problem());
      constraint->ReadXML(child);
      constraints_.push_back(std::move(constraint));
    } else if (NameIs(child, u"initvalues")) {
      initialValues_.ReadXML(child);
    } else {
      UnreadPartsScope::KeepChild(child);
    }
  }
}

void TKRVVariable::WriteXML(xml::Element element) {
  TKRVNamedObject::WriteXML(element);
  element.setAttribute(QStringLiteral("type"), VarTypeWords().at(static_cast<int>(varType_)));
  if (!format_.isEmpty()) element.setAttribute(QStringLiteral("format"), format_);
  if (!IsBlank(group_)) element.setAttribute(QStringLiteral("group"), group_);
  if (!IsBlank(emptyExpr_)) element.setAttribute(QStringLiteral("emptyexpr"), emptyExpr_);
  if (varType_ == TKRVVarType::Math && useMathServer_) element.setAttribute(QStringLiteral("usemma"), QStringLiteral("1"));
  for (const auto& constraint : constraints_) constraint->WriteXML(element.appendElement(QStringLiteral("constraint")));
  if (initialValues_.Count() > 0) initialValues_.WriteXML(element.appendElement(QStringLiteral("initvalues")));
}

void TKRVVariable::ImportValue(TKRVProblem& other) {
  if (!Common()) return;
  const QString name = SourceName().isEmpty() ? Name() : SourceName();
  Variant value;
  other.EvaluateReference(name, varType_ == TKRVVarType::Math, value);
  SetValue(value);
  if (IsNumberType()) {
    Variant unformatted;
    other.GetValueUnformatted(name, false, unformatted);
    SetUnformattedValue(unformatted);
  }
  locked_ = true;
}

xml::Element TKRVVariable::SaveState(xml::Element node) {
  try {
    const QString text = ValueText(GetValue());
    xml::Element data = node.appendElement(QStringLiteral("data"));
    data.setAttribute(QStringLiteral("value"), text);
    if (useMathServer_ && mathServerError_) data.setAttribute(QStringLiteral("mmaerror"), QStringLiteral("1"));
    return data;
  } catch (const std::exception&) {
    return {};
  }
}

void TKRVVariable::LoadState(const xml::Element& data) {
  const QString text = data.attribute(u"value");
  if (useMathServer_) {
    mathServerError_ = XmlStrToBool(data.attribute(u"mmaerror"), false);
    if (mathServerError_) return;
  }
  SetValueFromText(text);
}

bool TKRVVariable::HasProperty(const QString& property) {
  if (property.compare(QLatin1String("unf"), Qt::CaseInsensitive) == 0) return true;
  return TKRVNamedObject::HasProperty(property);
}

namespace {

// The property is `name` in any letter case. Letter case maps one character to one, so
// a name of another length is told apart at once; the name as written is the usual case.
bool IsPropertyName(const QString& property, QLatin1String name) {
  return property.size() == name.size() &&
         (property == name || property.compare(name, Qt::CaseInsensitive) == 0);
}

}  // namespace

void TKRVVariable::GetProperty(const QString& property, Variant& value) {
  if (property.isEmpty()) {
    Calculate();
    value = value_;
  } else if (IsPropertyName(property, QLatin1String("eq"))) {
    value = Variant(EqText());
  } else if (IsPropertyName(property, QLatin1String("unf"))) {
    value = GetUnformattedValue();
  } else {
    TKRVNamedObject::GetProperty(property, value);
  }
}

QString TKRVVariable::GetPropertyText(const QString& property) {
  if (property.isEmpty()) return GetFormattedText();
  if (property.compare(QLatin1String("eq"), Qt::CaseInsensitive) == 0) return EqText();
  if (property.compare(QLatin1String("unf"), Qt::CaseInsensitive) == 0) return ValueText(GetUnformattedValue());
  return TKRVNamedObject::GetPropertyText(property);
}

QWidget* NewValueControl(TKRVNamedObject& object, rt::RichView& view, const QString& property) {
  return RequireBorrowedService(borrowedServices().valueControls.newControl, "The value control")(object, view,
                                                                                                   property);
}

void RefreshValueControl(TKRVNamedObject& object, rt::RichView& view, QWidget* control) {
  RequireBorrowedService(borrowedServices().valueControls.refreshControl, "The value control")(object, view, control);
}

QWidget* TKRVVariable::NewControl(rt::RichView& view, const QStringList&, const QString& property) {
  return NewValueControl(*this, view, property);
}

void TKRVVariable::RefreshControl(rt::RichView& view, QWidget* control, int&) { RefreshValueControl(*this, view, control); }

// Inline: CalculateAnew, the one caller, draws from two places.
inline void TKRVVariable::Draw() {
  int& depth = nestedDraws.depth;
  ++depth;
  // A variable first read inside an unformatted lookup still draws and compares its
  // own values as shown, so that its value does not depend on who read it first.
  const bool unformatted = UnformattedEvaluation();
  if (unformatted) SetUnformattedEvaluation(false);
  try {
    TKRVVariableGenerator::Draw(*this);
  } catch (...) {
    --depth;
    if (unformatted) SetUnformattedEvaluation(true);
    throw;
  }
  --depth;
  if (unformatted) SetUnformattedEvaluation(true);
}

// Whether the draw under way read a variable that failed.
thread_local bool drawReadAFailure = false;

// The variable's failure, to the pass that draws it and to a variable whose draw reads it;
// when the failure came of reading another that failed, the reading variable is told only
// that this one has no value: its own line says why, and a chain of readers does not say
// every fault below it again.
[[noreturn]] void TKRVVariable::RethrowFailure(bool toReader) const {
  if (toReader) drawReadAFailure = true;
  if (!toReader || !failureReadAnother_) std::rethrow_exception(failure_);
  try {
    std::rethrow_exception(failure_);
  } catch (const TKRVCircularReferenceException&) {
    throw;
  } catch (const TKRVConstraintFatalException&) {
    throw;
  } catch (...) {
    throw KrvError(QStringLiteral("Variable <%1> has no value: its own error says why").arg(Name()));
  }
}

void TKRVVariable::CalculateAnew() {
  const auto circular = [this] {
    return TKRVCircularReferenceException(QStringLiteral("Circular reference evalulating variable <%1>").arg(Name()));
  };
  if (onCycle_) throw circular();
  if (failure_) RethrowFailure(nestedDraws.depth > 0);
  NestedDraws& draws = nestedDraws;
  std::vector<TKRVVariable*>& waiting = waitingDraws;
  if (calculating_) {
    const auto first = std::find(waiting.begin(), waiting.end(), this);
    for (auto it = first; it != waiting.end(); ++it) (*it)->onCycle_ = true;
    throw circular();
  }
  if (draws.depth >= kMaxNestedDraws) {
    draws.deferred = this;
    throw KrvError(QStringLiteral("Variables read each other nested too deeply at variable <%1>").arg(Name()));
  }
  // Marked as being drawn also while the outermost draw waits for a noted variable, so
  // that a cycle through it is still a circular reference. The mark is taken off on
  // every way out, by hand: a draw unwound by a deferral stays on the waiting list.
  const bool nested = draws.depth > 0;
  const bool outerReadAFailure = std::exchange(drawReadAFailure, false);
  const std::size_t waitingBelow = waiting.size();
  calculating_ = true;
  waiting.push_back(this);
  const auto endDraw = [this, &waiting, waitingBelow](bool stillWaiting) {
    calculating_ = false;
    if (!stillWaiting && waiting.size() > waitingBelow) waiting.resize(waitingBelow);
  };
  try {
    if (nested) {
      Draw();
    } else {
      // The outermost draw: a variable noted at the depth limit is drawn from here, and
      // the draw is tried again. Read outside a generation, it has a budget of its own.
      const GenerationBudgetScope budget(false);
      for (bool drawn = false; !drawn;) {
        draws.deferred = nullptr;
        try {
          Draw();
          drawn = true;
        } catch (...) {
          TKRVVariable* deeper = std::exchange(draws.deferred, nullptr);
          if (!deeper || deeper == this) throw;
          deeper->Calculate();  // its own failure is the one to report
          waiting.resize(waitingBelow + 1);
        }
      }
    }
  } catch (...) {
    endDraw(nested && draws.deferred != nullptr);
    // A draw unwound to be taken up again from the outermost one has not failed.
    const bool readAFailure = std::exchange(drawReadAFailure, outerReadAFailure);
    if (!draws.deferred) {
      HoldFailure(std::current_exception());
      failureReadAnother_ = readAFailure;
      RethrowFailure(nested);
    }
    throw;
  }
  drawReadAFailure = outerReadAFailure;
  endDraw(false);
}

void registerVariableObjects() {
  RegisterObjectFactory(ObjectKind::Variable, [] { return std::make_unique<TKRVVariable>(); });
  RegisterObjectFactory(ObjectKind::Array, [] { return std::make_unique<TKRVArray>(); });
  RegisterGenerationPlanMaker(MakeGenerationPlan);
}

}  // namespace krv
