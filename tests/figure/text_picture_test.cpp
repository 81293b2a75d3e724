/*
 * Checks how the texts and pictures of a figure are read from XML, measured, drawn and written
 * back. A test loads a figure or a whole problem and then looks at the calls kept by
 * TRecordingShapePainter, the pixels composed by TFigureControl, or the XML written again.
 * Painting is more than output here: it stores the measured size of a text in the element's
 * scales, so a paint has to come before the scales or corners of a text are read. Pictures of
 * mathematical text come from a local HTTP stub, and the last test runs krvtool as a separate
 * process.
 */
#include <QBuffer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "document/problem.h"
#include "document/shown_text_budget.h"
#include "expr/variable.h"
#include "figure/figure.h"
#include "figure/figure_control.h"
#include "figure/image_text.h"
#include "figure/picture_element.h"
#include "figure/recording_painter.h"
#include "figure/text_element.h"
#include "figure/viewport.h"
#include "figure_io.h"
#include "support/error_of.h"
#include "support/loopback_http_stub.h"
#include "support/run_krvtool.h"

namespace krv::fig {
namespace {

using testing::Load;
using testing::Written;

// Encodes into memory: the buffer writes straight into png, which holds the complete file when
// save returns. PNG is lossless, so tests may compare decoded pixels exactly.
QByteArray PngOf(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

// Each corner has a colour of its own, so a picture that is flipped, turned or smoothed shows up
// in a pixel check.
QImage FourColours() {
  QImage image(2, 2, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgb(255, 0, 0));
  image.setPixel(1, 0, qRgb(0, 255, 0));
  image.setPixel(0, 1, qRgb(0, 0, 255));
  image.setPixel(1, 1, qRgb(255, 255, 0));
  return image;
}

// Both parts are inserted as they are, without escaping, so callers pass valid XML. The arg call
// with two values replaces both places in one pass, so a percent sign in the attributes is not
// taken for a place marker.
QByteArray PictureXml(const QString& attributes, const QString& content) {
  return QStringLiteral("<picture %1>%2</picture>").arg(attributes, content).toUtf8();
}

// The element's unit box in window pixels.
std::vector<QPoint> WindowCorners(TAbstractElement& element, const TViewPort& viewport) {
  TWorldPoints corners;
  TMatrix p;
  element.GetParentMatrix(p);
  element.AddCorners(corners, p);
  std::vector<QPoint> points;
  // Window y grows downwards while world y grows upwards, so the upper corners of the box get the
  // smaller y. Rounding to whole pixels happens here too.
  for (const QPointF& c : corners) points.push_back(viewport.WorldToWindow(c.x(), c.y()));
  return points;
}

TEST(FigureText, XmlAttributesDefaultsAndFlags) {
  TKRVFigure figure;
  // The first text asks for formula and mathimage together, and mathimage must win. The second
  // leaves mathimage out, so its formula stays on.
  Load(figure, R"(<figure><text name="T" value="" angle="45" formula="1" mathimage="1" meval="yes" plotwidth="30"/>)"
               R"(<text name="U" fontname="Courier New" fontsize="14" value="a &lt; b" color="clRed" bold="1" )"
               R"(strikeout="1" intfuncs="1" formula="1"/></figure>)");
  ASSERT_EQ(figure.ElementCount(), 2);
  auto* t = dynamic_cast<TTextElement*>(figure.Element(0));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Text, "[empty]");
  EXPECT_EQ(t->FontName(), "Arial");
  EXPECT_EQ(t->FontSize(), 10);
  EXPECT_TRUE(t->MathImage());
  EXPECT_FALSE(t->Formula());
  EXPECT_EQ(t->Rotation(), "0");  // no angle is read
  // The expected pieces are unbroken runs, so they fix the order of the attributes as well as
  // their values. The "yes" of meval comes back as 1, and the angle, though not applied as a
  // rotation, is kept and written last.
  const QString text = Written(figure);
  EXPECT_TRUE(text.contains(R"(<text name="T" shiftx="0" shifty="0" originx="0" originy="0" insertx="0" inserty="0" )"
                            R"(fontname="Arial" fontsize="10" value="[empty]" color="clBlack" mathimage="1" meval="1" )"
                            R"(plotwidth="30" angle="45"/>)"))
      << text.toStdString();
  EXPECT_TRUE(text.contains(R"(fontname="Courier New" fontsize="14" value="a &lt; b" color="clRed" formula="1" )"
                            R"(intfuncs="1" bold="1" strikeout="1"/>)"))
      << text.toStdString();

  // The two kinds exclude each other.
  t->SetFormula(true);
  EXPECT_FALSE(t->MathImage());
  t->SetMathImage(true);
  EXPECT_FALSE(t->Formula());
}

TEST(FigureText, MeasuredSizeBecomesTheScalesAndErrorsDrawInPlace) {
  TKRVFigure figure;
  // The brace of @DIV is never closed, so this label has to fail and show an error text, while the
  // second label must still be drawn.
  Load(figure, R"(<figure width="200" height="100"><text name="T" originx="10" originy="20" value="@DIV{1" )"
               R"(formula="1" color="clRed"/><text name="P" originx="50" originy="50" value="AB"/></figure>)");
  TViewPort viewport;
  viewport.SetOneToOne(200, 100);
  TRecordingShapePainter painter;
  figure.Paint(painter, viewport);
  QStringList texts;
  for (const TPaintCall& call : painter.Calls)
    if (call.Name == "TextOut") texts << QStringLiteral("%1@%2,%3").arg(call.Text).arg(call.Points[0].x()).arg(call.Points[0].y());
  // Fake metrics: 8 pixels a character, 16 high; the top edge is the pivot's pixel minus the height.
  EXPECT_EQ(texts, QStringList({"!ERROR@10,64", "AB@50,34"}));
  EXPECT_EQ(painter.Calls[0].Fore32 & 0xFFFFFFu, 0xFF0000u);  // in the element's colour
  // The scales describe what was drawn, not the source: "!ERROR" has 6 characters of 8 pixels, so
  // 48 wide and 16 high.
  EXPECT_EQ(figure.Element(0)->ScaleX(), "48");
  EXPECT_EQ(figure.Element(0)->ScaleY(), "16");

  // A larger font measures larger at the next paint.
  TFigureControl control;
  // The control measures with real fonts rather than the fake 8 by 16 metrics, so the size to
  // compare with is taken after this update and not from the recorded paint.
  figure.UpdateControl(control);
  const QString before = figure.Element(1)->ScaleX() + " " + figure.Element(1)->ScaleY();
  static_cast<TTextElement*>(figure.Element(1))->SetFontSize(30);
  figure.UpdateControl(control);
  EXPECT_NE(figure.Element(1)->ScaleX() + " " + figure.Element(1)->ScaleY(), before);
  EXPECT_GT(figure.Element(1)->ScaleY().toDouble(), 30);
}

TEST(FigureText, FormulaIsTypesetOnceAndDrawnAtItsTopLeft) {
  TKRVFigure figure;
  Load(figure, R"(<figure width="200" height="100"><text originx="10" originy="20" value="x^{2}" formula="1"/>)"
               R"(<text originx="10" originy="60" value=""/><rectangle originx="5" originy="5" width="4" height="4"/></figure>)");
  TViewPort viewport;
  viewport.SetOneToOne(200, 100);
  TRecordingShapePainter painter;
  figure.Paint(painter, viewport);
  ASSERT_EQ(painter.Calls[0].Name, "DrawFormula");
  const QSize size = painter.Calls[0].Size;
  EXPECT_GT(size.width(), 0);
  // The pivot is the lower left corner. World y 20 in a height of 100 is window row 80, and the
  // top edge lies the formula's height above it.
  EXPECT_EQ(painter.Calls[0].Points[0], QPoint(10, 80 - size.height()));
  // A label that measures to nothing draws nothing visible and the rest of the figure is drawn.
  EXPECT_EQ(painter.Calls.back().Name, "Polygon");
  // Without the clear, Calls[0] would still be the first painting's call. The equal size shows
  // that the scales stored by one painting do not feed into the next.
  painter.Calls.clear();
  figure.Paint(painter, viewport);
  EXPECT_EQ(painter.Calls[0].Size, size);
}

TEST(FigureText, UprightInATurnedFigureUntilItsRotationIsSetToZero) {
  TKRVFigure figure;
  Load(figure, R"(<figure width="200" height="200"><text name="T" originx="100" originy="100" value="Label"/></figure>)");
  // The figure is turned and the text is given no rotation of its own; in that state the label has
  // to stay level at its turned pivot.
  figure.Root().SetRotation("30");
  TViewPort viewport;
  viewport.SetOneToOne(200, 200);
  TRecordingShapePainter painter;
  figure.Paint(painter, viewport);
  auto& text = *static_cast<TTextElement*>(figure.Element(0));
  const QPointF pivot = text.GetInsertionPointWorld();

  std::vector<QPoint> box = WindowCorners(text, viewport);  // (0,0), (0,1), (1,1), (1,0)
  ASSERT_EQ(box.size(), 4u);
  // An equal x along the left edge and an equal y along the bottom edge mean the box is not
  // tilted.
  EXPECT_EQ(box[0].x(), box[1].x());
  EXPECT_EQ(box[0].y(), box[3].y());
  EXPECT_EQ(box[3].x() - box[0].x(), 40);  // "Label": 5 characters of 8 pixels
  EXPECT_EQ(box[0].y() - box[1].y(), 16);
  EXPECT_NEAR(text.GetInsertionPointWorld().x(), pivot.x(), 1e-9);
  EXPECT_NEAR(text.GetInsertionPointWorld().y(), pivot.y(), 1e-9);

  // Hit only inside the drawn box.
  TMatrix p;
  // The box is 40 pixels wide, so 35 to the right of its lower left corner is inside and 45 is
  // past the edge; both points lie 3 pixels above the bottom. HitTest takes world coordinates,
  // hence the conversion.
  const QPointF inside = viewport.WindowToWorld(box[0].x() + 35, box[0].y() - 3);
  const QPointF outside = viewport.WindowToWorld(box[0].x() + 45, box[0].y() - 3);
  IdentityMatrix(p);
  text.GetParentMatrix(p);
  EXPECT_TRUE(text.HitTest(viewport, p, inside.x(), inside.y()));
  // HitTest receives the matrix by non-const reference and may change it, so it is fetched anew
  // before the second test.
  text.GetParentMatrix(p);
  EXPECT_FALSE(text.HitTest(viewport, p, outside.x(), outside.y()));

  // Setting "0" is not the same as leaving the rotation alone, although both read as "0": the
  // explicit call turns on FollowsRotation, and the text then tilts with the figure.
  text.SetRotation("0");
  EXPECT_TRUE(text.FollowsRotation());
  figure.Paint(painter, viewport);
  TFigureControl control;
  figure.UpdateControl(control);  // applying the rotation again keeps the flag
  EXPECT_TRUE(text.FollowsRotation());
  box = WindowCorners(text, viewport);
  // The vector runs along the bottom edge from (0,0) to (1,0). Its y is negated because window
  // rows grow downwards, and the tolerance of 2 degrees allows for corners rounded to whole
  // pixels.
  const QPoint along = box[3] - box[0];
  EXPECT_NEAR(std::atan2(-along.y(), along.x()) * 180 / M_PI, 30, 2);
  EXPECT_NEAR(text.UprightAngle(), 30, 1e-2);  // from the rounded cosine and sine
}

// Serves a fixed GIF to each request for a maths picture, so the tests can count requests and
// repeat paintings without a real server.
struct FigureMathText : ::testing::Test {
  FigureMathText() {
    QFile gif(QStringLiteral(KRV_SOURCE_DIR "/tests/document/data/white_background.gif"));
    // Fatal assertions cannot be used in a constructor, so a missing file is reported by EXPECT
    // and the setup carries on.
    EXPECT_TRUE(gif.open(QIODevice::ReadOnly));
    stub.reply.headers = {{"Content-Type", "image/gif"}};
    stub.reply.body = gif.readAll();
    problem.LoadFromBytes(R"(<krv><objects><var name="K" type="int"><constraint><incl><expr>2</expr></incl></constraint></var>)"
                          R"(<figure name="FIG1" width="200" height="100"><text name="M" originx="10" originy="20" )"
                          R"(value="Sqrt[~K]" mathimage="1"/></figure></objects></krv>)");
    // The path has to point at the stub before the first Paint, because painting is what sends the
    // request.
    problem.SetMathServerPath(stub.url("/mathserver/MathServ"));
    figure = dynamic_cast<TKRVFigure*>(problem.FindObject("FIG1"));
    viewport.SetOneToOne(200, 100);
  }
  // Old calls are dropped first, so Calls.at(0) belongs to this painting. The same painter is
  // returned each time, and the next Paint empties what an earlier result showed.
  TRecordingShapePainter& Paint() {
    painter.Calls.clear();
    figure->Paint(painter, viewport);
    return painter;
  }
  // Declared before the problem and so destroyed after it: the server outlives the object that
  // sends it requests.
  test::LoopbackHttpStub stub;
  TKRVProblem problem;
  // Points into the problem, which holds the figure; null when FIG1 is absent or of another type,
  // which a test should assert before painting.
  TKRVFigure* figure = nullptr;
  TViewPort viewport;
  TRecordingShapePainter painter;
};

TEST_F(FigureMathText, APictureIsAskedForOncePerText) {
  ASSERT_TRUE(figure);
  // Copied, not referenced, because the later Paint clears the list this call sits in.
  const TPaintCall call = Paint().Calls.at(0);
  ASSERT_EQ(call.Name, "DrawImage");
  ASSERT_EQ(stub.requests().size(), 1);
  // The opening bracket of "Sqrt[" arrives percent-encoded as %5B in the request target.
  EXPECT_TRUE(QString::fromUtf8(stub.requests()[0].target).contains("Sqrt%5B")) << stub.requests()[0].target.data();
  EXPECT_EQ(call.Points[0], QPoint(10, 80 - call.Size.height()));
  EXPECT_EQ(figure->Element(0)->ScaleX(), QString::number(call.Size.width()));

  Paint();
  EXPECT_EQ(stub.requests().size(), 1);
  auto* k = dynamic_cast<TKRVVariable*>(problem.FindObject("K"));
  ASSERT_TRUE(k);
  // The label contains ~K, so a new value changes the text to be drawn. The picture of the old
  // text no longer fits, and a second request must follow.
  k->SetValue(Variant(5));
  EXPECT_EQ(Paint().Calls.at(0).Name, "DrawImage");
  EXPECT_EQ(stub.requests().size(), 2);
}

TEST_F(FigureMathText, AFailedRequestDrawsErrorText) {
  // Resetting the whole reply drops the GIF body and its header too, so nothing drawable is left
  // beside the status 500.
  stub.reply = {};
  stub.reply.status = 500;
  const TPaintCall call = Paint().Calls.at(0);
  EXPECT_EQ(call.Name, "TextOut");
  // Spelled differently from the "!ERROR" of a label that cannot be evaluated, so the comparison
  // also tells the two failures apart.
  EXPECT_EQ(call.Text, "!Error");
}

// The texts one painting of a figure shows have the budget of a display: six labels of a
// text variable of a fifth of it are shown while it lasts and the rest show "!ERROR".
// Each painting has a budget of its own.
TEST(FigureText, TheLabelsOfAPaintingShareTheBudgetOfADisplay) {
  {
    TKRVProblem problem;
    // Five labels of a fifth each use at most the whole budget, also when the division rounds
    // down; the sixth goes over it.
    problem.LoadFromBytes((R"x(<krv><objects><var name="T" type="text"><constraint><incl><expr>")x" +
                           QString(kShownCharacterBudget / 5, u'x') +
                           R"x("</expr></incl></constraint></var><figure name="FIG1" width="200" height="100">)x" +
                           QStringLiteral(R"x(<text name="L" value="~T"/>)x").repeated(6) +
                           "</figure></objects></krv>")
                              .toUtf8());
    auto* figure = dynamic_cast<TKRVFigure*>(problem.FindObject("FIG1"));
    ASSERT_TRUE(figure);
    TViewPort viewport;
    viewport.SetOneToOne(200, 100);
    // The second round must again show five labels: if the budget were shared between paintings,
    // it would already be spent.
    for (int painting = 0; painting < 2; ++painting) {
      TRecordingShapePainter painter;
      figure->Paint(painter, viewport);
      QStringList shown;
      // Six characters are enough to tell a shown label from "!ERROR", which is exactly that long,
      // and keep failure messages short.
      for (const TPaintCall& call : painter.Calls)
        if (call.Name == "TextOut" || call.Name == "DrawFormula") shown << call.Text.left(6);
      EXPECT_EQ(shown.count("xxxxxx"), 5) << shown.join(',').toStdString();
      // value answers an empty string when there are fewer than six entries, so a missing label
      // fails the check instead of reading past the end.
      EXPECT_EQ(shown.value(5), "!ERROR");
    }
  }
}

TEST(FigureImageText, LinesOfFortyFiveBytesEachEndedByCrLf) {
  // 45 bytes are 15 groups of three and encode to 60 characters without padding. 90 bytes fill two
  // lines, and the line end after the second gives split an empty third part.
  const QString two = ImageTextFromBytes(QByteArray(90, 'a'));
  const QStringList lines = two.split("\r\n");
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0].size(), 60);
  EXPECT_EQ(lines[1].size(), 60);
  EXPECT_EQ(lines[2], "");
  // The 91st byte stands alone on a third line and is padded to four characters.
  const QStringList three = ImageTextFromBytes(QByteArray(91, 'a')).split("\r\n");
  ASSERT_EQ(three.size(), 4);
  EXPECT_EQ(three[2], "YQ==");

  EXPECT_EQ(BytesFromImageText("Zg=="), QByteArray("f"));
  // Each line by itself; blanks and line ends are skipped.
  EXPECT_EQ(BytesFromImageText(" Zg==\r\n Zm8=\n"), QByteArray("ffo"));
  // A zero byte and values above 127 have to survive the trip, which they would not if the data
  // were handled as a C string.
  const QByteArray bytes = QByteArray::fromHex("89504e470d0a1a0a00ff10");
  EXPECT_EQ(BytesFromImageText(ImageTextFromBytes(bytes)), bytes);
  // Three ways to be wrong: a sign outside the alphabet, a character after the padding has begun,
  // and a non-ASCII letter. Only the first 34 characters, the fixed part of the message, are
  // compared.
  for (const char* bad : {"Zg*=", "Zg=g", "Z\xC3\xA9g="})
    EXPECT_EQ(errorOf([&] { BytesFromImageText(QString::fromUtf8(bad)); }).substr(0, 34), "Invalid character in picture data:")
        << bad;
}

TEST(FigurePicture, RoundTripsPixelIdenticalAndBadDataDropsOnlyThePicture) {
  // Unequal sides expose swapped axes, and the alpha, falling from 255 to 249 across a row,
  // exposes a lost or flattened alpha channel.
  QImage image(7, 5, QImage::Format_ARGB32);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) image.setPixel(x, y, qRgba(x * 30, y * 50, 200, 255 - x));
  const QByteArray png = PngOf(image);
  TKRVFigure figure;
  Load(figure, "<figure>" + PictureXml("name=\"P\" originx=\"3\"", ImageTextFromBytes(png)) + "</figure>");
  ASSERT_EQ(figure.ElementCount(), 1);
  auto* picture = static_cast<TPictureElement*>(figure.Element(0));
  EXPECT_EQ(picture->ScaleX(), "10");  // no width or height: 10 x 10
  EXPECT_EQ(picture->ScaleY(), "10");
  EXPECT_EQ(picture->Bitmap(), image.convertToFormat(QImage::Format_ARGB32));

  // What is written decodes back to the same PNG bytes; CR is written as a character reference.
  picture->SetBitmap(image);
  const QString written = Written(figure);
  // An XML parser turns a literal CR LF into a plain LF, so a CR survives only as a reference. The
  // reference is 5 characters long, which makes cr + 5 the character right after it.
  const qsizetype cr = written.indexOf("&#13;");
  ASSERT_GT(cr, 0) << written.toStdString();
  EXPECT_TRUE(written.at(cr + 5) == u'\r' || written.at(cr + 5) == u'\n');  // then the writer's line end
  TKRVFigure again;
  Load(again, figure.FigureXml());
  ASSERT_EQ(again.ElementCount(), 1);
  const auto* back = static_cast<TPictureElement*>(again.Element(0));
  EXPECT_EQ(back->Bitmap(), picture->Bitmap());
  EXPECT_EQ(BytesFromImageText(static_cast<TPictureElement*>(again.Element(0))->ImageText()),
            BytesFromImageText(picture->ImageText()));
  // Writing the reloaded figure must give the same XML, so repeated saving does not alter the
  // file.
  EXPECT_EQ(again.FigureXml(), figure.FigureXml());

  // Content that is missing, not a PNG (a picture Qt could decode as another format too)
  // or outside the alphabet: the picture is dropped with a warning naming it, the
  // elements before it stay.
  QFile gifFile(QStringLiteral(KRV_SOURCE_DIR "/tests/document/data/white_background.gif"));
  ASSERT_TRUE(gifFile.open(QIODevice::ReadOnly));
  const QByteArray gif = gifFile.readAll();
  const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\"><path d=\"M0 0L64 64\"/></svg>";
  for (const QString& content : {QString(), ImageTextFromBytes("not a png"), QStringLiteral("iVBO*w0K"),
                                 ImageTextFromBytes(gif), ImageTextFromBytes(svg)}) {
    // The same figure is loaded each time. A count of 1 and a single warning also show that
    // elements and log entries of the previous round are gone.
    Load(figure, "<figure><line name=\"L\"/>" + PictureXml("name=\"Bad\"", content) + "</figure>");
    ASSERT_EQ(figure.ElementCount(), 1) << content.toStdString();
    EXPECT_EQ(figure.Element(0)->Name(), "L");
    const QStringList warnings = figure.ParseLog()->filter("[Warning] ");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("Bad")) << warnings[0].toStdString();
  }
}

TEST(FigurePicture, PixelSizeScalesSelectionAndNearestStretching) {
  TPictureElement picture;
  picture.SetBitmap(QImage(40, 30, QImage::Format_ARGB32));
  // This switches the picture to its pixel size of 40 by 30. From then on neither SetScale with
  // two factors nor SetScaleX may alter it.
  picture.SetScale(false);
  EXPECT_EQ(picture.ScaleX(), "40");
  EXPECT_EQ(picture.ScaleY(), "30");
  picture.SetScale(2.0, 3.0);
  picture.SetScaleX("7");
  EXPECT_EQ(picture.ScaleX(), "40");
  EXPECT_EQ(picture.ScaleY(), "30");

  TKRVFigure figure;
  // Two by two pixels are stretched to 20 by 20. Nearest sampling gives blocks of 10 pixels in the
  // four source colours; smoothing would add mixed ones to the set.
  Load(figure, "<figure width=\"40\" height=\"40\" aashapes=\"false\">" +
                   PictureXml("originx=\"10\" originy=\"10\" width=\"20\" height=\"20\"", ImageTextFromBytes(PngOf(FourColours()))) +
                   "</figure>");
  ASSERT_EQ(figure.ElementCount(), 1);
  TFigureControl control;
  figure.UpdateControl(control);
  const QImage shown = control.Composite();
  QSet<QRgb> colours;
  // World y 10 to 30 in a figure 40 high covers window rows 10 to 29, so the loops visit exactly
  // the picture.
  for (int y = 10; y < 30; ++y)
    for (int x = 10; x < 30; ++x) colours.insert(shown.pixel(x, y));
  EXPECT_EQ(colours, QSet<QRgb>({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)}));
  // Red at the upper left and yellow at the lower right show that the picture is not turned over,
  // although world y grows upwards.
  EXPECT_EQ(shown.pixel(10, 10), qRgb(255, 0, 0));
  EXPECT_EQ(shown.pixel(29, 29), qRgb(255, 255, 0));

  // Selection painting shows no picture content.
  control.Painter().Clear();
  // The bitmap was cleared, so white at (20, 20), in the middle of the picture, means
  // PaintSelected left its content out.
  figure.Element(0)->PaintSelected(control.Painter(), control.ViewPort());
  EXPECT_EQ(control.Composite().pixel(20, 20), qRgb(255, 255, 255));
}

TEST(FigurePicture, SurvivesAnExerciseSaveAndLoad) {
  const QByteArray png = PngOf(FourColours());
  TKRVProblem problem;
  problem.LoadFromBytes("<krv><objects><figure name=\"FIG1\">" +
                        PictureXml("name=\"P\" width=\"20\" height=\"20\"", ImageTextFromBytes(png)) +
                        "<text name=\"T\" value=\"K\"/></figure></objects></krv>");
  const QByteArray saved = problem.SaveToBytes();
  TKRVProblem again;
  again.LoadFromBytes(saved);
  auto* figure = dynamic_cast<TKRVFigure*>(again.FindObject("FIG1"));
  ASSERT_TRUE(figure);
  ASSERT_EQ(figure->ElementCount(), 2);
  // The picture is still the first element and the text the second, so saving keeps the order of
  // the elements.
  EXPECT_EQ(static_cast<TPictureElement*>(figure->Element(0))->Bitmap(), FourColours());
  // The second save must match the first byte for byte, which catches values that change a little
  // on each trip.
  EXPECT_EQ(again.SaveToBytes(), saved);
}

// A small PNG file may hold many pixels: a figure decodes its pictures within the
// document's budget, and keeps one beyond it as read, drawn as a grey frame.
TEST(FigurePicture, APictureBeyondTheBudgetIsKeptAsReadAndFramed) {
  // The start of a PNG file of 8200 x 8200 pixels (256.5 MiB decoded): never decoded.
  const QByteArray huge("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x20\x08"
                        "\x00\x00\x20\x08\x08\x02\x00\x00\x00\x02\x4c\x9f\x97\x00\x00\x00\x0b\x49\x44\x41"
                        "\x54\x78\x9c\x63\x60\x40\x05\x00\x00\x10\x00\x01\x39\xbd\x8f\x65\x00\x00\x00\x00"
                        "\x49\x45\x4e\x44\xae\x42\x60\x82",
                        68);
  // The small picture comes first and must still be decoded: going over the budget affects only
  // the picture that does so.
  const QByteArray xml =
      "<figure width=\"40\" height=\"40\" aashapes=\"false\">" +
      PictureXml("name=\"Small\" width=\"10\" height=\"10\"", ImageTextFromBytes(PngOf(FourColours()))) +
      PictureXml("name=\"Huge\" originx=\"20\" originy=\"20\" width=\"10\" height=\"10\"", ImageTextFromBytes(huge)) +
      "</figure>";
  TKRVFigure figure;
  Load(figure, xml);
  ASSERT_EQ(figure.ElementCount(), 2);
  const auto* small = static_cast<TPictureElement*>(figure.Element(0));
  auto* beyond = static_cast<TPictureElement*>(figure.Element(1));
  EXPECT_EQ(small->Bitmap(), FourColours());
  // There is no bitmap, yet the size is known, because it is read from the file's header without
  // decoding the pixels.
  EXPECT_TRUE(beyond->Bitmap().isNull());
  EXPECT_EQ(beyond->PictureSize(), QSize(8200, 8200));
  const QStringList warnings = figure.ParseLog()->filter("[Warning] ");
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings[0].contains("\"Huge\" is not shown: its 8200 x 8200 pixels")) << warnings[0].toStdString();
  // With no bitmap to encode from, the original bytes are all there is to save. If they were not
  // kept, saving the figure would lose the picture.
  EXPECT_EQ(BytesFromImageText(beyond->ImageText()), huge);
  TKRVFigure again;
  Load(again, figure.FigureXml());
  EXPECT_EQ(again.FigureXml(), figure.FigureXml());

  TFigureControl control;
  figure.UpdateControl(control);
  const QImage shown = control.Composite();
  // World y grows upwards: the small picture fills x 0..9, y 30..39; the frame spans x 20..29, y 10..19.
  EXPECT_EQ(shown.pixel(0, 30), qRgb(255, 0, 0));
  EXPECT_EQ(shown.pixel(20, 10), qRgb(128, 128, 128));
  EXPECT_EQ(shown.pixel(29, 19), qRgb(128, 128, 128));
  // The middle stays white, so the grey is an outline and not a filled box.
  EXPECT_EQ(shown.pixel(25, 15), qRgb(255, 255, 255));
}

TEST(FigureRender, KrvtoolDrawsTheExampleLabelsAndPicture) {
  QTemporaryDir dir;
  // The dumped PNG goes into a QTemporaryDir, which removes it when dir leaves scope. The check
  // itself rests on the exit code and the elements listed in the output.
  const test::ToolRun run = test::runKrvtool({"render", KRV_SOURCE_DIR "/examples/figures.krvex", "--object", "FIG1",
                                              "--seed", "3", "--dump", dir.filePath("labels.png")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("element text KLabel")) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("element text Area")) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("element picture Flag")) << run.out.toStdString();
}

}  // namespace
}  // namespace krv::fig
