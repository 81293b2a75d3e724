// An object element that does not read is kept as it was written: every save (krvtool's,
// the builder's) writes it back where it stood, and what refers to it still finds it. So
// is a figure element, through every save a figure goes by (the figure editor's too), and a
// plot or drawn object of a graph or drawing grapher (the graph editor's OK too).
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "builder/xy_graph_dialog.h"
#include "builder_objects.h"
#include "charts/xy_graph.h"
#include "exercise_saves.h"
#include "document/problem.h"
#include "document/object_kinds.h"
#include "figure/figure.h"
#include "figure/figure_editor.h"
#include "platform/settings/settings.h"
#include "platform/ui/scripted_presenter.h"
#include "platform/xml/document.h"

namespace krv {
namespace {

// Every way the reading of an object can fail.
std::vector<QString> UnreadableObjects() {
  std::vector<QString> rows = {
      R"(<var name="V1" type="int" format="#" comments="kept"><constraint><limits><limit type="bogus">1</limit><limit type="ge">0</limit></limits></constraint></var>)",
      R"(<var name="V1" type="int"><constraint><cvalue type="bogus"><expr>1</expr></cvalue></constraint></var>)",
      R"(<var name="V1" type="bogus" format="#.#"/>)",
      R"(<var name="V0" type="real" format="#.##"/>)",  // a name that is taken
  };
  // A name no object may bear, on every kind.
  for (int i = 0; i <= static_cast<int>(ObjectKind::TrueFalse); ++i) {
    const QString tag = KindFacts(static_cast<ObjectKind>(i)).tag;
    rows.push_back(QStringLiteral(R"(<%1 name="1 bad" comments="kept"><note>as written</note></%1>)").arg(tag));
  }
  return rows;
}

// The objects element's children as written, in order.
QStringList WrittenObjects(const QByteArray& saved) {
  const xml::Document document = xml::Document::parse(saved);
  QStringList written;
  for (const xml::Element& objects : document.documentElement().childElements()) {
    if (objects.name() != "objects") continue;
    for (const xml::Element& object : objects.childElements()) written << object.toXml();
  }
  return written;
}

class UnreadObjectsSave : public ExerciseObjectsTest {
 protected:
  void SetUp() override { Settings::setConfigFolder(config_.path()); }
  void TearDown() override { Settings::setConfigFolder({}); }

  QString Lay(const QString& objectElement) {
    return LayExercise(dir_, ExerciseHolding(objectElement));
  }

  QTemporaryDir config_;
  QTemporaryDir dir_;
  ui::ScriptedPresenter presenter_;
  ui::PresenterScope scope_{presenter_};
};

TEST_F(UnreadObjectsSave, EverySaveWritesBackTheObjectThatDidNotRead) {
  for (const QString& unreadable : UnreadableObjects()) {
    for (const ExerciseSave& save : ExerciseSaves(dir_, presenter_)) {
      const SavedExercise saved = save.run(Lay(unreadable));
      EXPECT_TRUE(saved.log.contains("[Warning] ")) << save.name << ": " << saved.log.toStdString();
      const QStringList written = WrittenObjects(saved.bytes);
      const QString where = save.name + QStringLiteral(": ") + unreadable;
      ASSERT_EQ(written.size(), 3) << where.toStdString() << "\n" << written.join('\n').toStdString();
      EXPECT_TRUE(written[0].startsWith(R"(<var name="V0")")) << where.toStdString();
      EXPECT_EQ(written[1], AsWritten(unreadable)) << where.toStdString();
      EXPECT_TRUE(written[2].contains("~V1+1")) << where.toStdString();
    }
  }
}

// Every way a figure element can fail to read: each kind with a name no element may bear,
// a picture whose content is no picture (the one value that can fail: any other falls
// back to its default or is kept as an expression's text), and children of no kind a
// figure draws.
std::vector<QString> UnreadableFigureElements() {
  std::vector<QString> rows;
  for (const char* kind : {"line", "rectangle", "ellipse", "arc", "polyline", "polygon", "text", "picture"})
    rows.push_back(QStringLiteral(R"(<%1 name="1 bad" color="clRed" comments="kept"/>)").arg(kind));
  rows.push_back(R"(<picture name="Photo" width="10" height="10">iVBO*w0K</picture>)");
  rows.push_back(R"(<picture name="Empty" width="10" height="10"/>)");
  rows.push_back(R"(<group name="G" shiftx="2"><line name="Inner" length="3"/></group>)");
  rows.push_back(R"(<devsettings grid="5" snap="true"/>)");
  rows.push_back(R"(<star name="S" points="5"><note>as written</note></star>)");
  return rows;
}

// The children of the first element named `holder`, as written: those of the tag `tag`,
// or all when it is empty.
QStringList HeldChildren(const QByteArray& saved, const QString& holder, const QString& tag = {}) {
  QStringList children;
  const std::function<bool(const xml::Element&)> find = [&](const xml::Element& element) {
    if (element.name() == holder) {
      for (const xml::Element& child : element.childElements())
        if (tag.isEmpty() || child.name() == tag) children << child.toXml();
      return true;
    }
    for (const xml::Element& child : element.childElements())
      if (find(child)) return true;
    return false;
  };
  find(xml::Document::parse(saved).documentElement());
  return children;
}

TEST_F(UnreadObjectsSave, EverySaveOfAFigureWritesBackTheElementThatDidNotRead) {
  const QString figure = R"(<figure name="F1" width="120" height="80"><line name="A" length="5"/>%1)"
                         R"(<line name="B" length="7"/></figure>)";
  // Opens the exercise in the builder and hands its figure to the figure editor.
  const auto inFigureEditor = [&](const QString& path, const std::function<void(fig::TfrmFigureEdit&)>& use,
                                  bool save) {
    OpenInBuilder(path, presenter_, [&](TKRVProblem& problem) {
      auto* figure = dynamic_cast<fig::TKRVFigure*>(problem.FindObject("F1"));
      ASSERT_NE(figure, nullptr);
      fig::TfrmFigureEdit editor;
      editor.SetFigure(figure);
      use(editor);
    }, save);
  };
  struct Save {
    const char* name;
    std::function<QByteArray(const QString& path)> run;
  };
  std::vector<Save> saves;
  for (const ExerciseSave& save : ExerciseSaves(dir_, presenter_))
    saves.push_back({save.name, [run = save.run](const QString& path) { return run(path).bytes; }});
  const std::vector<Save> editorSaves = {
      {"figure editor OK, then builder save",
       [&](const QString& path) {
         inFigureEditor(path, [](fig::TfrmFigureEdit& editor) { editor.btnOKClick(); }, true);
         return FileBytes(path);
       }},
      {"figure editor save as",
       [&](const QString& path) {
         const QString out = dir_.filePath(QStringLiteral("out.fig"));
         QFile::remove(out);
         inFigureEditor(path, [&](fig::TfrmFigureEdit& editor) {
           presenter_.answerFile(out);
           editor.SaveAsCmdClick();
         }, false);
         return FileBytes(out);
       }},
  };
  saves.insert(saves.end(), editorSaves.begin(), editorSaves.end());
  for (const QString& unreadable : UnreadableFigureElements()) {
    for (const Save& save : saves) {
      const QStringList written = HeldChildren(save.run(Lay(figure.arg(unreadable))), QStringLiteral("figure"));
      const QString where = save.name + QStringLiteral(": ") + unreadable;
      EXPECT_EQ(written.size(), 3) << where.toStdString() << "\n" << written.join('\n').toStdString();
      if (written.size() != 3) continue;
      EXPECT_TRUE(written[0].startsWith(R"(<line name="A")")) << where.toStdString();
      EXPECT_EQ(written[1], AsWritten(unreadable)) << where.toStdString();
      EXPECT_TRUE(written[2].startsWith(R"(<line name="B")")) << where.toStdString();
    }
  }
}

// A plot or drawn object of a type no kind knows (or of none), in every place one is read.
struct GraphChild {
  const char* name;
  const char* object;  // "@" where the row's child stands, between two that read
  const char* holder;  // the element whose children of the child's tag are compared
  const char* child;
  const char* known;   // for a child that reads: what its saved element holds; else null
};

constexpr char kPlots[] =
    R"(<xygraph name="X1" title=""><plot label="F" type="function" fx="x"/>@<plot label="H" type="function" fx="2*x"/></xygraph>)";
constexpr char kDrawObjects[] =
    R"(<xygraph name="X1" title=""><drawobjects><object type="point"><point x="1" y="1"/></object>@)"
    R"(<object type="point"><point x="2" y="2"/></object></drawobjects></xygraph>)";
constexpr char kAnswer[] =
    R"(<sdgrapher name="SDG1" defaulttool="line"><answer><object type="point"><point x="1" y="1"/></object>@)"
    R"(<object type="point"><point x="2" y="2"/></object></answer></sdgrapher>)";
constexpr char kPrepopulated[] =
    R"(<sdgrapher name="SDG1" defaulttool="line"><prepopulatedobjects><object type="point"><point x="1" y="1"/></object>@)"
    R"(<object type="point"><point x="2" y="2"/></object></prepopulatedobjects></sdgrapher>)";

const GraphChild kGraphChildren[] = {
    {"plot, known type", kPlots, "xygraph", R"(<plot label="G" type="function" fx="x*x"/>)", R"(label="G")"},
    {"plot, unknown type", kPlots, "xygraph", R"(<plot label="G" type="bogus" fx="x*x" color="clRed"/>)", nullptr},
    {"plot, no type", kPlots, "xygraph", R"(<plot label="G" fx="x*x"><note>as written</note></plot>)", nullptr},
    {"graph drawn object, known type", kDrawObjects, "drawobjects", R"(<object type="point"><point x="3" y="3"/></object>)",
     R"(x="3")"},
    {"graph drawn object, unknown type", kDrawObjects, "drawobjects",
     R"(<object type="bogus" color="clRed"><point x="3" y="3"/></object>)", nullptr},
    {"graph drawn object, no type", kDrawObjects, "drawobjects", R"(<object><point x="3" y="3"/></object>)", nullptr},
    {"grapher answer object, known type", kAnswer, "answer", R"(<object type="point"><point x="3" y="3"/></object>)",
     R"(x="3")"},
    {"grapher answer object, unknown type", kAnswer, "answer", R"(<object type="bogus"><point x="3" y="3"/></object>)",
     nullptr},
    {"grapher answer object, no type", kAnswer, "answer", R"(<object><point x="3" y="3"/></object>)", nullptr},
    {"grapher prepopulated object, known type", kPrepopulated, "prepopulatedobjects",
     R"(<object type="point"><point x="3" y="3"/></object>)", R"(x="3")"},
    {"grapher prepopulated object, unknown type", kPrepopulated, "prepopulatedobjects",
     R"(<object type="bogus"><point x="3" y="3"/></object>)", nullptr},
    {"grapher prepopulated object, no type", kPrepopulated, "prepopulatedobjects",
     R"(<object><point x="3" y="3"/></object>)", nullptr},
};

TEST_F(UnreadObjectsSave, EverySaveOfAGraphWritesBackThePlotOrObjectThatDidNotRead) {
  std::vector<ExerciseSave> saves = ExerciseSaves(dir_, presenter_);
  saves.push_back({"graph editor OK, then builder save", [&](const QString& path) {
                     const QString log = OpenInBuilder(path, presenter_, [](TKRVProblem& problem) {
                       auto* graph = dynamic_cast<TKRVXYGraph*>(problem.FindObject("X1"));
                       if (!graph) return;  // a drawing grapher has no editor of its own
                       TdlgXYGraph dialog;
                       dialog.LoadGraph(*graph);
                       dialog.btnOK1Click();
                     }, true);
                     return SavedExercise{FileBytes(path), log};
                   }});
  for (const GraphChild& row : kGraphChildren) {
    const QString child = QString::fromUtf8(row.child);
    const QString tag = xml::Document::parse(child.toUtf8()).documentElement().name();
    for (const ExerciseSave& save : saves) {
      const std::string where = std::string(save.name) + ", " + row.name;
      const SavedExercise saved = save.run(Lay(QString::fromUtf8(row.object).replace(u'@', child)));
      EXPECT_EQ(saved.log.contains("[Warning] Unknown"), row.known == nullptr) << where << "\n" << saved.log.toStdString();
      const QStringList written = HeldChildren(saved.bytes, QString::fromUtf8(row.holder), tag);
      EXPECT_EQ(written.size(), 3) << where << "\n" << saved.bytes.toStdString();
      if (written.size() != 3) continue;
      if (row.known) {
        EXPECT_TRUE(written[1].contains(QString::fromUtf8(row.known))) << where << "\n" << written[1].toStdString();
      } else {
        EXPECT_EQ(written[1], AsWritten(child)) << where;
      }
      EXPECT_NE(written[0], written[2]) << where;
    }
  }
}

// An answer rule the field does not know is written back as written, until one is chosen.
TEST_F(UnreadObjectsSave, AnUnknownAnswerRuleIsWrittenBack) {
  TKRVProblem problem;
  problem.LoadFromBytes(
      ExerciseHolding(R"(<var name="V1" type="int"/>)").replace("anyform", "someday").toUtf8());
  EXPECT_TRUE(problem.SaveToBytes().contains(R"(rule="someday")"));
}

}  // namespace
}  // namespace krv
