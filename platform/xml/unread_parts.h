#pragma once

#include <QHash>
#include <unordered_map>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/xml/document.h"
#include "platform/xml/kept_counts.h"
#include "platform/xml/kept_xml.h"

namespace krv {

// How an attribute's text reads: an integer, an integer with an optional "%", a decimal
// number, a flag, a colour or a keyword.
enum class SettingKind { Integer, Percent, Float, Flag, Color, Keyword };

// The parts of an element its reader did not take: child elements of a tag it
// does not know, and number or flag settings whose text does not read (they read as a
// fallback value). Each is kept as it was written and put back into the element the
// object (a layout frame, a step, a style, a figure element...) writes, so that a save
// gives back what the file held: a child right after the element it followed, a
// setting's text for as long as the setting holds the value it fell back to.
class UnreadParts {
 public:
  // An element below the object's: its tag and how many siblings of that tag came before.
  struct Step {
    QString tag;
    int ordinal;
  };

  bool IsEmpty() const { return children_.empty() && settings_.empty() && attributes_.empty() && renamed_.empty(); }
  // Puts the kept parts into `written`, an element the object wrote.
  void WriteInto(xml::Element written) const;

 private:
  friend class UnreadPartsScope;
  using Path = std::vector<Step>;
  // A run of kept siblings, each right after the one before.
  struct Child {
    Path parent;
    std::optional<Step> after;  // none: the run came first
    Step last;                  // the run's last element
    xml::KeptXml text;
  };
  struct Setting {
    Path element;
    QString name;
    QString text;
    SettingKind kind;
    double fallback;
    QString fallbackWord;  // a keyword's
  };
  // An attribute no reader asked for, or one a reader found under a name in another letter case.
  struct Attribute {
    Path element;
    QString name;
    QString text;  // for a renamed one, the name it was asked for
  };
  class WrittenElements;
  static bool HoldsFallback(const Setting& setting, const xml::Element& element);
  void WriteChild(xml::Element written, const Child& child, WrittenElements& elements) const;
  void WriteSetting(xml::Element written, const Setting& setting, WrittenElements& elements) const;

  std::vector<Child> children_;
  std::vector<Setting> settings_;
  std::vector<Attribute> attributes_;
  std::vector<Attribute> renamed_;
};

// The children of an element as they go by: what the next one follows.
class SiblingTrail {
 public:
  // The element the next child follows; none before the first.
  const std::optional<UnreadParts::Step>& Last() const { return last_; }
  // The step `child` takes when it is passed next.
  UnreadParts::Step Next(const xml::Element& child) const;
  void Passed(const xml::Element& child);

 private:
  QHash<QString, int> counts_;  // by case-folded tag
  std::optional<UnreadParts::Step> last_;
};

// What a scope takes. Every scope takes children and settings that do not read. As it
// closes, a scope keeps every attribute no reader asked for: below its whole element, or
// of its element alone (one read before its children are, as the exercise's root or a
// figure's). An element whose reading hands on parts that are freed as they are read (a
// streamed root) keeps them child by child (KeepUnreadAttributes), each found by the trail
// it follows (FollowTrail).
enum class KeptParts { ChildrenAndSettings, OwnAttributes, Children };

// Whether keeping a child says so in a warning, or its reader logged it already.
enum class KeptChildLine { Warning, AlreadyLogged };

// Open while one element is read: readers hand it the children they do not know, the
// number readers of document/xml_readers the texts that do not read. The innermost
// scope that takes them takes them; outside any scope a setting that does not read is
// only said, and a child is left.
class UnreadPartsScope {
 public:
  explicit UnreadPartsScope(const xml::Element& root, KeptParts kept = KeptParts::ChildrenAndSettings);
  ~UnreadPartsScope();
  UnreadPartsScope(const UnreadPartsScope&) = delete;
  UnreadPartsScope& operator=(const UnreadPartsScope&) = delete;
  // What was kept; none when nothing was.
  std::unique_ptr<UnreadParts> Take();
  // The children of the scope's element are passed by `trail`, freed once read.
  void FollowTrail(const SiblingTrail& trail) { trail_ = &trail; }
  // Runs `read` in a scope of `element` and gives what it kept.
  template <typename ReadFn>
  static std::unique_ptr<UnreadParts> Read(const xml::Element& element, ReadFn&& read) {
    UnreadPartsScope scope(element);
    read();
    return scope.Take();
  }

  // A child element of a tag its reader does not know.
  static void KeepChild(const xml::Element& child, KeptChildLine line = KeptChildLine::Warning);
  // The same for a child of the scope's own element whose earlier siblings are gone (a
  // streamed reading frees each child once read): it follows `trail`'s last.
  static void KeepChild(const xml::Element& child, const SiblingTrail& trail,
                        KeptChildLine line = KeptChildLine::Warning);
  // Every child element of `element`, whose reader reads none.
  static void KeepChildren(const xml::Element& element);
  // The elements read so far below the innermost scope's element are freed: what was
  // counted of them is forgotten.
  static void ChildrenFreed();
  // An attribute text of `kind` that did not read and gave `fallback` (a keyword: `fallbackWord`).
  static void SettingDidNotRead(SettingKind kind, const QString& text, double fallback,
                                const QString& fallbackWord = {});
  // Keeps the attributes no reader asked for in `element`, a child of the innermost
  // scope's element that was read whole, and below it.
  static void KeepUnreadAttributes(const xml::Element& element);
  // The same for `element` alone.
  static void KeepUnreadAttributesOf(const xml::Element& element);

 private:
  struct Attribute {
    xml::Element element;
    QString name;
  };
  // Where an element stands among its parent's children: its step, and the step of the
  // element before it (none when it came first).
  struct Place {
    UnreadParts::Step step;
    std::optional<UnreadParts::Step> after;
  };
  // How far the children of one element were counted. Readers hand children on in
  // document order, so that each is counted once however many are kept.
  struct Counting {
    xml::Node next;  // none: from the first child
    xml::Node last;
    Place lastPlace;
    SiblingTrail trail;
  };

  UnreadParts& Parts();
  Place PlaceOf(const xml::Element& element);
  // None when `element` is not below the scope's.
  std::optional<UnreadParts::Path> PathOf(xml::Element element);
  void Keep(const xml::Element& child, const xml::Element& parent, const Place& place, KeptChildLine line);
  // Says the first child of each tag kept; the rest are counted, and said as they close.
  void SayKept(const xml::Element& child);
  void SayKeptCounts();
  // The innermost scope that takes settings; none outside any.
  static UnreadPartsScope* SettingsScope();
  // The element in warnings: `xygraph "X1"`, or its tag alone when it has no name.
  QString Owner() const;
  std::optional<Attribute> TakeAttributeWithText(const QString& text);
  // The attribute read last when its text is `text`.
  static std::optional<Attribute> LastAttributeRead(const QString& text);
  void KeepAttributes(const xml::Element& element, const UnreadParts::Path& path, bool below);
  class LazyPath;
  void KeepAttributesWalking(_xmlNode* element, LazyPath& path, bool below, xml::ReadNotes& notes);

  xml::Element root_;
  const SiblingTrail* trail_ = nullptr;
  std::unique_ptr<xml::ReadNotes> notes_;  // the outermost scope's
  std::unique_ptr<UnreadParts> parts_;
  UnreadPartsScope* outer_;
  KeptParts kept_;
  std::unordered_map<const void*, Counting> counted_;  // by the parent's node
  // The attributes below the root by text, built at the first text that does not read;
  // each is taken once.
  QHash<QString, std::vector<Attribute>> byText_;
  bool indexed_ = false;
  KeptElementCounts keptCounts_;
};

}  // namespace krv
