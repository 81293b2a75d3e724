#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/xml/node.h"

namespace krv {

class UnreadParts;

// The keyword settings of one element whose text names none of their words. Such a
// setting reads as its default, and its text is kept: a save writes it back as it was
// written for as long as the setting holds the value it read as, so that a save never
// turns a word this program does not know into the default without a word. It also
// holds the rest of what the element's reader did not take (KeepUnread), so that an
// element that read whole costs a pointer for both.
class KeptKeywords {
 public:
  KeptKeywords() = default;
  KeptKeywords(const KeptKeywords& other);
  KeptKeywords& operator=(const KeptKeywords& other);
  KeptKeywords(KeptKeywords&&) noexcept = default;
  KeptKeywords& operator=(KeptKeywords&&) noexcept = default;
  ~KeptKeywords();

  // XmlStrToIndex of `text` over `words`. A text that names none of them is kept under
  // `name` and said in a "[Warning] " line to the reading in progress.
  int Read(QStringView name, const QString& text, const QStringList& words, int defaultValue);
  // The keyword to write: the kept text while the setting still holds the value it read
  // as, else the value's word (the first word past the list).
  QString Text(QStringView name, const QStringList& words, int value) const;
  // Whether a kept text stands for the setting at `value`: a writer that leaves a
  // default out writes the setting all the same.
  bool Holds(QStringView name, int value) const;
  // The text to write for the setting, or none: a value equal to `leftOut` is left out
  // unless a kept text stands for it.
  std::optional<QString> Written(QStringView name, const QStringList& words, int value,
                                 std::optional<int> leftOut = std::nullopt) const;
  // Sets the attribute to what Written gives, if anything.
  void Write(xml::Element& element, QStringView name, const QStringList& words, int value,
             std::optional<int> leftOut = std::nullopt) const;
  // Drops the kept text: the setting was set.
  void Forget(QStringView name);
  // Holds what UnreadPartsScope kept of the element (none: nothing), in place of what it held.
  void KeepUnread(std::unique_ptr<UnreadParts> parts);
  // Puts those parts into the element written, once every setting of it is written.
  void WriteUnread(xml::Element element) const;
  bool KeepsUnread() const { return kept_ && kept_->unread; }
  // Equal when the same texts are kept for the same settings and values, and the same
  // unread parts (copies share them).
  bool operator==(const KeptKeywords& other) const;

 private:
  struct Kept {
    QString name;
    QString text;
    int value;
    bool operator==(const Kept&) const = default;
  };
  struct Apart {
    std::vector<Kept> words;
    std::shared_ptr<const UnreadParts> unread;
    bool operator==(const Apart&) const = default;
  };
  const Kept* Find(QStringView name) const;
  void DropIfEmpty();
  // Held apart, as nearly every setting reads: an element with none costs a pointer.
  std::unique_ptr<Apart> kept_;
};

// Sends the warnings of every KeptKeywords::Read to `warn` for its life; the innermost
// scope takes them. Outside any scope they are not said.
class KeywordWarningScope {
 public:
  explicit KeywordWarningScope(std::function<void(const QString&)> warn);
  ~KeywordWarningScope();
  KeywordWarningScope(const KeywordWarningScope&) = delete;
  KeywordWarningScope& operator=(const KeywordWarningScope&) = delete;
  void Warn(const QString& text) const;
  // Sends `text` to the innermost scope, if there is one.
  static void Say(const QString& text);

 private:
  std::function<void(const QString&)> warn_;
  KeywordWarningScope* outer_;
};

}  // namespace krv
