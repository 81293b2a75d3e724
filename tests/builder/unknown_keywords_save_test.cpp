// A keyword setting whose word this program does not know reads as its default, and every
// save (krvtool's, the builder's) writes the word back as the author wrote it.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include "builder_objects.h"
#include "exercise_saves.h"
#include "platform/settings/settings.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

// Where a setting stands in the exercise: the root's attributes, an element before the
// objects (a meta element, the styles), an object, the step's or the layout's attributes.
// "@" marks the setting's value.
struct Setting {
  const char* name;
  const char* root;
  const char* head;
  const char* object;
  const char* step;
  const char* layout;
  const char* known;
};

const char kField[] = R"(<field name="S1" format="#" rule="anyform"><solution><expr>1</expr></solution></field>)";

// Every keyword setting an exercise file holds, each with a word it knows.
const Setting kSettings[] = {
    {"currency", R"( currency="@")", "", "", "", "", "euro"},
    {"problem type", "", R"(<meta name="problemtype" value="@"/>)", "", "", "", "guided"},
    {"layout type", "", "", "", "", R"( type="@")", "leftright"},
    {"step newline", "", "", "", R"( newline="@")", "", "sameline"},
    {"field rule", "", "", R"(<field name="S2" format="#" rule="@"><solution><expr>1</expr></solution></field>)", "",
     "", "exact"},
    {"field commanumber", "", "",
     R"(<field name="S2" format="#" rule="anyform" commanumber="@"><solution><expr>1</expr></solution></field>)", "", "",
     "required"},
    {"fill-in align", "", "", R"(<fillin name="FL1" correct="0" align="@"><choice value="a"/></fillin>)", "", "",
     "Center"},
    {"multiple choice distractor", "", "",
     R"(<multchoice name="M1" distractor="@"><answer correct="1"/><answer/></multchoice>)", "", "", "number"},
    {"cell type", "", "",
     R"(<acctable name="AT1"><columns><col/></columns><rows><row><cell type="@" text="a"/></row></rows></acctable>)", "",
     "", "lookup"},
    {"cell underline", "", "",
     R"(<acctable name="AT1"><columns><col/></columns><rows><row><cell text="a" underline="@"/></row></rows></acctable>)",
     "", "", "double"},
    {"cell align", "", "",
     R"(<acctable name="AT1"><columns><col/></columns><rows><row><cell text="a" align="@"/></row></rows></acctable>)", "",
     "", "Right"},
    {"drawing grapher snap", "", "", R"(<sdgrapher name="SDG1" snap="@" defaulttool="line"/>)", "", "", "none"},
    {"required object type", "", "",
     R"(<sdgrapher name="SDG1" defaulttool="line"><reqobject name="l" type="@" activecondition=""/></sdgrapher>)", "",
     "", "point"},
    {"graph size", "", "", R"(<xygraph name="X1" size="@" title=""/>)", "", "", "large"},
    {"graph style", "", "", R"(<xygraph name="X1" style="@" title=""/>)", "", "", "ti82"},
    {"graph zoom button", "", "", R"(<xygraph name="X1" zoombtn="@" title=""/>)", "", "", "South-West"},
    {"tick type", "", "", R"(<xygraph name="X1" title=""><xtick value="1" type="@"/></xygraph>)", "", "", "major"},
    {"tick align", "", "", R"(<xygraph name="X1" title=""><xtick value="1" align="@"/></xygraph>)", "", "", "Right"},
    {"plot line style", "", "",
     R"(<xygraph name="X1" title=""><plot label="F" linestyle="@" type="function" fx="x"/></xygraph>)", "", "",
     "Dashed"},
    {"data plot symbols", "", "",
     R"(<xygraph name="X1" title=""><plot label="D" type="data" symbols="@"/></xygraph>)", "", "", "Square"},
    {"normal marker line style", "", "",
     R"(<xygraph name="X1" title=""><plot label="N" type="normal" mu="0" sd="1"><mumarker linestyle="@"/></plot></xygraph>)",
     "", "", "Dotted"},
    {"graph label symbols", "", "", R"(<xygraph name="X1" title=""><label x="0" y="0" symbols="@"/></xygraph>)", "", "",
     "Diamond"},
    {"graph label valign", "", "", R"(<xygraph name="X1" title=""><label x="0" y="0" valign="@"/></xygraph>)", "", "",
     "Bottom"},
    {"graph label halign", "", "", R"(<xygraph name="X1" title=""><label x="0" y="0" halign="@"/></xygraph>)", "", "",
     "Center"},
    {"graph label units", "", "", R"(<xygraph name="X1" title=""><label x="0" y="0" units="@"/></xygraph>)", "", "",
     "graph"},
    {"pie size", "", "", R"(<piechart name="P1" size="@" title=""><legend visible="true"/></piechart>)", "", "",
     "medium"},
    {"pie legend align", "", "", R"(<piechart name="P1" title=""><legend visible="true" align="@"/></piechart>)", "", "",
     "bottom"},
    {"pie legend label format", "", "",
     R"(<piechart name="P1" title=""><legend visible="true" labelformat="@"/></piechart>)", "", "", "percent"},
    {"bar label symbols", "", "", R"(<BarChart name="B1" title=""><label x="1" y="1" symbols="@"/></BarChart>)", "", "",
     "Circle"},
    {"bar label valign", "", "", R"(<BarChart name="B1" title=""><label x="1" y="1" valign="@"/></BarChart>)", "", "",
     "Middle"},
    {"bar label halign", "", "", R"(<BarChart name="B1" title=""><label x="1" y="1" halign="@"/></BarChart>)", "", "",
     "Right"},
    {"figure line style", "", "",
     R"(<figure name="FIG1" width="100" height="100"><line name="L" originx="1" originy="1" length="10" style="@"/></figure>)",
     "", "", "Dashed"},
    {"figure line arrows", "", "",
     R"(<figure name="FIG1" width="100" height="100"><line name="L" originx="1" originy="1" length="10" arrows="@"/></figure>)",
     "", "", "arHead"},
    {"figure rectangle fill", "", "",
     R"(<figure name="FIG1" width="100" height="100"><rectangle name="R" originx="1" originy="1" width="9" height="9" fill="@"/></figure>)",
     "", "", "fSolid"},
    {"figure rectangle style", "", "",
     R"(<figure name="FIG1" width="100" height="100"><rectangle name="R" originx="1" originy="1" width="9" height="9" style="@"/></figure>)",
     "", "", "Dotted"},
    {"figure ellipse fill", "", "",
     R"(<figure name="FIG1" width="100" height="100"><ellipse name="E" originx="1" originy="1" width="9" height="9" fill="@"/></figure>)",
     "", "", "fSolid"},
    {"figure polygon fill", "", "",
     R"(<figure name="FIG1" width="100" height="100"><polygon name="G" originx="1" originy="1" width="9" height="9" fill="@"><point x="0" y="0"/><point x="1" y="0"/><point x="0" y="1"/></polygon></figure>)",
     "", "", "fSolid"},
    {"figure polygon style", "", "",
     R"(<figure name="FIG1" width="100" height="100"><polygon name="G" originx="1" originy="1" width="9" height="9" style="@"><point x="0" y="0"/><point x="1" y="0"/><point x="0" y="1"/></polygon></figure>)",
     "", "", "Dashed"},
    {"paragraph align", "", R"(<styles><para name="P" base="Normal" align="@"/></styles>)", "", "", "", "center"},
    {"paragraph border style", "", R"(<styles><para name="P" base="Normal" borderstyle="@"/></styles>)", "", "", "",
     "double"},
    {"paragraph line spacing type", "", R"(<styles><para name="P" base="Normal" linespacingtype="@"/></styles>)", "",
     "", "", "absolute"},
    {"tab align", "", R"(<styles><para name="P" base="Normal"><tab position="20" align="@"/></para></styles>)", "", "",
     "", "right"},
    {"figure polyline style", "", "",
     R"(<figure name="FIG1" width="100" height="100"><polyline name="Z" originx="1" originy="1" width="9" height="9" style="@"><point x="0" y="0"/><point x="1" y="1"/></polyline></figure>)",
     "", "", "Dotted"},
};

// An exercise with the setting's value in its place; an absent value leaves the attribute out.
QString Exercise(const Setting& setting, const QString& value) {
  auto fill = [&](const char* part) {
    QString text = QString::fromUtf8(part);
    if (value.isEmpty()) return text.remove(QRegularExpression(QStringLiteral(R"( \w+="@")")));
    return text.replace(u'@', value);
  };
  QString head = fill(setting.head);
  if (value.isEmpty()) head.clear();  // a meta element without its value says nothing
  const QString layout = *setting.layout ? fill(setting.layout) : QStringLiteral(R"( type="topbottom")");
  return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0"%1>%2
  <objects><var name="V0" type="int"/>%3%4</objects>
  <windows>
    <window name="Question"><step name="Q1"%5><rvxml><document stringtags="0"><text>Q</text></document></rvxml></step></window>
  </windows>
  <layout%6><frame window="Question"/></layout>
  <controller><display step="Q1"/></controller>
</krv>
)")
      .arg(fill(setting.root), head, QString::fromLatin1(kField), fill(setting.object), fill(setting.step), layout);
}

class UnknownKeywordsSave : public ExerciseObjectsTest {
 protected:
  void SetUp() override { Settings::setConfigFolder(config_.path()); }
  void TearDown() override { Settings::setConfigFolder({}); }

  QTemporaryDir config_;
  QTemporaryDir dir_;
  ui::ScriptedPresenter presenter_;
  ui::PresenterScope scope_{presenter_};
};

TEST_F(UnknownKeywordsSave, EverySaveWritesTheWordAsTheAuthorWroteIt) {
  const QString unknown = QStringLiteral("SomeDay");
  for (const Setting& setting : kSettings) {
    for (const ExerciseSave& save : ExerciseSaves(dir_, presenter_)) {
      for (const QString& value : {QString::fromUtf8(setting.known), unknown, QString()}) {
        const std::string where = std::string(save.name) + ", " + setting.name + " = \"" + value.toStdString() + "\"";
        const SavedExercise saved = save.run(LayExercise(dir_, Exercise(setting, value)));
        const bool warned = saved.log.contains(QStringLiteral("[Warning] Unknown"));
        EXPECT_EQ(warned, value == unknown) << where << "\n" << saved.log.toStdString();
        if (value.isEmpty()) {
          EXPECT_FALSE(saved.bytes.contains(unknown.toUtf8())) << where;
        } else {
          EXPECT_TRUE(saved.bytes.contains(("=\"" + value + "\"").toUtf8())) << where << "\n" << saved.bytes.toStdString();
        }
      }
    }
  }
}

}  // namespace
}  // namespace krv
