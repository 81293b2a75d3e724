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

const char kMessage[] = "Drawing takes too much work";
// A number that costs about four million element operations.
const QString kCostly = QStringLiteral("Max(FillArray(2000000,1,0))");

struct Drawing {
  const char* name;
  QString (*object)(int values);  // the object O with `values` costly values
};

const Drawing kDrawings[] = {
    {"graph label position",
     [](int values) {
       return R"(<xygraph name="O">)" + QStringLiteral(R"(<label x="%1" y="0" text="a"/>)").arg(kCostly).repeated(values) +
              "</xygraph>";
     }},
    {"graph data points",
     [](int values) {
       return R"(<array name="XS"><data expr="FillArray(2000000,1,0)"/></array><xygraph name="O">)" +
              QStringLiteral(R"(<plot type="data"><data><pt x="~XS" y="~XS"/></data></plot>)").repeated(values) +
              "</xygraph>";
     }},
    {"number line plot",
     [](int values) {
       return R"(<NumberLine name="O"><axis labelspacing="2" min="-10" max="10" tickspacing="1"/>)" +
              QStringLiteral(R"(<plot linecolor="clBlue" linestyle="Solid" min="%1" max="3"/>)").arg(kCostly).repeated(values) +
              "</NumberLine>";
     }},
};

class DrawingBudget : public testing::TestWithParam<std::size_t> {
 protected:
  test::ToolRun Render(int values) {
    const QString file = folder.filePath("drawing.krvex");
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(("<krv><objects>" + kDrawings[GetParam()].object(values) +
               R"(</objects><windows><window name="Q"><step name="S"><rvxml><document stringtags="0">)"
               R"(<control name="O"/></document></rvxml></step></window></windows><layout type="full">)"
               R"(<frame window="Q"/></layout><controller><display step="S"/></controller></krv>)")
                  .toUtf8());
    out.close();
    return test::runKrvtool({"--seed", "1", "render", file, "--object", "O", folder.filePath("out.png")});
  }
  QTemporaryDir folder;
};

TEST_P(DrawingBudget, ValuesOfOneDrawingShareItsBudget) {
  const test::ToolRun one = Render(1);
  EXPECT_FALSE((one.out + one.err).contains(kMessage)) << kDrawings[GetParam()].name << "\n" << one.err.toStdString();
  const test::ToolRun three = Render(3);
  EXPECT_TRUE((three.out + three.err).contains(kMessage)) << kDrawings[GetParam()].name << "\n"
                                                           << three.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drawings, DrawingBudget, testing::Range<std::size_t>(0, std::size(kDrawings)),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           return QString(kDrawings[info.param].name).replace(' ', '_').toStdString();
                         });

}  // namespace
}  // namespace krv
