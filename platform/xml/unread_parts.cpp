#include "platform/xml/unread_parts.h"

#include <algorithm>
#include <functional>

#include "platform/rtl/convert.h"
#include "platform/rtl/float_format.h"
#include "platform/rtl/trim.h"
#include "platform/xml/kept_keywords.h"

namespace krv {

namespace {

UnreadPartsScope* innermostUnreadPartsScope = nullptr;

bool SameTag(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The value a written text reads as, the way the readers read it; none when it does not.
std::optional<double> WrittenValue(SettingKind kind, const QString& text) {
  switch (kind) {
    case SettingKind::Integer:
      if (const std::optional<int> value = rtl::TryStrToInt(text)) return *value;
      return std::nullopt;
    case SettingKind::Percent: {
      const QString number = text.endsWith(u'%') ? text.chopped(1) : text;
      if (const std::optional<int> value = rtl::TryStrToInt(number)) return *value;
      return std::nullopt;
    }
    case SettingKind::Float: return rtl::TryStrToFloat(text);
    case SettingKind::Flag: {
      const QString trimmed = rtl::Trim(text);
      for (const char* word : {"yes", "true", "on", "1"})
        if (trimmed.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) return 1;
      return 0;
    }
  }
  return std::nullopt;
}

QString KindWord(SettingKind kind) { return kind == SettingKind::Flag ? QStringLiteral("flag") : QStringLiteral("number"); }

QString FallbackText(SettingKind kind, double fallback) {
  if (kind == SettingKind::Flag) return fallback != 0 ? QStringLiteral("true") : QStringLiteral("false");
  return rtl::FloatToStr(fallback);
}

}  // namespace

// ---- UnreadParts ----

xml::Element UnreadParts::Find(xml::Element root, const Path& path) {
  xml::Element element = root;
  for (const Step& step : path) {
    xml::Element found;
    int ordinal = 0;
    for (const xml::Element& child : element.childElements()) {
      if (!SameTag(child.name(), step.tag)) continue;
      if (ordinal++ == step.ordinal) {
        found = child;
        break;
      }
    }
    if (!found) return {};
    element = found;
  }
  return element;
}

void UnreadParts::WriteInto(xml::Element written) const {
  for (const Child& child : children_) WriteChild(written, child);
  for (const Setting& setting : settings_) WriteSetting(written, setting);
}

void UnreadParts::WriteChild(xml::Element written, const Child& child) const {
  // A holder the object no longer writes takes the child at the end of the object's element.
  xml::Element parent = Find(written, child.parent);
  if (!parent) {
    written.appendImported(child.copy);
    return;
  }
  if (!child.after) {
    parent.insertImportedAfter(child.copy, xml::Node());
    return;
  }
  // After the element it followed; at the end when that one is gone.
  const xml::Element after = Find(parent, {*child.after});
  if (after) {
    parent.insertImportedAfter(child.copy, after);
  } else {
    parent.appendImported(child.copy);
  }
}

bool UnreadParts::HoldsFallback(const Setting& setting, const xml::Element& element) {
  // A writer leaves out a setting at its default, which is what a text that does not
  // read falls back to.
  if (!element.hasAttribute(setting.name)) return true;
  const std::optional<double> value = WrittenValue(setting.kind, element.attribute(setting.name));
  return value && *value == setting.fallback;
}

void UnreadParts::WriteSetting(xml::Element written, const Setting& setting) const {
  xml::Element element = Find(written, setting.element);
  if (element && HoldsFallback(setting, element)) element.setAttribute(setting.name, setting.text);
}

// ---- SiblingTrail ----

void SiblingTrail::Passed(const xml::Element& child) {
  int& count = counts_[child.name().toCaseFolded()];
  last_ = UnreadParts::Step{child.name(), count++};
}

// ---- UnreadPartsScope ----

UnreadPartsScope::UnreadPartsScope(const xml::Element& root, KeptParts kept)
    : root_(root), outer_(innermostUnreadPartsScope), kept_(kept) {
  innermostUnreadPartsScope = this;
}

UnreadPartsScope::~UnreadPartsScope() { innermostUnreadPartsScope = outer_; }

std::unique_ptr<UnreadParts> UnreadPartsScope::Read(const xml::Element& element, const std::function<void()>& read) {
  UnreadPartsScope scope(element);
  read();
  return scope.Take();
}

QString UnreadPartsScope::Owner() const {
  const QString name = root_.attribute(u"name");
  return name.isEmpty() ? root_.name() : QStringLiteral("%1 \"%2\"").arg(root_.name(), name);
}

UnreadParts& UnreadPartsScope::Parts() {
  if (!parts_) parts_ = std::make_unique<UnreadParts>();
  return *parts_;
}

UnreadPartsScope* UnreadPartsScope::SettingsScope() {
  UnreadPartsScope* scope = innermostUnreadPartsScope;
  while (scope && scope->kept_ != KeptParts::ChildrenAndSettings) scope = scope->outer_;
  return scope;
}

UnreadPartsScope::Place UnreadPartsScope::PlaceOf(const xml::Element& element) {
  Counting& counting = counted_[element.parent().raw()];
  if (counting.last == element) return counting.lastPlace;
  const auto countTo = [&](xml::Node node) {
    for (; node && !(node == element); node = node.nextSibling())
      if (const xml::Element sibling = node.toElement()) counting.trail.Passed(sibling);
    return bool(node);
  };
  if (!counting.next || !countTo(counting.next)) {
    // Asked for one before the last counted: counted again from the first.
    counting = {};
    countTo(element.parent().firstChild());
  }
  const std::optional<UnreadParts::Step> after = counting.trail.Last();
  counting.trail.Passed(element);
  counting.next = element.nextSibling();
  counting.last = element;
  counting.lastPlace = {*counting.trail.Last(), after};
  return counting.lastPlace;
}

UnreadParts::Path UnreadPartsScope::PathOf(xml::Element element) {
  UnreadParts::Path path;
  while (element && !(element == root_)) {
    if (element.parent().toElement().isNull()) return {};
    path.insert(path.begin(), PlaceOf(element).step);
    element = element.parent().toElement();
  }
  return path;
}

void UnreadPartsScope::KeepChild(const xml::Element& child) {
  UnreadPartsScope* scope = innermostUnreadPartsScope;
  if (!scope || !child) return;
  scope->Keep(child, child.parent().toElement(), scope->PlaceOf(child).after);
}

void UnreadPartsScope::ChildrenFreed() {
  if (UnreadPartsScope* scope = innermostUnreadPartsScope) scope->counted_.clear();
}

void UnreadPartsScope::KeepChildren(const xml::Element& element) {
  if (!innermostUnreadPartsScope) return;
  for (const xml::Element& child : element.childElements()) KeepChild(child);
}

void UnreadPartsScope::KeepChild(const xml::Element& child, const SiblingTrail& trail) {
  UnreadPartsScope* scope = innermostUnreadPartsScope;
  if (!scope || !child) return;
  scope->Keep(child, scope->root_, trail.Last());
}

void UnreadPartsScope::Keep(const xml::Element& child, const xml::Element& parent,
                            const std::optional<UnreadParts::Step>& after) {
  UnreadParts::Child kept{PathOf(parent), after, {}};
  UnreadParts& parts = Parts();
  xml::Element root = parts.copies_.documentElement();
  if (root.isNull()) root = parts.copies_.createDocumentElement(QStringLiteral("kept"));
  xml::Element holder = root.appendElement(QStringLiteral("child"));
  holder.appendImported(child);
  kept.copy = holder.firstChild().toElement();
  parts.children_.push_back(std::move(kept));
  KeywordWarningScope::Say(QStringLiteral("Unknown element <%1> in %2: it is saved as written")
                               .arg(child.name(), Owner()));
}

std::optional<UnreadPartsScope::Attribute> UnreadPartsScope::TakeAttributeWithText(const QString& text) {
  if (!indexed_) {
    indexed_ = true;
    const std::function<void(const xml::Element&)> index = [&](const xml::Element& element) {
      for (const xml::Attribute& attribute : element.attributes())
        byText_[attribute.value].push_back({element, attribute.name});
      for (const xml::Element& child : element.childElements()) index(child);
    };
    index(root_);
    // Taken from the back: the first in the document first.
    for (std::vector<Attribute>& attributes : byText_) std::reverse(attributes.begin(), attributes.end());
  }
  const auto found = byText_.find(text);
  if (found == byText_.end() || found->empty()) return std::nullopt;
  const Attribute attribute = found->back();
  found->pop_back();
  return attribute;
}

void UnreadPartsScope::SettingDidNotRead(SettingKind kind, const QString& text, double fallback) {
  UnreadPartsScope* scope = SettingsScope();
  const std::optional<Attribute> attribute = scope ? scope->TakeAttributeWithText(text) : std::nullopt;
  if (!attribute) {
    KeywordWarningScope::Say(QStringLiteral("Unreadable %1 <%2>: it reads as %3")
                                 .arg(KindWord(kind), text, FallbackText(kind, fallback)));
    return;
  }
  scope->Parts().settings_.push_back(
      {scope->PathOf(attribute->element), attribute->name, text, kind, fallback});
  KeywordWarningScope::Say(QStringLiteral("Unreadable %1 %2=\"%3\" in %4: it reads as %5 and is saved as written")
                               .arg(KindWord(kind), attribute->name, text, scope->Owner(), FallbackText(kind, fallback)));
}

}  // namespace krv
