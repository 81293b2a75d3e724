#include <QApplication>
#include <QDir>
#include <QImage>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <tuple>
#include <gtest/gtest.h>

#include "platform/richtext/rvxml_reader.h"
#include "platform/richtext/table_item.h"
#include "richtext_fixtures.h"
#include "same_layout.h"

namespace krv::rt::test {
namespace {

class RichViewTest : public ::testing::Test {
 protected:
  void SetUp() override { view = makeView(measurer); }

  // Baseline of the n-th line in view coordinates.
  int baseline(int line) { return view->docLayout().lines.at(static_cast<size_t>(line)).baseline + 4; }

  // The document laid out afresh, as a first layout at the view's width puts it.
  std::unique_ptr<DocLayout> freshLayout() {
    LayoutEnv env;
    env.styles = view->styles().get();
    env.measurer = &measurer;
    return DocLayout::build(view->document(), env, view->textWidth());
  }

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
  EXPECT_EQ(shownBox(*widget), QRect(30, 5, 40, 20));
  EXPECT_EQ(baseline(0), 20);
  EXPECT_EQ(view->documentHeight(), 26);

  widget->descent = 9;
  view->format();
  EXPECT_EQ(baseline(0), 16);
  EXPECT_EQ(shownBox(*widget).y() + widget->height(), 25);
}

TEST_F(RichViewTest, AbsoluteShiftMovesTheBoxUp) {
  view->document().appendText(QStringLiteral("ab "));
  ControlItem& item = appendWidget(new TestWidget(40, 20));
  item.vShift = -22;
  item.vShiftAbsolute = true;
  view->format();
  EXPECT_EQ(shownBox(*item.widget()).y(), 18);
  EXPECT_EQ(view->documentHeight(), 39);
}

TEST_F(RichViewTest, MiddleAlignmentAndPercentShift) {
  view->document().appendText(QStringLiteral("ab "));
  ControlItem& item = appendWidget(new TestWidget(40, 20));
  item.vAlign = ControlVAlign::Middle;  // box 22 high: 11 above and 11 below the baseline
  view->format();
  EXPECT_EQ(baseline(0), 16);
  EXPECT_EQ(shownBox(*item.widget()).y(), 16 - 11 + 1);
  EXPECT_EQ(view->documentHeight(), 4 + 12 + 11);

  item.vShift = 50;  // half the box height up
  view->format();
  EXPECT_EQ(baseline(0), 4 + 22);
  EXPECT_EQ(shownBox(*item.widget()).y(), 5);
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
  EXPECT_EQ(shownBox(*widget).left(), 9);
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
  const int top = shownBox(*widget).topLeft().y();

  int formatted = 0;
  QObject::connect(view.get(), &RichView::formatted, [&] { ++formatted; });
  widget->resize(40, 30);
  QApplication::processEvents();
  EXPECT_EQ(formatted, 1);
  EXPECT_EQ(view->documentHeight(), 4 + 5 * 15 + 32);

  view->setScrollPos(10);
  EXPECT_EQ(view->scrollPos(), 10);
  EXPECT_EQ(shownBox(*widget).topLeft().y(), top - 10);
  view->format();
  EXPECT_EQ(view->scrollPos(), 10);
  EXPECT_EQ(shownBox(*widget).topLeft().y(), top - 10);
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
  sendMouse(QEvent::MouseMove, shownBox(*widget).center());
  ASSERT_EQ(hovers.size(), 1u);
  EXPECT_EQ(hovers[0], widget);

  widget->setEnabled(true);
  EXPECT_FALSE(widget->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// Hovering what the text shows gives its hint: a disabled control's (which takes no mouse
// events of its own) or that of the part of it under the mouse, and a drawn item's own.
TEST_F(RichViewTest, HoveringAControlOrAnItemShowsItsHint) {
  struct HintedItem : TestInlineItem {
    using TestInlineItem::TestInlineItem;
    QString hint() const override { return QStringLiteral("drawn item: why"); }
  };
  view->resize(300, 200);
  view->show();
  auto* disabled = new TestWidget(40, 20);
  disabled->setToolTip(QStringLiteral("disabled: why"));
  disabled->setEnabled(false);
  appendWidget(disabled, true);
  auto* outer = new TestWidget(60, 20);
  outer->setToolTip(QStringLiteral("outer"));
  outer->setEnabled(false);
  auto* inner = new QWidget(outer);
  inner->setGeometry(30, 0, 30, 20);
  inner->setToolTip(QStringLiteral("inner: why"));
  appendWidget(outer, true);
  auto* silent = new TestWidget(40, 20);
  silent->setEnabled(false);
  appendWidget(silent, true);
  auto drawn = std::make_unique<HintedItem>(20, 16, 4);
  drawn->newParagraph = true;
  const Item& item = view->document().append(std::move(drawn));
  view->format();

  const struct {
    const char* what;
    QPoint at;
    const char* hint;
  } cases[] = {
      {"a disabled control", shownBox(*disabled).center(), "disabled: why"},
      {"the part of a control under the mouse", shownBox(*outer).topLeft() + QPoint(45, 10), "inner: why"},
      {"a control whose part has none", shownBox(*outer).topLeft() + QPoint(10, 10), "outer"},
      {"a control without a hint", shownBox(*silent).center(), ""},
      {"a drawn item", view->itemRect(&item).center(), "drawn item: why"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(view->hintAt(c.at), QString::fromLatin1(c.hint));
    QToolTip::hideText();
    QHelpEvent hover(QEvent::ToolTip, c.at, view->viewport()->mapToGlobal(c.at));
    QApplication::sendEvent(view->viewport(), &hover);
    // A hint that goes away fades out first.
    for (int wait = 0; wait < 50 && !*c.hint && QToolTip::isVisible(); ++wait) QTest::qWait(20);
    EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), QString::fromLatin1(c.hint));
  }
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

// A text of paragraphs with widgets in lines, one of them in a table cell; "wide"
// is made as wide as the text.
constexpr const char* kWidgetsInText =
    "<rvxml><document><text>aaaa bbbb </text><control name=\"first\" br=\"0\"/><text br=\"0\"> cccc dddd eeee "
    "ffff</text><text>gg</text><control name=\"second\" br=\"0\"/><text br=\"0\"> hh</text>"
    "<table rows=\"1\" cols=\"2\"><row><cell><text>ii</text></cell><cell><control name=\"cell\"/>"
    "<text br=\"0\"> jj</text></cell></row></table><control name=\"wide\"/><text>kk</text></document></rvxml>";

struct ControlChange {
  const char* name;
  const char* control;
  std::function<void(TestWidget&, ControlItem&)> change;
  bool laysOut;
};

// Gives each control a 20 x 10 test widget and keeps them by name.
class NamedWidgetHooks : public TestHooks {
 public:
  std::unique_ptr<ControlItem> controlItem(const QString& name, const QString& data) override {
    auto item = TestHooks::controlItem(name, data);
    widgets[name] = new TestWidget(20, 10);
    item->setWidget(widgets[name]);
    return item;
  }
  std::map<QString, TestWidget*> widgets;
};

class ControlResizeTest : public RichViewTest, public ::testing::WithParamInterface<ControlChange> {
 protected:
  NamedWidgetHooks hooks;
};

TEST_P(ControlResizeTest, NeighboursEndWhereAFreshLayoutPutsThem) {
  readRvxml(view->document(), QString::fromLatin1(kWidgetsInText), *view->styles(), &hooks);
  ASSERT_EQ(hooks.widgets.size(), 4u);
  view->controlItemOf(hooks.widgets.at(QStringLiteral("wide")))->widthPercent = 100;
  view->resize(158, 400);
  view->show();
  view->format();
  QApplication::processEvents();

  const ControlChange& change = GetParam();
  TestWidget& widget = *hooks.widgets.at(QString::fromLatin1(change.control));
  int layouts = 0;
  QObject::connect(view.get(), &RichView::formatted, [&] { ++layouts; });
  change.change(widget, *view->controlItemOf(&widget));
  EXPECT_EQ(view->controlResized(&widget), change.laysOut);
  QApplication::processEvents();
  EXPECT_EQ(layouts, change.laysOut ? 1 : 0);

  const auto fresh = freshLayout();
  expectSameLayout(view->docLayout(), *fresh);
  for (const auto& [name, placed] : hooks.widgets) {
    const QRect box = fresh->itemRect(view->controlItemOf(placed), QPoint(8, 4));
    EXPECT_EQ(shownBox(*placed).topLeft(), box.topLeft() + QPoint(1, 1)) << name.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ControlResizeTest,
    ::testing::Values(
        ControlChange{"Grows", "first", [](TestWidget& w, ControlItem&) { w.resize(60, 30); }, true},
        ControlChange{"Shrinks", "second", [](TestWidget& w, ControlItem&) { w.resize(8, 4); }, true},
        ControlChange{"GrowsInACell", "cell", [](TestWidget& w, ControlItem&) { w.resize(50, 25); }, true},
        ControlChange{"FullWidthGetsTaller", "wide", [](TestWidget& w, ControlItem&) { w.resize(w.width(), 40); },
                      true},
        ControlChange{"DescentChanges", "first", [](TestWidget& w, ControlItem&) { w.descent = 6; }, true},
        ControlChange{"ShiftChanges", "second",
                      [](TestWidget&, ControlItem& item) {
                        item.vShift = 5;
                        item.vShiftAbsolute = true;
                      },
                      true},
        ControlChange{"SameSizeAgain", "first", [](TestWidget& w, ControlItem&) { w.resize(w.size()); }, false},
        ControlChange{"FullWidthNarrowsItself", "wide",
                      [](TestWidget& w, ControlItem&) { w.resize(w.width() - 30, w.height()); }, true}),
    [](const ::testing::TestParamInfo<ControlChange>& info) { return std::string(info.param.name); });

// A shown view receives the resizes its widgets had while it was hidden one after the
// other; the layout made at those sizes stands.
TEST_F(RichViewTest, ShowingAFilledViewKeepsItsLayout) {
  class ReportingWidget : public TestWidget {
   public:
    using TestWidget::TestWidget;
    int relaid = 0;

   protected:
    void resizeEvent(QResizeEvent*) override {
      if (RichView* view = RichView::containing(this); view && view->controlResized(this)) ++relaid;
    }
  };
  std::vector<ReportingWidget*> widgets;
  for (int i = 0; i < 10; ++i) {
    view->document().appendText(QStringLiteral("aaaa bbbb"));
    widgets.push_back(new ReportingWidget(20 + i, 10 + i % 3));
    appendWidget(widgets.back());
  }
  view->format();
  int layouts = 0;
  QObject::connect(view.get(), &RichView::formatted, [&] { ++layouts; });
  view->show();
  QApplication::processEvents();
  EXPECT_EQ(layouts, 0);
  for (const ReportingWidget* widget : widgets) EXPECT_EQ(widget->relaid, 0);
  EXPECT_EQ(shownBox(*widgets.back()).topLeft(), view->itemRect(view->controlItemOf(widgets.back())).topLeft() + QPoint(1, 1));
}

struct TextChange {
  const char* name;
  std::function<void(RichDoc&)> change;
  int firstMeasuredAgain;  // paragraph; those before it stand
  int endMeasuredAgain;    // the paragraphs from this one on stand, moved
};

// A word and a counted item, as a paragraph of its own or at the end of the last one.
void appendCounted(RichDoc& doc, bool newParagraph) {
  doc.appendText(QStringLiteral("word"), 0, 0, newParagraph);
  auto item = std::make_unique<CountedItem>();
  item->newParagraph = false;
  doc.append(std::move(item));
}

// 30 paragraphs, each a word and a counted item.
class TextChangeTest : public RichViewTest, public ::testing::WithParamInterface<TextChange> {
 protected:
  void SetUp() override {
    RichViewTest::SetUp();
    for (int i = 0; i < 30; ++i) appendCounted(view->document(), true);
  }
  std::vector<CountedItem*> counted() {
    std::vector<CountedItem*> items;
    for (const auto& item : view->document().items())
      if (auto* counted = dynamic_cast<CountedItem*>(item.get())) items.push_back(counted);
    return items;
  }
};

TEST_P(TextChangeTest, LaysOutOnlyTheChangedParagraphs) {
  view->docLayout();
  for (CountedItem* item : counted()) item->measured = 0;
  const TextChange& change = GetParam();
  change.change(view->document());
  view->docLayout();
  const std::vector<CountedItem*> items = counted();
  for (size_t i = 0; i < items.size(); ++i)
    EXPECT_EQ(items[i]->measured,
              static_cast<int>(i) >= change.firstMeasuredAgain && static_cast<int>(i) < change.endMeasuredAgain ? 1 : 0)
        << "paragraph " << i;
  expectSameLayout(view->docLayout(), *freshLayout());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TextChangeTest,
    ::testing::Values(
        TextChange{"ParagraphAppended", [](RichDoc& doc) { appendCounted(doc, true); }, 30, 31},
        TextChange{"LastParagraphContinued",
                   [](RichDoc& doc) { appendCounted(doc, false); }, 29, 31},
        // A paragraph of its own before paragraph 10: that one and those after it stand.
        TextChange{"ParagraphInserted",
                   [](RichDoc& doc) { doc.insert(20, std::make_unique<TextItem>(QStringLiteral("new"))); }, 10, 10},
        // Paragraph 20's counted item goes; the next paragraph's first item may have
        // changed its paragraph fields and is laid out again.
        TextChange{"ItemTakenFromAParagraph", [](RichDoc& doc) { doc.take(41); }, 20, 21},
        TextChange{"FirstItemTaken", [](RichDoc& doc) { doc.take(0); }, 0, 1},
        TextChange{"LastItemTaken", [](RichDoc& doc) { doc.take(doc.count() - 1); }, 29, 30},
        TextChange{"ItemChangedInPlace",
                   [](RichDoc& doc) {
                     doc.item(20).text = QStringLiteral("a longer word");
                     doc.touchItems(20, 21);
                   },
                   10, 11},
        TextChange{"TwoParagraphsJoined",
                   [](RichDoc& doc) {
                     doc.item(20).newParagraph = false;
                     doc.touchItems(20, 21);
                   },
                   9, 11},
        TextChange{"Touched", [](RichDoc& doc) { doc.touch(); }, 0, 30}),
    [](const ::testing::TestParamInfo<TextChange>& info) { return std::string(info.param.name); });

TEST_F(RichViewTest, AResizedControlLaysOutFromItsParagraphOn) {
  std::vector<CountedItem*> items;
  std::vector<TestWidget*> widgets;
  view->resize(158, 200);
  view->show();
  for (int i = 0; i < 20; ++i) {
    view->document().appendText(QStringLiteral("word"));
    widgets.push_back(new TestWidget(20, 10));
    appendWidget(widgets.back());
    items.push_back(&static_cast<CountedItem&>(view->document().append(std::make_unique<CountedItem>())));
    items.back()->newParagraph = false;
  }
  view->format();
  QApplication::processEvents();
  for (CountedItem* item : items) item->measured = 0;
  widgets[12]->resize(30, 25);
  EXPECT_TRUE(view->controlResized(widgets[12]));
  QApplication::processEvents();
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->measured, i < 12 ? 0 : 1) << "paragraph " << i;
  expectSameLayout(view->docLayout(), *freshLayout());
  for (TestWidget* widget : widgets)
    EXPECT_EQ(shownBox(*widget).topLeft(), view->itemRect(view->controlItemOf(widget)).topLeft() + QPoint(1, 1));
}

// Qt walks the children of a widget for each paint and each scroll of it: a long text
// keeps every widget of the view to a few dozen children however many controls it
// hosts, each shown where the layout puts it.
TEST_F(RichViewTest, ALongTextKeepsEachWidgetToAFewDozenChildren) {
  view->resize(108, 100);
  std::vector<TestWidget*> widgets;
  for (int i = 0; i < 300; ++i) {
    view->document().appendText(QStringLiteral("line"));
    widgets.push_back(new TestWidget(20, 10));
    appendWidget(widgets.back());
  }
  view->show();
  view->format();
  QApplication::processEvents();
  size_t most = 0;
  for (const QWidget* widget : view->findChildren<QWidget*>()) {
    if (dynamic_cast<const TestWidget*>(widget)) continue;
    most = std::max(most, static_cast<size_t>(widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size()));
  }
  EXPECT_LE(most, 64u);
  view->setScrollPos(view->verticalScrollBar()->maximum() / 2);
  const auto fresh = freshLayout();
  for (const TestWidget* widget : widgets) {
    ASSERT_TRUE(widget->isVisible());
    EXPECT_EQ(shownBox(*widget).topLeft(),
              fresh->itemRect(view->controlItemOf(widget), QPoint(8, 4 - view->scrollPos())).topLeft() + QPoint(1, 1));
  }
}

// Laid out whole at another width, each band of hosted widgets (and each group of bands)
// reaches over the rows its widgets take now, not also over where they stood before, so
// that a paint meets the bands near it only: narrower then wider, wider then narrower.
TEST_F(RichViewTest, BandsReachOverWhereTheirWidgetsStandNow) {
  for (const auto& [first, second] : {std::pair{60, 300}, std::pair{300, 60}}) {
    view = makeView(measurer, first);
    for (int i = 0; i < 300; ++i) {
      view->document().appendText(QStringLiteral("a line of words"));
      appendWidget(new TestWidget(20, 10));
    }
    view->show();
    view->format();
    view->resize(second, view->height());
    view->format();
    QApplication::processEvents();
    const auto* host = view->findChild<QWidget*>(QStringLiteral("controlHost"));
    ASSERT_NE(host, nullptr);
    const auto reachesOverItsChildrenOnly = [](const QWidget& band) {
      int top = INT_MAX;
      int bottom = INT_MIN;
      for (const QWidget* child : band.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        top = std::min(top, child->y());
        bottom = std::max(bottom, child->y() + child->height() - 1);
      }
      return top == 0 && bottom == band.height() - 1;
    };
    for (const QWidget* group : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      EXPECT_TRUE(reachesOverItsChildrenOnly(*group)) << first << " then " << second;
      for (const QWidget* band : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(reachesOverItsChildrenOnly(*band)) << first << " then " << second;
      }
    }
  }
}

// A long text shows the controls near the screen at once and the others as they come
// near it, each where a full layout puts it.
TEST_F(RichViewTest, ControlsFarBelowTheScreenAreShownWhenTheyComeNear) {
  view->setDefersOffscreenControls(true);
  view->resize(108, 100);
  std::vector<TestWidget*> widgets;
  for (int i = 0; i < 60; ++i) {
    view->document().appendText(QStringLiteral("line"));
    widgets.push_back(new TestWidget(20, 10));
    appendWidget(widgets.back());
  }
  auto* hiddenByItsOwner = new TestWidget(20, 10);
  hiddenByItsOwner->hide();
  appendWidget(hiddenByItsOwner);
  view->show();
  QApplication::processEvents();
  const auto placed = [&](const TestWidget* widget) {
    const QRect box = freshLayout()->itemRect(view->controlItemOf(widget), QPoint(8, 4 - view->scrollPos()));
    return shownBox(*widget).topLeft() == box.topLeft() + QPoint(1, 1);
  };
  EXPECT_TRUE(widgets.front()->isVisible());
  EXPECT_TRUE(placed(widgets.front()));
  EXPECT_FALSE(widgets.back()->isVisible());
  EXPECT_TRUE(placed(widgets.back()));

  view->setScrollPos(view->verticalScrollBar()->maximum());
  EXPECT_TRUE(widgets.back()->isVisible());
  EXPECT_TRUE(placed(widgets.back()));
  EXPECT_FALSE(hiddenByItsOwner->isVisible());
  view->setDefersOffscreenControls(false);
  for (const TestWidget* widget : widgets) EXPECT_TRUE(widget->isVisible());
  EXPECT_FALSE(hiddenByItsOwner->isVisible());
}


// However the view comes on screen (shown before its text is laid out, or laid out while
// hidden and shown with its window later) the controls far below stay hidden until they
// come near; what their owner does with one while it waits wins.
struct FarControlCase {
  const char* name;
  bool shownBeforeLayout;
  std::function<void(QWidget&)> owner;
  bool shownOnArrival;
};
void PrintTo(const FarControlCase& test, std::ostream* out) { *out << test.name; }

class FarControlTest : public RichViewTest, public ::testing::WithParamInterface<FarControlCase> {};

TEST_P(FarControlTest, StaysHiddenUntilItComesNear) {
  const FarControlCase& test = GetParam();
  view->setDefersOffscreenControls(true);
  view->resize(108, 100);
  if (test.shownBeforeLayout) view->show();
  std::vector<TestWidget*> widgets;
  for (int i = 0; i < 200; ++i) {
    view->document().appendText(QStringLiteral("line"));
    widgets.push_back(new TestWidget(20, 10));
    appendWidget(widgets.back());
  }
  view->format();
  TestWidget& far = *widgets.back();
  if (test.owner) test.owner(far);
  view->show();
  QApplication::processEvents();
  int shown = 0;
  for (const TestWidget* widget : widgets) shown += widget->isVisible();
  // A screen above, the screen and a screen below, at most: 100 pixels of about 15 a line.
  EXPECT_GT(shown, 0);
  EXPECT_LE(shown, 3 * 100 / 15 + 2);
  EXPECT_TRUE(widgets.front()->isVisible());
  EXPECT_EQ(far.isVisible(), test.owner && test.shownOnArrival);
  // Printed, the text has every control, the waiting ones too.
  QImage page(108, view->documentHeight(), QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter painter(&page);
    view->render(painter, screenPpi, page.width());
  }
  const QRect printed = freshLayout()->itemRect(view->controlItemOf(&far), QPoint(8, 4));
  EXPECT_EQ(page.pixelColor(printed.center()), QColor(Qt::red));

  view->setScrollPos(view->verticalScrollBar()->maximum());
  EXPECT_EQ(far.isVisible(), test.shownOnArrival);
  const QRect box = freshLayout()->itemRect(view->controlItemOf(&far), QPoint(8, 4 - view->scrollPos()));
  EXPECT_EQ(shownBox(far).topLeft(), box.topLeft() + QPoint(1, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FarControlTest,
    ::testing::Values(FarControlCase{"ShownBeforeLayout", true, {}, true},
                      FarControlCase{"ShownWithItsWindowAfterLayout", false, {}, true},
                      FarControlCase{"HiddenByItsOwnerWhileWaiting", false, [](QWidget& w) { w.hide(); }, false},
                      FarControlCase{"ShownByItsOwnerWhileWaiting", false, [](QWidget& w) { w.show(); }, true},
                      FarControlCase{"HiddenByItsOwnerInAShownView", true, [](QWidget& w) { w.hide(); }, false}),
    [](const ::testing::TestParamInfo<FarControlCase>& info) { return std::string(info.param.name); });


// Scrolling a long text finds the waiting controls near the screen among those near it
// only: whatever lies below, a page looks at the same few controls, and each control
// the screen comes near is shown (lines of controls, controls in table cells, controls
// taller than the screen; paged down, paged up from the end, stepped a line at a time).
enum class WaitingLayout { Lines, TableCells, TallControls };
enum class ScrollRoad { PageDown, PageUpFromTheEnd, LineSteps };
struct WaitingScrollCase {
  const char* name;
  WaitingLayout layout;
  ScrollRoad road;
};
void PrintTo(const WaitingScrollCase& test, std::ostream* out) { *out << test.name; }

class WaitingScrollTest : public RichViewTest, public ::testing::WithParamInterface<WaitingScrollCase> {
 protected:
  std::vector<TestWidget*> fill(int count) {
    std::vector<TestWidget*> widgets;
    const int height = GetParam().layout == WaitingLayout::TallControls ? 250 : 10;
    for (int i = 0; i < count; ++i) {
      widgets.push_back(new TestWidget(20, height));
      if (GetParam().layout == WaitingLayout::TableCells) {
        auto table = std::make_unique<TableItem>();
        table->appendCell(0).doc.append(std::make_unique<ControlItem>(widgets.back()));
        table->appendCell(0).doc.appendText(QStringLiteral("cell"));
        view->document().append(std::move(table));
      } else {
        view->document().appendText(QStringLiteral("line"));
        appendWidget(widgets.back());
      }
    }
    return widgets;
  }

  // One step of the road; false at its end.
  bool step() {
    QScrollBar& bar = *view->verticalScrollBar();
    const int before = bar.value();
    switch (GetParam().road) {
      case ScrollRoad::PageDown: bar.triggerAction(QAbstractSlider::SliderPageStepAdd); break;
      case ScrollRoad::PageUpFromTheEnd: bar.triggerAction(QAbstractSlider::SliderPageStepSub); break;
      case ScrollRoad::LineSteps: bar.triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    }
    return bar.value() != before;
  }

  // Every control within a screen of the visible part is shown.
  void expectNearShown(const std::vector<TestWidget*>& widgets) {
    const int extent = view->contentsRect().height();
    for (const TestWidget* widget : widgets) {
      const QRect box = shownBox(*widget);
      if (box.bottom() >= -extent && box.top() < 2 * extent) {
        ASSERT_TRUE(widget->isVisible()) << "control at " << box.top() << ", scrolled to " << view->scrollPos();
      }
    }
  }

  // Waiting controls looked at over the first twenty steps of the road through a text of
  // `count` controls, each step checked.
  std::uint64_t lookedAtOverTwentySteps(int count) {
    view = makeView(measurer);
    view->setDefersOffscreenControls(true);
    view->setSmallStep(RichView::kLineStep);
    view->resize(108, 100);
    const std::vector<TestWidget*> widgets = fill(count);
    view->show();
    QApplication::processEvents();
    if (GetParam().road == ScrollRoad::PageUpFromTheEnd) view->setScrollPos(view->verticalScrollBar()->maximum());
    expectNearShown(widgets);
    const std::uint64_t before = view->waitingControlsLookedAt();
    for (int i = 0; i < 20 && step(); ++i) expectNearShown(widgets);
    return view->waitingControlsLookedAt() - before;
  }
};

TEST_P(WaitingScrollTest, LooksAtTheControlsNearTheScreenOnly) {
  const std::uint64_t shortText = lookedAtOverTwentySteps(200);
  const std::uint64_t longText = lookedAtOverTwentySteps(1600);
  EXPECT_GT(shortText, 0u);
  EXPECT_EQ(longText, shortText);
}

// Scrolled the whole way, the view keeps shown only the controls near the visible part:
// those it passed are hidden again, so a long scroll does not leave every control it met
// alive on screen.
TEST_P(WaitingScrollTest, HidesAgainTheControlsItLeavesFarBehind) {
  view->setDefersOffscreenControls(true);
  view->setSmallStep(RichView::kLineStep);
  view->resize(108, 100);
  const std::vector<TestWidget*> widgets = fill(120);
  view->show();
  QApplication::processEvents();
  if (GetParam().road == ScrollRoad::PageUpFromTheEnd) view->setScrollPos(view->verticalScrollBar()->maximum());
  const int extent = view->contentsRect().height();
  int steps = 0;
  do {
    expectNearShown(widgets);
    for (const TestWidget* widget : widgets) {
      const QRect box = shownBox(*widget);
      if (box.bottom() < -3 * extent || box.top() >= 4 * extent) {
        ASSERT_FALSE(widget->isVisible()) << "control at " << box.top() << ", scrolled to " << view->scrollPos();
      }
    }
  } while (step() && ++steps < 5000);
  EXPECT_GT(steps, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaitingScrollTest,
    ::testing::Values(WaitingScrollCase{"LinesPagedDown", WaitingLayout::Lines, ScrollRoad::PageDown},
                      WaitingScrollCase{"LinesPagedUp", WaitingLayout::Lines, ScrollRoad::PageUpFromTheEnd},
                      WaitingScrollCase{"LinesLineByLine", WaitingLayout::Lines, ScrollRoad::LineSteps},
                      WaitingScrollCase{"CellsPagedDown", WaitingLayout::TableCells, ScrollRoad::PageDown},
                      WaitingScrollCase{"CellsPagedUp", WaitingLayout::TableCells, ScrollRoad::PageUpFromTheEnd},
                      WaitingScrollCase{"CellsLineByLine", WaitingLayout::TableCells, ScrollRoad::LineSteps},
                      WaitingScrollCase{"TallPagedDown", WaitingLayout::TallControls, ScrollRoad::PageDown},
                      WaitingScrollCase{"TallPagedUp", WaitingLayout::TallControls, ScrollRoad::PageUpFromTheEnd},
                      WaitingScrollCase{"TallLineByLine", WaitingLayout::TallControls, ScrollRoad::LineSteps}),
    [](const ::testing::TestParamInfo<WaitingScrollCase>& info) { return std::string(info.param.name); });


// A control the view showed and then left far behind is hidden again, unless it holds the
// focus or the mouse; what its owner does with it wins, before it is left or while it is
// far; back near the screen it is shown where a full layout puts it.
struct LeftControlCase {
  const char* name;
  std::function<void(QWidget&)> beforeLeaving;
  std::function<void(QWidget&)> whileFar;
  bool shownWhileFar;
  bool shownWhenBack;
};
void PrintTo(const LeftControlCase& test, std::ostream* out) { *out << test.name; }

class LeftControlTest : public RichViewTest, public ::testing::WithParamInterface<LeftControlCase> {};

TEST_P(LeftControlTest, IsHiddenOnlyWhileTheViewMayHideIt) {
  const LeftControlCase& test = GetParam();
  view->setDefersOffscreenControls(true);
  view->resize(108, 100);
  std::vector<TestWidget*> widgets;
  for (int i = 0; i < 200; ++i) {
    view->document().appendText(QStringLiteral("line"));
    widgets.push_back(new TestWidget(20, 10));
    appendWidget(widgets.back());
  }
  TestWidget& first = *widgets.front();
  first.setFocusPolicy(Qt::StrongFocus);
  view->show();
  QApplication::setActiveWindow(view.get());
  QApplication::processEvents();
  ASSERT_TRUE(first.isVisible());
  if (test.beforeLeaving) test.beforeLeaving(first);

  view->setScrollPos(view->verticalScrollBar()->maximum());
  if (test.whileFar) test.whileFar(first);
  view->setScrollPos(view->verticalScrollBar()->maximum() - 1);
  EXPECT_EQ(first.isVisible(), test.shownWhileFar);

  view->setScrollPos(0);
  EXPECT_EQ(first.isVisible(), test.shownWhenBack);
  const QRect box = freshLayout()->itemRect(view->controlItemOf(&first), QPoint(8, 4 - view->scrollPos()));
  EXPECT_EQ(shownBox(first).topLeft(), box.topLeft() + QPoint(1, 1));
  if (QWidget::mouseGrabber() == &first) first.releaseMouse();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeftControlTest,
    ::testing::Values(
        LeftControlCase{"Plain", {}, {}, false, true},
        LeftControlCase{"HoldingTheFocus", [](QWidget& w) { w.setFocus(); }, {}, true, true},
        LeftControlCase{"GrabbingTheMouse", [](QWidget& w) { w.grabMouse(); }, {}, true, true},
        LeftControlCase{"HiddenByItsOwnerBeforeLeaving", [](QWidget& w) { w.hide(); }, {}, false, false},
        LeftControlCase{"HiddenByItsOwnerWhileFar", {}, [](QWidget& w) { w.hide(); }, false, false},
        LeftControlCase{"ShownByItsOwnerWhileFar", {}, [](QWidget& w) { w.show(); }, true, true}),
    [](const ::testing::TestParamInfo<LeftControlCase>& info) { return std::string(info.param.name); });


// controlItemOf answers from an index of the document's controls: after every kind of
// change it still names the item that holds the widget now, for a control on a line and
// one in a table cell alike, and nothing for a widget no item holds.
enum class ControlPlace { Line, Cell };
enum class LookupChange { None, WidgetSwappedInPlace, ItemRemoved, TextInsertedBefore };
struct ItemLookupCase {
  const char* name;
  ControlPlace place;
  LookupChange change;
};
void PrintTo(const ItemLookupCase& test, std::ostream* out) { *out << test.name; }

class ItemLookupTest : public RichViewTest, public ::testing::WithParamInterface<ItemLookupCase> {};

TEST_P(ItemLookupTest, NamesTheItemHoldingTheWidgetNow) {
  const ItemLookupCase& test = GetParam();
  auto* widget = new TestWidget(20, 10);
  auto* other = new TestWidget(20, 10);
  view->document().appendText(QStringLiteral("before"));
  appendWidget(other);
  RichDoc* holder = &view->document();
  if (test.place == ControlPlace::Cell) {
    auto table = std::make_unique<TableItem>();
    holder = &table->appendCell(0).doc;
    view->document().append(std::move(table));
  }
  auto& item = static_cast<ControlItem&>(holder->append(std::make_unique<ControlItem>(widget)));
  view->format();
  ASSERT_EQ(view->controlItemOf(widget), &item);
  ASSERT_EQ(view->controlItemOf(other), &static_cast<ControlItem&>(view->document().item(1)));
  std::unique_ptr<QWidget> stranger = std::make_unique<TestWidget>(20, 10);
  switch (test.change) {
    case LookupChange::None:
      EXPECT_EQ(view->controlItemOf(widget), &item);
      break;
    case LookupChange::WidgetSwappedInPlace: {
      auto* replacement = new TestWidget(20, 10);
      std::unique_ptr<QWidget> old(item.setWidget(replacement));
      EXPECT_EQ(view->controlItemOf(old.get()), nullptr);
      EXPECT_EQ(view->controlItemOf(replacement), &item);
      break;
    }
    case LookupChange::ItemRemoved:
      ASSERT_TRUE(view->deleteControlItem(&item));
      EXPECT_EQ(view->controlItemOf(widget), nullptr);
      break;
    case LookupChange::TextInsertedBefore:
      view->document().insert(0, std::make_unique<TextItem>());
      EXPECT_EQ(view->controlItemOf(widget), &item);
      break;
  }
  EXPECT_EQ(view->controlItemOf(stranger.get()), nullptr);
  EXPECT_EQ(view->controlItemOf(nullptr), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ItemLookupTest,
    ::testing::Values(ItemLookupCase{"LineUnchanged", ControlPlace::Line, LookupChange::None},
                      ItemLookupCase{"LineSwapped", ControlPlace::Line, LookupChange::WidgetSwappedInPlace},
                      ItemLookupCase{"LineRemoved", ControlPlace::Line, LookupChange::ItemRemoved},
                      ItemLookupCase{"LineTextBefore", ControlPlace::Line, LookupChange::TextInsertedBefore},
                      ItemLookupCase{"CellUnchanged", ControlPlace::Cell, LookupChange::None},
                      ItemLookupCase{"CellSwapped", ControlPlace::Cell, LookupChange::WidgetSwappedInPlace},
                      ItemLookupCase{"CellRemoved", ControlPlace::Cell, LookupChange::ItemRemoved},
                      ItemLookupCase{"CellTextBefore", ControlPlace::Cell, LookupChange::TextInsertedBefore}),
    [](const ::testing::TestParamInfo<ItemLookupCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace krv::rt::test
