// Every value one drawing evaluates counts against the drawing's one budget, whatever
// kind of value it is: a graph's labels and data points, a number line's plots. One
// value that costs two fifths of it is drawn; three of them in one drawing are not,
// and the drawing says so.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "support/run_krvtool.h"

namespace krv {
namespace {

const char kDrawingMessage[] = "Drawing takes too much work";
// A number that costs about four million element operations.
const QString kCostlyNumber = QStringLiteral("Max(FillArray(2000000,1,0))");

struct BudgetedDrawing {
  const char* name;
  QString (*object)(int values);  // the object O with `values` costly values
};

const BudgetedDrawing kBudgetedDrawings[] = {
    {"graph label position",
     [](int values) {
       return R"x(<xygraph name="O">)x" + QStringLiteral(R"x(<label x="%1" y="0" text="a"/>)x").arg(kCostlyNumber).repeated(values) +
              "</xygraph>";
     }},
    {"graph data points",
     [](int values) {
       return R"x(<array name="XS"><data expr="FillArray(2000000,1,0)"/></array><xygraph name="O">)x" +
              QStringLiteral(R"x(<plot type="data"><data><pt x="~XS" y="~XS"/></data></plot>)x").repeated(values) +
              "</xygraph>";
     }},
    {"number line plot",
     [](int values) {
       return R"x(<NumberLine name="O"><axis labelspacing="2" min="-10" max="10" tickspacing="1"/>)x" +
              QStringLiteral(R"x(<plot linecolor="clBlue" linestyle="Solid" min="%1" max="3"/>)x").arg(kCostlyNumber).repeated(values) +
              "</NumberLine>";
     }},
};

class DrawingBudget : public testing::TestWithParam<std::size_t> {
 protected:
  test::ToolRun Render(int values) {
    const QString file = folder.filePath("drawing.krvex");
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(("<krv><objects>" + kBudgetedDrawings[GetParam()].object(values) +
               R"x(</objects><windows><window name="Q"><step name="S"><rvxml><document stringtags="0">)x"
               R"x(<control name="O"/></document></rvxml></step></window></windows><layout type="full">)x"
               R"x(<frame window="Q"/></layout><controller><display step="S"/></controller></krv>)x")
                  .toUtf8());
    out.close();
    return test::runKrvtool({"--seed", "1", "render", file, "--object", "O", folder.filePath("out.png")});
  }
  QTemporaryDir folder;
};

TEST_P(DrawingBudget, ValuesOfOneDrawingShareItsBudget) {
  const test::ToolRun one = Render(1);
  EXPECT_FALSE((one.out + one.err).contains(kDrawingMessage)) << kBudgetedDrawings[GetParam()].name << "\n" << one.err.toStdString();
  const test::ToolRun three = Render(3);
  EXPECT_TRUE((three.out + three.err).contains(kDrawingMessage)) << kBudgetedDrawings[GetParam()].name << "\n"
                                                           << three.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drawings, DrawingBudget, testing::Range<std::size_t>(0, std::size(kBudgetedDrawings)),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           return QString(kBudgetedDrawings[info.param].name).replace(' ', '_').toStdString();
                         });

}  // namespace
}  // namespace krv
