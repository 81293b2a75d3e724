// Every attribute and child element an author wrote is kept under its own name where it
// stood, with one warning, on every element kind an exercise writes: an attribute no reader
// knows, a setting whose text does not read, a known attribute in another letter case and a
// child of a tag no reader knows. Load, save, load, save give the same bytes, by the
// streamed reading and by the reading from a tree.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "document/problem.h"
#include "exercise_saves.h"
#include "platform/xml/document.h"

namespace krv {
namespace {

// An element kind: the first element of `tag` in the exercise holding `objects` (with
// each `edit` made), a setting of it that reads as a number, flag, colour or keyword
// (none: it has none), and one of its attributes in another letter case as an author
// might write it.
struct ElementKind {
  const char* name;
  const char* objects;
  const char* tag;
  const char* setting;
  const char* otherCase;
  std::pair<const char*, const char*> edit = {nullptr, nullptr};
};

const ElementKind kKinds[] = {
    // outside the objects
    {"exercise", "", "krv", "unroll", nullptr},
    {"meta", "", "meta", nullptr, nullptr, {"<objects>", R"(<meta name="author" value="A"/><objects>)"}},
    {"tool buttons", "", "toolbuttons", "show", nullptr, {"<objects>", R"(<toolbuttons names="Calculator"/><objects>)"}},
    {"styles", "", "styles", nullptr, nullptr, {"<objects>", R"(<styles><font name="Big" base="Normal" bold="1"/></styles><objects>)"}},
    {"text style", "", "font", "size", nullptr, {"<objects>", R"(<styles><font name="Big" base="Normal" bold="1"/></styles><objects>)"}},
    {"paragraph style", "", "para", "spaceafter", nullptr, {"<objects>", R"(<styles><para name="Wide" base="Normal"><tab position="10"/></para></styles><objects>)"}},
    {"paragraph tab", "", "tab", nullptr, nullptr, {"<objects>", R"(<styles><para name="Wide" base="Normal"><tab position="10"/></para></styles><objects>)"}},
    {"objects", "", "objects", nullptr, nullptr},
    {"windows", "", "windows", nullptr, nullptr},
    {"window", "", "window", nullptr, nullptr},
    {"step", "", "step", "pause", nullptr},
    {"step message", "", "msgwrong", "cw", nullptr, {R"(<step name="Q1">)", R"(<step name="Q1"><msgwrong ch="0"><display step="Q1"/></msgwrong>)"}},
    {"layout", "", "layout", nullptr, nullptr},
    {"layout frame", "", "frame", "minlines", nullptr},
    {"controller", "", "controller", nullptr, nullptr},
    {"controller display", "", "display", nullptr, nullptr},
    // objects and their parts
    {"variable", R"(<var name="V1" type="int"><constraint><incl><expr>1</expr></incl></constraint></var>)", "var", nullptr, nullptr},
    {"array", R"(<array name="A1"><data expr="1"/></array>)", "array", nullptr, nullptr},
    {"array element", R"(<array name="A1"><data expr="1"/></array>)", "data", nullptr, nullptr},
    {"field", R"(<field name="S2" format="#" rule="anyform"><solution><expr>1</expr></solution></field>)", "field", "points", nullptr},
    {"formula", R"(<formula name="F1"><expr>x</expr></formula>)", "formula", nullptr, nullptr},
    {"math image", R"(<mathimage name="M1" expr="x"/>)", "mathimage", nullptr, nullptr},
    {"multiple choice", R"(<multchoice name="M1"><answer correct="1"><rvxml><document stringtags="0"><text>A</text></document></rvxml></answer></multchoice>)", "multchoice", nullptr, nullptr},
    {"fill-in", R"(<fillin name="FL1" correct="0"><choice value="a"/></fillin>)", "fillin", nullptr, nullptr},
    {"fill-in choice", R"(<fillin name="FL1" correct="0"><choice value="a"/></fillin>)", "choice", nullptr, nullptr},
    {"accounting table", R"(<acctable name="AT1"><columns><col widthm="15"/></columns><rows><row><cell text="a"/></row></rows></acctable>)", "acctable", nullptr, nullptr},
    {"accounting column", R"(<acctable name="AT1"><columns><col format=""/></columns><rows><row><cell text="a"/></row></rows></acctable>)", "col", "widthm", nullptr},
    {"accounting cell", R"(<acctable name="AT1"><columns><col widthm="15"/></columns><rows><row><cell text="a"/></row></rows></acctable>)", "cell", nullptr, nullptr},
    {"popup step", R"(<popupstep name="PS1"><message cw="70" ch="0"><display step="Q1"/></message></popupstep>)", "popupstep", nullptr, nullptr},
    {"detour link", R"(<detourlink name="DL1"/>)", "detourlink", nullptr, nullptr},
    {"graph", R"(<xygraph name="X1" title=""><label x="0" y="0"/></xygraph>)", "xygraph", "grid", nullptr},
    {"graph title place", R"(<xygraph name="X1" title=""/>)", "xygraph", "titlepos", nullptr},
    {"graph axis", R"(<xygraph name="X1" title=""><xaxis min="0" max="10"/></xygraph>)", "xaxis", "labelorigin", nullptr},
    {"graph label", R"(<xygraph name="X1" title=""><label x="0" y="0"/></xygraph>)", "label", "labelcolor", nullptr},
    {"graph tick", R"(<xygraph name="X1" title=""><xtick value="1"/></xygraph>)", "xtick", "hidegrid", nullptr},
    {"function plot", R"(<xygraph name="X1" title=""><plot label="F" type="function" fx="x"/></xygraph>)", "plot", "linecolor", nullptr},
    {"graph region", R"(<xygraph name="X1" title=""><region x="0" y="0"/></xygraph>)", "region", "color", nullptr},
    {"graph shape", R"(<xygraph name="X1" title=""><shape/></xygraph>)", "shape", "fillcolor", nullptr},
    {"data plot point", R"(<xygraph name="X1" title=""><plot label="D" type="data"><data><pt x="1" y="2"/></data></plot></xygraph>)", "pt", nullptr, nullptr},
    {"normal curve marker", R"(<xygraph name="X1" title=""><plot label="N" type="normal"><mumarker showline="1"/></plot></xygraph>)", "mumarker", "linecolor", nullptr},
    {"data graph series", R"(<xygraph name="X1" title=""><datagraph><XSeries arrayname="A"/></datagraph></xygraph>)", "XSeries", "min", nullptr},
    {"answer point", R"(<xygraph name="X1" title=""><plot label="H" type="histogram"><data><pt x="1" y="2"/></data></plot></xygraph>)", "pt", nullptr, nullptr},
    {"number line", R"(<numberline name="X1" title=""><plot label="P" min="1" max="2"/></numberline>)", "numberline", nullptr, nullptr},
    {"number line plot", R"(<numberline name="X1" title=""><plot label="P" min="1" max="2"/></numberline>)", "plot", "mininclude", nullptr},
    {"bar chart", R"(<BarChart name="B1" title=""><bar value="1"/></BarChart>)", "barchart", "orientation", nullptr},
    {"bar", R"(<BarChart name="B1" title=""><bar value="1"/></BarChart>)", "bar", "color", nullptr},
    {"pie chart", R"(<piechart name="P1" title=""><data desc="a" value="1"/></piechart>)", "piechart", "outlinecolor", nullptr},
    {"pie slice", R"(<piechart name="P1" title=""><data desc="a" value="1"/></piechart>)", "data", "color", nullptr},
    {"drawing grapher", R"(<sdgrapher name="SDG1" defaulttool="line"/>)", "sdgrapher", "snapx", nullptr},
    {"drawn object", R"(<sdgrapher name="SDG1" defaulttool="line"><answer><object type="line"><point x="0" y="0"/></object></answer></sdgrapher>)", "object", "color", nullptr},
    {"drawn object point", R"(<sdgrapher name="SDG1" defaulttool="line"><answer><object type="line"><point x="0" y="0"/></object></answer></sdgrapher>)", "point", nullptr, nullptr},
    {"figure", R"(<figure name="F1" width="300" height="200"><line name="L1"/></figure>)", "figure", "aashapes", "aaShapes"},
    {"figure line", R"(<figure name="F1" width="300" height="200"><line name="L1"/></figure>)", "line", "arrowsize", "inserTx"},
    {"figure text", R"(<figure name="F1" width="300" height="200"><text name="T1"/></figure>)", "text", "bold", nullptr},
    {"collection", R"(<collection name="C1"/>)", "collection", nullptr, nullptr},
    {"time line", R"(<timeline name="T1"/>)", "timeline", nullptr, nullptr},
    {"essay", R"(<essay name="ES1"/>)", "essay", nullptr, nullptr},
    {"graph cursor", R"(<xycursor name="XC1"/>)", "xycursor", nullptr, nullptr},
    {"number line cursor", R"(<nlcursor name="NC1"/>)", "nlcursor", nullptr, nullptr},
    {"variable constraint", R"(<var name="V1" type="int"><constraint><incl><expr>1</expr></incl></constraint></var>)", "constraint", nullptr, nullptr},
    {"variable inclusions", R"(<var name="V1" type="int"><constraint><incl><expr>1</expr></incl></constraint></var>)", "incl", nullptr, nullptr},
    {"variable limits", R"(<var name="V1" type="int"><constraint><limits><limit type="lt">5</limit></limits></constraint></var>)", "limits", nullptr, nullptr},
    {"variable limit", R"(<var name="V1" type="int"><constraint><limits><limit type="lt">5</limit></limits></constraint></var>)", "limit", nullptr, nullptr},
    {"variable initial values", R"(<var name="V1" type="int"><constraint><incl><expr>1</expr></incl></constraint><initvalues><expr>1</expr></initvalues></var>)", "initvalues", nullptr, nullptr},
    {"field solution", R"(<field name="S2" format="#" rule="anyform"><solution><expr>1</expr></solution></field>)", "solution", nullptr, nullptr},
    {"answer message", R"(<field name="S2" format="#" rule="anyform"><solution><expr>1</expr></solution><msgright ch="0"><display step="Q1"/></msgright></field>)", "msgright", "cw", nullptr},
    {"multiple choice answer", R"(<multchoice name="M1"><answer correct="1"><rvxml><document stringtags="0"><text>A</text></document></rvxml></answer></multchoice>)", "answer", nullptr, nullptr},
    {"accounting columns", R"(<acctable name="AT1"><columns><col widthm="15"/></columns><rows><row><cell text="a"/></row></rows></acctable>)", "columns", nullptr, nullptr},
    {"accounting rows", R"(<acctable name="AT1"><columns><col widthm="15"/></columns><rows><row><cell text="a"/></row></rows></acctable>)", "rows", nullptr, nullptr},
    {"accounting row", R"(<acctable name="AT1"><columns><col widthm="15"/></columns><rows><row><cell text="a"/></row></rows></acctable>)", "row", nullptr, nullptr},
    {"accounting list", R"(<acctable name="AT1"><lists><list name="L"><item text="a"/></list></lists><columns><col widthm="15"/></columns><rows><row><cell text="a"/></row></rows></acctable>)", "list", nullptr, nullptr},
    {"accounting list item", R"(<acctable name="AT1"><lists><list name="L"><item text="a"/></list></lists><columns><col widthm="15"/></columns><rows><row><cell text="a"/></row></rows></acctable>)", "item", nullptr, nullptr},
    {"popup step message", R"(<popupstep name="PS1"><message ch="0"><display step="Q1"/></message></popupstep>)", "message", "cw", nullptr},
    {"graph interaction", R"(<xygraph name="X1" title=""><plot label="F" type="function" fx="a*x"><interaction><Param varname="a"/></interaction></plot></xygraph>)", "interaction", nullptr, nullptr},
    {"graph interaction parameter", R"(<xygraph name="X1" title=""><plot label="F" type="function" fx="a*x"><interaction><Param varname="a"/></interaction></plot></xygraph>)", "Param", nullptr, nullptr},
    {"data graph", R"(<xygraph name="X1" title=""><datagraph><XSeries arrayname="A"/></datagraph></xygraph>)", "datagraph", "numbersets", nullptr},
    {"graph y tick", R"(<xygraph name="X1" title=""><ytick value="1"/></xygraph>)", "ytick", "hidegrid", nullptr},
    {"graph y axis", R"(<xygraph name="X1" title=""><yaxis min="0" max="10"/></xygraph>)", "yaxis", "labelorigin", nullptr},
    {"histogram classes", R"(<xygraph name="X1" title=""><plot label="H" type="histogram"><data><pt x="1" y="2"/></data></plot></xygraph>)", "data", nullptr, nullptr},
    {"number line label", R"(<numberline name="X1" title=""><label x="1" y="1"/></numberline>)", "label", "hide", nullptr},
    {"bar chart label", R"(<BarChart name="B1" title=""><label x="1" y="1"/></BarChart>)", "label", "size", nullptr},
    {"pie legend", R"(<piechart name="P1" title=""><legend labelformat="percent"/></piechart>)", "legend", "visible", nullptr},
    {"required object", R"(<sdgrapher name="SDG1" defaulttool="line"><reqobject name="l" type="line" activecondition=""/></sdgrapher>)", "reqobject", "requirelabel", nullptr},
    {"figure rectangle", R"(<figure name="F1" width="300" height="200"><rectangle name="R1"/></figure>)", "rectangle", "backcolor", nullptr},
    {"figure ellipse", R"(<figure name="F1" width="300" height="200"><ellipse name="E1"/></figure>)", "ellipse", "color", nullptr},
    {"figure arc", R"(<figure name="F1" width="300" height="200"><arc name="A1"/></figure>)", "arc", "color", nullptr},
    {"figure polygon", R"(<figure name="F1" width="300" height="200"><polygon name="G1"><point x="0" y="0"/></polygon></figure>)", "polygon", "backcolor", nullptr},
};

// The first start tag of `tag` (in any letter case) in `text`: where its name ends and
// where its ">" (or "/>") stands.
struct StartTag {
  qsizetype nameEnd;
  qsizetype close;
  bool empty;
};

std::optional<StartTag> FindStartTag(const QString& text, const QString& tag) {
  const QRegularExpression start(QStringLiteral("<%1(?=[\\s/>])").arg(tag), QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = start.match(text);
  if (!match.hasMatch()) return std::nullopt;
  const qsizetype close = text.indexOf(u'>', match.capturedEnd());
  const bool empty = text[close - 1] == u'/';
  return StartTag{match.capturedEnd(), empty ? close - 1 : close, empty};
}

// `text` with `attributes` added to the element's start tag and `child` as its first child.
QString WithParts(QString text, const QString& tag, const QString& attributes, const QString& child) {
  const std::optional<StartTag> found = FindStartTag(text, tag);
  if (!found) return {};
  if (!child.isEmpty()) {
    if (found->empty) {
      text.replace(found->close, 2, QStringLiteral(">%1</%2>").arg(child, text.mid(found->nameEnd - tag.size(), tag.size())));
    } else {
      text.insert(found->close + 1, child);
    }
  }
  text.insert(found->nameEnd, attributes);
  return text;
}

QString Exercise(const ElementKind& kind) {
  QString exercise = ExerciseHolding(QString::fromUtf8(kind.objects));
  if (kind.edit.first) exercise.replace(QString::fromUtf8(kind.edit.first), QString::fromUtf8(kind.edit.second));
  return exercise;
}

SavedExercise Saved(const QByteArray& bytes, bool streamed) {
  TKRVProblem problem;
  ReadExercise(problem, bytes, streamed);
  return {problem.SaveToBytes(), problem.ParseLog()->join(u'\n')};
}

// One cell: `attributes` and `child` added to the kind's element; `token` must be
// written back once, in a save that a second load and save give again byte for byte,
// and `said` in one line of the first reading's log; `absent` is not written.
void CheckCell(const ElementKind& kind, const char* cell, const QString& attributes, const QString& child,
               const QString& token, const QString& said, const QString& absent = {}) {
  const QString exercise = WithParts(Exercise(kind), QString::fromUtf8(kind.tag), attributes, child);
  ASSERT_FALSE(exercise.isEmpty()) << kind.name;
  for (const bool streamed : {true, false}) {
    const std::string where = std::string(kind.name) + ", " + cell + (streamed ? ", streamed" : ", tree");
    const SavedExercise first = Saved(exercise.toUtf8(), streamed);
    const SavedExercise second = Saved(first.bytes, streamed);
    EXPECT_EQ(first.bytes, second.bytes) << where << "\nfirst:\n"
                                          << first.bytes.toStdString() << "\nsecond:\n"
                                          << second.bytes.toStdString();
    EXPECT_EQ(QString::fromUtf8(first.bytes).count(token), 1) << where << "\n" << first.bytes.toStdString();
    if (!absent.isEmpty()) EXPECT_FALSE(QString::fromUtf8(first.bytes).contains(absent)) << where;
    const QStringList lines = first.log.split(u'\n').filter(said);
    EXPECT_EQ(lines.size(), 1) << where << "\n" << first.log.toStdString();
  }
}

TEST(KeptAttributesSave, EveryKindKeepsAnUnknownAttribute) {
  for (const ElementKind& kind : kKinds)
    CheckCell(kind, "unknown attribute", QStringLiteral(R"( zzunk="7")"), {}, QStringLiteral(R"(zzunk="7")"),
              QStringLiteral("zzunk"));
}

TEST(KeptAttributesSave, EveryKindKeepsASettingThatDoesNotRead) {
  for (const ElementKind& kind : kKinds) {
    if (!kind.setting) continue;
    const QString attribute = QStringLiteral(R"(%1="Q!")").arg(QString::fromUtf8(kind.setting));
    CheckCell(kind, "unreadable setting", u' ' + attribute, {}, attribute, QStringLiteral("Q!"));
  }
}

TEST(KeptAttributesSave, EveryKindKeepsAnAttributeInAnotherLetterCase) {
  for (const ElementKind& kind : kKinds) {
    if (!kind.otherCase) continue;
    for (const char* value : {"1", "Q!"}) {
      const QString name = QString::fromUtf8(kind.otherCase);
      const QString attribute = QStringLiteral(R"( %1="%2")").arg(name, QString::fromUtf8(value));
      // Written once, under the author's name and no other.
      CheckCell(kind, value, attribute, {}, QStringLiteral(" %1=").arg(name), name, QStringLiteral(" %1=").arg(name.toLower()));
    }
  }
}

TEST(KeptAttributesSave, EveryKindKeepsAChildOfATagNoReaderKnows) {
  for (const ElementKind& kind : kKinds) {
    if (QString::fromUtf8(kind.tag) == u"krv") continue;  // its stray children are logged as they stand
    CheckCell(kind, "unknown child", {}, QStringLiteral(R"(<zzkid a="1"/>)"), QStringLiteral(R"(<zzkid a="1"/>)"),
              QStringLiteral("zzkid"));
  }
}

// Two settings whose texts are the same are each found by their own name.
TEST(KeptAttributesSave, SettingsOfTheSameTextAreFoundByName) {
  const struct {
    const char* name;
    const char* from;
    const char* to;
  } rows[] = {
      {"exercise", R"(<krv version="1.0">)", R"(<krv version="1.0" zz="X" unroll="X">)"},
      {"layout frame", R"(<frame window="Question"/>)", R"(<frame window="Question" minlines="Question"/>)"},
      {"figure line", "<objects>", R"(<objects><figure name="F1" width="300" height="200"><line name="Q" arrowsize="Q"/></figure>)"},
  };
  for (const auto& row : rows) {
    const QString exercise = ExerciseHolding({}).replace(QString::fromUtf8(row.from), QString::fromUtf8(row.to));
    for (const bool streamed : {true, false}) {
      const SavedExercise first = Saved(exercise.toUtf8(), streamed);
      const SavedExercise second = Saved(first.bytes, streamed);
      EXPECT_EQ(first.bytes, second.bytes) << row.name;
      const QString attributes = QString::fromUtf8(row.to).section(u'<', 1).section(u' ', 1);
      for (const QString& attribute : attributes.split(u' ')) {
        const QString written = attribute.section(u'/', 0, 0).section(u'>', 0, 0);
        EXPECT_TRUE(first.bytes.contains(written.toUtf8())) << row.name << ": " << written.toStdString() << "\n"
                                                           << first.bytes.toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace krv
