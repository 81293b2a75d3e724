/*
 * Keeps keyword texts that name no known word, so that an unchanged setting is written back as it
 * was read. Read stores the text with the value it stood for; Text, Holds and Written later
 * compare that value with the setting's current one, so a changed setting falls back to its own
 * word. Storage exists only while a text or unread parts are kept. Warnings go to the innermost of
 * the nested scopes.
 */
#include "platform/xml/kept_keywords.h"

#include <algorithm>

#include "platform/xml/keyword.h"
#include "platform/xml/unread_parts.h"

namespace krv {

namespace {
// Scopes link through outer_, so they must end in the reverse order of their start.
KeywordWarningScope* innermostKeywordWarningScope = nullptr;
}  // namespace

KeptKeywords::KeptKeywords(const KeptKeywords& other)
    : kept_(other.kept_ ? std::make_unique<Apart>(*other.kept_) : nullptr) {}

KeptKeywords& KeptKeywords::operator=(const KeptKeywords& other) {
  if (this != &other) kept_ = other.kept_ ? std::make_unique<Apart>(*other.kept_) : nullptr;
  return *this;
}

KeptKeywords::~KeptKeywords() = default;

int KeptKeywords::Read(QStringView name, const QString& text, const QStringList& words, int defaultValue) {
  // A second reading of a name replaces the first, so Find meets at most one entry for it.
  Forget(name);
  const int value = XmlStrToIndex(text, words, defaultValue);
  const QString unknown = XmlUnknownWord(text, words);
  if (unknown.isEmpty()) return value;
  if (!kept_) kept_ = std::make_unique<Apart>();
  // With words "left" and "right" and default 0, the text "middle" is kept with value 0: Text then
  // gives "middle" for 0 and "right" for 1.
  kept_->words.push_back({name.toString(), unknown, value});
  KeywordWarningScope::Say(QStringLiteral("Unknown %1 <%2>: it reads as \"%3\" and is saved as written")
                               .arg(name.toString(), unknown, words.value(value)));
  return value;
}

QString KeptKeywords::Text(QStringView name, const QStringList& words, int value) const {
  return Holds(name, value) ? Find(name)->text : words.value(value, words.value(0));
}

bool KeptKeywords::Holds(QStringView name, int value) const {
  const Kept* kept = Find(name);
  return kept && kept->value == value;
}

void KeptKeywords::Write(xml::Element& element, QStringView name, const QStringList& words, int value,
                         std::optional<int> leftOut) const {
  if (const std::optional<QString> text = Written(name, words, value, leftOut))
    element.setAttribute(name.toString(), *text);
}

std::optional<QString> KeptKeywords::Written(QStringView name, const QStringList& words, int value,
                                             std::optional<int> leftOut) const {
  // An empty `leftOut` equals no value, so the setting is then written.
  if (leftOut == value && !Holds(name, value)) return std::nullopt;
  return Text(name, words, value);
}

void KeptKeywords::Forget(QStringView name) {
  if (!kept_) return;
  std::erase_if(kept_->words, [&](const Kept& kept) { return kept.name == name; });
  DropIfEmpty();
}

void KeptKeywords::KeepUnread(std::unique_ptr<UnreadParts> parts) {
  // Null parts still go on when something is held, to clear the older parts.
  if (!parts && !kept_) return;
  if (!kept_) kept_ = std::make_unique<Apart>();
  kept_->unread = std::move(parts);
  DropIfEmpty();
}

void KeptKeywords::WriteUnread(xml::Element element) const {
  if (kept_ && kept_->unread) kept_->unread->WriteInto(element);
}

void KeptKeywords::DropIfEmpty() {
  if (kept_->words.empty() && !kept_->unread) kept_.reset();
}

bool KeptKeywords::operator==(const KeptKeywords& other) const {
  // Storage is never left empty, so held against not held is a real difference.
  if (!kept_ || !other.kept_) return !kept_ && !other.kept_;
  return *kept_ == *other.kept_;
}

const KeptKeywords::Kept* KeptKeywords::Find(QStringView name) const {
  if (!kept_) return nullptr;
  const std::vector<Kept>& words = kept_->words;
  const auto found = std::find_if(words.begin(), words.end(), [&](const Kept& kept) { return kept.name == name; });
  // The pointer holds only until the kept words next change.
  return found == words.end() ? nullptr : &*found;
}

KeywordWarningScope::KeywordWarningScope(std::function<void(const QString&)> warn)
    : warn_(std::move(warn)), outer_(innermostKeywordWarningScope) {
  innermostKeywordWarningScope = this;
}

KeywordWarningScope::~KeywordWarningScope() { innermostKeywordWarningScope = outer_; }

void KeywordWarningScope::Warn(const QString& text) const { warn_(text); }

void KeywordWarningScope::Say(const QString& text) {
  if (innermostKeywordWarningScope) innermostKeywordWarningScope->Warn(text);
}

}  // namespace krv
