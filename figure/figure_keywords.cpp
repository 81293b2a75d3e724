#include "figure/figure_keywords.h"

#include "graph/gr_utils.h"

namespace krv::fig {

const QStringList& LineStyleWords() {
  // The graph core's words for the three styles figures know.
  static const QStringList words = LineStyleKeywords().mid(0, 3);
  return words;
}

const QStringList& ArrowStyleWords() {
  static const QStringList words{"arNone", "arTail", "arHead", "arBoth"};
  return words;
}

const QStringList& FillStyleWords() {
  static const QStringList words{"fUnfilled", "fSolid"};
  return words;
}

}  // namespace krv::fig
