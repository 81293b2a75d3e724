/*
 * Queues the parser's messages through a callback, then empties the log, replays them through the
 * log function and appends the earlier lines after them.
 */
#include "document/parse_problems.h"

namespace krv {

xml::ProblemHandler ParseProblems::Handler() {
  return [this](const QString& message, const QString& related) { problems_.emplace_back(message, related); };
}

void ParseProblems::LogBefore(QStringList& lines, const xml::ProblemHandler& log) const {
  if (problems_.empty()) return;
  QStringList read = std::move(lines);
  lines.clear();
  for (const auto& [message, related] : problems_) log(message, related);
  lines += read;
}

}  // namespace krv
