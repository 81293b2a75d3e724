#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "support/run_krvtool.h"

namespace krv {
namespace {

TEST(KrvtoolRender, DrawsABareGraphAndDumpsItsGeometry) {
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  const QString png = QStringLiteral(KRV_BINARY_DIR "/test-artifacts/krvtool_render.png");
  QFile::remove(png);
  const test::ToolRun run = test::runKrvtool({"render", "--grid", "--title", "y = f(x)", "--dump", png});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QImage image(png);
  EXPECT_EQ(image.size(), QSize(300, 300));
  const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 4);
  EXPECT_EQ(lines[0], "control 300 300");
  EXPECT_TRUE(lines[1].startsWith("plot ")) << lines[1].toStdString();
  EXPECT_TRUE(run.out.contains("axis x visible=1 min=-10 max=10 tick=2 labels=2"));
  EXPECT_TRUE(run.out.contains("tick x 4 kind=major label=4"));
  EXPECT_TRUE(run.out.contains("tick y -10 kind=minor label="));
}

TEST(KrvtoolRender, RangesSizesAndBadUsage) {
  const test::ToolRun run =
      test::runKrvtool({"render", "--size", "400x200", "--x", "0,100,10,-1", "--y", "0,10", "--free", "--dump"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.startsWith("control 400 200\n"));
  EXPECT_TRUE(run.out.contains("tick x 0 kind=major label=0"));
  EXPECT_TRUE(run.out.contains("tick x 100 kind=major label=100"));
  EXPECT_FALSE(run.out.contains("label=50"));

  EXPECT_EQ(test::runKrvtool({"render", "--size", "0x5"}).exitCode, 2);
  EXPECT_EQ(test::runKrvtool({"render", "--x", "5,1"}).exitCode, 2);
  EXPECT_EQ(test::runKrvtool({"render", "--bogus"}).exitCode, 2);
  EXPECT_EQ(test::runKrvtool({"render", QStringLiteral(KRV_BINARY_DIR "/no/such/dir/out.png")}).exitCode, 1);
  const test::ToolRun help = test::runKrvtool({"help", "render"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.contains("--dump"));
}

}  // namespace
}  // namespace krv
