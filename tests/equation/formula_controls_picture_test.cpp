/*
 * Puts live formula editors and labels into one window, checks a few of their states and saves the
 * window as a PNG in the build directory. The texts come from the example corpus, so the picture
 * depends on the order of its lines. The window owns the controls and is exposed before the
 * selection is made and the picture taken.
 */
#include <QFile>
#include <QTextStream>
#include <QTest>

#include "equation/krv_formula_editor.h"
#include "equation/krv_formula_label.h"
#include "formula_test_support.h"
#include "platform/errors.h"

namespace krv::test {
namespace {

// An unreadable file gives an empty list, which the size assertion of the test reports. Blank
// lines are dropped and do not count towards an index.
QStringList CorpusLines() {
  QFile file(KRV_SOURCE_DIR "/examples/formulas.txt");
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Editors and labels with lines of the formula corpus, grabbed to a PNG for a
// developer to look at: a selection, a nested editor, a label in error.
TEST_F(RealFontTest, EditorsAndLabelsPicture) {
  const QStringList lines = CorpusLines();
  ASSERT_GE(lines.size(), 6);
  QWidget window;
  window.resize(520, 420);
  window.setStyleSheet("background: rgb(236, 236, 236)");

  auto* selecting = new TKRVEqEditor(&window);
  selecting->SetAutoSize(true);
  selecting->SetText(lines[0]);
  selecting->move(10, 10);

  auto* hosting = new TKRVEqEditor(&window);
  hosting->OnCreateEditor = [](TQXEqEditor& sender, const QString&) {
    auto* nested = new TQXEqEditor(&sender);
    nested->SetAutoSize(true);
    nested->SetText("@DIV{1;2}");
    return nested;
  };
  hosting->SetAutoSize(true);
  hosting->SetText("x = @INPUT{ans1} + 1");
  hosting->move(10, 90);

  int y = 190;
  for (int i = 1; i < 5; ++i, y += 45) {
    auto* label = new TKRVEqLabel(&window);
    label->SetText(lines[i]);
    label->move(10, y);
  }
  auto* broken = new TKRVEqLabel(&window);
  EXPECT_THROW(broken->SetText("@DIV{1;"), KrvError);
  broken->move(300, 190);

  window.show();
  selecting->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The last two arguments are the ends of the selection; the second call replaces the first and
  // leaves 0 to 4 selected.
  selecting->SetCaret(&selecting->EqDocument(), selecting->EqDocument().CaretCount(), 0);
  selecting->SetCaret(&selecting->EqDocument(), 0, 4);
  EXPECT_TRUE(selecting->HasSelection());
  EXPECT_EQ(hosting->EqDocument().ObjectCount(), 1);
  EXPECT_NE(hosting->EqDocument().Objects(0)->Control(), nullptr);
  const QImage image = window.grab().toImage();
  EXPECT_TRUE(image.save(KRV_BINARY_DIR "/formula_controls.png"));
}

}  // namespace
}  // namespace krv::test
