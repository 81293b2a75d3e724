// The live-controls sample shown as an author previews it, with the real symbol
// items of the formula layer: the acceptance picture of the frame panels.
#include <QImage>
#include <gtest/gtest.h>

#include "document/control_info.h"
#include "document/controller.h"
#include "document/err_label.h"
#include "document/fake_objects.h"
#include "document/frame_host_widget.h"
#include "document/frame_panel_widget.h"
#include "document/layout_manager.h"
#include "document/problem.h"
#include "equation/rv_items.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

// The sample is loaded, laid out in panels and stepped to its end; then the documents behind the
// panels are inspected, and last the host is grabbed as a picture and probed at two points.
TEST(LiveControlsPicture, TheSampleInPreview) {
  // Input fields are made as fake edit fields while this object lives, so it is declared before
  // the problem that creates them.
  const ScopedObjectFactory fields(ObjectKind::InputField, [] { return std::make_unique<FakeEditField>(); });
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  TKRVProblem problem;
  TKRVFrameHostWidget host;
  host.resize(620, 400);
  problem.SetPreviewMode(true);
  problem.LoadFromFile(QStringLiteral(KRV_SOURCE_DIR "/examples/live-controls.krvex"));
  ASSERT_TRUE(problem.ParseLog()->isEmpty()) << problem.ParseLog()->join('\n').toStdString();
  problem.SetUnroll(true);  // every step at once
  problem.LayoutManager().BuildPanels(host);
  problem.Controller().Rewind();
  // Advance returns true when nothing is left to do; the limit of ten keeps the test from hanging
  // if that never happens.
  for (int i = 0; i < 10 && !problem.Controller().Advance(); ++i) {
  }
  ASSERT_EQ(host.Panels().size(), 2);

  rt::RichDoc& question = host.Panels()[0]->View()->document();
  QStringList symbols;
  for (int i = 0; i < question.count(); ++i) {
    // Items of other kinds fail the cast and are skipped, so the list holds the symbols in
    // document order.
    if (const auto* symbol = dynamic_cast<const TKRVRVSymbolItemInfo*>(&question.item(i))) symbols << symbol->Markup();
  }
  EXPECT_EQ(symbols, QStringList({"&theta;", "&pi;"}));
  rt::RichDoc& notes = host.Panels()[1]->View()->document();
  ASSERT_EQ(notes.count(), 3);
  auto* label = dynamic_cast<TErrLabel*>(notes.item(1).asControl()->widget());
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "V9 not found");
  EXPECT_FALSE(notes.item(2).newParagraph);  // the text goes on after the label

  const TKRVControlInfo* field = problem.ObjectManager().Controls(0);
  ASSERT_TRUE(field && field->object);
  EXPECT_EQ(field->control->width(), 120);
  // Has to precede the grab, since the frame colour probed below is part of the picture.
  problem.LayoutManager().HighlightFrame(field->control);
  const QImage picture = host.grab().toImage();
  EXPECT_EQ(picture.pixelColor(10, host.Panels()[0]->height() / 2), QColor(51, 102, 204));
  // The label's own point is mapped to the host, because the picture is in host coordinates.
  EXPECT_EQ(picture.pixelColor(label->mapTo(&host, QPoint(1, 1))), QColor(Qt::red));
  // Saved in the build directory for viewing by eye.
  EXPECT_TRUE(picture.save(QStringLiteral(KRV_BINARY_DIR "/live-controls.png")));
}

}  // namespace
}  // namespace krv
