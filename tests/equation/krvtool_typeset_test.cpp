/*
 * Runs the krvtool program's typeset command as a child process and checks what comes back: exit
 * code, standard output, standard error and the PNG on disk. Each test calls the Typeset helper,
 * except the one that needs a file-size limit and so picks its runner itself. Pictures go into a
 * temporary directory owned by the test, so no test depends on files left by another. Box dumps,
 * markup and XML are compared as text, while pictures are loaded back and examined by size and
 * pixel.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "support/run_krvtool.h"

namespace {

using krv::test::ToolRun;

// Puts the subcommand in front, so callers list only the options, the formula and, where wanted,
// the picture's path.
ToolRun Typeset(const QStringList& args) { return krv::test::runKrvtool(QStringList("typeset") + args); }

TEST(KrvtoolTypeset, PngAndBoxDumpOfASuperscript) {
  QTemporaryDir dir;
  const QString png = dir.filePath("x.png");
  ToolRun run = Typeset({"--boxes", "x^{2}", png});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.err, "");
  // The numbers tie together: the text's 14 and the superscript's 12 give the width 26, and the
  // text's top 6 plus its ascent 21 give the ascent 27. With the descent 6 the picture below must
  // be 33 high.
  EXPECT_EQ(run.out,
            "doc x=0 y=0 w=26 a=27 d=6\n"
            "  text \"x\" text x=0 y=6 w=14 a=21 d=0\n"
            "  Sup x=14 y=0 w=12 a=13 d=0\n"
            "    row x=16 y=0 w=9 a=13 d=0\n"
            "      text \"2\" integer x=16 y=0 w=9 a=13 d=0\n");
  QImage image(png);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(26, 33));
  // Black ink on white, no antialiasing.
  int ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // The mask drops the alpha byte, so only the colour decides between black and white.
      const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
      EXPECT_TRUE(pixel == 0xFFFFFF || pixel == 0) << x << "," << y;
      ink += pixel == 0;
    }
  }
  // An all-white picture would pass the loop above; this makes sure that something was drawn.
  EXPECT_GT(ink, 20);
}

TEST(KrvtoolTypeset, MalformedMarkupWritesNothing) {
  QTemporaryDir dir;
  const QString png = dir.filePath("bad.png");
  ToolRun run = Typeset({"@SUP{1", png});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  // The markup has six characters, so column 7 is the place just past its end, where the closing
  // brace was due.
  EXPECT_EQ(run.err, "Error in expression: @SUP{1\r\n\"}\" expected near column 7\n");
  EXPECT_FALSE(QFile::exists(png));

  // A size that is not a number exits with 1, as malformed markup does; an unknown option or a
  // missing formula exits with 2.
  EXPECT_EQ(Typeset({"--size", "x", "a"}).exitCode, 1);
  EXPECT_EQ(Typeset({"--unknown", "a"}).exitCode, 2);
  EXPECT_EQ(Typeset({}).exitCode, 2);
}

// A picture that cannot be written leaves the file that was there as it was: too large a
// formula is refused before any memory is taken, and a write that fails part way (past a
// file-size limit here) never puts a short file in the old one's place.
TEST(KrvtoolTypeset, APictureThatCannotBeWrittenLeavesTheOldFile) {
  QTemporaryDir dir;
  const QString png = dir.filePath("out.png");
  const QByteArray old = "the picture that was there";
  const struct {
    QStringList args;
    qint64 fileSizeLimit;  // 0: none
    const char* error;
  } cases[] = {
      {{"--size", "200", QString(2000, u'x')}, 0, "The formula is too large for a picture: "},
      {{"--size", "200", QString(60000, u'x')}, 0, "The formula is too large for a picture: "},
      {{"--size", "100", "abcdefghijklmnopqrstuvwxyz^{2}"}, 4096, "Cannot create file \""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').left(40).toStdString());
    // The old content is written anew for each case, so one case cannot hide damage done by
    // another.
    QFile file(png);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(old);
    file.close();
    const QStringList args = QStringList("typeset") + c.args + QStringList(png);
    const ToolRun run = c.fileSizeLimit ? krv::test::runKrvtoolWithFileSizeLimit(c.fileSizeLimit, args)
                                        : krv::test::runKrvtool(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(c.error)) << run.err.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    file.close();
    // Besides the old bytes, the directory itself is checked: out.png must be the only file in it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList("out.png")) << "no temporary file stays";
  }
}

TEST(KrvtoolTypeset, ConstructsRenderAtEverySize) {
  QTemporaryDir dir;
  const QString png = dir.filePath("c.png");
  // At one point the long division's bracket has no room to curve.
  const ToolRun tiny = Typeset({"@SIZE{@LDIV{a;b};-19}", png});
  EXPECT_EQ(tiny.exitCode, 0) << tiny.err.toStdString();
  EXPECT_FALSE(QImage(png).isNull());
  const ToolRun all = Typeset({"--markup", "@RT{x;3}@LDIV{a;b}@MAT{{a;b;c};{d}}&sum;@INTEGRAL{;}@NORMR{x}", png});
  // Written markup is normalised: the keyword comes back as @LDiv, and the matrix's second row is
  // filled up with empty cells to the three columns of the first, so {d} becomes {d;;}.
  EXPECT_EQ(all.out, "@RT{x;3}@LDiv{a;b}@MAT{{a;b;c};{d;;}}&sum;@INTEGRAL{;}@NORMR{x}\n");
  // A fraction with an empty numerator takes no space in normal output, but gets a size when the
  // formula is editable.
  const ToolRun hidden = Typeset({"--boxes", "@DIV{;2}"});
  EXPECT_TRUE(hidden.out.contains("\n  DIV x=0 y=0 w=0 a=0 d=0\n")) << hidden.out.toStdString();
  const ToolRun shown = Typeset({"--boxes", "--editable", "@DIV{;2}"});
  EXPECT_FALSE(shown.out.contains("DIV x=0 y=0 w=0 ")) << shown.out.toStdString();
}

TEST(KrvtoolTypeset, SettingsReachTheDocument) {
  EXPECT_EQ(Typeset({"--markup", "--functions", "logx"}).out, "log x\n");
  EXPECT_EQ(Typeset({"--markup", "--authoring", "@MIX{1;2;3}"}).out, "@MNUM{1;2;3}\n");
  EXPECT_EQ(Typeset({"--markup", "--currency", "euro", "@CURR{}"}).out, "\u20AC\n");
  // The separators affect how a number is shown, not its markup: @CNUM keeps the plain form with a
  // point.
  EXPECT_EQ(Typeset({"--markup", "--si-comma", " ", "--decimal-comma", "@CNUM{1234.5}"}).out, "@CNUM{1234.5}\n");
  EXPECT_EQ(Typeset({"--xml", "x"}).out, "<mrow>\n<mi>x</mi>\n</mrow>\n");
  const ToolRun big = Typeset({"--boxes", "--size", "40", "--ppi", "120", "x"});
  EXPECT_TRUE(big.out.startsWith("doc x=0 y=0 w=")) << big.out.toStdString();
  // 14 is the width of the same x at the default size and resolution, as the first test's dump
  // shows.
  EXPECT_FALSE(big.out.startsWith("doc x=0 y=0 w=14 ")) << big.out.toStdString();
}

}  // namespace
