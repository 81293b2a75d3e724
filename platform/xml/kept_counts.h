#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "platform/xml/node.h"

namespace krv {

// The unknown elements kept, by name: the first of each name is said as it is met, the
// rest are counted and said in one line at the end, so that a million of them make two
// lines of a log, not a million.
class KeptElementCounts {
 public:
  // Counts an element of that name; true for the first of the name (in any letter case).
  bool Add(const QString& name);
  // Whether no element was counted since the counts last started.
  bool IsEmpty() const { return counts_.empty(); }
  // For each name met more than once, in the order first met, the line that says how many
  // there were; the counts start again.
  QStringList TakeRepeatedLines(const QString& owner);
  // Each name met more than once with its count, in the order first met; the counts start again.
  std::vector<std::pair<QString, int>> TakeRepeated();

 private:
  struct Count {
    QString name;  // as first written
    int count = 0;
  };
  std::vector<Count> counts_;
  QHash<QString, std::size_t> indexOf_;  // by case-folded name
};

// A node's text as a log shows it: a long one is cut after a thousand characters.
QString LoggedXml(const xml::Node& node);

}  // namespace krv
