/*
 * Checks how a figure is read from XML, written back, saved, pasted and painted, by comparing
 * exact texts, element counts and pixels. Figure text goes in mostly through Load and comes out
 * through Written or FigureXml, and errorOf turns a thrown error into its message, empty when
 * nothing was thrown. Painting is checked in two ways: PaintCalls records the painter's calls in a
 * 1:1 viewport, while the render tests start krvtool and look at its dump and its picture. The
 * clipboard outlives a single figure, so the paste test clears it before the first paste.
 */
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include "document/object_manager.h"
#include "document/problem.h"
#include "figure/box_elements.h"
#include "figure/figure.h"
#include "figure/figure_control.h"
#include "figure/line_element.h"
#include "figure/poly_element.h"
#include "figure/recording_painter.h"
#include "figure/viewport.h"
#include "platform/build_slowdown.h"
#include "platform/ui/scripted_presenter.h"
#include "platform/xml/document.h"
#include "support/file_size_limit.h"
#include "figure_io.h"
#include "support/error_of.h"
#include "support/run_krvtool.h"

namespace krv::fig {
namespace {

using testing::Load;
using testing::Written;

TEST(FigureXml, EmptyFigureReadsDefaultsAndWritesEveryAttribute) {
  TKRVFigure figure;
  Load(figure, "<figure/>");
  EXPECT_EQ(figure.Width, 100);
  EXPECT_EQ(figure.Height, 100);
  EXPECT_TRUE(figure.AntialiasShapes);
  EXPECT_TRUE(figure.AntialiasText);
  EXPECT_TRUE(Written(figure).contains(
      R"(<figure version="0.9" name="" width="100" height="100" aashapes="true" aatext="true"/>)"))
      << Written(figure).toStdString();
  // The same figure is loaded again for each word, so the order matters. "maybe" leaves the field
  // false, and the empty value after it must read as true: an empty attribute does not keep what
  // the previous load set.
  const struct {
    const char* value;
    bool expected;
  } words[] = {{"no", false}, {"maybe", false}, {"", true}, {"ON", true}, {"1", true}};
  for (const auto& word : words) {
    Load(figure, QStringLiteral("<figure aashapes=\"%1\"/>").arg(word.value).toUtf8());
    EXPECT_EQ(figure.AntialiasShapes, word.expected) << word.value;
  }
}

TEST(FigureXml, ElementsWriteEveryAttributeInOrderAndSaveTwiceTheSame) {
  TKRVFigure figure;
  Load(figure,
       R"(<figure><devsettings/><group/><line name="L1" originx="10" originy="10" angle="90" length="30"/>)"
       R"(<rectangle fill="FSOLID"/><rectangle fill="x"/></figure>)");
  // Neither devsettings nor group becomes an element, so the line has index 0 and the two
  // rectangles have 1 and 2.
  ASSERT_EQ(figure.ElementCount(), 3);
  const QString text = Written(figure);
  // The expected texts pin the order of the attributes as well as their values. An angle that was
  // read keeps its own text, "90", while an angle missing from the file is written as "0.0".
  // "FSOLID" comes back as "fSolid", so the word is matched without regard to case and written in
  // one fixed spelling.
  EXPECT_TRUE(text.contains(
      R"(<line name="L1" shiftx="0" shifty="0" originx="10" originy="10" insertx="0" inserty="0" angle="90" )"
      R"(length="30" color="clBlack" style="Solid" arrows="arNone" thickness="1" arrowsize="11"/>)"))
      << text.toStdString();
  EXPECT_TRUE(text.contains(R"(<rectangle name="" shiftx="0" shifty="0" originx="0" originy="0" insertx="0" )"
                            R"(inserty="0" angle="0.0" width="0" height="0" color="clBlack" backcolor="clWhite" )"
                            R"(fill="fSolid" style="Solid"/>)"))
      << text.toStdString();
  // An unknown fill word is no error: the rectangle stays and falls back to unfilled.
  EXPECT_EQ(static_cast<TRectangleElement*>(figure.Element(2))->FillStyle, fUnfilled);
  TKRVFigure again;
  // Reading the written text and writing it again must give the same bytes, so defaults filled in
  // by the first save may not change in the second.
  Load(again, figure.FigureXml());
  EXPECT_EQ(again.FigureXml(), figure.FigureXml());
}

TEST(FigureXml, StructuralFaultsAndDroppedElements) {
  TKRVFigure figure;
  EXPECT_EQ(errorOf([&] { Load(figure, "<krvclip/>"); }), "Root element is not a figure");
  // The error is both thrown and logged, so a caller that catches it can still show the log.
  EXPECT_TRUE(figure.ParseLog()->contains("[Error] Root element is not a figure"));

  // A bad element is dropped with a warning; the rest of the figure stays.
  Load(figure, R"(<figure><line name="A"/><line name="2bad"/><line name="B" length="1+"/><arc name="C"/></figure>)");
  // (the length is not evaluated while reading: B stays)
  ASSERT_EQ(figure.ElementCount(), 3);
  EXPECT_EQ(figure.Element(2)->Name(), "C");
  ASSERT_EQ(figure.ParseLog()->filter("[Warning] ").size(), 1);
  // The first entry is already about "2bad", although the failed load above logged an error in the
  // same figure. Each load therefore starts its log anew.
  EXPECT_TRUE(figure.ParseLog()->first().contains("2bad"));
}

// A figure file is read an element at a time; it must come out as the named object's
// reading of the whole tree makes it: the same elements, names, warnings and log lines.
TEST(FigureXml, AFileReadAnElementAtATimeComesOutAsTheWholeTreeReadsIt) {
  // The text mixes what the two ways of reading could treat differently: an entity inside an
  // attribute and between elements, a comment, a processing instruction, names that differ only in
  // case, and elements that get dropped. The width "&w;0" becomes "120" once the entity is
  // replaced by 12.
  const QByteArray text =
      "<!DOCTYPE figure [<!ENTITY w \"12\">]>\n"
      "<figure version=\"0.8\" name=\"F\" width=\"&w;0\" height=\"90\" aatext=\"no\" points=\"3\">\n"
      "<!-- a comment --><?tool settings?>&w;<devsettings/><group/>\n"
      "<rectangle name=\"R\" width=\"&w;\" height=\"x+1\" angle=\"30\" fill=\"fSolid\"/>\n"
      "<rectangle name=\"r\"/><line name=\"2bad\"/><line name=\"Line\" length=\"5\" arrows=\"arBoth\"/>\n"
      "<ellipse name=\"E\" angle=\"bad+\"/><arc/>\n"
      "<polygon name=\"P\"><point x=\"0\" y=\"0\"/><point x=\"1\" y=\"0\"/><point x=\"1\" y=\"1\"/></polygon>\n"
      "<text name=\"T\" text=\"a &amp; b\"/></figure>";
  TKRVFigure streamed;
  Load(streamed, text);
  TKRVFigure whole;
  // QBuffer takes a pointer to a byte array that is not const, so the text is copied. The copy has
  // to live as long as the buffer reads from it.
  QByteArray bytes = text;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  whole.LoadFromStream(buffer);

  // Seven of the nine elements inside the figure that could be drawn or named remain: R, r, Line,
  // E, the arc, P and T. The group and the line named "2bad" are gone, while the ellipse with the
  // faulty angle "bad+" stays.
  EXPECT_EQ(streamed.ElementCount(), 7);
  EXPECT_EQ(streamed.Width, 120);
  EXPECT_EQ(Written(streamed), Written(whole));
  EXPECT_EQ(*streamed.ParseLog(), *whole.ParseLog());
  EXPECT_TRUE(streamed.ParseLog()->contains("Unknown Node] tool")) << streamed.ParseLog()->join('\n').toStdString();
  // The name that is no valid name, the group no figure draws and the text element's "text".
  EXPECT_EQ(streamed.ParseLog()->filter("[Warning] ").size(), 3);
}

// The figure's bytes are written an element at a time; they must be those of the
// whole document that WriteXML builds.
TEST(FigureXml, TheBytesWrittenAnElementAtATimeAreThoseOfTheWholeDocument) {
  // Builds the reference bytes the long way: WriteXML fills a complete document, which is then
  // turned into bytes at once. FigureXml must match it byte for byte, so a change to one way of
  // writing has to be made in the other too.
  const auto wholeDocumentBytes = [](TKRVFigure& figure) {
    xml::Document document;
    figure.WriteXML(document.createDocumentElement(QStringLiteral("figure")));
    return document.toBytes();
  };
  TKRVFigure figure;
  // A figure without elements is compared first, since a root with no children is written as a
  // single closed tag.
  EXPECT_EQ(figure.FigureXml(), wholeDocumentBytes(figure));
  Load(figure,
       "<figure name=\"F\" comments=\"a\nb &lt; c\"><rectangle name=\"R\" width=\"x+1\" angle=\"30\"/>"
       "<line arrows=\"arBoth\"/><polygon name=\"P\"><point x=\"0\" y=\"0\"/><point x=\"1\" y=\"1\"/></polygon>"
       "<polyline/><ellipse/><arc/><text name=\"T\" text=\"a &amp; b\"/></figure>");
  ASSERT_EQ(figure.ElementCount(), 7);
  EXPECT_EQ(figure.FigureXml(), wholeDocumentBytes(figure));
}

TEST(FigureXml, AFileThatIsNotWellFormedReadsNoElement) {
  TKRVFigure figure;
  Load(figure, "<figure><line name=\"Kept\"/></figure>");
  // The fault shows up at the closing tag, after A and "2bad" have gone by. Even so the count must
  // be 0 and the log free of warnings, so warnings about elements that were thrown away with the
  // file are not kept. The earlier element "Kept" is gone as well.
  EXPECT_FALSE(errorOf([&] { Load(figure, "<figure><line name=\"A\"/><line name=\"2bad\"/><line name=\"B\">\n</figure>"); })
                   .empty());
  EXPECT_EQ(figure.ElementCount(), 0);
  EXPECT_TRUE(figure.ParseLog()->filter("[Warning] ").isEmpty());
}

TEST(FigureClipboard, PasteRenamesAndRefusesOtherText) {
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  TKRVFigure figure;
  Load(figure, R"(<figure><line name="Line1"/></figure>)");
  // Whatever an earlier test or program left on the clipboard would spoil the check for the
  // message, so it is emptied first.
  QGuiApplication::clipboard()->clear();
  figure.PasteFromClipboard();
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages()[0].text, "No figure found on clipboard.");
  EXPECT_EQ(figure.ElementCount(), 1);

  QGuiApplication::clipboard()->setText(
      R"(<krvclip type="anything"><figure><line name="Line1"/><line name="Line1"/></figure></krvclip>)");
  // Both pasted lines are called Line1, a name the figure already holds. They are renamed one
  // after the other, the second against the first one's new name, which gives Line2 and Line3. The
  // wrapper's type attribute does not matter.
  figure.PasteFromClipboard();
  ASSERT_EQ(figure.ElementCount(), 3);
  EXPECT_EQ(figure.Element(1)->Name(), "Line2");
  EXPECT_EQ(figure.Element(2)->Name(), "Line3");

  EXPECT_EQ(errorOf([&] { figure.PasteFromText("<other><figure/></other>"); }),
            "Root element is not an xml clipboard wrapper.");
  // A wrapper with nothing in it gets the same message as a wrong root element, whereas a wrapper
  // around something else gets its own.
  EXPECT_EQ(errorOf([&] { figure.PasteFromText("<krvclip/>"); }), "Root element is not an xml clipboard wrapper.");
  EXPECT_EQ(errorOf([&] { figure.PasteFromText("<krvclip><line/></krvclip>"); }), "Element is not a figure.");

  // Elements 0 and 2 are copied and element 1 is skipped. The receiving figure is empty, so no
  // name clashes and Line3 keeps its number.
  TKRVFigure::CopyElementsToClipboard(figure, {figure.Element(0), figure.Element(2)});
  TKRVFigure copy;
  copy.PasteFromClipboard();
  ASSERT_EQ(copy.ElementCount(), 2);
  EXPECT_EQ(copy.Element(1)->Name(), "Line3");
}

TEST(FigureFiles, ModifiedUntilSavedAndAfterAMove) {
  QTemporaryDir dir;
  TKRVFigure figure;
  Load(figure, R"(<figure><rectangle name="R" width="10" height="5"/></figure>)");
  TKRVFigure fresh;
  // A new figure counts as modified before anything is done to it, because it has never been
  // saved.
  EXPECT_TRUE(fresh.IsModified());
  const QString path = dir.filePath("f.fig");
  figure.SaveToFile(path);
  EXPECT_FALSE(figure.IsModified());
  figure.Element(0)->MoveBy(1, 0);
  EXPECT_TRUE(figure.IsModified());
  TKRVFigure read;
  read.LoadFromFile(path);
  EXPECT_FALSE(read.IsModified());
  EXPECT_EQ(read.FileName(), path);
  // A file that cannot be opened must not cost the figure its content: the element from the load
  // before is still there.
  EXPECT_NE(errorOf([&] { read.LoadFromFile(dir.filePath("missing.fig")); }), "");
  EXPECT_EQ(read.ElementCount(), 1);
}

// A figure file found not well-formed part way through, wherever the fault stands, is
// refused with the parser's error and leaves the figure as it was before: no element of
// the file, its own attributes unchanged, only the parser's problems in its log.
TEST(FigureFiles, AFileRefusedPartWayKeepsNothingOfIt) {
  // The opening sets attributes of the figure, adds a rectangle and holds a namespace name for the
  // parser to complain about. A reader that applied things as it went would leave traces of these
  // behind when the fault comes later.
  const QByteArray start =
      "<figure width=\"640\" height=\"480\" aashapes=\"false\" points=\"3\" xmlns:p=\"not absolute\"><p:x/>"
      "<rectangle name=\"R\" width=\"10\" height=\"5\"/><unknown/>";
  // 301 groups are opened and none is closed, so the text is refused whether the parser stops at
  // the depth or at the end.
  QByteArray tooDeep = start + "<group name=\"G\">";
  for (int i = 0; i < 300; ++i) tooDeep += "<group>";
  const struct Case {
    const char* where;
    QByteArray bytes;
  } cases[] = {
      {"at the start", "<figure width=\"640\"<rectangle/></figure>"},
      {"in the middle", start + "\n<line name=\"L\"><ellipse name=\"E\"/></figure>"},
      {"after the elements", start + "<line name=\"L\"/></figure>\n<x/>"},
      {"in an entity", "<!DOCTYPE figure [<!ENTITY e \"<b>\">]>" + start + "<text name=\"T\">&e;</text></figure>"},
      {"too deep", tooDeep},
  };
  for (const Case& c : cases) {
    QString expected;
    QStringList problems;
    // Parsing the same bytes directly gives the expected error and problems, so the test holds no
    // wording of the parser's. A problem takes two lines in the list, the prefixed message and
    // then its related text, just as in the figure's log.
    try {
      xml::Document::parse(c.bytes, [&](const QString& message, const QString& related) {
        problems << "[Validate Error] " + message << related;
      });
    } catch (const xml::ParseError& e) {
      expected = e.message();
    }
    // Guards the table: a case whose text parses without error would prove nothing below.
    ASSERT_FALSE(expected.isEmpty()) << c.where;
    TKRVFigure figure;
    Load(figure, R"(<figure width="50" height="60"><ellipse name="Before"/></figure>)");
    // Clear takes the ellipse away but leaves the width of 50 and the height of 60, as the checks
    // below show. Any element found after the failed load would therefore come from the refused
    // file.
    figure.Clear();
    QByteArray bytes = c.bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_EQ(errorOf([&] { figure.LoadFromFigureStream(buffer); }), expected.toStdString()) << c.where;
    EXPECT_EQ(figure.ElementCount(), 0) << c.where;
    EXPECT_EQ(figure.Width, 50) << c.where;
    EXPECT_EQ(figure.Height, 60) << c.where;
    EXPECT_TRUE(figure.AntialiasShapes) << c.where;
    EXPECT_EQ(figure.Points(), 0) << c.where;
    ASSERT_NE(figure.ParseLog(), nullptr);
    EXPECT_EQ(*figure.ParseLog(), problems) << c.where;
  }
}

// A save that cannot be written whole (past a file-size limit here) says so and leaves the
// file as it was, and the figure unsaved.
TEST(FigureFiles, ASaveThatCannotBeWrittenLeavesTheFileAsItWas) {
  QTemporaryDir dir;
  const QString path = dir.filePath("f.fig");
  TKRVFigure figure;
  Load(figure, R"(<figure><rectangle name="R" width="10" height="5"/></figure>)");
  figure.SaveToFile(path);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // These bytes are the reference for the comparison after the failed save, so they are read
  // before the limit is set.
  const QByteArray saved = file.readAll();
  file.close();

  QString grown = "<figure>";
  // Fifty rectangles, written with all their attributes, go well past the one-rectangle file plus
  // 100 bytes that the limit below allows.
  for (int i = 0; i < 50; ++i) grown += QString(R"(<rectangle name="R%1" width="10" height="5"/>)").arg(i);
  Load(figure, (grown + "</figure>").toUtf8());
  std::string error;
  {
    // The limit lies above the size of the saved file, so some of the new content fits before
    // writing fails. The inner block keeps the limit to this one save.
    test::FileSizeLimit limit(saved.size() + 100);
    error = errorOf([&] { figure.SaveToFile(path); });
  }
  EXPECT_EQ(error, "Cannot create file \"" + path.toStdString() + "\". File too large");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), saved);
  EXPECT_TRUE(figure.IsModified());
}

// The figure's elements painted through the recording painter in a 1:1 viewport.
std::vector<TPaintCall> PaintCalls(TKRVFigure& figure, int width = 200, int height = 200) {
  TViewPort viewport;
  // World y runs upwards and window y downwards, so with the default height of 200 a world point
  // (x, y) is painted at (x, 200 - y).
  viewport.SetOneToOne(width, height);
  TRecordingShapePainter painter;
  figure.Paint(painter, viewport);
  return painter.Calls;
}

TEST(FigureLines, ArrowHeadsThicknessAndDashes) {
  TLineElement line;
  line.Thickness = 5;
  // The arrow is the tip, one barb, the notch and the other barb, and it points from the second
  // argument to the first. With thickness 1 the barbs lie 11 behind the tip and 4 to each side,
  // with the notch 7 behind. With thickness 5 these grow to 23, 8 and 15, so the head stays wider
  // than the line.
  EXPECT_EQ(line.ComputeArrow({100, 100}, {0, 100}),
            (TLineElement::Arrow{QPoint(100, 100), QPoint(77, 92), QPoint(85, 100), QPoint(77, 108)}));
  line.Thickness = 1;
  EXPECT_EQ(line.ComputeArrow({100, 100}, {0, 100}),
            (TLineElement::Arrow{QPoint(100, 100), QPoint(89, 96), QPoint(93, 100), QPoint(89, 104)}));

  TKRVFigure figure;
  Load(figure, R"(<figure><line name="D" originx="0" originy="50" length="100" style="Dashed" thickness="4" arrows="arHead"/></figure>)");
  const std::vector<TPaintCall> calls = PaintCalls(figure);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Name, "LineTo");
  // A dashed line is drawn with thickness 1 even though the element asks for 4. The head still
  // comes out as a filled shape of its own, painted after the shaft.
  EXPECT_EQ(calls[0].Thickness, 1);
  EXPECT_EQ(calls[0].Style, lnDashed);
  EXPECT_EQ(calls[0].Points, (std::vector{QPoint(0, 150), QPoint(87, 150)}));  // to the head's notch
  EXPECT_EQ(calls[1].Name, "FilledPolygon");
  EXPECT_EQ(calls[1].Points[0], QPoint(100, 150));

  TViewPort viewport;
  viewport.SetOneToOne(200, 200);
  TLineElement* drawn = static_cast<TLineElement*>(figure.Element(0));
  TMatrix p = IdentityMatrix();
  // Hit points are world coordinates. This one is 2 above the line at y = 50 and still counts.
  // Each call gets a fresh identity matrix, so no result rests on what an earlier call left in p.
  EXPECT_TRUE(drawn->HitTest(viewport, p, 50, 52));
  drawn->SetLength("0");
  p = IdentityMatrix();
  // A line of length 0 cannot be hit, not even at its own starting point.
  EXPECT_FALSE(drawn->HitTest(viewport, p, 0, 50));
}

TEST(FigureEllipses, PolygonWhenTurnedBoxOtherwise) {
  TKRVFigure figure;
  Load(figure,
       R"(<figure><ellipse width="200" height="-100" angle="30"/><ellipse width="60" height="20" angle="90" originx="50" originy="50"/>)"
       R"(<ellipse width="40" height="40" angle="33"/><arc width="100" height="50"/></figure>)");
  const std::vector<TPaintCall> calls = PaintCalls(figure);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].Name, "Polygon");
  // A box can't describe an ellipse turned by 30 degrees, so it is painted as a polygon of 52
  // points. The negative height does not prevent that.
  EXPECT_EQ(calls[0].Points.size(), 52u);
  EXPECT_EQ(calls[1].Name, "Ellipse");
  // QRect built from two corner points counts both of them, so its width is right - left + 1 and
  // the checks take 1 off.
  const QRect swapped(calls[1].Points[0], calls[1].Points[1]);
  EXPECT_EQ(swapped.width() - 1, 20);  // width and height swapped
  EXPECT_EQ(swapped.height() - 1, 60);
  EXPECT_EQ(calls[2].Name, "Ellipse");  // a circle at any angle
  // The arc runs between the window points of (0, 0) and (100, 50).
  EXPECT_EQ(calls[3].Name, "Arc");
  // World y 50 becomes window y 150 and world y 0 becomes 200, so the box is given as top left and
  // bottom right.
  EXPECT_EQ(calls[3].Points, (std::vector{QPoint(0, 150), QPoint(100, 200)}));
  EXPECT_EQ(calls[3].StartAngle, 270);
}

TEST(FigurePolygons, PointsFromDrawingAndHits) {
  TKRVFigure figure;
  auto* polygon = figure.Root().Add(std::make_unique<TPolygonElement>());
  TDoublePtList drawn;
  drawn.AddXY(0, 0);
  drawn.AddXY(10, 0);
  drawn.AddXY(10, 20);
  QPointF origin;
  // The drawn points are divided by their extent, 10 across and 20 up. The extents become the
  // scales and the points are kept as fractions: (10, 20) is stored as (1, 1) and (10, 0) as (1,
  // 0).
  polygon->SetPointsFromDrawing(drawn, origin);
  EXPECT_EQ(polygon->ScaleX(), "10");
  EXPECT_EQ(polygon->ScaleY(), "20");
  EXPECT_EQ(origin, QPointF(0, 0));
  const TDoublePtList& unit = polygon->Points();
  ASSERT_EQ(unit.Count(), 3);
  EXPECT_EQ(QPointF(unit.GetX(2), unit.GetY(2)), QPointF(1, 1));
  EXPECT_EQ(QPointF(unit.GetX(1), unit.GetY(1)), QPointF(1, 0));

  auto* flat = figure.Root().Add(std::make_unique<TPolylineElement>());
  TDoublePtList line;
  line.AddXY(0, 5);
  line.AddXY(40, 5);
  line.AddXY(80, 5);
  // All three points have y = 5, so the height is 0. The stored y must then be 0, not the result
  // of a division by zero.
  flat->SetPointsFromDrawing(line, origin);
  EXPECT_EQ(flat->ScaleY(), "0");
  EXPECT_EQ(flat->Points().GetY(2), 0);

  TViewPort viewport;
  viewport.SetOneToOne(200, 200);
  TMatrix p = IdentityMatrix();
  EXPECT_TRUE(polygon->HitTest(viewport, p, 8, 5));  // inside, though unfilled
  // The stored points have y 0, so this position puts the line at y = 5. The click at y = 7 is 2
  // away and hits; the one at 12 is 7 away and misses.
  flat->SetPositionY(5);
  p = IdentityMatrix();
  EXPECT_TRUE(flat->HitTest(viewport, p, 40, 7));
  p = IdentityMatrix();
  EXPECT_FALSE(flat->HitTest(viewport, p, 40, 12));

  // Points read from a file are kept as they stand, even outside the range 0 to 1. Loading
  // replaces the elements, so the pointers polygon and flat must not be used from here on.
  Load(figure, R"(<figure><polygon width="10" height="10"><point x="2" y="-1"/><point x="0" y="0"/></polygon></figure>)");
  EXPECT_EQ(static_cast<TPolygonElement*>(figure.Element(0))->Points().GetX(0), 2);
}

// Every reader of a figure stops at the same number of elements: one more is refused
// with a message, whether the figure is a file, an exercise's object or pasted.
TEST(FigureLimits, EveryReaderRefusesOneElementMoreThanTheLimit) {
  const auto elements = [](int count) { return QString(R"(<line length="1"/>)").repeated(count); };
  const QString refusal = QStringLiteral("The figure has more than %1 elements").arg(TKRVFigure::kMaxFigureElements);
  // Reads a figure of `count` lines; gives its element count, or -1 and the message.
  using Reader = std::function<int(int count, QString& message)>;
  const std::vector<std::pair<const char*, Reader>> readers = {
      {"file",
       [&](int count, QString& message) {
         TKRVFigure figure;
         message = QString::fromStdString(errorOf([&] { Load(figure, ("<figure>" + elements(count) + "</figure>").toUtf8()); }));
         return message.isEmpty() ? figure.ElementCount() : -1;
       }},
      {"exercise object",
       [&](int count, QString& message) {
         // This reader reports through the problem's log instead of throwing. The log may hold
         // other lines too, so the refusal is searched for in it and turned into -1.
         TKRVProblem problem;
         problem.LoadFromBytes(("<krv><objects><figure name=\"F\">" + elements(count) + "</figure></objects></krv>").toUtf8());
         auto* figure = dynamic_cast<TKRVFigure*>(problem.FindObject("F"));
         message = problem.ParseLog()->join('\n');
         return figure && !message.contains(refusal) ? figure->ElementCount() : -1;
       }},
      {"paste",
       [&](int count, QString& message) {
         TKRVFigure figure;
         message = QString::fromStdString(
             errorOf([&] { figure.PasteFromText("<krvclip><figure>" + elements(count) + "</figure></krvclip>"); }));
         return message.isEmpty() ? figure.ElementCount() : -1;
       }},
  };
  // Exactly the limit must pass and one more must fail. The message is overwritten by each call,
  // so the last check sees the text of the refused reading.
  for (const auto& [name, read] : readers) {
    QString message;
    EXPECT_EQ(read(TKRVFigure::kMaxFigureElements, message), TKRVFigure::kMaxFigureElements) << name;
    EXPECT_EQ(read(TKRVFigure::kMaxFigureElements + 1, message), -1) << name;
    EXPECT_TRUE(message.contains(refusal)) << name << ": " << message.left(500).toStdString();
  }
}

TEST(FigureInExercise, RotationOverAVariableFollowsItsValue) {
  TKRVProblem problem;
  problem.LoadFromBytes(R"(<krv><objects><var name="K" type="int"><constraint><incl><expr>2</expr></incl></constraint></var>)"
                        R"(<figure name="FIG1"><ellipse name="E" width="60" height="20" angle="~K*15"/></figure></objects></krv>)");
  auto* figure = dynamic_cast<TKRVFigure*>(problem.FindObject("FIG1"));
  ASSERT_TRUE(figure);
  ASSERT_EQ(figure->ElementCount(), 1);
  TFigureControl control;
  // K can only be 2 under its constraint, so the angle is 2 * 15 = 30 and its sine 0.5. The
  // formula itself stays in the element and in the saved bytes; the value never replaces it.
  figure->UpdateControl(control);
  EXPECT_EQ(figure->Element(0)->Rotation(), "~K*15");
  EXPECT_EQ(figure->Element(0)->SineText(), "0.5");
  EXPECT_EQ(control.width(), 100);
  EXPECT_TRUE(QString::fromUtf8(problem.SaveToBytes()).contains(R"(angle="~K*15")"));
}

TEST(FigureInExercise, ASizeFromTheFileIsDrawnAtMostAsLargeAsTheEditorAllows) {
  struct Case {
    const char* size;
    QSize shown;
  };
  // Width and height are each brought into the range 1 to 3000 on their own: 12000 by 0 is shown
  // as 3000 by 1, and -4 by 3001 as 1 by 3000. The last case lies on both bounds and stays
  // unchanged.
  for (const Case& c : {Case{R"(width="12000" height="0")", {3000, 1}}, Case{R"(width="-4" height="3001")", {1, 3000}},
                        Case{R"(width="3000" height="1")", {3000, 1}}}) {
    TKRVFigure figure;
    Load(figure, QStringLiteral("<figure %1/>").arg(c.size).toUtf8());
    TFigureControl control;
    figure.UpdateControl(control);
    EXPECT_EQ(control.size(), c.shown) << c.size;
    EXPECT_EQ(control.Bitmap().Image().size(), c.shown) << c.size;
    // The file's own numbers are kept.
    EXPECT_TRUE(Written(figure).contains(c.size)) << c.size;
  }
}

TEST(FigureRender, KrvtoolDrawsAFigureFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath("r.fig");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(R"(<figure width="200" height="100"><rectangle originx="50" originy="20" width="100" height="60" fill="fSolid" backcolor="clRed"/></figure>)");
  // Closing writes out what is still buffered; krvtool is another process and reads the file from
  // disk.
  out.close();
  const QString png = dir.filePath("r.png");
  const test::ToolRun run = test::runKrvtool({"render", file, png, "--dump"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // The rectangle spans y 20 to 80 in a figure 100 high, so its origin corner (50, 20) is dumped
  // as 50,80 and the corner above it as 50,20.
  EXPECT_TRUE(run.out.contains("control 200 100\nelement rectangle  points=50,80;50,20;150,20;150,80"))
      << run.out.toStdString();
  const QImage image(png);
  ASSERT_EQ(image.size(), QSize(200, 100));
  EXPECT_EQ(image.pixel(100, 50), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));

  // The exit codes differ: 2 for pressing something in a plain figure file, 1 for an object name
  // that the exercise lacks.
  EXPECT_EQ(test::runKrvtool({"render", file, "--press", "check"}).exitCode, 2);
  const test::ToolRun placed =
      test::runKrvtool({"render", KRV_SOURCE_DIR "/examples/figures.krvex", "--object", "FIG1", "--dump",
                        "--seed", "2", dir.filePath("p.png")});
  ASSERT_EQ(placed.exitCode, 0) << placed.err.toStdString();
  EXPECT_TRUE(placed.out.startsWith("control 400 200\nelement line Arrow")) << placed.out.toStdString();
  EXPECT_EQ(test::runKrvtool({"render", KRV_SOURCE_DIR "/examples/figures.krvex", "--object", "NONE"}).exitCode, 1);
}

// A script reads the dump alone: no picture appears in its folder unless it names one.
// A picture the file cannot hold is dropped with the warning a load prints, and the rest
// is still drawn.
TEST(FigureRender, KrvtoolWritesOnlyThePictureItIsGivenAndTellsWhatItDropped) {
  QTemporaryDir dir;
  const QString file = dir.filePath("bad.fig");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(R"(<figure width="100" height="50"><rectangle originx="10" originy="10" width="80" height="30" )"
            R"(fill="fSolid" backcolor="clRed"/><picture name="Photo">iVBO*w0K</picture></figure>)");
  out.close();

  // Started directly so that the working folder can be the temporary one, where a picture written
  // without being asked for would show up.
  QProcess dump;
  dump.setWorkingDirectory(dir.path());
  dump.start(QStringLiteral(KRV_BINARY_DIR "/app/krvtool"), {"render", file, "--dump"});
  ASSERT_TRUE(dump.waitForFinished(30000 * krv::kBuildSlowdown));
  EXPECT_EQ(dump.exitCode(), 0);
  EXPECT_TRUE(dump.readAllStandardOutput().startsWith("control 100 50\n"));
  EXPECT_FALSE(QFile::exists(dir.filePath("bad.png")));

  const QString png = dir.filePath("out.png");
  const test::ToolRun run = test::runKrvtool({"render", file, png});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  // The multiline option lets ^ match at the start of any line, so the warning need not come first
  // in the error output.
  EXPECT_TRUE(run.err.contains(QRegularExpression("^\\[Warning\\] .*Photo", QRegularExpression::MultilineOption)))
      << run.err.toStdString();
  EXPECT_EQ(QImage(png).pixel(50, 25), qRgb(255, 0, 0));
}

}  // namespace
}  // namespace krv::fig
