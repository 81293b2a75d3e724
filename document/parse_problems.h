#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "platform/xml/document.h"

namespace krv {

// The problems the parser reports while a text is read as it is parsed, held apart so
// that they stand in the parse log before the lines the reading logs itself, as they did
// when the whole text was checked before it was read.
class ParseProblems {
 public:
  // Holds each problem reported to it; valid while this lives.
  xml::ProblemHandler Handler();
  // Writes the problems held through `log`, which appends to `lines`, before the lines
  // `lines` holds already.
  void LogBefore(QStringList& lines, const xml::ProblemHandler& log) const;

 private:
  std::vector<std::pair<QString, QString>> problems_;  // message and related text
};

}  // namespace krv
