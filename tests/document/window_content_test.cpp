#include <QLabel>
#include <gtest/gtest.h>

#include "document/err_label.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/step.h"
#include "fake_objects.h"
#include "fake_services.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_edit.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/rvxml_writer.h"
#include "platform/richtext/style_sheet.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

QString declaredRvxml(const QString& body) {
  return "<?xml version=\"1.0\"?><rvxml><document>" + body + "</document></rvxml>";
}

// A symbol item as the formula layer makes one, without the drawing.
class FakeSymbol : public rt::InlineItem {
 public:
  FakeSymbol(QString markup, int textStyleNo) : markup_(std::move(markup)), textStyleNo_(textStyleNo) {}
  const QString& Markup() const { return markup_; }
  rt::ItemMetrics measure(const rt::MeasureContext&) override { return {10, 8, 2}; }
  void paint(QPainter&, const QRect&, const rt::PaintContext&) override {}
  void writeXml(rt::RvxmlWriter& writer) const override {
    rt::XmlAttributes attributes;
    writer.addTextStyle(attributes, textStyleNo_);
    writer.addParagraph(attributes, *this);
    writer.writeElement(QStringLiteral("krvsym"), attributes, markup_);
  }
  int textStyleNo() const override { return textStyleNo_; }

 private:
  QString markup_;
  int textStyleNo_;
};

// Symbol-font 'a' is alpha; no other byte is in the table.
BorrowedServices symbolServices() {
  BorrowedServices services = identityServices();
  services.markup.symbolCharEntity = [](unsigned char c) { return c == 'a' ? QStringLiteral("alpha") : QString(); };
  services.markup.symbolItem = [](const QString& markup, int textStyleNo) -> std::unique_ptr<rt::InlineItem> {
    return std::make_unique<FakeSymbol>(markup, textStyleNo);
  };
  return services;
}

// What the items of a view are, one word each: text, a paragraph break before an
// item as "|", controls by their name, symbols by their markup.
QString shape(const rt::RichDoc& doc) {
  QString out;
  for (int i = 0; i < doc.count(); ++i) {
    const rt::Item& item = doc.item(i);
    if (i > 0 && item.newParagraph) out += u'|';
    if (const auto* symbol = dynamic_cast<const FakeSymbol*>(&item)) out += "[" + symbol->Markup() + "]";
    else if (item.asControl()) out += "{" + item.text + "}";
    else out += item.text;
  }
  return out;
}

struct WindowContent : testing::Test {
  WindowContent() { view.setStyles(problem.SharedStyleSheet()); }
  TKRVProblem problem;
  rt::RichView view;
  ScopedBorrowedServices services{symbolServices()};
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
};

TEST_F(WindowContent, LineModesJoinNewTextToTheOld) {
  EXPECT_EQ(problem.LoadContent(view, declaredRvxml("<text>x =</text>"), true, TKRVLineMode::AddBlank), 0);
  EXPECT_EQ(shape(view.document()), "x =");
  EXPECT_EQ(problem.LoadContent(view, declaredRvxml("<text>2</text>"), true, TKRVLineMode::SameLine), 1);
  EXPECT_EQ(shape(view.document()), "x =2");
  EXPECT_EQ(problem.LoadContent(view, declaredRvxml("<text>y</text>"), true, TKRVLineMode::NextLine), 2);
  EXPECT_EQ(shape(view.document()), "x =2|y");
  EXPECT_EQ(problem.LoadContent(view, declaredRvxml("<text>z</text>"), true, TKRVLineMode::AddBlank), 4);
  EXPECT_EQ(shape(view.document()), "x =2|y||z");
}

TEST_F(WindowContent, AnEditorOutsideTheEditingDisplayStartsEmpty) {
  rt::RichEdit editor;
  editor.setStyles(problem.SharedStyleSheet());
  problem.LoadContent(editor, declaredRvxml("<text>old</text>"), true, TKRVLineMode::NextLine);
  EXPECT_EQ(problem.LoadContent(editor, declaredRvxml("<text>new</text>"), true, TKRVLineMode::NextLine), 0);
  EXPECT_EQ(shape(editor.document()), "new");

  problem.SetEditingDisplay(true);
  TKRVStep step(nullptr);
  step.SetName("s2");
  problem.SetCurrentStep(&step);
  EXPECT_EQ(problem.LoadContent(editor, declaredRvxml("<text>more</text>"), true, TKRVLineMode::NextLine), 1);
  EXPECT_EQ(shape(editor.document()), "new|more");
  EXPECT_EQ(problem.MergedSteps(), QStringList{"s2"});
}

TEST_F(WindowContent, SymbolsLoadAndSaveAsKrvsym) {
  rt::TextStyle bold;
  bold.name = "Bold";
  bold.bold = true;
  problem.StyleSheet().textStyles.push_back(bold);
  problem.LoadContentXML(view, declaredRvxml("<symbol>a</symbol><symbol textstyle=\"Bold\">a</symbol>"
                                     "<symbol>q</symbol><krvsym br=\"0\">&amp;beta;</krvsym>"));
  EXPECT_EQ(shape(view.document()), "[&alpha;]|[&alpha;][&beta;]");
  const QString saved = problem.SaveContentXML(view);
  EXPECT_TRUE(saved.contains("<krvsym>&amp;alpha;</krvsym>")) << saved.toStdString();
  EXPECT_TRUE(saved.contains("<krvsym textstyle=\"Bold\">&amp;alpha;</krvsym>")) << saved.toStdString();
  EXPECT_TRUE(saved.contains("<krvsym br=\"0\">&amp;beta;</krvsym>")) << saved.toStdString();
}

TEST_F(WindowContent, TextAndControlsSurviveARoundTrip) {
  problem.SetAuthoring(true);
  const QString body = "<text>caf\u00e9 &lt;x&gt; &amp; \u03c0</text><control br=\"0\" name=\"V9\" data=\"width=200\"/>";
  problem.LoadContentXML(view, declaredRvxml(body));
  ASSERT_EQ(shape(view.document()), "caf\u00e9 <x> & \u03c0{V9}");
  auto* label = dynamic_cast<TErrLabel*>(view.document().item(1).asControl()->widget());
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "V9 not found");
  rt::RichView copy;
  copy.setStyles(problem.SharedStyleSheet());
  problem.LoadContentXML(copy, problem.SaveContentXML(view));
  EXPECT_EQ(problem.SaveContentXML(copy), problem.SaveContentXML(view));
  EXPECT_TRUE(problem.SaveContentXML(view).contains("width=200")) << problem.SaveContentXML(view).toStdString();
}

}  // namespace
}  // namespace krv
