/*
 * Translates a set of question types to and from a comma list of short names, by way of one
 * constant table whose row number is the bit number in the set.
 */
#include "document/question_types.h"

#include <QStringList>

#include "platform/rtl/string_list.h"

namespace krv {

const std::array<TKRVQuestionInfo, qtCount>& QuestionInfo() {
  // Rows must keep the order of the enum, because both conversions index by bit. A row left out
  // still compiles and leaves null names at the end of the table.
  static const std::array<TKRVQuestionInfo, qtCount> info = {{
      {"SA", "Short Answer"},
      {"Numeric", "Numeric"},
      {"MC", "Multiple choice"},
      {"TF", "True/False"},
      {"Graphing", "Graphing"},
      {"DrawGraph", "Draw Graph"},
      {"ModelGraph", "Model Graph"},
      {"DataGraph", "Data Graph"},
      {"PointPlot", "Point Plotting"},
      {"Timeline", "Timeline"},
      {"Fillin", "Fill-in-the-blank"},
      {"Essay", "Essay"},
      {"Table", "Table"},
      {"Journal", "Journal Entries"},
      {"Taccount", "T-Accounts"},
      {"Finstat", "Fin. Statements"},
      {"Workbooks", "Workbooks"},
      {"Popup", "Pop-up"},
  }};
  return info;
}

QString QuestionTypesToText(const TKRVQuestionTypes& types) {
  QStringList names;
  for (int bit = 0; bit < qtCount; ++bit)
    if (types.test(bit)) names << QString::fromLatin1(QuestionInfo()[bit].ShortName);
  return rtl::CommaText(names);
}

TKRVQuestionTypes QuestionTypesFromText(const QString& text) {
  TKRVQuestionTypes types;
  for (const QString& name : rtl::SplitCommaText(text)) {
    for (int bit = 0; bit < qtCount; ++bit) {
      // A name listed twice sets the same bit again, so "mc,MC" gives just qtMC.
      if (name.compare(QLatin1String(QuestionInfo()[bit].ShortName), Qt::CaseInsensitive) == 0) {
        types.set(bit);
        break;
      }
    }
  }
  return types;
}

}  // namespace krv
