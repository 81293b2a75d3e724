#include "equation/markup_constructs.h"

#include <algorithm>
#include <vector>

#include "equation/prime.h"
#include "equation/scripts.h"
#include "equation/styled_rows.h"

namespace krv {

namespace {

using Shape = TQXEqArgShape;

// Every keyword of the markup, in the order of their terminal codes. A keyword whose
// construct has no factory yet is reported as not supported where it stands.
TQXEqMarkupKeyword kKeywords[] = {
    {"INPUT", 12, Shape::Name, 1, nullptr},
    {"DIV", 13, Shape::Rows, 2, nullptr},
    {"DIVSM", 15, Shape::Rows, 2, nullptr},
    {"SUPSUB", 16, Shape::Rows, 3, &MakeConstruct<TQXEqSupSub>},
    {"OVERUNDER", 17, Shape::Rows, 3, &MakeConstruct<TQXEqOverUnder, TQXEqOverUnder::kOverUnder>},
    {"OVERUNDR", 18, Shape::Rows, 3, &MakeConstruct<TQXEqOverUnder, TQXEqOverUnder::kOverUnder>},
    {"OVER", 19, Shape::Rows, 2, &MakeConstruct<TQXEqOverUnder, TQXEqOverUnder::kOver>},
    {"UNDER", 20, Shape::Rows, 2, &MakeConstruct<TQXEqOverUnder, TQXEqOverUnder::kUnder>},
    {"LDIV", 21, Shape::Rows, 2, nullptr},
    {"LDIVQ", 22, Shape::Rows, 3, nullptr},
    {"CIS", 23, Shape::Rows, 2, nullptr},
    {"SYNDIV", 24, Shape::Rows, 2, nullptr},
    // Fences, kinds 1 to 18 in this order.
    {"CBRACE", 25, Shape::Rows, 1, nullptr},
    {"CBRACEL", 26, Shape::Rows, 1, nullptr},
    {"CBRACER", 27, Shape::Rows, 1, nullptr},
    {"PAREN", 28, Shape::Rows, 1, nullptr},
    {"PARENL", 29, Shape::Rows, 1, nullptr},
    {"PARENR", 30, Shape::Rows, 1, nullptr},
    {"BRACE", 31, Shape::Rows, 1, nullptr},
    {"BRACEL", 32, Shape::Rows, 1, nullptr},
    {"BRACER", 33, Shape::Rows, 1, nullptr},
    {"VECTOR", 34, Shape::Rows, 1, nullptr},
    {"VECTORL", 35, Shape::Rows, 1, nullptr},
    {"VECTORR", 36, Shape::Rows, 1, nullptr},
    {"GRINT", 37, Shape::Rows, 1, nullptr},
    {"DBRACEL", 38, Shape::Rows, 1, nullptr},
    {"DBRACER", 39, Shape::Rows, 1, nullptr},
    {"HBRACE", 40, Shape::Rows, 1, nullptr},
    {"HBRACET", 41, Shape::Rows, 1, nullptr},
    {"HBRACEB", 42, Shape::Rows, 1, nullptr},
    // Absolute values and norms.
    {"ABS", 43, Shape::Rows, 1, nullptr},
    {"ABSL", 44, Shape::Rows, 1, nullptr},
    {"ABSR", 45, Shape::Rows, 1, nullptr},
    {"NORM", 46, Shape::Rows, 1, nullptr},
    {"NORML", 47, Shape::Rows, 1, nullptr},
    {"NORMR", 48, Shape::Rows, 1, nullptr},
    // Decorations.
    {"OVERBAR", 49, Shape::Rows, 1, nullptr},
    {"UNDRBAR", 50, Shape::Rows, 1, nullptr},
    {"SIDOT", 51, Shape::Rows, 1, nullptr},
    {"OVDBBAR", 52, Shape::Rows, 1, nullptr},
    {"UNDBBAR", 53, Shape::Rows, 1, nullptr},
    {"ARROWL", 54, Shape::Rows, 1, nullptr},
    {"ARROWR", 55, Shape::Rows, 1, nullptr},
    {"ARROWDB", 56, Shape::Rows, 1, nullptr},
    {"RAYL", 57, Shape::Rows, 1, nullptr},
    {"RAYR", 58, Shape::Rows, 1, nullptr},
    {"RAYDB", 59, Shape::Rows, 1, nullptr},
    {"OVERBRC", 60, Shape::Rows, 1, nullptr},
    {"UNDRBRC", 61, Shape::Rows, 1, nullptr},
    {"ARC", 62, Shape::Rows, 1, nullptr},
    {"SLASH", 63, Shape::Rows, 1, nullptr},
    {"HAT", 64, Shape::Rows, 1, nullptr},
    {"TILDE", 65, Shape::Rows, 1, nullptr},
    {"ACCENT", 66, Shape::Rows, 1, nullptr},
    {"UMLAUT", 67, Shape::Rows, 1, nullptr},
    {"REP", 68, Shape::Rows, 1, nullptr},
    {"PRIME", 69, Shape::Rows, 1, &MakeConstruct<TQXEqPrime, 0>},
    {"PRIME2", 70, Shape::Rows, 1, &MakeConstruct<TQXEqPrime, 1>},
    {"PRIME3", 71, Shape::Rows, 1, &MakeConstruct<TQXEqPrime, 2>},
    {"SIZE", 72, Shape::Size, 1, &MakeConstruct<TQXEqBigger>},
    {"I", 73, Shape::Rows, 1, &MakeConstruct<TQXEqItalic, TQXEqItalic::kItalic>},
    {"B", 74, Shape::Rows, 1, &MakeConstruct<TQXEqItalic, TQXEqItalic::kBold>},
    {"RT", 75, Shape::OptionalRow, 1, nullptr},
    // 76 is "NUM(", a token of its own.
    {"NUM", 77, Shape::Inline, 1, nullptr},
    {"CNUM", 78, Shape::FormattedNumber, 1, nullptr},
    {"CURR", 79, Shape::FormattedNumber, 1, nullptr},
    {"NEGP", 80, Shape::FormattedNumber, 1, nullptr},
    {"SUP", 81, Shape::Rows, 1, &MakeConstruct<TQXEqSuperScript>},
    // 82 is "^".
    {"SUB", 83, Shape::Rows, 1, &MakeConstruct<TQXEqSubScript>},
    // 84 is "_".
    // Grids, kinds 1 to 18 in this order.
    {"MAT", 85, Shape::Grid, 0, nullptr},
    {"MATL", 86, Shape::Grid, 0, nullptr},
    {"MATR", 87, Shape::Grid, 0, nullptr},
    {"AUGMENT", 88, Shape::Grid, 0, nullptr},
    {"AUGMENTL", 89, Shape::Grid, 0, nullptr},
    {"AUGMENTR", 90, Shape::Grid, 0, nullptr},
    {"ROW", 91, Shape::Grid, 0, nullptr},
    {"ROWL", 92, Shape::Grid, 0, nullptr},
    {"ROWR", 93, Shape::Grid, 0, nullptr},
    {"COLUMN", 94, Shape::Grid, 0, nullptr},
    {"COLUMNL", 95, Shape::Grid, 0, nullptr},
    {"COLUMNR", 96, Shape::Grid, 0, nullptr},
    {"TAB", 97, Shape::Grid, 0, nullptr},
    {"TABL", 98, Shape::Grid, 0, nullptr},
    {"TABR", 99, Shape::Grid, 0, nullptr},
    {"TABLE", 100, Shape::Grid, 0, nullptr},
    {"TABLEL", 101, Shape::Grid, 0, nullptr},
    {"TABLER", 102, Shape::Grid, 0, nullptr},
    {"CHECK", 103, Shape::Check, 0, nullptr},
    {"INTEGRAL", 104, Shape::Limits, 2, nullptr},
    {"SUM", 105, Shape::Limits, 2, nullptr},
    {"MNUM", 106, Shape::MixedNumber, 3, nullptr},
    {"MIX", 107, Shape::MixedNumber, 3, nullptr},
};

TQXEqMarkupEntity kEntities[] = {
    {"&integral;", nullptr},
    {"&contourintegral;", nullptr},
    {"&sum;", nullptr},
};

// The keywords sorted by name, for the scanner's prefix search.
const std::vector<const TQXEqMarkupKeyword*>& SortedKeywords() {
  static const std::vector<const TQXEqMarkupKeyword*> sorted = [] {
    std::vector<const TQXEqMarkupKeyword*> keywords;
    for (const TQXEqMarkupKeyword& keyword : kKeywords) keywords.push_back(&keyword);
    std::sort(keywords.begin(), keywords.end(), [](const auto* a, const auto* b) {
      return QLatin1String(a->name) < QLatin1String(b->name);
    });
    return keywords;
  }();
  return sorted;
}

// The first keyword not sorting before `name`.
auto LowerBound(const QString& name) {
  const auto& sorted = SortedKeywords();
  return std::lower_bound(sorted.begin(), sorted.end(), name,
                          [](const TQXEqMarkupKeyword* keyword, const QString& n) {
                            return QLatin1String(keyword->name) < n;
                          });
}

}  // namespace

const TQXEqMarkupKeyword* FindMarkupKeyword(const QString& upperName) {
  const auto it = LowerBound(upperName);
  return it != SortedKeywords().end() && QLatin1String((*it)->name) == upperName ? *it : nullptr;
}

bool IsMarkupKeywordPrefix(const QString& upperPrefix) {
  const auto it = LowerBound(upperPrefix);
  return it != SortedKeywords().end() && QLatin1String((*it)->name).startsWith(upperPrefix);
}

const TQXEqMarkupKeyword* MarkupKeywordByCode(int code) {
  for (const TQXEqMarkupKeyword& keyword : kKeywords) {
    if (keyword.code == code) return &keyword;
  }
  return nullptr;
}

const TQXEqMarkupEntity* FindMarkupEntity(const QString& entity) {
  for (const TQXEqMarkupEntity& candidate : kEntities) {
    if (QLatin1String(candidate.entity).compare(entity, Qt::CaseInsensitive) == 0) return &candidate;
  }
  return nullptr;
}

TQXEqConstructFactory SetMarkupConstructFactory(const QString& name, TQXEqConstructFactory create) {
  TQXEqConstructFactory* slot = nullptr;
  if (name.startsWith(u'&')) {
    for (TQXEqMarkupEntity& entity : kEntities) {
      if (QLatin1String(entity.entity).compare(name, Qt::CaseInsensitive) == 0) slot = &entity.create;
    }
  } else {
    for (TQXEqMarkupKeyword& keyword : kKeywords) {
      if (QLatin1String(keyword.name).compare(name, Qt::CaseInsensitive) == 0) slot = &keyword.create;
    }
  }
  if (!slot) return nullptr;
  std::swap(*slot, create);
  return create;
}

}  // namespace krv
