/*
 * Counts names whatever their letter case in a vector ordered as first met, beside a hash from
 * folded name to vector position, and takes out those met more than once.
 */
#include "platform/xml/kept_counts.h"

namespace krv {

bool KeptElementCounts::Add(const QString& name) {
  const QString folded = name.toCaseFolded();
  if (const auto found = indexOf_.constFind(folded); found != indexOf_.cend()) {
    ++counts_[*found].count;
    return false;
  }
  // The size before push_back is the new entry's position.
  indexOf_.insert(folded, counts_.size());
  counts_.push_back({name, 1});
  return true;
}

std::vector<std::pair<QString, int>> KeptElementCounts::TakeRepeated() {
  std::vector<std::pair<QString, int>> repeated;
  for (const Count& count : counts_)
    if (count.count > 1) repeated.emplace_back(count.name, count.count);
  counts_.clear();
  // Positions left here would point past the cleared vector.
  indexOf_.clear();
  return repeated;
}

QStringList KeptElementCounts::TakeRepeatedLines(const QString& owner) {
  QStringList lines;
  for (const auto& [name, count] : TakeRepeated())
    lines << QStringLiteral("Unknown elements <%1> in %2: %3 in all, each saved as written")
                 .arg(name, owner, QString::number(count));
  return lines;
}

QString LoggedXml(const xml::Node& node) {
  constexpr qsizetype kShownCharacters = 1000;
  const QString text = node.toXml();
  // A text of 1001 characters is cut to 1000 and the dots.
  return text.size() <= kShownCharacters ? text : text.left(kShownCharacters) + QStringLiteral("...");
}

}  // namespace krv
