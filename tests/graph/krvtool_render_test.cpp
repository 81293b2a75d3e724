/*
 * Runs krvtool's render command and checks its exit code, its text dump and the PNG it writes. In
 * these tests exit code 0 is success, 1 is a file that can't be used or written, and 2 is bad
 * usage. The dump is read line by line: pixelOn turns a graph value into a pixel from an axis
 * line, and strokesOf collects the strokes under one part, so that picture colours can be checked
 * at graph coordinates without fixing the layout in the test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include "support/run_krvtool.h"

namespace krv {
namespace {

TEST(KrvtoolRender, DrawsABareGraphAndDumpsItsGeometry) {
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  const QString png = QStringLiteral(KRV_BINARY_DIR "/test-artifacts/krvtool_render.png");
  // An old picture is removed first, so the image read below can only come from this run.
  QFile::remove(png);
  const test::ToolRun run = test::runKrvtool({"render", "--grid", "--title", "y = f(x)", "--dump", png});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QImage image(png);
  EXPECT_EQ(image.size(), QSize(300, 300));
  // Dropping empty parts keeps the line break at the end from counting as a line.
  const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 4);
  EXPECT_EQ(lines[0], "control 300 300");
  EXPECT_TRUE(lines[1].startsWith("plot ")) << lines[1].toStdString();
  EXPECT_TRUE(run.out.contains("axis x visible=1 min=-10 max=10 tick=2 labels=2"));
  // Ticks are 2 apart and every second one carries a label: 4 is two steps from zero and is major,
  // -10 is five steps away and is minor.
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
  // The fourth field of --x is -1 here: the ends 0 and 100 have labels and the middle has none.
  EXPECT_FALSE(run.out.contains("label=50"));

  // An empty size, a minimum above the maximum and an unknown option are refused as usage. The
  // unwritable path below is well-formed usage that fails later, hence 1.
  EXPECT_EQ(test::runKrvtool({"render", "--size", "0x5"}).exitCode, 2);
  EXPECT_EQ(test::runKrvtool({"render", "--x", "5,1"}).exitCode, 2);
  EXPECT_EQ(test::runKrvtool({"render", "--bogus"}).exitCode, 2);
  EXPECT_EQ(test::runKrvtool({"render", QStringLiteral(KRV_BINARY_DIR "/no/such/dir/out.png")}).exitCode, 1);
  const test::ToolRun help = test::runKrvtool({"help", "render"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.contains("--dump"));
}

// A picture write that fails part way (past a file-size limit here) leaves the file that
// was there as it was, and says why.
TEST(KrvtoolRender, AFailedPictureWriteLeavesTheOldFile) {
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  const QString png = QStringLiteral(KRV_BINARY_DIR "/test-artifacts/krvtool_render_limited.png");
  // Recognisable text, so a file that was emptied or partly overwritten would differ from it.
  const QByteArray old = "the picture that was there";
  QFile file(png);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(old);
  file.close();
  const test::ToolRun run = test::runKrvtoolWithFileSizeLimit(2048, {"render", "--grid", "--title", "y = f(x)", png});
  EXPECT_EQ(run.exitCode, 1);
  // The reason that follows the file name comes after this prefix and is left unchecked.
  EXPECT_TRUE(run.err.startsWith("Cannot create file \"" + png + "\". ")) << run.err.toStdString();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), old);
}

// The pixel of a value along an axis, from the axis' dump line ("... min=A max=B ... pixels=P..Q").
int pixelOn(const QString& dump, const char* axis, double value) {
  for (const QString& line : dump.split('\n')) {
    // The space after the axis name makes the match cover the whole name and not just its
    // beginning.
    if (!line.startsWith(QStringLiteral("axis %1 ").arg(QLatin1String(axis)))) continue;
    double min = 0, max = 0;
    int from = 0, to = 0;
    for (const QString& field : line.split(' ')) {
      if (field.startsWith("min=")) min = field.mid(4).toDouble();
      if (field.startsWith("max=")) max = field.mid(4).toDouble();
      if (field.startsWith("pixels=")) {
        const QStringList ends = field.mid(7).split("..");
        from = ends[0].toInt();
        to = ends[1].toInt();
      }
    }
    // Linear interpolation that also works when the pixels run backwards, as they do for Y: with
    // min=-10 max=10 pixels=200..0, the value 5 gives 200 + 15 / 20 * -200 = 50. The axis must
    // have different min and max, or this divides by zero.
    return qRound(from + (value - min) / (max - min) * (to - from));
  }
  // Fails the calling test without stopping it; the 0 only lets the caller go on.
  ADD_FAILURE() << "no axis " << axis;
  return 0;
}

// The stroke lines that follow a part line, up to the next part.
QStringList strokesOf(const QStringList& lines, const QString& partStart) {
  QStringList strokes;
  bool inside = false;
  for (const QString& line : lines) {
    // Each part line switches collecting on or off, so strokes before the first part are ignored,
    // and if several parts match the prefix their strokes are returned together.
    if (line.startsWith("part ")) inside = line.startsWith(partStart);
    else if (inside && line.startsWith("stroke ")) strokes << line;
  }
  return strokes;
}

TEST(KrvtoolRender, PlotsCurvesAndShadesTheRegionsBetweenThem) {
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  const QString png = QStringLiteral(KRV_BINARY_DIR "/test-artifacts/krvtool_render_plots.png");
  QFile::remove(png);
  const test::ToolRun run =
      test::runKrvtool({"render", "--plot", "x^2-4", "--plot", "1/x", "--region", "0,-2", "--dump", png});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
  // No colour was given with --region, so FF0000 is what the tool chose. Tags are numbered from 1
  // within each kind: the region and the first function both have tag 1.
  EXPECT_TRUE(lines.contains("part region tag=1 visible=1 seed=150,176 color=FF0000")) << run.out.toStdString();
  EXPECT_EQ(strokesOf(lines, "part function tag=1 visible=1 samples=").size(), 1);
  // 1/x is broken at its pole and gives one stroke on each side.
  EXPECT_EQ(strokesOf(lines, "part function tag=2 visible=1 samples=").size(), 2);
  EXPECT_TRUE(run.out.contains(QRegularExpression("part function tag=1 visible=1 samples=\\d+\n")));

  const QImage image(png);
  ASSERT_FALSE(image.isNull());
  auto colorAt = [&](double x, double y) { return image.pixel(pixelOn(run.out, "x", x), pixelOn(run.out, "y", y)); };
  // 5 pixels and more from both curves and both axis lines, inside the bowl; below the
  // parabola is another area, left white.
  EXPECT_EQ(colorAt(0.7, -1.3), qRgb(255, 0, 0));
  EXPECT_EQ(colorAt(0.5, -6), qRgb(255, 255, 255));

  // A region needs two coordinates, the word red is not accepted as its colour, and --plot needs
  // an expression.
  EXPECT_EQ(test::runKrvtool({"render", "--region", "1"}).exitCode, 2);
  EXPECT_EQ(test::runKrvtool({"render", "--region", "1,2,red"}).exitCode, 2);
  EXPECT_EQ(test::runKrvtool({"render", "--plot"}).exitCode, 2);
}

TEST(KrvtoolRender, DrawsTheDrawingGrapherObjectsOfAFile) {
  const QString png = QStringLiteral(KRV_BINARY_DIR "/test-artifacts/krvtool_render_objects.png");
  QFile::remove(png);
  const test::ToolRun run = test::runKrvtool(
      {"render", "--objects", QStringLiteral(KRV_SOURCE_DIR "/examples/grapher_objects.xml"), "--dump", png});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(QImage(png).size(), QSize(300, 300));
  EXPECT_EQ(run.out.count("part plot tag=-1"), 14);  // the text object included
  EXPECT_TRUE(run.out.contains("part region tag=-1 visible=1 seed="));
  EXPECT_TRUE(run.out.contains("color=FFFFA6"));

  const QString empty = QStringLiteral(KRV_BINARY_DIR "/test-artifacts/no_objects.xml");
  QFile file(empty);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Well-formed XML with nothing to draw: the command line is right, so the exit code is 1 and not
  // 2.
  file.write("<objects><other/></objects>");
  file.close();
  const test::ToolRun none = test::runKrvtool({"render", "--objects", empty});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_TRUE(none.err.contains("holds no drawing-grapher objects")) << none.err.toStdString();
}

}  // namespace
}  // namespace krv
