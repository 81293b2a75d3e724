// Every value a generation or a drawing makes counts against its budget by its size: the
// elements of a list, the characters of a text, a nested list as what it holds, a list
// written out as text. Whatever makes too much is refused with the message of the work,
// in the time a run may take, wherever the value is made.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "support/run_krvtool.h"

namespace krv {
namespace {

struct ValueKind {
  const char* name;
  QString expression;
};

const std::vector<ValueKind>& Kinds() {
  static const std::vector<ValueKind> kinds = {
      {"number list", "SubArray(FillArray(6000000,1,0),1,1)"},
      {"nested list", "SubArray(FillArray(2000,FillArray(2000,FillArray(2000,1,0),0),0),1,1)"},
      {"text", "SubArray(FillArray(3000,\"" + QString(2000, u'x') + "\",0),1,1)"},
      {"text joined", QString("+\"" + QString(2000, u'x') + "\"").repeated(100).mid(1)},
      {"list as text", "~L"},  // generation and play alone: no drawing writes a list as text
  };
  return kinds;
}

enum class Place { Generation, Plot, Figure, Chart, Play };

struct Where {
  const char* name;
  Place place;
};

const Where kPlaces[] = {{"generation", Place::Generation},
                         {"plot", Place::Plot},
                         {"figure", Place::Figure},
                         {"chart", Place::Chart},
                         {"play", Place::Play}};

QString Escaped(QString text) {
  return text.replace('&', "&amp;").replace('<', "&lt;").replace('"', "&quot;");
}

QString TextVariable(const QString& name, const QString& inclusion) {
  return QStringLiteral(R"(<var name="%1" type="text"><constraint><incl><expr>%2</expr></incl></constraint></var>)")
      .arg(name, Escaped(inclusion));
}

// The exercise: the value made at the place (a variable V for a generation or a play,
// else the object O shown on the page, where a number is drawn after the value is made).
QString Exercise(const ValueKind& kind, Place place) {
  QString objects;
  const QString value = Escaped("SubArray([" + kind.expression + ",1],2,1)");
  // A list of a million numbers written out as a text variable's value: its elements
  // are within the budget, its text is not.
  if (kind.expression == "~L") objects += TextVariable("L", "FillArray(1000000,1.234567891,0)");
  switch (place) {
    case Place::Generation:
    case Place::Play:
      objects += TextVariable("V", kind.expression);
      break;
    case Place::Plot:
      objects += R"(<xygraph name="O"><plot type="function" fx="x+)" + value + R"("/></xygraph>)";
      break;
    case Place::Figure:
      objects += R"(<figure name="O" width="200" height="200">)" +
                 QStringLiteral(R"(<rectangle name="R" originx="50" originy="50" angle="%1" width="10" height="10"/>)").arg(value).repeated(40) +
                 "</figure>";
      break;
    case Place::Chart:
      objects += R"(<BarChart name="O" title="t"><bar color="clBlue" value=")" + value + R"(" text="b"/></BarChart>)";
      break;
  }
  const QString control = place == Place::Generation || place == Place::Play ? QString() : R"(<control name="O"/>)";
  return "<krv><objects>" + objects +
         R"(</objects><windows><window name="Q"><step name="S"><rvxml><document stringtags="0"><text>~V</text>)" +
         control +
         R"(</document></rvxml></step></window></windows><layout type="full"><frame window="Q"/></layout>)"
         R"(<controller><display step="S"/></controller></krv>)";
}

QStringList Arguments(Place place, const QString& file, const QString& picture) {
  switch (place) {
    case Place::Generation: return {"--seed", "1", "gen", "--exercise", file};
    case Place::Play: return {"--seed", "1", "play", file};
    default: return {"--seed", "1", "render", file, "--object", "O", picture};
  }
}

class ValueBudget : public testing::TestWithParam<std::tuple<std::size_t, std::size_t>> {};

TEST_P(ValueBudget, RefusesWithTheMessageOfTheWork) {
  const ValueKind& kind = Kinds()[std::get<0>(GetParam())];
  const Where& where = kPlaces[std::get<1>(GetParam())];
  QTemporaryDir folder;
  const QString file = folder.filePath("budget.krvex");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(Exercise(kind, where.place).toUtf8());
  out.close();
  const test::ToolRun run = test::runKrvtool(Arguments(where.place, file, folder.filePath("out.png")));
  const bool drawing = where.place == Place::Plot || where.place == Place::Figure || where.place == Place::Chart;
  const char* message = drawing ? "Drawing takes too much work" : "Generating the values takes too much work";
  EXPECT_TRUE(run.out.contains(message) || run.err.contains(message))
      << kind.name << " in a " << where.name << "\n" << run.out.left(2000).toStdString() << run.err.left(2000).toStdString();
}

// Every kind at every place, but a list written out as text: no drawing writes one.
std::vector<std::tuple<std::size_t, std::size_t>> Rows() {
  std::vector<std::tuple<std::size_t, std::size_t>> rows;
  for (std::size_t k = 0; k < Kinds().size(); ++k)
    for (std::size_t p = 0; p < std::size(kPlaces); ++p) {
      const bool drawing = kPlaces[p].place != Place::Generation && kPlaces[p].place != Place::Play;
      if (!(drawing && QString(Kinds()[k].name) == "list as text")) rows.emplace_back(k, p);
    }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(KindsAndPlaces, ValueBudget, testing::ValuesIn(Rows()),
                         [](const testing::TestParamInfo<ValueBudget::ParamType>& info) {
                           QString name = QString(Kinds()[std::get<0>(info.param)].name) + "_in_" +
                                          kPlaces[std::get<1>(info.param)].name;
                           return name.replace(' ', '_').toStdString();
                         });

}  // namespace
}  // namespace krv
