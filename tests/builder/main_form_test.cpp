#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "builder/main_form.h"
#include "document/object_manager.h"
#include "document/problem.h"

namespace krv {
namespace {

TEST(MainFormStandIn, OpensALocalCopyAndShowsTitleMetaAndLog) {
  TfrmMain form;
  QStringList asked;
  form.OnDownloadFile = [&](const QString& name) {
    asked.append(name);
    return QStringLiteral(KRV_SOURCE_DIR "/examples/sample.krvex");
  };
  form.OpenFromSource("sample.krvex", false);
  EXPECT_EQ(asked, QStringList{"sample.krvex"});
  ASSERT_NE(form.Problem(), nullptr);
  EXPECT_FALSE(form.IsModified());
  EXPECT_EQ(form.MetaTable()->item(0, 1)->text(), "Area of a rectangle");
  EXPECT_TRUE(form.GetXMLSource().startsWith("<?xml"));

  // An empty local name opens nothing and keeps what is open.
  form.OnDownloadFile = [](const QString&) { return QString(); };
  form.OpenFromSource("other.krvex", false);
  EXPECT_NE(form.Problem(), nullptr);
}

TEST(MainFormStandIn, MenuRaisesHostActionsAndStandAloneHidesExit) {
  TfrmMain form;
  TfrmMain second;
  EXPECT_EQ(TagDisplayNames().count("xygraph=Graph"), 1);  // authoring hints say "Graph: X1"
  QStringList raised;
  form.OnHostAction = [&](TfrmMain&, const QString& name, const QString& argument) {
    raised.append(name + '|' + argument);
  };
  form.SaveAction()->trigger();
  form.ExitAction()->trigger();
  form.TutorialsAction()->trigger();
  EXPECT_EQ(raised, (QStringList{"save|", "exit|", "tutorials|"}));
  form.SetStandAlone(true);
  EXPECT_FALSE(form.ExitAction()->isVisible());
}

TEST(MainFormStandIn, TabMovesFromTheMetaTableToTheLog) {
  TfrmMain form;
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.MetaTable()->setFocus();
  ASSERT_TRUE(form.MetaTable()->hasFocus());
  QTest::keyClick(form.MetaTable(), Qt::Key_Tab);
  EXPECT_TRUE(form.LogBox()->hasFocus());
}

}  // namespace
}  // namespace krv
