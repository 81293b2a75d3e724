#include "platform/xml/unread_parts.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include <libxml/tree.h>

#include <QVarLengthArray>

#include "platform/rtl/color.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/float_format.h"
#include "platform/rtl/trim.h"
#include "platform/xml/kept_keywords.h"
#include "platform/xml/libxml_text.h"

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
    case SettingKind::Color:
      if (const std::optional<rtl::Color> color = rtl::TryStringToColor(text)) return *color;
      return std::nullopt;
    case SettingKind::Keyword: return std::nullopt;
  }
  return std::nullopt;
}

QString KindWord(SettingKind kind) {
  switch (kind) {
    case SettingKind::Flag: return QStringLiteral("flag");
    case SettingKind::Color: return QStringLiteral("colour");
    case SettingKind::Keyword: return QStringLiteral("keyword");
    default: return QStringLiteral("number");
  }
}

QString FallbackText(SettingKind kind, double fallback, const QString& fallbackWord) {
  switch (kind) {
    case SettingKind::Flag: return fallback != 0 ? QStringLiteral("true") : QStringLiteral("false");
    case SettingKind::Color: return rtl::ColorToString(static_cast<rtl::Color>(fallback));
    case SettingKind::Keyword: return fallbackWord;
    default: return rtl::FloatToStr(fallback);
  }
}

}  // namespace

// ---- UnreadParts ----

// The written elements the kept parts go into. The parts come in document order, so that
// the children of each element are counted once, on from where the last search stopped,
// however many parts go into it.
class UnreadParts::WrittenElements {
 public:
  xml::Element Find(xml::Element root, const Path& path) {
    for (const Step& step : path) {
      root = Child(root, step).toElement();
      if (!root) return {};
    }
    return root;
  }

  // The element of that step, or the kept text that holds it (a kept run is passed whole).
  xml::Node Child(const xml::Element& parent, const Step& step) {
    Cursor& cursor = cursors_[parent.raw()];
    const QString tag = step.tag.toCaseFolded();
    if (cursor.started && cursor.counts.value(tag) > step.ordinal) {
      if (cursor.last && SameTag(cursor.last.name(), tag) && cursor.counts.value(tag) == step.ordinal + 1)
        return cursor.last;
      cursor = {};  // one before the last counted: counted again from the first
    }
    if (!cursor.started) {
      cursor.started = true;
      cursor.next = parent.firstChild();
    }
    while (cursor.next) {
      const xml::Node node = cursor.next;
      cursor.next = node.nextSibling();
      if (Count(cursor, node, step.ordinal, tag)) return node;
    }
    return {};
  }

  // Kept text was put into `parent` right after `after`, the last found there, up to `last`.
  void InsertedAfter(const xml::Element& parent, const xml::Node& after, const xml::Node& last) {
    Cursor& cursor = cursors_[parent.raw()];
    for (xml::Node node = after.nextSibling(); node; node = node.nextSibling()) {
      Count(cursor, node, -1, {});
      if (node == last) break;
    }
    cursor.next = last.nextSibling();
  }
  // Kept text was put first into `parent`: what was counted there moved on.
  void InsertedFirst(const xml::Element& parent) { cursors_.erase(parent.raw()); }
  // Kept text was put last into `parent`: counted when reached.
  void Appended(const xml::Element& parent) {
    const auto found = cursors_.find(parent.raw());
    if (found == cursors_.end() || found->second.next) return;
    Cursor& cursor = found->second;
    if (cursor.last) {
      cursor.next = cursor.last.nextSibling();
    } else {
      cursors_.erase(found);
    }
  }

 private:
  struct Cursor {
    bool started = false;
    xml::Node next;
    xml::Node last;  // an element, or kept text
    QHash<QString, int> counts;  // by case-folded tag
  };

  // Counts the elements `node` is or holds; whether one of them is the one of tag `tag`
  // (case-folded) and that ordinal.
  static bool Count(Cursor& cursor, const xml::Node& node, int ordinal, const QString& tag) {
    bool found = false;
    const auto see = [&](const QString& name) {
      if (cursor.counts[name.toCaseFolded()]++ == ordinal && SameTag(name, tag)) found = true;
      cursor.last = node;
    };
    if (xml::KeptXml::IsKeptText(node)) {
      xml::KeptXml::ForEachTopElementName(node, [&](QByteArrayView name) { see(QString::fromUtf8(name)); });
    } else if (node.isElement()) {
      see(node.name());
    }
    return found;
  }

  std::unordered_map<const void*, Cursor> cursors_;
};

void UnreadParts::WriteInto(xml::Element written) const {
  WrittenElements elements;
  for (const Child& child : children_) WriteChild(written, child, elements);
  // A name read in another letter case goes back as written, where the writer put it.
  for (const Attribute& renamed : renamed_) {
    xml::Element element = elements.Find(written, renamed.element);
    if (element && element.hasAttribute(renamed.text) && !element.hasAttribute(renamed.name))
      element.renameAttribute(renamed.text, renamed.name);
  }
  for (const Setting& setting : settings_) WriteSetting(written, setting, elements);
  // After the writer's own: an attribute it writes itself is its own.
  for (const Attribute& attribute : attributes_) {
    xml::Element element = elements.Find(written, attribute.element);
    if (element && !element.hasAttribute(attribute.name)) element.setAttribute(attribute.name, attribute.text);
  }
}

void UnreadParts::WriteChild(xml::Element written, const Child& child, WrittenElements& elements) const {
  // A holder the object no longer writes takes the child at the end of the object's element.
  xml::Element parent = elements.Find(written, child.parent);
  if (!parent) {
    child.text.AppendTo(written);
    elements.Appended(written);
    return;
  }
  if (!child.after) {
    child.text.InsertInto(parent, xml::Node());
    elements.InsertedFirst(parent);
    return;
  }
  // After the element it followed; at the end when that one is gone.
  const xml::Node after = elements.Child(parent, *child.after);
  if (after) {
    elements.InsertedAfter(parent, after, child.text.InsertInto(parent, after));
  } else {
    child.text.AppendTo(parent);
    elements.Appended(parent);
  }
}

bool UnreadParts::HoldsFallback(const Setting& setting, const xml::Element& element) {
  // A writer leaves out a setting at its default, which is what a text that does not
  // read falls back to.
  if (!element.hasAttribute(setting.name)) return true;
  if (setting.kind == SettingKind::Keyword)
    return element.attribute(setting.name).compare(setting.fallbackWord, Qt::CaseInsensitive) == 0;
  const std::optional<double> value = WrittenValue(setting.kind, element.attribute(setting.name));
  return value && *value == setting.fallback;
}

void UnreadParts::WriteSetting(xml::Element written, const Setting& setting, WrittenElements& elements) const {
  xml::Element element = elements.Find(written, setting.element);
  if (element && HoldsFallback(setting, element)) element.setAttribute(setting.name, setting.text);
}

// ---- SiblingTrail ----

UnreadParts::Step SiblingTrail::Next(const xml::Element& child) const {
  return {child.name(), counts_.value(child.name().toCaseFolded())};
}

void SiblingTrail::Passed(const xml::Element& child) {
  int& count = counts_[child.name().toCaseFolded()];
  last_ = UnreadParts::Step{child.name(), count++};
}

// ---- UnreadPartsScope ----

UnreadPartsScope::UnreadPartsScope(const xml::Element& root, KeptParts kept)
    : root_(root), outer_(innermostUnreadPartsScope), kept_(kept) {
  innermostUnreadPartsScope = this;
  if (!xml::CurrentReadNotes()) {
    notes_ = std::make_unique<xml::ReadNotes>();
    xml::SetReadNotes(notes_.get());
  }
}

UnreadPartsScope::~UnreadPartsScope() {
  innermostUnreadPartsScope = outer_;
  if (notes_) xml::SetReadNotes(nullptr);
}

std::unique_ptr<UnreadParts> UnreadPartsScope::Take() {
  if (kept_ != KeptParts::Children) {
    const bool below = kept_ == KeptParts::ChildrenAndSettings;
    KeepAttributes(root_, {}, below);
    if (xml::ReadNotes* notes = xml::CurrentReadNotes(); notes && below) notes->NoteWhole(root_.raw());
  }
  SayKeptCounts();
  return std::move(parts_);
}

// The path of an element below where a walk started, made only when asked for: each
// element's step is counted among its siblings once, on from the last one counted, so
// that a walk that keeps nothing counts nothing.
class UnreadPartsScope::LazyPath {
 public:
  explicit LazyPath(const UnreadParts::Path& start) : start_(start) {}
  void Enter(xmlNode* element) { chain_.push_back({element, std::nullopt}); }
  void Leave() { chain_.pop_back(); }
  UnreadParts::Path Path() {
    UnreadParts::Path path = start_;
    for (Entry& entry : chain_) {
      if (!entry.step) entry.step = StepOf(entry.element);
      path.push_back(*entry.step);
    }
    return path;
  }

 private:
  struct Entry {
    xmlNode* element;
    std::optional<UnreadParts::Step> step;
  };
  struct Counter {
    xmlNode* next = nullptr;  // none: from the first child
    QHash<QString, int> counts;  // by case-folded tag
  };

  UnreadParts::Step StepOf(xmlNode* element) {
    Counter& counter = counters_[element->parent];
    xmlNode* node = counter.next ? counter.next : element->parent->children;
    for (; node && node != element; node = node->next)
      if (node->type == XML_ELEMENT_NODE) ++counter.counts[xml::Node(node).name().toCaseFolded()];
    counter.next = element->next;
    const QString name = xml::Node(element).name();
    return {name, counter.counts[name.toCaseFolded()]++};
  }

  UnreadParts::Path start_;
  QVarLengthArray<Entry, 8> chain_;  // nearly every walk is shallow: no allocation
  std::unordered_map<const xmlNode*, Counter> counters_;
};

void UnreadPartsScope::KeepAttributes(const xml::Element& element, const UnreadParts::Path& path, bool below) {
  xml::ReadNotes* notes = xml::CurrentReadNotes();
  if (!notes || !element) return;
  LazyPath lazy(path);
  KeepAttributesWalking(element.raw(), lazy, below, *notes);
}

void UnreadPartsScope::KeepAttributesWalking(xmlNode* element, LazyPath& path, bool below, xml::ReadNotes& notes) {
  // Only the attributes kept are made into text.
  std::optional<UnreadParts::Path> elementPath;
  const auto pathHere = [&]() -> const UnreadParts::Path& {
    if (!elementPath) elementPath = path.Path();
    return *elementPath;
  };
  for (const xmlAttr* node = element->properties; node; node = node->next) {
    if (!notes.WasRead(node)) {
      notes.NoteRead(node);
      const QString name = xml::detail::qualifiedNameText(node->ns, node->name);
      const QString value = xml::detail::attributeValue(node);
      Parts().attributes_.push_back({pathHere(), name, value});
      KeywordWarningScope::Say(QStringLiteral("Unknown attribute %1=\"%2\" of <%3> in %4: it is saved as written")
                                   .arg(name, value, xml::Node(element).name(), Owner()));
    } else if (const auto asked = notes.askedAs.find(node); asked != notes.askedAs.end()) {
      const QString name = xml::detail::qualifiedNameText(node->ns, node->name);
      Parts().renamed_.push_back({pathHere(), name, asked->second});
      if (!notes.said.contains(node))
        KeywordWarningScope::Say(QStringLiteral("Attribute %1 of <%2> in %3 is read as %4: it is saved as written")
                                     .arg(name, xml::Node(element).name(), Owner(), asked->second));
      notes.askedAs.erase(asked);
    }
  }
  if (!below) return;
  for (xmlNode* child = element->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE || notes.WasTakenWhole(child)) continue;
    path.Enter(child);
    KeepAttributesWalking(child, path, true, notes);
    path.Leave();
  }
}

void UnreadPartsScope::KeepUnreadAttributes(const xml::Element& element) {
  UnreadPartsScope* scope = innermostUnreadPartsScope;
  xml::ReadNotes* notes = xml::CurrentReadNotes();
  if (!scope || !notes || !element || notes->WasTakenWhole(element.raw())) return;
  if (const std::optional<UnreadParts::Path> path = scope->PathOf(element)) scope->KeepAttributes(element, *path, true);
  notes->NoteWhole(element.raw());
}

void UnreadPartsScope::KeepUnreadAttributesOf(const xml::Element& element) {
  UnreadPartsScope* scope = innermostUnreadPartsScope;
  if (!scope || !element) return;
  if (const std::optional<UnreadParts::Path> path = scope->PathOf(element)) scope->KeepAttributes(element, *path, false);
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
  while (scope && scope->kept_ == KeptParts::Children && !scope->trail_) scope = scope->outer_;
  return scope;
}

UnreadPartsScope::Place UnreadPartsScope::PlaceOf(const xml::Element& element) {
  // The root's children are freed as they are read: the trail counted those before.
  if (trail_ && element.parent() == root_) return {trail_->Next(element), trail_->Last()};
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

std::optional<UnreadParts::Path> UnreadPartsScope::PathOf(xml::Element element) {
  UnreadParts::Path path;
  while (element && !(element == root_)) {
    if (element.parent().toElement().isNull()) return std::nullopt;
    path.insert(path.begin(), PlaceOf(element).step);
    element = element.parent().toElement();
  }
  if (!element) return std::nullopt;
  return path;
}

void UnreadPartsScope::KeepChild(const xml::Element& child, KeptChildLine line) {
  UnreadPartsScope* scope = innermostUnreadPartsScope;
  if (!scope || !child) return;
  scope->Keep(child, child.parent().toElement(), scope->PlaceOf(child), line);
}

void UnreadPartsScope::ChildrenFreed() {
  if (UnreadPartsScope* scope = innermostUnreadPartsScope; scope && !scope->counted_.empty()) scope->counted_.clear();
  // A node made later may take a freed one's address.
  if (xml::ReadNotes* notes = xml::CurrentReadNotes()) notes->Forget();
}

void UnreadPartsScope::KeepChildren(const xml::Element& element) {
  if (!innermostUnreadPartsScope) return;
  for (const xml::Element& child : element.childElements()) KeepChild(child);
}

void UnreadPartsScope::KeepChild(const xml::Element& child, const SiblingTrail& trail, KeptChildLine line) {
  UnreadPartsScope* scope = innermostUnreadPartsScope;
  if (!scope || !child) return;
  scope->Keep(child, scope->root_, {trail.Next(child), trail.Last()}, line);
}

namespace {

bool SameStep(const UnreadParts::Step& a, const UnreadParts::Step& b) { return a.ordinal == b.ordinal && SameTag(a.tag, b.tag); }

bool SamePath(const std::vector<UnreadParts::Step>& a, const std::vector<UnreadParts::Step>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameStep);
}

}  // namespace

void UnreadPartsScope::Keep(const xml::Element& child, const xml::Element& parent, const Place& place,
                            KeptChildLine line) {
  UnreadParts::Path path = PathOf(parent).value_or(UnreadParts::Path());
  std::vector<UnreadParts::Child>& children = Parts().children_;
  // A child right after the one kept last joins its run.
  if (children.empty() || !place.after || !SameStep(children.back().last, *place.after) ||
      !SamePath(children.back().parent, path))
    children.push_back({std::move(path), place.after, place.step, {}});
  children.back().last = place.step;
  children.back().text.Append(child);
  if (line == KeptChildLine::Warning) SayKept(child);
}

void UnreadPartsScope::SayKept(const xml::Element& child) {
  const QString name = child.name();
  if (keptCounts_.Add(name))
    KeywordWarningScope::Say(QStringLiteral("Unknown element <%1> in %2: it is saved as written").arg(name, Owner()));
}

void UnreadPartsScope::SayKeptCounts() {
  if (keptCounts_.IsEmpty()) return;  // nothing to say: the owner's name is not made
  for (const QString& line : keptCounts_.TakeRepeatedLines(Owner())) KeywordWarningScope::Say(line);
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

std::optional<UnreadPartsScope::Attribute> UnreadPartsScope::LastAttributeRead(const QString& text) {
  const xml::ReadNotes* notes = xml::CurrentReadNotes();
  if (!notes || !notes->last || !notes->last->parent) return std::nullopt;
  const xml::Element element(notes->last->parent);
  for (const auto& [node, attribute] : element.attributeNodes())
    if (node == notes->last) {
      if (attribute.value != text) return std::nullopt;
      return Attribute{element, attribute.name};
    }
  return std::nullopt;
}

void UnreadPartsScope::SettingDidNotRead(SettingKind kind, const QString& text, double fallback,
                                         const QString& fallbackWord) {
  UnreadPartsScope* scope = SettingsScope();
  std::optional<Attribute> attribute = LastAttributeRead(text);
  std::optional<UnreadParts::Path> path;
  if (scope && attribute) path = scope->PathOf(attribute->element);
  if (scope && !path && kind != SettingKind::Keyword) {
    attribute = scope->TakeAttributeWithText(text);
    if (attribute) path = scope->PathOf(attribute->element);
  }
  const QString reads = FallbackText(kind, fallback, fallbackWord);
  if (!path) {
    if (kind != SettingKind::Keyword)
      KeywordWarningScope::Say(QStringLiteral("Unreadable %1 <%2>: it reads as %3").arg(KindWord(kind), text, reads));
    return;
  }
  if (xml::ReadNotes* notes = xml::CurrentReadNotes()) notes->said.insert(notes->last);
  scope->Parts().settings_.push_back({*path, attribute->name, text, kind, fallback, fallbackWord});
  KeywordWarningScope::Say(QStringLiteral("Unreadable %1 %2=\"%3\" in %4: it reads as %5 and is saved as written")
                               .arg(KindWord(kind), attribute->name, text, scope->Owner(), reads));
}

}  // namespace krv
