/*
 * Checks how TKRVProblem reads exercise XML and writes it back: what a load takes over, what it
 * logs, which texts it refuses and which exact bytes a save gives. Most tests call LoadFromBytes
 * and then either query the problem or compare SaveToBytes with a written-out text, so the order
 * of elements and attributes matters as much as their content. Loading into a used problem drops
 * its objects, meta entries and log, but some settings, such as the problem type, can outlast it;
 * several tests depend on that difference.
 */
#include "document/problem.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "document/object_manager.h"
#include "document/window_manager.h"
#include "platform/richtext/style_sheet.h"
#include "platform/errors.h"
#include "platform/rtl/code_page_1252.h"
#include "platform/xml/document.h"

namespace krv {
namespace {

// Every expected text starts with this, line break included, as a save does.
const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// EXPECT is used since an ASSERT cannot stand in a function that returns a value. If the file does
// not open, the failure is recorded and the caller goes on with empty bytes.
QByteArray readFile(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

QByteArray sample() { return readFile(QStringLiteral(KRV_SOURCE_DIR "/examples/sample.krvex")); }
QByteArray fixture() { return readFile(QStringLiteral(KRV_SOURCE_DIR "/tests/document/data/roundtrip.krvex")); }

// Uses a new problem on each call, so nothing kept from an earlier load can reach the saved bytes.
std::string resave(const QByteArray& bytes) {
  TKRVProblem problem;
  problem.LoadFromBytes(bytes);
  return problem.SaveToBytes().toStdString();
}

// The same text in code page 1252 (the fixture only holds characters it has).
QByteArray toWindows1252(const QByteArray& utf8) {
  QByteArray result;
  // The declaration has to change along with the bytes, or the parser would read them as UTF-8. A
  // character the code page lacks is reported and written as "?", so the conversion still ends.
  const QString text = QString::fromUtf8(utf8).replace("encoding=\"UTF-8\"", "encoding=\"windows-1252\"");
  for (QChar c : text) {
    const std::optional<unsigned char> byte = rtl::codePage1252Byte(c.unicode());
    EXPECT_TRUE(byte.has_value()) << int(c.unicode());
    result.append(static_cast<char>(byte.value_or('?')));
  }
  return result;
}

TEST(Problem, LoadsTheSampleExercise) {
  TKRVProblem problem;
  problem.LoadFromBytes(sample());
  EXPECT_TRUE(problem.ParseLog()->isEmpty()) << problem.ParseLog()->join("\n").toStdString();
  EXPECT_EQ(problem.Version(), "1.0");
  EXPECT_EQ(problem.ProblemType(), ptExercise);
  EXPECT_EQ(problem.Meta().value("title"), "Area of a rectangle");
  // The problem type is taken out of the meta entries and is reached through ProblemType() only.
  EXPECT_EQ(problem.Meta().indexOfName("problemtype"), -1);
  EXPECT_EQ(problem.ToolButtonNames(), QStringList({"over", "mnum", "super", "sqrt"}));
  EXPECT_TRUE(problem.ShowToolButtons());
  EXPECT_EQ(problem.GetQTypeText(), "Numeric");
  EXPECT_EQ(problem.AuthoringVersion(), (VersionQuad{4, 2, 0, 0}));
  EXPECT_TRUE(problem.SymbolicVarsAsEquations());
  EXPECT_EQ(problem.ObjectManager().ObjectKinds(), QStringList({"field", "var"}));
}

TEST(Problem, TheRootMustBeKrvInAnyCase) {
  TKRVProblem problem;
  // A real exercise is loaded first so that the refused load has something to clear.
  problem.LoadFromBytes(sample());
  try {
    problem.LoadFromBytes("<exercise/>");
    ADD_FAILURE() << "no exception";
  } catch (const TKRVParseException& e) {
    EXPECT_EQ(e.message(), "KRV is not a valid format");
  }
  EXPECT_EQ(*problem.ParseLog(), QStringList({"[Error] KRV is not a valid format"}));
  EXPECT_TRUE(problem.Meta().isEmpty());  // left cleared

  problem.LoadFromBytes("<KRV><meta name=\"a\" value=\"b\"/></KRV>");
  EXPECT_EQ(problem.Meta().value("a"), "b");

  // A text that is not well-formed raises the parser's own exception rather than the one for a
  // wrong root, but it clears the problem in the same way: the entry "a" of the load before is
  // gone.
  EXPECT_THROW(problem.LoadFromBytes("<krv><meta></krv>"), xml::ParseError);
  EXPECT_TRUE(problem.Meta().isEmpty());
}

// An unknown element gives two lines, a heading and its source with its children, so <bar/> gets
// no entry of its own. A processing instruction gives one line. The comment, the plain text and
// the CDATA section leave none.
TEST(Problem, LogsWhatItDoesNotRead) {
  TKRVProblem problem;
  problem.LoadFromBytes(
      "<!DOCTYPE krv [<!ENTITY co \"Corvan\">]>"
      "<krv><foo a=\"1\"><bar/></foo><!--c--> text <?pi x?><![CDATA[data]]>&co;</krv>");
  // The entity reads as its text written in place, which, as the text beside it, is not logged.
  EXPECT_EQ(*problem.ParseLog(), QStringList({"[Unknown Element]", "<foo a=\"1\"><bar/></foo>",
                                              "Unknown Node] <?pi x?>"}));

  problem.LoadFromBytes("<krv xmlns:p=\"not absolute\"/>");  // a problem that does not stop the load
  // Exactly two lines also shows that the log starts again with each load; the three lines of the
  // load before are gone.
  ASSERT_EQ(problem.ParseLog()->size(), 2);
  EXPECT_TRUE(problem.ParseLog()->at(0).startsWith("[Validate Error] "));
  EXPECT_TRUE(problem.ParseLog()->at(1).startsWith("Line 1, column "));
}

// The parser's problems, as the log writes them.
QStringList problemLines(const QByteArray& bytes) {
  QStringList lines;
  const auto collect = [&](const QString& message, const QString& related) {
    lines << "[Validate Error] " + message << related;
  };
  // The exception is swallowed on purpose: problems reported before the parse stopped are still
  // returned, two lines for each. Callers that need the error itself parse again on their own.
  try {
    xml::Document::parse(bytes, collect);
  } catch (const xml::ParseError&) {
  }
  return lines;
}

// The parser's problems stand in the log before what the reading logs, wherever they are
// found in the text.
TEST(Problem, TheParsersProblemsAreLoggedBeforeWhatTheReadingLogs) {
  // The namespace problem stands at the end of the text and <foo/> at its start, so a log written
  // in the order of the text would have them the other way round.
  const QByteArray bytes =
      "<krv><foo/><objects><figure name=\"F\"><rectangle name=\"R\"/><bar/></figure></objects>"
      "<p:e xmlns:p=\"not absolute\"/></krv>";
  TKRVProblem problem;
  problem.LoadFromBytes(bytes);
  const QStringList problems = problemLines(bytes);
  ASSERT_EQ(problems.size(), 2);
  ASSERT_GE(problem.ParseLog()->size(), 4);
  EXPECT_EQ(problem.ParseLog()->mid(0, 2), problems);
  EXPECT_EQ(problem.ParseLog()->mid(2, 2), QStringList({"[Unknown Element]", "<foo/>"}));
}

// A text found not well-formed part way through, wherever the fault stands, is refused
// with the parser's error, and nothing read before the fault is kept: no object, window,
// meta entry, root attribute, style or logged line of it, into a new exercise or one that
// held another. It is left as a text refused at its first character leaves it, the log
// holding the parser's problems only.
TEST(Problem, ATextRefusedPartWayKeepsNothingOfIt) {
  // Each piece sets something that would show if it were kept: root attributes, an unknown element
  // for the log, meta entries, a window, a style and an object. The relative namespace adds a
  // problem the parser reports without stopping, so the log has lines to hold even though the load
  // fails.
  const QByteArray start =
      "<krv version=\"2.0\" currency=\"euro\" unroll=\"1\" xmlns:p=\"not absolute\"><p:x/><foo/>"
      "<meta name=\"atversion\" value=\"1.0.0.0\"/><meta name=\"problemtype\" value=\"guided\"/>"
      "<windows><window name=\"W\"/></windows>"
      "<styles><font name=\"Half\" size=\"30\"/></styles>"
      "<objects><var name=\"K\" type=\"int\"/>";
  QByteArray tooDeep = start + "<figure name=\"F\"><group name=\"G\">";
  // Nests 300 groups without closing any. The expected message comes from the parser itself
  // further down, so the test does not repeat the depth limit.
  for (int i = 0; i < 300; ++i) tooDeep += "<group>";
  // The cases differ in how much has been read when the fault turns up: next to nothing, half a
  // figure, a complete figure and the end of the objects, an entity whose text opens <b> without
  // closing it, and very deep nesting.
  const struct Case {
    const char* where;
    QByteArray bytes;
  } cases[] = {
      {"at the start", "<krv version=\"2.0\"<objects/></krv>"},
      {"in the middle of a figure", start + "<figure name=\"F\"><rectangle name=\"R\"/>\n<line name=\"L\"></figure>"},
      {"after a figure", start + "<figure name=\"F\"><rectangle name=\"R\"/></figure></objects>\n<foo></krv>"},
      {"in an entity", "<!DOCTYPE krv [<!ENTITY e \"<b>\">]>" + start +
                           "<figure name=\"F\"><rectangle name=\"R\"/></figure><var name=\"E\">&e;</var>"},
      {"too deep", tooDeep},
  };
  for (const Case& c : cases) {
    QString expected;
    try {
      xml::Document::parse(c.bytes);
    } catch (const xml::ParseError& e) {
      expected = e.message();
    }
    // An empty message would mean that the parser accepted the text, and the case would then test
    // nothing.
    ASSERT_FALSE(expected.isEmpty()) << c.where;
    for (const bool heldAnother : {false, true}) {
      // What a text refused before anything of it was read leaves.
      TKRVProblem refusedAtOnce;
      // The values to compare with are read from a problem with the same past instead of being
      // written out, because a used problem need not return to the settings of a new one: the type
      // of an earlier document, for one, can stay.
      if (heldAnother) refusedAtOnce.LoadFromBytes(sample());
      EXPECT_THROW(refusedAtOnce.LoadFromBytes("<krv"), xml::ParseError);
      const QString version = refusedAtOnce.Version();
      const int currency = refusedAtOnce.Currency();
      const bool unroll = refusedAtOnce.Unroll();
      const int problemType = refusedAtOnce.ProblemType();
      const VersionQuad authoringVersion = refusedAtOnce.AuthoringVersion();
      const bool olderTool = refusedAtOnce.OlderAuthoringTool();
      const int textStyles = int(refusedAtOnce.StyleSheet().textStyles.size());
      TKRVProblem problem;
      if (heldAnother) problem.LoadFromBytes(sample());
      try {
        problem.LoadFromBytes(c.bytes);
        ADD_FAILURE() << c.where << ": loaded";
      } catch (const xml::ParseError& e) {
        EXPECT_EQ(e.message(), expected) << c.where;
      }
      const std::string row = std::string(c.where) + (heldAnother ? ", after another" : ", new");
      EXPECT_TRUE(problem.ObjectManager().ObjectKinds().isEmpty()) << row;
      EXPECT_EQ(problem.WindowManager().WindowCount(), 0) << row;
      EXPECT_TRUE(problem.Meta().isEmpty()) << row;
      EXPECT_EQ(problem.Version(), version) << row;
      EXPECT_EQ(problem.Currency(), currency) << row;
      EXPECT_EQ(problem.Unroll(), unroll) << row;
      EXPECT_EQ(problem.ProblemType(), problemType) << row;
      EXPECT_EQ(problem.AuthoringVersion(), authoringVersion) << row;
      EXPECT_EQ(problem.OlderAuthoringTool(), olderTool) << row;
      EXPECT_EQ(int(problem.StyleSheet().textStyles.size()), textStyles) << row;
      // Only the parser's problems may be there. A line about <foo/> or <p:x/> would mean that
      // reading had begun before the text was known to be well-formed.
      EXPECT_EQ(*problem.ParseLog(), problemLines(c.bytes)) << row;
    }
  }
}

// The dollar appears as a meta entry but not as a root attribute, and empty containers such as
// styles and objects are written all the same.
TEST(Problem, ANewDocumentWritesItsDefaults) {
  TKRVProblem problem;
  EXPECT_EQ(problem.SaveToBytes().toStdString(),
            (kDeclaration +
                "<krv version=\"1.0\"><meta name=\"problemtype\" value=\"exercise\"/>"
                "<meta name=\"currency\" value=\"dollar\"/>"
                "<toolbuttons names=\"over,mnum,super,abs,sqrt,nroot,sub,pair\"/>"
                "<styles/><objects/><windows/><layout type=\"full\"/><controller/></krv>").toStdString());
}

TEST(Problem, RootAndMetaAreWrittenAsRead) {
  TKRVProblem problem;
  problem.LoadFromBytes(
      "<krv version=\"0.9\" currency=\"EURO\" unroll=\"yes\">"
      "<meta name=\"problemtype\" value=\"socratic\"/>"
      "<meta name=\"qtype\" value=\"SA,MC,Foo\"/>"
      "<meta name=\"url.help\" value=\"http://x.org\"/>"
      "<meta name=\"note\" value=\"a&#13;&#10;b\"/>"
      "<meta name=\"empty\" value=\"\"/>"
      "<toolbuttons names=\"over,sqrt\" show=\"0\"/></krv>");
  // Values are read loosely: the currency in any letter case, "yes" for unroll, and a list of
  // question types from which the unknown "Foo" is dropped. An entry with an empty value is not
  // kept at all.
  EXPECT_EQ(problem.Currency(), ctEuro);
  EXPECT_TRUE(problem.Unroll());
  EXPECT_EQ(problem.GetQTypeText(), "SA,MC");
  EXPECT_EQ(problem.Meta().value("note"), "a\r\nb");
  EXPECT_EQ(problem.Meta().indexOfName("empty"), -1);
  // The save writes its own forms: version 1.0 in place of 0.9, "euro" in lower case, unroll as 1.
  // The "url." entry is left out, a "notest" entry is added, and the carriage return and line feed
  // of the note come out as a single &#10;. Loading this text again would therefore give a
  // slightly different note.
  EXPECT_EQ(problem.SaveToBytes().toStdString(),
            (kDeclaration +
                "<krv version=\"1.0\" currency=\"euro\" unroll=\"1\">"
                "<meta name=\"problemtype\" value=\"socratic\"/>"
                "<meta name=\"qtype\" value=\"SA,MC\"/>"
                "<meta name=\"note\" value=\"a&#10;b\"/>"
                "<meta name=\"notest\" value=\"yes\"/>"
                "<meta name=\"currency\" value=\"euro\"/>"
                "<toolbuttons names=\"over,sqrt\" show=\"0\"/>"
                "<styles/><objects/><windows/><layout type=\"full\"/><controller/></krv>").toStdString());

  // An empty "problemtype" is ignored: the type of the last document stays.
  problem.LoadFromBytes("<krv><meta name=\"problemtype\" value=\"\"/></krv>");
  EXPECT_EQ(problem.ProblemType(), ptSocratic);
}

TEST(Problem, WritingTwiceGivesTheSameBytes) {
  // The first save may differ from the input, since it brings the text into the form the writer
  // uses. From then on nothing may change, so the second save is compared with the first and not
  // with the input.
  for (const QByteArray& input : {sample(), fixture()}) {
    const std::string once = resave(input);
    EXPECT_EQ(resave(QByteArray::fromStdString(once)), once);
  }
  const QByteArray once = QByteArray::fromStdString(resave(fixture()));
  // The encoding of the input must leave no trace: the same text read from code page 1252 saves to
  // the same UTF-8 bytes.
  EXPECT_EQ(resave(toWindows1252(fixture())), once.toStdString());
  // What the fixture holds comes back: line breaks in text and attributes, other
  // characters, and no "url." entries.
  EXPECT_TRUE(once.contains("value=\"Pr\xC3\xA9" "cis \xE2\x82\xAC line&#10;two\""));
  // XML turns a line feed or tab written literally in an attribute value into a space, while one
  // written as a character reference, like the &#10; above, survives. The literal above is split
  // after \xA9 because the "c" that follows would otherwise be read as part of the hex escape.
  EXPECT_TRUE(once.contains("value=\"literal line feed and tab\""));
  // In element text, unlike in attributes, line breaks are written as a carriage return and line
  // feed.
  EXPECT_TRUE(once.contains("na\xC3\xAFve\r\nsecond line &amp; &lt;more&gt;</expr>"));
  EXPECT_TRUE(once.contains("\xC2\xA3 5 \xC3\x97 3\r\nnext</text>"));
  EXPECT_FALSE(once.contains("url."));
}

// An index that is no number counts as not set, giving -1 and mode 0, yet the entry keeps its text
// and is not lost on the way. A readable one behaves as if it had been set through SetUseIV.
TEST(Problem, AnUnreadableVersionIndexDoesNotStopTheLoad) {
  TKRVProblem problem;
  problem.LoadFromBytes("<krv><meta name=\"useiv\" value=\"abc\"/></krv>");
  EXPECT_EQ(problem.VersionIndex(), -1);
  EXPECT_EQ(problem.VersionMode(), 0);
  EXPECT_EQ(problem.Meta().value("useiv"), "abc");

  problem.LoadFromBytes("<krv><meta name=\"useiv\" value=\"2\"/></krv>");
  EXPECT_EQ(problem.VersionIndex(), 2);
  EXPECT_EQ(problem.VersionMode(), 3);
}

TEST(Problem, ADoctypeNamingALocalFileReadsNothingFromIt) {
  QTemporaryDir dir;
  const QString dtd = dir.filePath("krv.dtd");
  QFile file(dtd);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file really exists and defines the entity used below, so the test would notice if it were
  // read by way of either the DOCTYPE or the DTD path.
  file.write("<!ENTITY title \"LEAKED\"> <<< anything but a DTD");
  file.close();

  TKRVProblem problem;
  problem.SetDTDPath(dtd);
  problem.LoadFromBytes("<!DOCTYPE krv SYSTEM \"" + dtd.toUtf8() +
                        "\"><krv><meta name=\"a\" value=\"b&title;\"/></krv>");
  // Only the first character is checked, which leaves open what the unresolved reference itself
  // turns into.
  EXPECT_EQ(problem.Meta().value("a").left(1), "b");
  EXPECT_FALSE(problem.Meta().value("a").contains("LEAKED"));
}

TEST(Problem, AuthoringVersionSetsTheCompatibilityFlags) {
  struct Case {
    const char* atversion;
    const char* attype;
    bool authoring;
    bool builderOwned;
    bool equations;
    bool older;
  } cases[] = {
      {"4.0", "KRV", false, false, true, false},      {"3.9.9.9", "KRV", false, false, false, false},
      {"3.0", "KRV", false, true, true, false},       {"1.3.9", "OXA", true, false, false, true},
      {"1.4.0.0", "yrt", true, false, false, false},  {"1.3", "OXA", false, false, false, false},
      {"x.2", "YRT", true, false, false, true},
  };
  for (const Case& c : cases) {
    TKRVProblem problem;
    // Both flags are set before loading, since the load works out its results from them. They are
    // set once for two loads, so they must outlast the first.
    problem.SetAuthoring(c.authoring);
    problem.SetBuilderOwned(c.builderOwned);
    // "attype" after "atversion" and before it must give the same result.
    for (bool typeFirst : {false, true}) {
      const QString version = QStringLiteral("<meta name=\"atversion\" value=\"%1\"/>").arg(c.atversion);
      const QString type = QStringLiteral("<meta name=\"attype\" value=\"%1\"/>").arg(c.attype);
      problem.LoadFromBytes(("<krv>" + (typeFirst ? type + version : version + type) + "</krv>").toUtf8());
      EXPECT_EQ(problem.SymbolicVarsAsEquations(), c.equations) << c.atversion;
      EXPECT_EQ(problem.OlderAuthoringTool(), c.older) << c.atversion << " " << c.attype;
    }
  }
}

TEST(Problem, RepeatedObjectsElementsAddTheirObjectsInOrder) {
  TKRVProblem problem;
  problem.LoadFromBytes(
      "<krv><objects><var name=\"V1\"/><FIELD name=\"S1\"/></objects>"
      "<objects><figure name=\"FIG1\"/><var name=\"V2\"/></objects></krv>");
  // Kinds are listed sorted and once each, so the two variables give one "var", and "FIELD" is
  // listed in lower case. The objects keep their order in the text, and a save writes them into a
  // single objects element.
  EXPECT_EQ(problem.ObjectManager().ObjectKinds(), QStringList({"field", "figure", "var"}));
  const QByteArray saved = problem.SaveToBytes();
  EXPECT_TRUE(saved.contains("<meta name=\"objects\" value=\"field,figure,var\"/>"));
  EXPECT_TRUE(saved.contains("<objects><var name=\"V1\"/><field name=\"S1\"/><figure name=\"FIG1\"/>"
                             "<var name=\"V2\"/></objects>"));
}

TEST(Problem, SavesThroughAnAttachedPrettyPrinter) {
  TKRVProblem problem;
  TXMLFormat format;
  // With this rule a line break goes before each meta element and none after the last, so the
  // toolbuttons follow directly. The break after the declaration is there without any rule.
  format.AddRule({"meta", false, 1, 0, 0, 0});
  problem.SetXMLFormat(format);
  EXPECT_EQ(problem.SaveToBytes().toStdString(),
            (kDeclaration +
                "<krv version=\"1.0\">\r\n<meta name=\"problemtype\" value=\"exercise\"/>\r\n"
                "<meta name=\"currency\" value=\"dollar\"/>"
                "<toolbuttons names=\"over,mnum,super,abs,sqrt,nroot,sub,pair\"/>"
                "<styles/><objects/><windows/><layout type=\"full\"/><controller/></krv>").toStdString());
}

TEST(Problem, FilesAreReplacedWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out.krvex");
  TKRVProblem problem;
  problem.LoadFromBytes(sample());
  problem.SaveToFile(path);
  TKRVProblem reread;
  reread.LoadFromFile(path);
  // Both sides are saved again, so this compares what the two problems hold and not the file's raw
  // bytes.
  EXPECT_EQ(reread.SaveToBytes().toStdString(), problem.SaveToBytes().toStdString());
  // A missing file and a missing folder both surface as KrvError; the save does not create folders
  // on the way.
  EXPECT_THROW(reread.LoadFromFile(dir.filePath("missing.krvex")), KrvError);
  EXPECT_THROW(problem.SaveToFile(dir.filePath("no/such/folder/x.krvex")), KrvError);
}

}  // namespace
}  // namespace krv
