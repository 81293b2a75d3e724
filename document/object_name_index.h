#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <vector>

namespace krv {

class TKRVNamedObject;

// The objects of a document by name, in any letter case: names compare with their
// ASCII letters folded and every other character as it is. A name is looked up as a
// view, where it stands inside a longer text. Lookups far outnumber changes (every
// "~" reference looks up its name, and shorter ones until one is found), so the names
// sit in one open-addressed table with their hashes beside them.
class ObjectNameIndex {
 public:
  // Null when no object bears the name.
  TKRVNamedObject* Find(QStringView name) const;
  // Files the object under the name, in place of any object filed under it before.
  void Insert(const QString& name, TKRVNamedObject* object);
  // Files the object under the name unless one is filed under it already: false then,
  // and nothing changes.
  bool InsertNew(const QString& name, TKRVNamedObject* object);
  // Takes the name out when it is filed for `object`.
  void Erase(QStringView name, const TKRVNamedObject* object);
  // Room for `count` names without growing.
  void Reserve(std::size_t count);

 private:
  struct Slot {
    std::size_t hash = 0;
    QString name;
    TKRVNamedObject* object = nullptr;  // null: the slot is free
  };
  // The slot holding the name, or the free slot where it would go.
  std::size_t SlotOf(QStringView name, std::size_t hash) const;
  // The slot filed under the name, or the free slot where it goes with its hash and name
  // set, after growing for one more name.
  Slot& SlotToFile(const QString& name);
  void Rehash(std::size_t slotCount);

  std::vector<Slot> slots_;  // a power of two in size, never more than half full
  std::size_t count_ = 0;
};

}  // namespace krv
