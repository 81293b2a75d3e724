#pragma once

#include <QHash>
#include <QString>
#include <vector>

namespace krv::rtl {

// An ordered list of name=value entries whose names compare without regard to
// letter case. Setting a value replaces the entry of that name in its place (its
// name takes the new spelling) or appends a new one; setting an empty value
// deletes the entry.
class NameValueList {
 public:
  struct Entry {
    QString name;
    QString value;
  };

  int count() const { return static_cast<int>(entries_.size()); }
  bool isEmpty() const { return entries_.empty(); }
  const Entry& at(int index) const { return entries_.at(static_cast<size_t>(index)); }
  const std::vector<Entry>& entries() const { return entries_; }

  // Index of the entry of that name, -1 when there is none.
  int indexOfName(const QString& name) const;
  // The value of the entry of that name; empty when there is none.
  QString value(const QString& name) const;
  void setValue(const QString& name, const QString& value);
  // Inserts an entry at `index` (clamped to the list); no check for the name.
  void insert(int index, const QString& name, const QString& value);
  void remove(int index);
  void clear();

 private:
  void rebuildIndex() const;

  std::vector<Entry> entries_;
  // Case-folded name -> index of its first entry, so that reading a long list is
  // linear; rebuilt after entries move.
  mutable QHash<QString, int> index_;
  mutable bool indexValid_ = true;
};

}  // namespace krv::rtl
