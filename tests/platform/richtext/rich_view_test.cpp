#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "platform/richtext/rvxml_reader.h"
#include "platform/richtext/table_item.h"
#include "richtext_fixtures.h"

namespace krv::rt::test {
namespace {

class RichViewTest : public ::testing::Test {
 protected:
  void SetUp() override { view = makeView(measurer); }

  // Baseline of the n-th line in view coordinates.
  int baseline(int line) { return view->docLayout().lines.at(static_cast<size_t>(line)).baseline + 4; }

  ControlItem& appendWidget(QWidget* widget, bool newParagraph = false) {
    auto item = std::make_unique<ControlItem>(widget);
    item->newParagraph = newParagraph;
    return static_cast<ControlItem&>(view->document().append(std::move(item)));
  }

  void sendMouse(QEvent::Type type, QPoint point) {
    QMouseEvent event(type, QPointF(point), view->viewport()->mapToGlobal(QPointF(point)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
  }

  ArithmeticMeasurer measurer;
  std::unique_ptr<RichView> view;
};

TEST_F(RichViewTest, WrapsAtSpacesWithHangingSpaces) {
  view->document().appendText(QStringLiteral("aaaa bbbb cccc dddd"));
  const DocLayout& layout = view->docLayout();
  ASSERT_EQ(layout.lines.size(), 2u);
  const LaidRun& second = layout.runs.at(static_cast<size_t>(layout.lines[1].firstRun));
  EXPECT_EQ(QStringView(second.item->text).mid(second.from, second.length), u"dddd");
  EXPECT_EQ(second.x + 8, 8);
  EXPECT_EQ(baseline(0), 16);
  EXPECT_EQ(baseline(1), 31);
  EXPECT_EQ(view->documentHeight(), 34);
}

TEST_F(RichViewTest, InlineItemSitsOnTheBaselineWithItsOwnDescent) {
  view->document().appendText(QStringLiteral("ab "));
  auto item = std::make_unique<TestInlineItem>(20, 16, 7);
  item->newParagraph = false;
  const Item& inlineItem = view->document().append(std::move(item));
  EXPECT_EQ(baseline(0), 20);
  EXPECT_EQ(view->itemRect(&inlineItem), QRect(29, 4, 20, 23));
  EXPECT_EQ(view->documentHeight(), 27);
}

TEST_F(RichViewTest, HostedWidgetFollowsItsDescentAnswer) {
  view->document().appendText(QStringLiteral("ab "));
  auto* widget = new TestWidget(40, 20);
  widget->descent = 5;
  appendWidget(widget);
  view->format();
  EXPECT_EQ(widget->geometry(), QRect(30, 5, 40, 20));
  EXPECT_EQ(baseline(0), 20);
  EXPECT_EQ(view->documentHeight(), 26);

  widget->descent = 9;
  view->format();
  EXPECT_EQ(baseline(0), 16);
  EXPECT_EQ(widget->y() + widget->height(), 25);
}

TEST_F(RichViewTest, AbsoluteShiftMovesTheBoxUp) {
  view->document().appendText(QStringLiteral("ab "));
  ControlItem& item = appendWidget(new TestWidget(40, 20));
  item.vShift = -22;
  item.vShiftAbsolute = true;
  view->format();
  EXPECT_EQ(item.widget()->y(), 18);
  EXPECT_EQ(view->documentHeight(), 39);
}

TEST_F(RichViewTest, MiddleAlignmentAndPercentShift) {
  view->document().appendText(QStringLiteral("ab "));
  ControlItem& item = appendWidget(new TestWidget(40, 20));
  item.vAlign = ControlVAlign::Middle;  // box 22 high: 11 above and 11 below the baseline
  view->format();
  EXPECT_EQ(baseline(0), 16);
  EXPECT_EQ(item.widget()->y(), 16 - 11 + 1);
  EXPECT_EQ(view->documentHeight(), 4 + 12 + 11);

  item.vShift = 50;  // half the box height up
  view->format();
  EXPECT_EQ(baseline(0), 4 + 22);
  EXPECT_EQ(item.widget()->y(), 5);
}

TEST_F(RichViewTest, ParagraphBackgroundAndBorder) {
  auto styles = testStyleSheet();
  ParaStyle boxed;
  boxed.background.color = rtl::clYellow;
  boxed.border.style = BorderStyle::Single;
  boxed.border.color = rtl::clRed;
  boxed.border.width = 2;
  boxed.border.offsets = Offsets{3, 3, 3, 3};
  boxed.spaceBefore = boxed.spaceAfter = 6;
  styles->paraStyles.push_back(boxed);
  view->setStyles(styles);
  view->document().appendText(QStringLiteral("a"), 0, 3);
  view->show();
  const QImage image = view->grab().toImage();
  // Lines from y 10 to 25 (top margin 4 + space 6); the border lies 3 pixels outside.
  EXPECT_EQ(image.pixelColor(8 + 50, 10), QColor(Qt::yellow));
  EXPECT_EQ(image.pixelColor(8 - 3, 15), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(8 + 50, 25 + 2), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(8 - 4, 15), QColor(Qt::white));
}

TEST_F(RichViewTest, PercentWidthFollowsTheTextWidth) {
  auto* widget = new TestWidget(40, 20);
  ControlItem& item = appendWidget(widget, true);
  item.widthPercent = 100;
  view->format();
  ASSERT_FALSE(widget->hostedWidths.empty());
  EXPECT_EQ(widget->hostedWidths.back(), 98);
  EXPECT_EQ(widget->geometry().left(), 9);
  EXPECT_EQ(widget->width(), 98);
  view->resize(view->width() + 100, view->height());
  view->format();
  EXPECT_EQ(widget->width(), 198);
  EXPECT_TRUE(view->document().hasPercentWidthControls());
}

TEST_F(RichViewTest, TableCellsTakeExplicitAndContentWidths) {
  view->setStyles(testStyleSheet());
  readRvxml(view->document(),
            QStringLiteral("<rvxml><document><table rows=\"1\" cols=\"2\" color=\"$00BBFFFF\" cellpadding=\"4\" "
                           "cellhspacing=\"0\" borderhspacing=\"0\" cellvspacing=\"0\" bordervspacing=\"0\"><row>"
                           "<cell width=\"16\"><text>A.</text></cell><cell><text>xy</text></cell></row></table>"
                           "</document></rvxml>"),
            *view->styles());
  const TableItem* table = view->document().item(0).asTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(view->itemRect(table), QRect(8, 4, 46, 23));
  const Item& xy = table->cell(0, 1)->doc.item(0);
  EXPECT_EQ(view->itemRect(&xy).topLeft(), QPoint(36, 20 - 12));

  view->show();
  const QImage image = view->grab().toImage();
  EXPECT_EQ(image.pixelColor(9, 5), QColor(255, 255, 187));
  EXPECT_EQ(image.pixelColor(60, 10), QColor(Qt::white));
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  image.save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/richtext_table.png"));
}

TEST_F(RichViewTest, HyperlinkShowsTheHandAndJumps) {
  readRvxml(view->document(),
            QStringLiteral("<rvxml><document><text textstyle=\"_Hyperlink\" tag=\"http://x.org\">site</text>"
                           "</document></rvxml>"),
            *view->styles());
  std::vector<std::pair<QString, QString>> jumps;
  QObject::connect(view.get(), &RichView::jump,
                   [&](const QString& name, const QString& text) { jumps.emplace_back(name, text); });
  const QPoint onLink(10, 10);
  sendMouse(QEvent::MouseMove, onLink);
  EXPECT_EQ(view->viewport()->cursor().shape(), Qt::PointingHandCursor);
  sendMouse(QEvent::MouseButtonPress, onLink);
  sendMouse(QEvent::MouseButtonRelease, onLink);
  ASSERT_EQ(jumps.size(), 1u);
  EXPECT_EQ(jumps[0].first, "http://x.org");
  EXPECT_EQ(jumps[0].second, "site");

  sendMouse(QEvent::MouseMove, QPoint(90, 10));
  EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(RichViewTest, NoWrapParagraphGivesAHorizontalRange) {
  auto styles = testStyleSheet();
  ParaStyle noWrap;
  noWrap.noWrap = true;
  styles->paraStyles.push_back(noWrap);
  view->setStyles(styles);
  view->document().appendText(QString(30, u'x'), 0, 3);
  EXPECT_EQ(view->documentWidth(), 218);
  EXPECT_TRUE(view->hasHorizontalRange());
}

TEST_F(RichViewTest, RenderMeasuresAtThePrintResolution) {
  auto symbol = std::make_unique<TestInlineItem>(20, 16, 7);
  TestInlineItem* item = symbol.get();
  view->document().append(std::move(symbol));
  auto* printing = new TestWidget(40, 20);
  printing->printing = true;
  appendWidget(printing);
  auto* red = new TestWidget(40, 20, Qt::red);
  appendWidget(red);
  view->format();
  item->measuredPpi.clear();

  QImage page(1200, 600, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter painter(&page);
    view->render(painter, 600, 1200);
  }
  ASSERT_FALSE(item->measuredPpi.empty());
  EXPECT_EQ(item->measuredPpi.back(), 600);
  ASSERT_EQ(printing->printed.size(), 1u);
  EXPECT_EQ(printing->printed[0].box.size(), QSize(250, 125));
  EXPECT_EQ(printing->printed[0].ppi, 600);

  // The red widget follows the self-printing one on the same line.
  const QRect printedBox = printing->printed[0].box;
  const int spacing = 6;
  const QPoint insideRed(printedBox.right() + 2 * spacing + 125, printedBox.center().y());
  EXPECT_EQ(page.pixelColor(insideRed), QColor(Qt::red));

  view->format();
  EXPECT_EQ(item->measuredPpi.back(), 96);
}

class GrowingWidget : public QWidget {
 protected:
  void resizeEvent(QResizeEvent*) override {
    if (growing_) return;
    growing_ = true;
    resize(width(), height() + 1);
    growing_ = false;
  }

 private:
  bool growing_ = false;
};

TEST_F(RichViewTest, WidgetThatResizesItselfCannotMakeTheLayoutLoop) {
  view->show();
  auto* widget = new GrowingWidget;
  widget->resize(40, 20);
  appendWidget(widget, true).widthPercent = 100;
  int formatted = 0;
  QObject::connect(view.get(), &RichView::formatted, [&] { ++formatted; });
  view->format();
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  EXPECT_LE(formatted, 3);
  const int height = widget->height();
  const int layouts = formatted;
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  EXPECT_EQ(widget->height(), height);
  EXPECT_EQ(formatted, layouts);
  EXPECT_EQ(view->documentHeight(), 4 + height + 2);
}

TEST_F(RichViewTest, WidgetsFollowTheirOwnResizesAndScrolling) {
  view->show();
  view->resize(108, 40);
  for (int i = 0; i < 5; ++i) view->document().appendText(QStringLiteral("line"));
  auto* widget = new TestWidget(40, 20);
  appendWidget(widget, true);
  view->format();
  const int top = widget->y();

  int formatted = 0;
  QObject::connect(view.get(), &RichView::formatted, [&] { ++formatted; });
  widget->resize(40, 30);
  QApplication::processEvents();
  EXPECT_EQ(formatted, 1);
  EXPECT_EQ(view->documentHeight(), 4 + 5 * 15 + 32);

  view->setScrollPos(10);
  EXPECT_EQ(view->scrollPos(), 10);
  EXPECT_EQ(widget->y(), top - 10);
  view->format();
  EXPECT_EQ(view->scrollPos(), 10);
  EXPECT_EQ(widget->y(), top - 10);
}

TEST_F(RichViewTest, DisabledWidgetsLetTheViewSeeTheMouse) {
  auto* widget = new TestWidget(40, 20);
  widget->setEnabled(false);
  appendWidget(widget, true);
  view->format();
  EXPECT_TRUE(widget->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(RichView::containing(widget), view.get());
  EXPECT_EQ(view->controlItemOf(widget), &view->document().item(0));

  std::vector<QWidget*> hovers;
  QObject::connect(view.get(), &RichView::hoverControl, [&](QWidget* w) { hovers.push_back(w); });
  sendMouse(QEvent::MouseMove, widget->geometry().center());
  ASSERT_EQ(hovers.size(), 1u);
  EXPECT_EQ(hovers[0], widget);

  widget->setEnabled(true);
  EXPECT_FALSE(widget->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(RichViewTest, DeletingAControlItemDeletesItsWidget) {
  view->document().appendText(QStringLiteral("a"));
  QPointer<QWidget> widget = new TestWidget(40, 20);
  ControlItem& item = appendWidget(widget);
  view->format();
  const int before = view->documentHeight();
  EXPECT_TRUE(view->deleteControlItem(&item));
  EXPECT_TRUE(widget.isNull());
  EXPECT_EQ(view->document().count(), 1);
  EXPECT_LT(view->documentHeight(), before);
  EXPECT_FALSE(view->deleteControlItem(nullptr));
}

TEST_F(RichViewTest, ScrollToItemBringsItIntoView) {
  view->show();
  view->resize(108, 50);
  for (int i = 0; i < 20; ++i) view->document().appendText(QString::number(i));
  view->scrollToItem(15);
  const QRect rect = view->itemRect(&view->document().item(15));
  EXPECT_GE(rect.top(), view->scrollPos());
  EXPECT_LE(rect.bottom(), view->scrollPos() + view->viewport()->height());
}

}  // namespace
}  // namespace krv::rt::test
