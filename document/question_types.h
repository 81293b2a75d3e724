#pragma once

#include <QString>
#include <array>
#include <bitset>

namespace krv {

// The kinds of question an exercise asks, one bit each, stored with the
// exercise as the "qtype" meta entry.
enum TKRVQuestionType {
  qtSA,
  qtNumeric,
  qtMC,
  qtTF,
  qtGraphing,
  qtDrawGraph,
  qtModelGraph,
  qtDataGraph,
  qtPointPlot,
  qtTimeline,
  qtFillin,
  qtEssay,
  qtTable,
  qtJournal,
  qtTaccount,
  qtFinstat,
  qtWorkbooks,
  qtPopup,
  qtCount
};

using TKRVQuestionTypes = std::bitset<qtCount>;

struct TKRVQuestionInfo {
  const char* ShortName;  // as stored in "qtype"
  const char* LongName;   // as shown to authors
};

const std::array<TKRVQuestionInfo, qtCount>& QuestionInfo();

// Comma list of the short names of the set's bits, in bit order.
QString QuestionTypesToText(const TKRVQuestionTypes& types);
// The bits of every listed short name (any letter case); other names are ignored.
TKRVQuestionTypes QuestionTypesFromText(const QString& text);

}  // namespace krv
