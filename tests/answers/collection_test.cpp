#include <QPointer>
#include <gtest/gtest.h>

#include "answers/collection.h"
#include "answers/collection_control.h"
#include "answers/timeline_control.h"
#include "charts/xy_graph.h"
#include "core/variant.h"
#include "document/fake_objects.h"
#include "document/problem.h"
#include "equation/krv_formula_label.h"
#include "expr/variable.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

QByteArray exercise(const QString& objects) {
  return ("<?xml version=\"1.0\"?><krv version=\"1.0\"><objects>" + objects + "</objects></krv>").toUtf8();
}

QString formula(const QString& name, const QString& markup) {
  return QString("<formula name=\"%1\"><expr>%2</expr></formula>").arg(name, markup);
}

// The formulas every collection here chooses from, and the integer variable N.
const QString kChoices = formula("F1", "a") + formula("F2", "b") + formula("F3", "c") + formula("DEF", "d") +
                         "<var name=\"N\" type=\"int\"/>";

struct Collection : testing::Test {
  Collection() {
    view.setStyles(problem.SharedStyleSheet());
    view.resize(600, 300);
  }
  void load(const QString& objects) {
    problem.LoadFromBytes(exercise(kChoices + objects));
    ASSERT_TRUE(problem.ParseLog()->isEmpty()) << problem.ParseLog()->join('\n').toStdString();
  }
  void setN(int value) {
    dynamic_cast<TKRVVariable&>(*problem.FindObject("N")).SetValueFromText(QString::number(value));
  }
  TKRVCollection& collection(const QString& name) { return dynamic_cast<TKRVCollection&>(*problem.FindObject(name)); }
  // Places the collection in the view as window text does, which also refreshes it.
  TKRVCollectionControl& place(const QString& name) {
    problem.LoadContentXML(view, "<rvxml><document><control name=\"" + name + "\"/></document></rvxml>");
    item = view.document().item(view.document().count() - 1).asControl();
    auto* control = dynamic_cast<TKRVCollectionControl*>(item->widget());
    EXPECT_TRUE(control);
    return *control;
  }
  void refresh() { problem.ReplaceErrorLabels(view); }
  // What the control shows: the markup of its formula label, or nothing.
  static QString shown(const TKRVCollectionControl& control) {
    const auto* label = dynamic_cast<const TKRVEqLabel*>(control.Inner());
    return label ? label->EqDocument().Markup() : QString();
  }

  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  TKRVProblem problem;
  rt::RichView view;
  rt::ControlItem* item = nullptr;
};

TEST_F(Collection, TheEnumerationVariablePicksAnItemOrTheDefault) {
  load("<collection name=\"C1\" defobj=\"DEF\" enumvar=\"N\">"
       "<object name=\"F1\" cond=\"\"/><object name=\"F2\" cond=\"\"/><object name=\"F3\" cond=\"\"/></collection>");
  setN(2);
  TKRVCollectionControl& control = place("C1");
  EXPECT_EQ(control.Shown(), problem.FindObject("F2"));
  EXPECT_EQ(shown(control), "b");
  EXPECT_EQ(control.size(), control.Inner()->size());
  EXPECT_EQ(control.hostedDescent(), dynamic_cast<TKRVEqLabel&>(*control.Inner()).hostedDescent());
  for (int n : {0, -1, 4}) {
    setN(n);
    refresh();
    EXPECT_EQ(control.Shown(), problem.FindObject("DEF")) << n;
    EXPECT_EQ(shown(control), "d") << n;
  }
}

TEST_F(Collection, WhatCannotBeShownShowsErrorWithTheReason) {
  const struct {
    const char* collection;
    const char* hint;
  } cases[] = {
      {"<collection name=\"C1\" defobj=\"D1\" enumvar=\"N\"/>", "No default object named D1."},
      {"<collection name=\"C1\" defobj=\"DEF\" enumvar=\"N\"><object name=\"X9\" cond=\"\"/></collection>",
       "No object named X9."},
      {"<collection name=\"C1\" defobj=\"DEF\" enumvar=\"F1\"/>",
       "Error obtaining integer value of enumeration variable."},
      {"<collection name=\"C1\" defobj=\"DEF\" enumvar=\"NOSUCH\"/>",
       "Error obtaining integer value of enumeration variable."},
      {"<collection name=\"C1\" defobj=\"DEF\" enumvar=\"N\"><object name=\"C2\" cond=\"\"/></collection>"
       "<collection name=\"C2\" defobj=\"DEF\" enumvar=\"\"/>",
       "Reference can not be another collection."},
      {"<collection name=\"C1\" defobj=\"DEF\" enumvar=\"N\"><object name=\"S1\" cond=\"\"/></collection>"
       "<field name=\"S1\" rule=\"anyform\"><solution><expr>1</expr></solution></field>",
       "Reference can only be an output object."},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.collection);
    view.document().clear();
    load(row.collection);
    setN(1);
    TKRVCollectionControl& control = place("C1");
    EXPECT_EQ(control.Shown(), &collection("C1"));
    EXPECT_EQ(shown(control), "!ERROR");
    EXPECT_EQ(control.Inner()->toolTip(), row.hint);
    EXPECT_FALSE(control.isEnabled());
  }
}

TEST_F(Collection, ConditionalItemsPickTheFirstThatHolds) {
  load("<collection name=\"C1\" defobj=\"DEF\" conditional=\"yes\">"
       "<object name=\"F1\" cond=\"~N = 5\"/><object name=\"F2\" cond=\"~N = 2\"/><object name=\"F3\" cond=\"~N > 1\"/>"
       "</collection>"
       "<collection name=\"C2\" defobj=\"DEF\" conditional=\"1\"><object name=\"F1\" cond=\"1 +\"/></collection>"
       "<collection name=\"C3\" defobj=\"DEF\" conditional=\"1\"/>");
  setN(1);
  TKRVCollectionControl& control = place("C1");
  EXPECT_EQ(shown(control), "d");  // every condition false
  setN(2);
  refresh();
  EXPECT_EQ(shown(control), "b");  // a later condition holds, and the first that holds wins
  setN(5);
  refresh();
  EXPECT_EQ(shown(control), "a");

  TKRVCollectionControl& failing = place("C2");
  EXPECT_EQ(shown(failing), "!ERROR");
  const QString hint = failing.Inner()->toolTip();
  EXPECT_TRUE(hint.startsWith("Error in expression: 1 +")) << hint.toStdString();

  TKRVCollectionControl& empty = place("C3");
  EXPECT_EQ(shown(empty), "!ERROR");
  EXPECT_EQ(empty.Inner()->toolTip(), "");
}

TEST_F(Collection, WritesItsAttributesAndItems) {
  problem.LoadFromBytes(exercise(kChoices + "<collection name=\"C1\"/>"
                                 "<COLLECTION name=\"C2\" defobj=\"DEF\" enumvar=\"N.value\" conditional=\"true\">"
                                 "<object name=\"F1\" cond=\"~N &lt; 3\"/><junk/><Object name=\"F2\"/></COLLECTION>"));
  EXPECT_EQ(*problem.ParseLog(),
            QStringList{R"([Warning] Unknown element <junk> in COLLECTION "C2": it is saved as written)"});
  EXPECT_EQ(collection("C2").Items().size(), 2u);
  const QString text = QString::fromUtf8(problem.SaveToBytes());
  EXPECT_TRUE(text.contains("<collection name=\"C1\" defobj=\"\" enumvar=\"\"/>")) << text.toStdString();
  EXPECT_TRUE(text.contains("<collection name=\"C2\" defobj=\"DEF\" enumvar=\"N.value\" conditional=\"yes\">"
                            "<object name=\"F1\" cond=\"~N &lt; 3\"/><junk/><object name=\"F2\" cond=\"\"/></collection>"))
      << text.toStdString();
}

TEST_F(Collection, TheSameChoiceKeepsItsControlAnotherFreesIt) {
  load("<collection name=\"C1\" defobj=\"DEF\" enumvar=\"N\"><object name=\"F1\"/><object name=\"F2\"/></collection>");
  setN(1);
  TKRVCollectionControl& control = place("C1");
  const QPointer<QWidget> first = control.Inner();
  refresh();
  EXPECT_EQ(control.Inner(), first.data());
  setN(2);
  refresh();
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(shown(control), "b");
  // The item holds the collection's control again after the chosen object's refresh.
  EXPECT_EQ(item->widget(), &control);

  Variant value;
  collection("C1").GetProperty("", value);
  EXPECT_EQ(value.toText(), "b");
  collection("C1").SetDefObj("D9");
  setN(7);
  Variant kept("kept");
  collection("C1").GetProperty("", kept);
  EXPECT_EQ(kept.toText(), "kept");
}

TEST_F(Collection, AStretchedItemGivesTheShownControlTheFullWidth) {
  load("<collection name=\"C1\" defobj=\"DEF\" enumvar=\"N\"/>");
  setN(0);
  TKRVCollectionControl& control = place("C1");
  item->widthPercent = 100;
  refresh();
  view.format();
  EXPECT_TRUE(control.FullWidth());
  EXPECT_GT(control.width(), 300);
  EXPECT_EQ(control.Inner()->width(), control.width());
  EXPECT_EQ(control.height(), control.Inner()->height());
}

TEST_F(Collection, ShowsATimeLineRefreshedThroughItsOwnItemRefresh) {
  load("<Timeline name=\"TL1\" datacols=\"3\"><periods label=\"t\"><data value=\"0\"/><data value=\"1\"/></periods>"
       "<dataseries label=\"n\"><data value=\"[~N, ~N + 1]\"/></dataseries></Timeline>"
       "<collection name=\"C1\" defobj=\"DEF\" enumvar=\"N\"><object name=\"TL1\"/></collection>");
  setN(1);
  TKRVCollectionControl& control = place("C1");
  auto* timeline = dynamic_cast<TKRVTimelineControl*>(control.Inner());
  ASSERT_TRUE(timeline);
  EXPECT_EQ(timeline->Shown()[1], QStringList({"n", "1", "2", ""}));  // the third read column stays empty
  EXPECT_EQ(timeline->ColCount(), 3);
  EXPECT_GT(timeline->width(), 120);
  EXPECT_EQ(control.size(), timeline->size());
  EXPECT_FALSE(control.isEnabled());
}

TEST_F(Collection, OnlyAShownGraphTakesInputAndNotInTheBuilder) {
  const ScopedObjectFactory graphs(ObjectKind::XYGraph, [] { return std::make_unique<TKRVXYGraph>(); });
  load("<xygraph name=\"G1\"/><collection name=\"C1\" defobj=\"DEF\" enumvar=\"N\">"
       "<object name=\"G1\"/><object name=\"F1\"/></collection>");
  setN(1);
  TKRVCollectionControl& control = place("C1");
  EXPECT_EQ(control.Shown(), problem.FindObject("G1"));
  EXPECT_TRUE(control.isEnabled());
  ASSERT_TRUE(control.Inner());
  EXPECT_TRUE(control.Inner()->inherits("krv::TQXCustomGraph"));  // the live graph, set up
  EXPECT_TRUE(control.Inner()->isEnabled());
  EXPECT_EQ(control.size(), QSize(105, 105));
  setN(2);
  refresh();
  EXPECT_FALSE(control.isEnabled());
  setN(1);
  refresh();
  EXPECT_TRUE(control.isEnabled());  // a graph shown again takes input again

  problem.SetBuilderOwned(true);
  refresh();
  EXPECT_FALSE(control.isEnabled());
}

}  // namespace
}  // namespace krv
