#include "builder/matrix_template.h"

#include <gtest/gtest.h>

namespace krv {
namespace {

TEST(MatrixTemplate, BuildsRowsOfEmptyBoxes) {
  struct Case {
    const char* prefix;
    bool extra;
    int rows;
    int columns;
    int code;
    const char* markup;
  };
  for (const Case& c : {Case{"@MAT", false, 2, 3, 1, "@MAT{{;;};{;;}}"}, Case{"@TAB", false, 3, 3, 3, "@TABR{{;;};{;;};{;;}}"},
                        Case{"@CHECK", true, 2, 3, 1, "@CHECK{;{;;};{;;}}"}, Case{"@ROW", false, 1, 2, 2, "@ROWL{{;}}"}}) {
    EXPECT_EQ(BuildMatrixTemplate(c.prefix, c.extra, c.rows, c.columns, c.code), c.markup);
  }
}

TEST(MatrixTemplate, ReadsPrefixExtraArgumentAndTitle) {
  struct Case {
    const char* text;
    const char* prefix;
    bool extra;
    const char* title;
  };
  for (const Case& c : {Case{"@CHECK{;{;;};{;;}}", "@CHECK", true, "Table size"},
                        Case{"@MAT{{;};{;}}", "@MAT", false, "Matrix size"},
                        Case{"@AUGMENT{{;};{;};{;}}", "@AUGMENT", false, "Matrix size"},
                        Case{"@TAB{{;;};{;;};{;;}}", "@TAB", false, "Table size"}, Case{"abc", "", false, "Table size"}}) {
    const MatrixTemplate read = ReadMatrixTemplate(c.text);
    EXPECT_EQ(read.prefix, c.prefix) << c.text;
    EXPECT_EQ(read.extraFirstArgument, c.extra) << c.text;
    EXPECT_EQ(read.groupTitle, c.title) << c.text;
  }
}

}  // namespace
}  // namespace krv
