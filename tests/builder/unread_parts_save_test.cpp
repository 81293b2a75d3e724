// What an object's reader does not take is kept as written: a child element of a tag it
// does not know goes back right after the element it followed, and a number or flag whose
// text does not read goes back as written for as long as the setting holds the value it
// fell back to, through every save (krvtool's, the builder's, an editor's OK then Save).
// The same holds for such a number or flag of the layout, a step, a style, a figure and
// its elements, also in a figure file's save, and for a child element outside the objects:
// in the exercise's own element and each of its parts that has children or might.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <utility>
#include <vector>

#include "builder/bar_chart_dialog.h"
#include "builder/number_line_dialog.h"
#include "builder/xy_graph_dialog.h"
#include "builder_objects.h"
#include "charts/bar_chart.h"
#include "charts/data_graph.h"
#include "charts/number_line.h"
#include "charts/xy_graph.h"
#include "document/layout_manager.h"
#include "document/problem.h"
#include "document/step.h"
#include "exercise_saves.h"
#include "figure/figure.h"
#include "figure/line_element.h"
#include "figure/text_element.h"
#include "graph/sd_grapher.h"
#include "platform/richtext/style_sheet.h"
#include "platform/settings/settings.h"
#include "platform/ui/scripted_presenter.h"
#include "platform/xml/document.h"

namespace krv {
namespace {

// The first element named `tag` (in any letter case), depth first.
xml::Element FirstNamed(const xml::Element& element, const QString& tag) {
  if (element.name().compare(tag, Qt::CaseInsensitive) == 0) return element;
  for (const xml::Element& child : element.childElements())
    if (const xml::Element found = FirstNamed(child, tag)) return found;
  return {};
}

class UnreadPartsSave : public ExerciseObjectsTest {
 protected:
  void SetUp() override { Settings::setConfigFolder(config_.path()); }
  void TearDown() override { Settings::setConfigFolder({}); }

  QString Lay(const QString& objectElement) {
    return LayExercise(dir_, ExerciseHolding(objectElement));
  }
  // The builder's save after the object's editor took it and OK was pressed.
  ExerciseSave EditorOkThenSave() {
    return {"editor OK, then builder save", [this](const QString& path) {
              const QString log = OpenInBuilder(path, presenter_, [](TKRVProblem& problem) {
                TKRVNamedObject* object = problem.FindObject("X1");
                if (auto* graph = dynamic_cast<TKRVXYGraph*>(object)) {
                  TdlgXYGraph dialog;
                  dialog.LoadGraph(*graph);
                  dialog.btnOK1Click();
                } else if (auto* line = dynamic_cast<TKRVNumberLine*>(object)) {
                  TdlgNumberLine dialog;
                  dialog.LoadNumberLine(*line);
                  dialog.btnOK1Click();
                } else if (auto* chart = dynamic_cast<TKRVBarChart*>(problem.FindObject("B1"))) {
                  TdlgBarChart dialog;
                  dialog.LoadBarChart(*chart);
                  dialog.btnOK1Click();
                }
              }, true);
              return SavedExercise{FileBytes(path), log};
            }};
  }

  // The reading from a tree of the whole text (the one a streamed reading falls back to),
  // then a save.
  static ExerciseSave TreeReadingThenSave() {
    return {"tree reading, save", [](const QString& path) {
              TKRVProblem problem;
              ReadExercise(problem, FileBytes(path), false);
              return SavedExercise{problem.SaveToBytes(), problem.ParseLog()->join(u'\n')};
            }};
  }

  QTemporaryDir config_;
  QTemporaryDir dir_;
  ui::ScriptedPresenter presenter_;
  ui::PresenterScope scope_{presenter_};
};

// ---- children of a tag no reader knows

// The element `holder` names: the first of that tag, or, as "tag name", the first of that
// tag with that name.
xml::Element Holder(const xml::Element& root, const QString& holder) {
  const QStringList parts = holder.split(u' ');
  if (parts.size() == 1) return FirstNamed(root, holder);
  const std::function<xml::Element(const xml::Element&)> find = [&](const xml::Element& element) {
    if (element.name().compare(parts[0], Qt::CaseInsensitive) == 0 && element.attribute(u"name") == parts[1])
      return element;
    for (const xml::Element& child : element.childElements())
      if (const xml::Element found = find(child)) return found;
    return xml::Element();
  };
  return find(root);
}

// An object with "@" where the row's child stands inside `holder`, right after the one
// child of the tag `before` begins with (first when none).
struct ChildPlace {
  const char* name;
  const char* object;
  const char* holder;
  const char* before;
  const char* known;  // a child of a tag its reader knows, in that place (none: it knows none)
};

const ChildPlace kChildPlaces[] = {
    {"graph", R"(<xygraph name="X1" title=""><label x="0" y="0"/>@<label x="1" y="1"/></xygraph>)", "xygraph",
     "<label", R"(<label x="2" y="2"/>)"},
    {"graph, first", R"(<xygraph name="X1" title="">@<label x="1" y="1"/></xygraph>)", "xygraph", nullptr,
     R"(<label x="2" y="2"/>)"},
    {"number line", R"(<numberline name="X1" title=""><plot label="P" min="1" max="2"/>@<label x="1" y="1"/></numberline>)",
     "numberline", "<plot", R"(<label x="2" y="2"/>)"},
    {"bar chart", R"(<BarChart name="B1" title=""><bar value="1"/>@<label x="1" y="1"/></BarChart>)", "barchart",
     "<bar", R"(<label x="2" y="2"/>)"},
    {"data graph", R"(<xygraph name="X1" title=""><datagraph><XSeries arrayname="A"/>@<YSeries arrayname="B"/></datagraph></xygraph>)",
     "datagraph", "<XSeries", R"(<YSeries arrayname="C"/>)"},
    {"interaction",
     R"(<xygraph name="X1" title=""><plot label="F" type="function" fx="a*x"><interaction><Param varname="a"/>@<Param varname="b"/></interaction></plot></xygraph>)",
     "interaction", "<Param", R"(<Param varname="c"/>)"},
    {"drawing grapher", R"(<sdgrapher name="SDG1" defaulttool="line"><label value="A"/>@<label value="B"/></sdgrapher>)",
     "sdgrapher", "<label", R"(<label value="C"/>)"},
    {"drawing grapher required object",
     R"(<sdgrapher name="SDG1" defaulttool="line"><reqobject name="l" type="line" activecondition="">@</reqobject></sdgrapher>)",
     "reqobject", nullptr, nullptr},
    {"drawn object",
     R"(<sdgrapher name="SDG1" defaulttool="line"><answer><object type="line"><point x="0" y="0"/>@<point x="1" y="1"/></object></answer></sdgrapher>)",
     "object", "<point", R"(<point x="2" y="2"/>)"},
    {"pie chart", R"(<piechart name="P1" title=""><legend visible="true"/>@<data desc="a" value="1"/></piechart>)", "piechart",
     "<legend", R"(<data desc="b" value="2"/>)"},
    {"pie slice", R"(<piechart name="P1" title=""><data desc="a" value="1">@</data></piechart>)", "data", nullptr, nullptr},
    {"pie legend", R"(<piechart name="P1" title=""><legend visible="true">@</legend></piechart>)", "legend", nullptr,
     nullptr},
    {"bar", R"(<BarChart name="B1" title=""><bar value="1">@</bar></BarChart>)", "bar", nullptr, nullptr},
    {"bar chart label", R"(<BarChart name="B1" title=""><label x="1" y="1">@</label></BarChart>)", "label", nullptr, nullptr},
    {"graph label", R"(<xygraph name="X1" title=""><label x="0" y="0">@</label></xygraph>)", "label", nullptr, nullptr},
    {"graph region", R"(<xygraph name="X1" title=""><region x="0" y="0">@</region></xygraph>)", "region", nullptr, nullptr},
    {"graph tick", R"(<xygraph name="X1" title=""><xtick value="1">@</xtick></xygraph>)", "xtick", nullptr, nullptr},
    {"data graph series", R"(<xygraph name="X1" title=""><datagraph><XSeries arrayname="A">@</XSeries></datagraph></xygraph>)",
     "XSeries", nullptr, nullptr},
    {"function plot", R"(<xygraph name="X1" title=""><plot label="F" type="function" fx="x">@</plot></xygraph>)", "plot",
     nullptr, R"(<Interaction><Param varname="a"/></Interaction>)"},
    {"histogram classes",
     R"(<xygraph name="X1" title=""><plot label="H" type="histogram"><data><pt x="1" y="2"/>@</data></plot></xygraph>)",
     "data", "<pt", R"(<pt x="2" y="3"/>)"},
    {"number line plot", R"(<numberline name="X1" title=""><plot label="P" min="1" max="2">@</plot></numberline>)", "plot",
     nullptr, nullptr},
    {"formula", R"(<formula name="F1"><expr>x</expr>@</formula>)", "formula", "<expr", nullptr},
    {"math image", R"(<mathimage name="M1" expr="x">@</mathimage>)", "mathimage", nullptr, nullptr},
    {"variable", R"(<var name="V1" type="int"><constraint><incl><expr>1</expr></incl></constraint>@</var>)", "var V1",
     "<constraint", R"(<initvalues><expr>1</expr></initvalues>)"},
    {"variable constraint", R"(<var name="V1" type="int"><constraint><incl><expr>1</expr></incl>@</constraint></var>)",
     "constraint", "<incl", R"(<cond>1</cond>)"},
    {"variable limits",
     R"(<var name="V1" type="int"><constraint><limits><limit type="lt">5</limit>@</limits></constraint></var>)", "limits",
     "<limit", R"(<limit type="gt">0</limit>)"},
    {"variable inclusions", R"(<var name="V1" type="int"><constraint><incl><expr>1</expr>@</incl></constraint></var>)",
     "incl", "<expr", R"(<expr>2</expr>)"},
    {"variable initial values",
     R"(<var name="V1" type="int"><constraint><incl><expr>1</expr></incl></constraint><initvalues><expr>1</expr>@</initvalues></var>)",
     "initvalues", "<expr", R"(<expr>2</expr>)"},
    // Written back as the constraint's lists, so at the end of the variable.
    {"variable constraint value",
     R"(<var name="V1" type="int"><constraint><cvalue type="eq"><expr>1</expr>@</cvalue></constraint></var>)", "var V1",
     "<constraint", nullptr},
    {"array", R"(<array name="A1"><data expr="1"/>@<data expr="2"/></array>)", "array", "<data", R"(<data expr="3"/>)"},
    {"field", R"(<field name="S2" format="#" rule="anyform"><solution><expr>1</expr></solution>@</field>)", "field",
     "<solution", R"(<solution><expr>2</expr></solution>)"},
    {"field solution", R"(<field name="S2" format="#" rule="anyform"><solution><expr>1</expr>@</solution></field>)",
     "solution", "<expr", nullptr},
    {"answer message",
     R"(<field name="S2" format="#" rule="anyform"><solution><expr>1</expr></solution><msgright cw="70" ch="0"><display step="Q1"/>@</msgright></field>)",
     "msgright", "<display", nullptr},
    {"multiple choice answer",
     R"(<multchoice name="M1"><answer correct="1"><rvxml><document stringtags="0"><text>A</text></document></rvxml>@</answer></multchoice>)",
     "answer", "<rvxml", nullptr},
    {"fill-in choice", R"(<fillin name="FL1" correct="0"><choice value="a">@</choice></fillin>)", "choice", nullptr,
     nullptr},
    {"accounting table",
     R"(<acctable name="AT1"><columns><col widthm="15"/></columns><rows><row><cell text="a"/></row></rows>@</acctable>)",
     "acctable", "<rows", R"(<lists/>)"},
    {"accounting table columns",
     R"(<acctable name="AT1"><columns><col widthm="15"/>@</columns><rows><row><cell text="a"/></row></rows></acctable>)",
     "columns", "<col", nullptr},
    {"accounting table row",
     R"(<acctable name="AT1"><columns><col widthm="15"/></columns><rows><row><cell text="a"/>@</row></rows></acctable>)",
     "row", "<cell", nullptr},
    {"accounting table cell",
     R"(<acctable name="AT1"><columns><col widthm="15"/></columns><rows><row><cell text="a">@</cell></row></rows></acctable>)",
     "cell", nullptr, nullptr},
    {"accounting table list",
     R"(<acctable name="AT1"><lists><list name="L"><item text="a"/>@</list></lists><columns><col widthm="15"/></columns><rows><row><cell text="a"/></row></rows></acctable>)",
     "list", "<item", R"(<item text="b"/>)"},
    {"popup step", R"(<popupstep name="PS1"><message cw="70" ch="0"><display step="Q1"/></message>@</popupstep>)",
     "popupstep", "<message", nullptr},
    {"popup step message", R"(<popupstep name="PS1"><message cw="70" ch="0"><display step="Q1"/>@</message></popupstep>)",
     "message", "<display", R"(<expr>1</expr>)"},
    {"figure polygon",
     R"(<figure name="F1" width="300" height="200"><polygon name="G1"><point x="0" y="0"/>@<point x="1" y="1"/></polygon></figure>)",
     "polygon", "<point", R"(<point x="2" y="2"/>)"},
};

TEST_F(UnreadPartsSave, EverySaveWritesBackAChildOfATagNoReaderKnows) {
  const std::vector<ExerciseSave> plainSaves = ExerciseSaves(dir_, presenter_);
  std::vector<ExerciseSave> editedSaves = plainSaves;
  editedSaves.push_back(EditorOkThenSave());
  const QString unknown = QStringLiteral(R"(<note kind="aside">as <b>written</b></note>)");
  for (const ChildPlace& place : kChildPlaces) {
    // The editor's OK where the builder has an editor for the object.
    const QString object = QString::fromUtf8(place.object);
    const bool edited = object.contains(QStringLiteral(R"(name="X1")")) || object.contains(QStringLiteral(R"(name="B1")"));
    const std::vector<ExerciseSave>& saves = edited ? editedSaves : plainSaves;
    for (const char* which : {"unknown", "known", "none"}) {
      if (QString::fromLatin1(which) == "known" && !place.known) continue;
      const QString child = QString::fromLatin1(which) == "unknown" ? unknown
                            : QString::fromLatin1(which) == "known" ? QString::fromUtf8(place.known)
                                                                    : QString();
      for (const ExerciseSave& save : saves) {
        const std::string where = std::string(save.name) + ", " + place.name + ", " + which;
        const SavedExercise saved = save.run(Lay(QString(object).replace(u'@', child)));
        const xml::Document document = xml::Document::parse(saved.bytes);
        const xml::Element holder = Holder(document.documentElement(), QString::fromUtf8(place.holder));
        EXPECT_FALSE(holder.isNull()) << where << "\n" << saved.bytes.toStdString();
        if (holder.isNull()) continue;
        QStringList children;
        for (const xml::Element& written : holder.childElements()) children << written.toXml();
        const qsizetype at = children.indexOf(AsWritten(unknown));
        EXPECT_EQ(saved.log.contains("[Warning] Unknown element <note>"), child == unknown) << where;
        if (child != unknown) {
          EXPECT_EQ(at, -1) << where;
          continue;
        }
        if (at == -1) {
          ADD_FAILURE() << where << ": not written back\n" << children.join('\n').toStdString();
          continue;
        }
        EXPECT_EQ(children.count(AsWritten(unknown)), 1) << where;
        if (place.before) {
          EXPECT_GT(at, 0) << where;
          if (at == 0) continue;
          EXPECT_TRUE(children[at - 1].startsWith(QString::fromUtf8(place.before)))
              << where << "\n" << children.join('\n').toStdString();
        } else {
          EXPECT_EQ(at, 0) << where;
        }
      }
    }
  }
}

// ---- children of a tag no reader knows, outside the objects

// An exercise with each text of `edits` replaced by its other, "@" standing for the row's
// child, which stands inside the first element named `holder`, right after the one child
// of the tag `before` begins with (first when none).
struct OutsideChildPlace {
  const char* name;
  std::vector<std::pair<const char*, const char*>> edits;
  const char* holder;
  const char* before;
  bool strayLogged;  // logged as "[Unknown Element]" with the element, else in a warning
};

const OutsideChildPlace kOutsideChildPlaces[] = {
    {"exercise", {{"<layout type", "@<layout type"}}, "krv", "<windows", true},
    {"exercise, first", {{"<objects>", "@<objects>"}}, "krv", nullptr, true},
    {"meta", {{"<objects>", R"(<meta name="author" value="A">@</meta><objects>)"}}, "meta", nullptr, false},
    {"tool buttons", {{"<objects>", R"(<toolbuttons names="">@</toolbuttons><objects>)"}}, "toolbuttons", nullptr,
     false},
    {"style sheet", {{"<objects>", R"(<styles><font name="Big" base="Normal" size="14"/>@</styles><objects>)"}},
     "styles", "<font", false},
    {"text style", {{"<objects>", R"(<styles><font name="Big" base="Normal" size="14">@</font></styles><objects>)"}},
     "font", nullptr, false},
    {"paragraph style",
     {{"<objects>", R"(<styles><para name="Wide" base="Normal"><tab position="10"/>@</para></styles><objects>)"}},
     "para", "<tab", false},
    {"paragraph style tab",
     {{"<objects>", R"(<styles><para name="Wide" base="Normal"><tab position="10">@</tab></para></styles><objects>)"}},
     "tab", nullptr, false},
    {"windows", {{"</window>", "</window>@"}}, "windows", "<window", false},
    {"window", {{"</step></window>", "</step>@</window>"}}, "window", "<step", false},
    {"step", {{"</rvxml></step>", "</rvxml>@</step>"}}, "step", "<rvxml", false},
    {"step message", {{R"(<step name="Q1">)", R"(<step name="Q1"><msgwrong><display step="Q1"/>@</msgwrong>)"}},
     "msgwrong", "<display", false},
    {"step detour",
     {{"<objects>", R"(<meta name="problemtype" value="guided"/><objects>)"},
      {"</step></window>", R"(<detour><step name="Q2"/>@</detour></step><step name="Q2"/></window>)"}},
     "detour", "<step", false},
    {"layout", {{R"(<frame window="Question"/>)", R"(<frame window="Question"/>@)"}}, "layout", "<frame", false},
    {"layout frame", {{R"(<frame window="Question"/>)", R"(<frame window="Question">@</frame>)"}}, "frame", nullptr,
     false},
    {"controller", {{"</controller>", "@</controller>"}}, "controller", "<display", true},
};

TEST_F(UnreadPartsSave, EverySaveWritesBackAChildOfATagNoReaderKnowsOutsideTheObjects) {
  const QString unknown = QStringLiteral(R"(<note a="1"><b/></note>)");
  for (const OutsideChildPlace& place : kOutsideChildPlaces) {
    QString exercise = ExerciseHolding({});
    for (const auto& [from, to] : place.edits) exercise.replace(QString::fromUtf8(from), QString::fromUtf8(to));
    exercise.replace(u'@', unknown);
    std::vector<ExerciseSave> saves = ExerciseSaves(dir_, presenter_);
    saves.push_back(TreeReadingThenSave());
    for (const ExerciseSave& save : saves) {
      const std::string where = std::string(save.name) + ", " + place.name;
      const SavedExercise saved = save.run(LayExercise(dir_, exercise));
      const QString line = place.strayLogged ? "[Unknown Element]\n" + AsWritten(unknown)
                                             : QStringLiteral("[Warning] Unknown element <note>");
      EXPECT_TRUE(saved.log.contains(line)) << where << "\n" << saved.log.toStdString();
      const xml::Document document = xml::Document::parse(saved.bytes);
      const xml::Element holder = FirstNamed(document.documentElement(), QString::fromUtf8(place.holder));
      QStringList children;
      for (const xml::Element& written : holder.childElements()) children << written.toXml();
      const qsizetype at = children.indexOf(AsWritten(unknown));
      EXPECT_NE(at, -1) << where << "\n" << saved.bytes.toStdString();
      EXPECT_EQ(saved.bytes.count(AsWritten(unknown).toUtf8()), 1) << where;
      if (at == -1) continue;
      if (place.before) {
        EXPECT_TRUE(at > 0 && children[at - 1].startsWith(QString::fromUtf8(place.before)))
            << where << "\n" << holder.toXml().toStdString();
      } else {
        EXPECT_EQ(at, 0) << where << "\n" << holder.toXml().toStdString();
      }
    }
  }
}

// ---- elements of a known tag that their reader cannot take

// An exercise holding `object`, with `from` replaced by `to`; `kept` is written back once.
struct UntakenElement {
  const char* name;
  const char* object;
  const char* from;
  const char* to;
  const char* line;
  const char* kept;
};

const UntakenElement kUntakenElements[] = {
    {"cell past the columns",
     R"(<acctable name="AT1"><columns><col widthm="15"/></columns><rows><row><cell text="a"/><cell text="b"/></row></rows></acctable>)",
     "", "", "[Warning] A cell past the 1 columns of AT1", R"(<cell text="a"/><cell text="b"/>)"},
    {"step of a name taken", "", "</step></window>", R"(</step><step name="Q1" pause="1"/></window>)",
     "[Warning] Element with name Q1 already exists.",
     R"(<step name="Q1" pause="1"/>)"},
    {"detour in an exercise that is no guided solution", "", "</rvxml></step>",
     R"(</rvxml><detour><step name="Q2"/></detour></step>)", "[Warning] A detour in an exercise that is not a guided",
     R"(<detour><step name="Q2"/></detour>)"},
};

TEST_F(UnreadPartsSave, EverySaveWritesBackAnElementItsReaderCannotTake) {
  for (const UntakenElement& row : kUntakenElements) {
    QString exercise = ExerciseHolding(QString::fromUtf8(row.object));
    if (*row.from) exercise.replace(QString::fromUtf8(row.from), QString::fromUtf8(row.to));
    for (const ExerciseSave& save : ExerciseSaves(dir_, presenter_)) {
      const std::string where = std::string(save.name) + ", " + row.name;
      const SavedExercise saved = save.run(LayExercise(dir_, exercise));
      EXPECT_TRUE(saved.log.contains(QString::fromUtf8(row.line))) << where << "\n" << saved.log.toStdString();
      EXPECT_EQ(saved.bytes.count(row.kept), 1) << where << "\n" << saved.bytes.toStdString();
    }
  }
}

// ---- numbers and flags whose text does not read

// A setting with "@" for its text inside the first element named `holder`.
struct NumberSetting {
  const char* name;
  const char* object;
  const char* holder;
  const char* attribute;
  const char* unreadable;
  const char* readable;  // as the writer writes it
};

const NumberSetting kNumberSettings[] = {
    {"int: bar chart bar gap", R"(<BarChart name="B1" title="" bargap="@"/>)", "barchart", "bargap", "big", "30"},
    {"int: bar label size", R"(<BarChart name="B1" title=""><label x="1" y="1" size="@"/></BarChart>)", "label",
     "size", "big", "5"},
    {"int: number line label spacing",
     R"(<numberline name="X1" title=""><axis min="0" max="10" tickspacing="1" labelspacing="@"/></numberline>)", "axis",
     "labelspacing", "12 ", "2"},
    {"int: field points", R"(<field name="S2" format="#" rule="anyform" points="@"><solution><expr>1</expr></solution></field>)",
     "field", "points", "many", "3"},
    {"int: data graph number sets", R"(<xygraph name="X1" title=""><datagraph numbersets="@"><XSeries arrayname="A"/></datagraph></xygraph>)", "datagraph",
     "numbersets", "2.5", "3"},
    {"float: drawing grapher snap", R"(<sdgrapher name="SDG1" defaulttool="line" snapx="@"/>)", "sdgrapher", "snapx",
     "1.2.3", "0.5"},
    {"float: data graph series min",
     R"(<xygraph name="X1" title=""><datagraph><XSeries arrayname="A" min="@" max="5" inc="1"/></datagraph></xygraph>)",
     "XSeries", "min", "1,5", "1.5"},
    {"flag: graph grid", R"(<xygraph name="X1" title="" grid="@"/>)", "xygraph", "grid", "maybe", "1"},
    {"flag: graph x max arrow", R"(<xygraph name="X1" title="" xmaxarrow="@"/>)", "xygraph", "xmaxarrow", "maybe", "0"},
    {"flag: required object label",
     R"(<sdgrapher name="SDG1" defaulttool="line"><reqobject name="l" type="line" activecondition="" requirelabel="@"/></sdgrapher>)",
     "reqobject", "requirelabel", "sometimes", "1"},
    {"flag: number line plot includes its minimum",
     R"(<numberline name="X1" title=""><plot label="P" min="1" max="2" mininclude="@"/></numberline>)", "plot",
     "mininclude", "maybe", "1"},
};

TEST_F(UnreadPartsSave, EverySaveWritesBackANumberOrFlagThatDidNotRead) {
  for (const NumberSetting& setting : kNumberSettings) {
    for (const char* which : {"unreadable", "readable", "absent"}) {
      const QString kind = QString::fromLatin1(which);
      const QString text = kind == "unreadable" ? QString::fromUtf8(setting.unreadable)
                           : kind == "readable" ? QString::fromUtf8(setting.readable)
                                                : QString();
      QString object = QString::fromUtf8(setting.object);
      if (text.isEmpty()) object.remove(QStringLiteral(" %1=\"@\"").arg(QString::fromUtf8(setting.attribute)));
      object.replace(u'@', text);
      for (const ExerciseSave& save : ExerciseSaves(dir_, presenter_)) {
        const std::string where = std::string(save.name) + ", " + setting.name + ", " + which;
        const SavedExercise saved = save.run(Lay(object));
        const xml::Document document = xml::Document::parse(saved.bytes);
        const xml::Element holder = FirstNamed(document.documentElement(), QString::fromUtf8(setting.holder));
        EXPECT_FALSE(holder.isNull()) << where << "\n" << saved.bytes.toStdString();
        if (holder.isNull()) continue;
        const QString written = holder.attribute(QString::fromUtf8(setting.attribute));
        EXPECT_EQ(saved.log.contains("[Warning] Unreadable"), kind == "unreadable") << where << "\n"
                                                                                     << saved.log.toStdString();
        if (kind == "absent") {
          EXPECT_NE(written, QString::fromUtf8(setting.unreadable)) << where;
        } else {
          EXPECT_EQ(written, text) << where << "\n" << holder.toXml().toStdString();
        }
      }
    }
  }
}

// A setting given another value than the one its unreadable text fell back to is written
// with that value; given the fallback itself, it keeps the text.
struct ChangedSetting {
  const char* name;
  const char* object;
  const char* holder;
  const char* attribute;
  std::function<void(TKRVProblem&)> change;
  const char* written;
};

TEST_F(UnreadPartsSave, ASettingGivenAnotherValueIsWrittenWithIt) {
  const ChangedSetting rows[] = {
      {"int: bar gap", R"(<BarChart name="B1" title="" bargap="big"/>)", "barchart", "bargap",
       [](TKRVProblem& problem) { dynamic_cast<TKRVBarChart&>(*problem.FindObject("B1")).BarGap = 40; }, "40"},
      {"int: bar gap set to its fallback", R"(<BarChart name="B1" title="" bargap="big"/>)", "barchart", "bargap",
       [](TKRVProblem& problem) { dynamic_cast<TKRVBarChart&>(*problem.FindObject("B1")).BarGap = 25; }, "big"},
      {"float: snap", R"(<sdgrapher name="SDG1" defaulttool="line" snapx="1.2.3"/>)", "sdgrapher", "snapx",
       [](TKRVProblem& problem) { dynamic_cast<TKRVSDGrapher&>(*problem.FindObject("SDG1")).SnapX = 0.25; }, "0.25"},
      {"flag: grid", R"(<xygraph name="X1" title="" grid="maybe"/>)", "xygraph", "grid",
       [](TKRVProblem& problem) { dynamic_cast<TKRVXYGraph&>(*problem.FindObject("X1")).ShowGrid = true; }, "1"},
  };
  for (const ChangedSetting& row : rows) {
    const QString path = Lay(QString::fromUtf8(row.object));
    OpenInBuilder(path, presenter_, row.change, true);
    const xml::Document document = xml::Document::parse(FileBytes(path));
    const xml::Element holder = FirstNamed(document.documentElement(), QString::fromUtf8(row.holder));
    ASSERT_FALSE(holder.isNull()) << row.name;
    EXPECT_EQ(holder.attribute(QString::fromUtf8(row.attribute)), QString::fromUtf8(row.written)) << row.name;
  }
}

// ---- numbers and flags outside the objects

// A setting with "@" for its text inside the first element named `holder`: in the exercise
// that holds `figure` (then also in the figure saved as a figure file), where `from` is
// replaced by `to`.
struct OutsideSetting {
  const char* name;
  const char* figure;
  const char* from;
  const char* to;
  const char* holder;
  const char* attribute;
  const char* unreadable;
  std::function<void(TKRVProblem&)> change;
  std::function<void(fig::TKRVFigure&)> changeFigure;
  const char* changed;  // as the change writes it
};

fig::TKRVFigure& FigureF1(TKRVProblem& problem) { return dynamic_cast<fig::TKRVFigure&>(*problem.FindObject("F1")); }

const OutsideSetting kOutsideSettings[] = {
    {"layout frame minimum lines", "", R"(<frame window="Question"/>)", R"(<frame window="Question" minlines="@"/>)",
     "frame", "minlines", "many", [](TKRVProblem& problem) { problem.LayoutManager().Frames(0).SetMinLines(9); }, {},
     "9"},
    {"step pause", "", R"(<step name="Q1">)", R"(<step name="Q1" pause="@">)", "step", "pause", "maybe",
     [](TKRVProblem& problem) { dynamic_cast<TKRVStep&>(*problem.FindElement("Q1")).SetPause(true); }, {}, "1"},
    {"paragraph style space after", "", R"(<objects>)",
     R"(<styles><para name="Wide" base="Normal" spaceafter="@"/></styles><objects>)", "para", "spaceafter", "wide",
     [](TKRVProblem& problem) {
       rt::StyleSheet& sheet = problem.StyleSheet();
       sheet.paraStyles[sheet.findParaStyle("Wide")].spaceAfter = 12;
     },
     {}, "12"},
    {"text style size", "", R"(<objects>)", R"(<styles><font name="Big" base="Normal" size="@"/></styles><objects>)",
     "font", "size", "big",
     [](TKRVProblem& problem) {
       rt::StyleSheet& sheet = problem.StyleSheet();
       sheet.textStyles[sheet.findTextStyle("Big")].size = 14;
     },
     {}, "14"},
    {"exercise unroll", "", R"(<krv version="1.0">)", R"(<krv version="1.0" unroll="@">)", "krv", "unroll", "maybe",
     [](TKRVProblem& problem) { problem.SetUnroll(true); }, {}, "1"},
    {"tool buttons shown", "", R"(<objects>)", R"(<toolbuttons names="Calculator" show="@"/><objects>)", "toolbuttons",
     "show", "maybe", [](TKRVProblem& problem) { problem.SetShowToolButtons(true); }, {}, "1"},
    {"figure line thickness", R"(<figure name="F1" width="300" height="200"><line name="L1" thickness="@"/></figure>)",
     nullptr, nullptr, "line", "thickness", "thick", {},
     [](fig::TKRVFigure& figure) { dynamic_cast<fig::TLineElement&>(*figure.Root().GetChild(0)).Thickness = 3; }, "3"},
    {"figure text bold", R"(<figure name="F1" width="300" height="200"><text name="T1" bold="@"/></figure>)", nullptr,
     nullptr, "text", "bold", "maybe", {},
     [](fig::TKRVFigure& figure) { dynamic_cast<fig::TTextElement&>(*figure.Root().GetChild(0)).Font.bold = true; }, "1"},
    {"figure width", R"(<figure name="F1" width="@" height="200"><line name="L1"/></figure>)", nullptr, nullptr,
     "figure", "width", "wide", {}, [](fig::TKRVFigure& figure) { figure.Width = 250; }, "250"},
    {"figure height", R"(<figure name="F1" width="300" height="@"/>)", nullptr, nullptr, "figure", "height", "1e3",
     {}, [](fig::TKRVFigure& figure) { figure.Height = 150; }, "150"},
};

QString ExerciseWith(const OutsideSetting& row, const QString& text) {
  QString exercise = ExerciseHolding(QString::fromUtf8(row.figure));
  if (row.from) exercise.replace(QString::fromUtf8(row.from), QString::fromUtf8(row.to));
  return exercise.replace(u'@', text);
}

// The figure file of the row read and saved as the figure editor does, after `change`.
SavedExercise SavedFigureFile(const QTemporaryDir& dir, const OutsideSetting& row,
                              const std::function<void(fig::TKRVFigure&)>& change) {
  const QString path = dir.filePath(QStringLiteral("figure.krvfig"));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(QString::fromUtf8(row.figure).replace(u'@', QString::fromUtf8(row.unreadable)).toUtf8());
  file.close();
  fig::TKRVFigure figure;
  figure.LoadFromFile(path);
  const QString log = figure.ParseLog() ? figure.ParseLog()->join(u'\n') : QString();
  if (change) change(figure);
  figure.SaveToFile(path);
  return {FileBytes(path), log};
}

TEST_F(UnreadPartsSave, ANumberOrFlagOutsideTheObjectsIsSavedAsWrittenUntilChanged) {
  for (const OutsideSetting& row : kOutsideSettings) {
    const QString unreadable = QString::fromUtf8(row.unreadable);
    const auto check = [&](const std::string& where, const SavedExercise& saved, const char* expected, bool warned) {
      const xml::Document document = xml::Document::parse(saved.bytes);
      const xml::Element holder = FirstNamed(document.documentElement(), QString::fromUtf8(row.holder));
      ASSERT_FALSE(holder.isNull()) << where << "\n" << saved.bytes.toStdString();
      EXPECT_EQ(holder.attribute(QString::fromUtf8(row.attribute)), QString::fromUtf8(expected))
          << where << "\n" << holder.toXml().toStdString();
      if (warned) {
        EXPECT_TRUE(saved.log.contains(QStringLiteral("[Warning] Unreadable"))) << where << "\n" << saved.log.toStdString();
      }
    };
    for (const ExerciseSave& save : ExerciseSaves(dir_, presenter_))
      check(std::string(save.name) + ", " + row.name, save.run(LayExercise(dir_, ExerciseWith(row, unreadable))),
            row.unreadable, true);
    const std::function<void(TKRVProblem&)> change =
        row.change ? row.change : [&row](TKRVProblem& problem) { row.changeFigure(FigureF1(problem)); };
    const QString path = LayExercise(dir_, ExerciseWith(row, unreadable));
    OpenInBuilder(path, presenter_, change, true);
    check(std::string("changed, builder save, ") + row.name, {FileBytes(path), {}}, row.changed, false);
    if (!row.changeFigure) continue;
    check(std::string("figure file save, ") + row.name, SavedFigureFile(dir_, row, {}), row.unreadable, true);
    check(std::string("changed, figure file save, ") + row.name, SavedFigureFile(dir_, row, row.changeFigure),
          row.changed, false);
  }
}

// A kept text goes with its item, not with the place the item stood in, when one
// before it is deleted (or, for a list that has no deleting, inserted).
struct DeletedBefore {
  const char* name;
  const char* object;
  std::function<void(TKRVProblem&)> deleteFirst;
  const char* holder;  // the first element of this tag written is the item that stays
  const char* kept;    // an attribute of it as written
  int at = 0;          // which element of that tag it is, when not the first
};

TEST_F(UnreadPartsSave, AKeptPartGoesWithItsItemWhenOneBeforeItIsDeleted) {
  const DeletedBefore rows[] = {
      {"figure element", R"(<figure name="F1" width="300" height="200"><line name="L1"/><line name="L2" thickness="thick"/></figure>)",
       [](TKRVProblem& problem) {
         fig::TFigureRoot& root = FigureF1(problem).Root();
         root.TakeChild(root.GetChild(0));
       },
       "line", R"(thickness="thick")"},
      {"graph plot",
       R"(<xygraph name="X1" title=""><plot label="F" type="function" fx="x"/><plot label="G" type="function" fx="2*x" arrowend="maybe"/></xygraph>)",
       [](TKRVProblem& problem) { dynamic_cast<TKRVXYGraph&>(*problem.FindObject("X1")).DeletePlot(0); }, "plot",
       R"(arrowend="maybe")"},
      {"number line label",
       R"(<numberline name="X1" title=""><label x="1" y="1"/><label x="2" y="2" hide="maybe"/></numberline>)",
       [](TKRVProblem& problem) { dynamic_cast<TKRVNumberLine&>(*problem.FindObject("X1")).DeleteLabel(0); }, "label",
       R"(hide="maybe")"},
      {"bar", R"(<BarChart name="B1" title=""><bar value="1"/><bar value="2" hidelegend="maybe"/></BarChart>)",
       [](TKRVProblem& problem) { dynamic_cast<TKRVBarChart&>(*problem.FindObject("B1")).DeleteBar(0); }, "bar",
       R"(hidelegend="maybe")"},
      {"data graph series",
       R"(<xygraph name="X1" title=""><datagraph><XSeries arrayname="A"/><YSeries arrayname="B"/><YSeries arrayname="C" min="1,5"/></datagraph></xygraph>)",
       [](TKRVProblem& problem) {
         dynamic_cast<TKRVXYGraph&>(*problem.FindObject("X1")).GetDataGraph().DeleteYSeries(0);
       },
       "YSeries", R"(min="1,5")"},
      {"tick mark, one inserted before it",
       R"(<xygraph name="X1" title=""><xtick value="1" hidegrid="maybe"/><xtick value="2"/></xygraph>)",
       [](TKRVProblem& problem) { dynamic_cast<TKRVXYGraph&>(*problem.FindObject("X1")).AddXTick(0)->Value.SetText("0"); },
       "xtick", R"(hidegrid="maybe")", 1},
  };
  for (const DeletedBefore& row : rows) {
    const QString path = Lay(QString::fromUtf8(row.object));
    OpenInBuilder(path, presenter_, row.deleteFirst, true);
    const xml::Document document = xml::Document::parse(FileBytes(path));
    const QString tag = QString::fromUtf8(row.holder);
    const xml::Element first = FirstNamed(document.documentElement(), tag);
    ASSERT_FALSE(first.isNull()) << row.name;
    std::vector<xml::Element> items;
    for (const xml::Element& sibling : first.parent().toElement().childElements())
      if (sibling.name() == tag) items.push_back(sibling);
    ASSERT_GT(items.size(), static_cast<size_t>(row.at)) << row.name;
    const xml::Element item = items[static_cast<size_t>(row.at)];
    EXPECT_TRUE(item.toXml().contains(QString::fromUtf8(row.kept))) << row.name << "\n" << item.toXml().toStdString();
  }
}

}  // namespace
}  // namespace krv
