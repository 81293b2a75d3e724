#include "document/object_name_index.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "platform/rtl/ascii.h"

namespace krv {

namespace {

// FNV-1a over the folded characters: names are short, and this costs a few
// instructions a character. Its low bits, which pick the slot, depend on the low bits of
// the characters only, so the high half is folded into them.
std::size_t foldedHash(QStringView name) {
  std::size_t hash = 14695981039346656037ull;
  for (const QChar c : name) hash = (hash ^ rtl::AsciiLower(c.unicode())) * 1099511628211ull;
  return hash ^ (hash >> 32);
}

bool sameFoldedName(QStringView a, QStringView b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (rtl::AsciiLower(a[i].unicode()) != rtl::AsciiLower(b[i].unicode())) return false;
  }
  return true;
}

constexpr std::size_t kMinSlots = 16;

}  // namespace

std::size_t ObjectNameIndex::SlotOf(QStringView name, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (!slot.object || (slot.hash == hash && sameFoldedName(slot.name, name))) return at;
  }
}

TKRVNamedObject* ObjectNameIndex::Find(QStringView name) const {
  if (count_ == 0) return nullptr;
  return slots_[SlotOf(name, foldedHash(name))].object;
}

ObjectNameIndex::Slot& ObjectNameIndex::SlotToFile(const QString& name) {
  if (2 * (count_ + 1) > slots_.size()) Rehash(std::max(kMinSlots, 2 * slots_.size()));
  const std::size_t hash = foldedHash(name);
  Slot& slot = slots_[SlotOf(name, hash)];
  if (!slot.object) {
    slot.hash = hash;
    slot.name = name;
  }
  return slot;
}

void ObjectNameIndex::Insert(const QString& name, TKRVNamedObject* object) {
  if (!object) return;
  Slot& slot = SlotToFile(name);
  if (!slot.object) ++count_;
  slot.object = object;
}

bool ObjectNameIndex::InsertNew(const QString& name, TKRVNamedObject* object) {
  if (!object) return false;
  Slot& slot = SlotToFile(name);
  if (slot.object) return false;
  slot.object = object;
  ++count_;
  return true;
}

void ObjectNameIndex::Erase(QStringView name, const TKRVNamedObject* object) {
  if (count_ == 0) return;
  const std::size_t mask = slots_.size() - 1;
  std::size_t hole = SlotOf(name, foldedHash(name));
  if (!object || slots_[hole].object != object) return;
  slots_[hole] = Slot();
  --count_;
  // Linear probing without markers of deleted slots: each later name of the run moves
  // back into the hole when its own home slot lies at or before the hole.
  for (std::size_t at = (hole + 1) & mask; slots_[at].object; at = (at + 1) & mask) {
    const std::size_t home = slots_[at].hash & mask;
    const bool homeBetween = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
    if (homeBetween) continue;
    slots_[hole] = std::exchange(slots_[at], Slot());
    hole = at;
  }
}

void ObjectNameIndex::Reserve(std::size_t count) {
  const std::size_t wanted = std::bit_ceil(std::max(kMinSlots, 2 * count));
  if (wanted > slots_.size()) Rehash(wanted);
}

void ObjectNameIndex::Rehash(std::size_t slotCount) {
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slotCount));
  const std::size_t mask = slotCount - 1;
  for (Slot& slot : old) {
    if (!slot.object) continue;
    std::size_t at = slot.hash & mask;
    while (slots_[at].object) at = (at + 1) & mask;
    slots_[at] = std::move(slot);
  }
}

}  // namespace krv
