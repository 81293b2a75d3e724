#include "graph/free_parts.h"

#include <QPointer>
#include <QSet>
#include <map>

#include "graph/graph_control.h"
#include "graph/graph_part.h"

namespace krv {

namespace {

// Fewer parts than this leave their owner one at a time.
constexpr qsizetype kFewParts = 64;

// Qt takes a freed object out of its owner's list of children by seeking it from the
// front and closing the gap behind it: only the first child leaves at no cost. So the
// children are taken in their order, each doomed one freed while it is first and each
// other moved behind the rest, which keeps their order.
void FreeInOrder(TQXGraphParts& owner, const QSet<QObject*>& doomed) {
  const QObjectList children = owner.children();
  std::vector<QPointer<QObject>> held(children.begin(), children.end());
  for (const QPointer<QObject>& child : held) {
    if (!child) continue;
    if (doomed.contains(child.data())) {
      delete child.data();
    } else {
      child->setParent(nullptr);
      child->setParent(&owner);
    }
  }
}

}  // namespace

void FreeParts(const std::vector<TQXGraphPart*>& parts) {
  std::map<TQXGraphParts*, QSet<QObject*>> byOwner;
  for (TQXGraphPart* part : parts)
    if (auto* owner = qobject_cast<TQXGraphParts*>(part->parent())) byOwner[owner].insert(part);
  std::vector<QPointer<QObject>> held;
  for (TQXGraphPart* part : parts) {
    auto* owner = qobject_cast<TQXGraphParts*>(part->parent());
    if (!owner || byOwner[owner].size() < kFewParts) held.emplace_back(part);
  }
  for (auto& [owner, doomed] : byOwner)
    if (doomed.size() >= kFewParts) FreeInOrder(*owner, doomed);
  for (const QPointer<QObject>& part : held) delete part.data();
}

}  // namespace krv
