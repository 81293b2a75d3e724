#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/xml/document.h"

namespace krv {

// How an attribute's text reads: an integer, an integer with an optional "%", a decimal
// number or a flag.
enum class SettingKind { Integer, Percent, Float, Flag };

// The parts of an element its reader did not take: child elements of a tag it
// does not know, and number or flag settings whose text does not read (they read as a
// fallback value). Each is kept as it was written and put back into the element the
// object (a layout frame, a step, a style, a figure element...) writes, so that a save
// gives back what the file held: a child right after the element it followed, a
// setting's text for as long as the setting holds the value it fell back to.
class UnreadParts {
 public:
  bool IsEmpty() const { return children_.empty() && settings_.empty(); }
  // Puts the kept parts into `written`, an element the object wrote.
  void WriteInto(xml::Element written) const;

 private:
  friend class UnreadPartsScope;
  // An element below the object's: its tag and how many siblings of that tag came before.
  struct Step {
    QString tag;
    int ordinal;
  };
  using Path = std::vector<Step>;
  struct Child {
    Path parent;
    std::optional<Step> after;  // none: it came first
    xml::Element copy;
  };
  struct Setting {
    Path element;
    QString name;
    QString text;
    SettingKind kind;
    double fallback;
  };
  static Path PathOf(const xml::Element& root, xml::Element element);
  static xml::Element Find(xml::Element root, const Path& path);
  static bool HoldsFallback(const Setting& setting, const xml::Element& element);
  void WriteChild(xml::Element written, const Child& child) const;
  void WriteSetting(xml::Element written, const Setting& setting) const;

  xml::Document copies_;
  std::vector<Child> children_;
  std::vector<Setting> settings_;
};

// Open while one element is read: readers hand it the children they do not know, the
// number readers of document/xml_readers the texts that do not read. The innermost
// scope takes them; outside any scope a setting that does not read is only said, and a
// child is left.
class UnreadPartsScope {
 public:
  explicit UnreadPartsScope(const xml::Element& root);
  ~UnreadPartsScope();
  UnreadPartsScope(const UnreadPartsScope&) = delete;
  UnreadPartsScope& operator=(const UnreadPartsScope&) = delete;
  // What was kept; none when nothing was.
  std::unique_ptr<UnreadParts> Take() { return std::move(parts_); }
  // Runs `read` in a scope of `element` and gives what it kept.
  static std::unique_ptr<UnreadParts> Read(const xml::Element& element, const std::function<void()>& read);

  // A child element of a tag its reader does not know, or one it cannot take, said as `warning`
  // (the unknown element when none is given).
  static void KeepChild(const xml::Element& child, const QString& warning = {});
  // Every child element of an element whose reader knows none.
  static void KeepChildren(const xml::Element& element);
  // An attribute text of `kind` that did not read and gave `fallback`.
  static void SettingDidNotRead(SettingKind kind, const QString& text, double fallback);

 private:
  struct Attribute {
    xml::Element element;
    QString name;
  };
  UnreadParts& Parts();
  // The element in warnings: `xygraph "X1"`, or its tag alone when it has no name.
  QString Owner() const;
  std::optional<Attribute> TakeAttributeWithText(const QString& text);

  xml::Element root_;
  std::unique_ptr<UnreadParts> parts_;
  UnreadPartsScope* outer_;
  // The attributes below the root by text, built at the first text that does not read;
  // each is taken once.
  QHash<QString, std::vector<Attribute>> byText_;
  bool indexed_ = false;
};

}  // namespace krv
