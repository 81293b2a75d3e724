#pragma once

#include <QPainter>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "platform/richtext/control_item.h"
#include "platform/richtext/hosted_control.h"
#include "platform/richtext/inline_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/rvxml_hooks.h"
#include "platform/richtext/rvxml_writer.h"
#include "platform/richtext/style_sheet.h"
#include "platform/text/text_measurer.h"
#include "platform/xml/node.h"

// GoogleTest shows a compared QString as its text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

namespace krv::rt::test {

// p = MulDiv(size, ppi, 72); ascent 4p/5; descent p - ascent; every character p/2
// wide: 11 pt at 96 ppi gives ascent 12, descent 3, characters 7 wide.
class ArithmeticMeasurer : public TextMeasurer {
 public:
  FontMetricsInfo metrics(const FontSpec& font, int ppi) const override {
    FontMetricsInfo info;
    info.pixelSize = pixelSizeFor(font.pointSize, ppi);
    info.ascent = info.pixelSize * 4 / 5;
    info.descent = info.pixelSize - info.ascent;
    info.averageCharWidth = info.pixelSize / 2;
    return info;
  }
  int textWidth(const FontSpec& font, const QString& text, int ppi) const override {
    return pixelSizeFor(font.pointSize, ppi) / 2 * static_cast<int>(text.size());
  }
};

// Where a hosted widget stands in the viewport of its view.
inline QRect shownBox(const QWidget& widget) {
  const RichView* view = RichView::containing(&widget);
  return {widget.mapTo(view->viewport(), QPoint()), widget.size()};
}

// Shaped like the exercise default sheet: "Bold" is text style 8 and "Center"
// paragraph style 2; every style 11 pt.
inline std::shared_ptr<StyleSheet> testStyleSheet() {
  auto sheet = std::make_shared<StyleSheet>();
  const char* textNames[] = {"Normal", "Monospaced", "Superscript", "Subscript", "Symbol",
                             "HintHeader", "Instructions", "_Hyperlink", "Bold"};
  for (const char* name : textNames) {
    TextStyle style;
    style.name = QString::fromLatin1(name);
    style.fontName = QStringLiteral("Times New Roman");
    style.size = 11;
    sheet->textStyles.push_back(style);
  }
  sheet->textStyles[7].underline = true;
  sheet->textStyles[7].color = rtl::RGB(0, 0, 128);
  sheet->textStyles[7].hoverColor = rtl::RGB(0, 0, 255);
  sheet->textStyles[7].jump = true;
  sheet->textStyles[8].bold = true;
  for (const char* name : {"Normal", "HintHeader", "Center"}) {
    ParaStyle style;
    style.name = QString::fromLatin1(name);
    sheet->paraStyles.push_back(style);
  }
  sheet->paraStyles[1].alignment = Alignment::Right;
  sheet->paraStyles[2].alignment = Alignment::Center;
  return sheet;
}

// An inline item of fixed size that records the resolutions it is measured at and
// writes itself as <krvsym>.
class TestInlineItem : public InlineItem {
 public:
  TestInlineItem(int width, int ascent, int descent) : metrics_{width, ascent, descent} {}

  ItemMetrics measure(const MeasureContext& context) override {
    measuredPpi.push_back(context.ppi);
    const auto scale = [&](int v) { return v * context.ppi / screenPpi; };
    return {scale(metrics_.width), scale(metrics_.ascent), scale(metrics_.descent)};
  }
  void paint(QPainter& painter, const QRect& box, const PaintContext&) override {
    painter.fillRect(box, Qt::blue);
  }
  void writeXml(RvxmlWriter& writer) const override {
    XmlAttributes attributes;
    writer.addTextStyle(attributes, 0);
    writer.addParagraph(attributes, *this);
    writer.writeElement(QStringLiteral("krvsym"), attributes, text);
  }

  std::vector<int> measuredPpi;

 private:
  ItemMetrics metrics_;
};

// An inline item that counts its measurings.
class CountedItem : public TestInlineItem {
 public:
  CountedItem() : TestInlineItem(12, 10, 2) {}
  ItemMetrics measure(const MeasureContext& context) override {
    ++measured;
    return TestInlineItem::measure(context);
  }
  int measured = 0;
};

// Records what the reader asks of it and reads <krvsym> as a test inline item.
class TestHooks : public RvxmlHooks {
 public:
  std::unique_ptr<ControlItem> controlItem(const QString& name, const QString& data) override {
    controls.emplace_back(name, data);
    return RvxmlHooks::controlItem(name, data);
  }
  bool readElement(const xml::Element& element, const StyleSheet&, std::unique_ptr<Item>& item) override {
    if (element.name() != u"krvsym") return false;
    auto symbol = std::make_unique<TestInlineItem>(20, 16, 7);
    symbol->text = element.text();
    item = std::move(symbol);
    return true;
  }
  void log(const QString& line) override { lines.push_back(line); }

  std::vector<std::pair<QString, QString>> controls;
  std::vector<QString> lines;
};

// A hosted widget with settable answers; it fills itself with its colour.
class TestWidget : public QWidget, public HostedControl {
 public:
  TestWidget(int width, int height, QColor color = Qt::red) : color_(color) { resize(width, height); }

  std::optional<int> hostedDescent() const override { return descent; }
  bool printsItself() const override { return printing; }
  void printItem(QPainter&, const PrintNotice& notice) override { printed.push_back(notice); }
  bool setHostedWidth(int width) override {
    hostedWidths.push_back(width);
    resize(width, height());
    return true;
  }

  std::optional<int> descent;
  bool printing = false;
  std::vector<PrintNotice> printed;
  std::vector<int> hostedWidths;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_); }

 private:
  QColor color_;
};

// An inline item that follows a text style and has plain text, for editing tests.
class StyledInlineItem : public TestInlineItem {
 public:
  StyledInlineItem() : TestInlineItem(12, 10, 2) {}
  int textStyleNo() const override { return style; }
  void setTextStyleNo(int no) override { style = no; }
  QString plainText() const override { return QStringLiteral("<sym>"); }
  int style = 0;
};

// Gives every control a widget, reads <krvsym> as a styled inline item, and records
// whether the target editor (`isPasting`) was pasting when asked for a control.
class PastingHooks : public TestHooks {
 public:
  std::unique_ptr<ControlItem> controlItem(const QString& name, const QString& data) override {
    pastingSeen.push_back(isPasting && isPasting());
    auto item = TestHooks::controlItem(name, data);
    item->setWidget(new TestWidget(20, 10));
    return item;
  }
  bool readElement(const xml::Element& element, const StyleSheet&, std::unique_ptr<Item>& item) override {
    if (element.name() != u"krvsym") return false;
    item = std::make_unique<StyledInlineItem>();
    return true;
  }
  std::function<bool()> isPasting;
  std::vector<bool> pastingSeen;
};

// A view as the acceptance cases set it up: margins 8, 4, 0, 0, no border, no
// scroll bar, the arithmetic measurer, 108 pixels wide (text width 100).
inline void setUpView(RichView& view, const TextMeasurer& measurer, int width = 108, int height = 200) {
  view.setFrameShape(QFrame::NoFrame);
  view.setVScrollBarVisible(false);
  view.setMargins(8, 4, 0, 0);
  view.setMeasurer(&measurer);
  view.setStyles(testStyleSheet());
  view.resize(width, height);
}

inline std::unique_ptr<RichView> makeView(const TextMeasurer& measurer, int width = 108) {
  auto view = std::make_unique<RichView>();
  setUpView(*view, measurer, width);
  return view;
}

}  // namespace krv::rt::test
