#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

#include "document/content_hooks.h"
#include "document/fake_objects.h"
#include "document/problem.h"
#include "equation/formula_document.h"
#include "equation/krv_formula_editor.h"
#include "equation/rv_items.h"
#include "platform/richtext/rich_edit.h"
#include "platform/richtext/style_conversion.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

QString rvxml(const QString& body) {
  return "<?xml version=\"1.0\"?><rvxml><document>" + body + "</document></rvxml>";
}

// An object whose control is a label; with a keyword, the label carries it as help keyword.
class LabelObject : public FakePropertyObject {
 public:
  explicit LabelObject(QString keyword = {}) : FakePropertyObject(ObjectKind::InputField, "field"), keyword_(keyword) {}
  QWidget* NewControl(rt::RichView&, const QStringList&, const QString&) override {
    auto* label = new QLabel(Name());
    if (!keyword_.isEmpty()) SetHelpKeyword(*label, keyword_);
    return label;
  }

 private:
  QString keyword_;
};

template <typename Item>
std::vector<Item*> itemsOf(rt::RichDoc& doc) {
  std::vector<Item*> found;
  for (const auto& item : doc.items()) {
    if (auto* typed = dynamic_cast<Item*>(item.get())) found.push_back(typed);
  }
  return found;
}

int countPixels(const QImage& image, const std::function<bool(QColor)>& match) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += match(image.pixelColor(x, y));
  return count;
}

struct FormulaItems : testing::Test {
  FormulaItems() {
    for (rt::RichView* v : {static_cast<rt::RichView*>(&view), static_cast<rt::RichView*>(&edit),
                            static_cast<rt::RichView*>(&other)}) {
      v->setStyles(problem.SharedStyleSheet());
      v->resize(600, 300);
      v->setHooks(std::make_shared<TKRVContentHooks>(problem, v));
    }
  }
  rt::StyleSheet& sheet() { return problem.StyleSheet(); }
  int styleNamed(const QString& name) { return sheet().findTextStyle(name); }

  TKRVProblem problem;
  rt::RichView view;
  rt::RichEdit edit;
  rt::RichEdit other;
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
};

TEST_F(FormulaItems, ASymbolItemMeasuresAsItsFormulaInItsStyle) {
  TKRVRVSymbolItemInfo item("x^{2}", 0);
  item.ApplyTextStyle(sheet());
  TQXEqDocument formula;
  formula.SetInterpretFunctions(true);
  formula.SetMarkup("x^{2}");
  formula.SetFont(StyleCanvasFont(sheet().textStyle(0), rt::screenPpi));
  EXPECT_EQ(item.Width(), formula.Width());
  EXPECT_EQ(item.Height(), formula.Height());
  EXPECT_EQ(item.Descent(), formula.Descent());
  EXPECT_GT(item.Width(), 0);

  const int width = item.Width(), height = item.Height(), descent = item.Descent();
  sheet().textStyles[0].size *= 3;
  item.ApplyTextStyle(sheet());
  EXPECT_GT(item.Width(), width);
  EXPECT_GT(item.Height(), height);
  EXPECT_GT(item.Descent(), descent);

  TKRVRVSymbolItemInfo broken("@DIV{1", 0);
  TKRVRVSymbolItemInfo errorText("!!ERROR", 0);
  EXPECT_NO_THROW(broken.ApplyTextStyle(sheet()));
  errorText.ApplyTextStyle(sheet());
  EXPECT_GT(broken.Width(), 0);
  EXPECT_EQ(broken.Width(), errorText.Width());
  EXPECT_EQ(broken.Markup(), "@DIV{1");
}

TEST_F(FormulaItems, ASelectedSymbolShowsTheSelectionColours) {
  sheet().textStyles[0].size = 40;
  sheet().selColor = rtl::RGB(0, 0, 255);
  sheet().selTextColor = rtl::RGB(255, 255, 0);
  TKRVRVSymbolItemInfo item("WM", 0);
  item.ApplyTextStyle(sheet());
  const QRect box(10, 10, item.Width(), item.Height());
  const auto paint = [&](bool selected) {
    QImage image(item.Width() + 20, item.Height() + 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    rt::PaintContext context;
    context.styles = &sheet();
    context.selected = selected;
    item.paint(painter, box, context);
    return image;
  };
  const auto yellow = [](QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() < 80; };
  const auto dark = [](QColor c) { return c.red() < 80 && c.green() < 80 && c.blue() < 80; };

  const QImage selected = paint(true);
  EXPECT_EQ(selected.pixelColor(box.topLeft()), QColor(0, 0, 255));
  EXPECT_GT(countPixels(selected, yellow), 20);
  EXPECT_EQ(countPixels(selected, dark), 0);

  const QImage unselected = paint(false);
  EXPECT_EQ(unselected.pixelColor(box.topLeft()), QColor(Qt::white));
  EXPECT_EQ(countPixels(unselected, yellow), 0);
  EXPECT_GT(countPixels(unselected, dark), 20);
}

TEST_F(FormulaItems, SymbolsReadWriteAndTravelThroughTheClipboard) {
  problem.LoadContent(edit,
                      rvxml("<text>a</text><krvsym br=\"0\">&amp;alpha;</krvsym>"
                            "<krvsym br=\"0\" textstyle=\"Bold\">&amp;alpha;</krvsym><symbol br=\"0\">a</symbol>"),
                      true, TKRVLineMode::NextLine);
  const auto symbols = itemsOf<TKRVRVSymbolItemInfo>(edit.document());
  ASSERT_EQ(symbols.size(), 3u);
  for (TKRVRVSymbolItemInfo* symbol : symbols) EXPECT_EQ(symbol->Markup(), "&alpha;");
  EXPECT_EQ(symbols[1]->TextStyleNo(), styleNamed("Bold"));
  EXPECT_EQ(symbols[2]->TextStyleNo(), 0);

  const QString saved = problem.SaveContentXML(edit);
  EXPECT_TRUE(saved.contains("<krvsym br=\"0\">&amp;alpha;</krvsym>")) << saved.toStdString();
  EXPECT_TRUE(saved.contains("<krvsym textstyle=\"Bold\" br=\"0\">&amp;alpha;</krvsym>")) << saved.toStdString();

  edit.selectItem(symbols[1]);
  edit.copy();
  other.paste();
  const auto pasted = itemsOf<TKRVRVSymbolItemInfo>(other.document());
  ASSERT_EQ(pasted.size(), 1u);
  EXPECT_EQ(pasted[0]->Markup(), "&alpha;");
  EXPECT_EQ(pasted[0]->TextStyleNo(), styleNamed("Bold"));
  EXPECT_EQ(pasted[0]->plainText(), "&alpha;");
}

TEST_F(FormulaItems, ControlItemsKeepTheirStyleAndFontOverTheClipboard) {
  addFake<LabelObject>(problem, ObjectKind::InputField, "L1");
  addFake<LabelObject>(problem, ObjectKind::InputField, "P1", QString("@S2"));
  problem.LoadContent(edit, rvxml("<control name=\"L1\" textstyle=\"Subscript\"/><control name=\"P1\" br=\"0\"/>"),
                      true, TKRVLineMode::NextLine);
  const rt::TextStyle& subscript = sheet().textStyle(3);
  ASSERT_EQ(subscript.name, "Subscript");

  edit.selectAll();
  edit.copy();
  other.paste();
  other.format();
  const auto controls = itemsOf<TKRVRVControlItemInfo>(other.document());
  ASSERT_EQ(controls.size(), 2u);
  EXPECT_EQ(controls[0]->TextStyleNo(), 3);
  ASSERT_TRUE(controls[0]->widget());
  EXPECT_EQ(controls[0]->widget()->font().pointSize(), subscript.size);
  EXPECT_EQ(controls[0]->widget()->font().family(), mapFontFace(subscript.fontName));
  EXPECT_EQ(controls[1]->text, "S2");
}

TEST_F(FormulaItems, BoldOnAControlItemIsOneUndoStep) {
  addFake<LabelObject>(problem, ObjectKind::InputField, "L1");
  edit.editor().styleConversion = [this](int old, int conversion, bool) {
    return rt::convertTextStyle(sheet(), old, conversion, edit.editor().conversionParams);
  };
  problem.LoadContent(edit, rvxml("<text>a </text><control name=\"L1\" br=\"0\"/><text br=\"0\"> b</text>"), true,
                      TKRVLineMode::NextLine);
  edit.format();
  auto* item = itemsOf<TKRVRVControlItemInfo>(edit.document()).at(0);
  QWidget* label = item->widget();
  ASSERT_TRUE(label);
  EXPECT_FALSE(label->font().bold());

  edit.selectAll();
  ASSERT_TRUE(edit.applyStyleConversion(rt::ConvertBold));
  edit.format();
  EXPECT_TRUE(sheet().textStyle(item->TextStyleNo()).bold);
  EXPECT_TRUE(label->font().bold());

  edit.undo();
  edit.format();
  EXPECT_EQ(item->TextStyleNo(), 0);
  EXPECT_FALSE(label->font().bold());
}

TEST_F(FormulaItems, DeletingUnusedStylesKeepsEveryItemOnItsStyle) {
  addFake<LabelObject>(problem, ObjectKind::InputField, "L1");
  problem.LoadContent(view,
                      rvxml("<text>a</text><control name=\"L1\" br=\"0\" textstyle=\"Bold\"/>"
                            "<krvsym br=\"0\" textstyle=\"Instructions\">&amp;beta;</krvsym>"),
                      true, TKRVLineMode::NextLine);
  rt::RichDoc& doc = view.document();
  const int oldBold = styleNamed("Bold");
  std::vector<bool> text, para;
  doc.markUsedStyles(text, para);
  const rt::StyleRemap remap = sheet().deleteUnusedStyles(text, para);
  doc.remapStyles(remap);
  view.setStyles(problem.SharedStyleSheet());
  view.format();
  auto* control = itemsOf<TKRVRVControlItemInfo>(doc).at(0);
  auto* symbol = itemsOf<TKRVRVSymbolItemInfo>(doc).at(0);
  EXPECT_LT(control->TextStyleNo(), oldBold);
  EXPECT_EQ(sheet().textStyle(control->TextStyleNo()).name, "Bold");
  EXPECT_EQ(sheet().textStyle(symbol->TextStyleNo()).name, "Instructions");
  EXPECT_TRUE(control->widget()->font().bold());
}

// The baseline of a laid-out symbol item, in viewport coordinates.
int symbolBaseline(rt::RichView& view, TKRVRVSymbolItemInfo& symbol) {
  return view.itemRect(&symbol).top() + symbol.Height() - symbol.Descent() - view.scrollPos();
}

TEST_F(FormulaItems, AGrowingEditorKeepsItsBaselineOnTheLineAndPrintingMeasuresAtThePrintersResolution) {
  auto symbol = std::make_unique<TKRVRVSymbolItemInfo>("x", 0);
  TKRVRVSymbolItemInfo& x = *symbol;
  view.document().append(std::move(symbol));
  auto* editor = new TKRVEqEditor;
  editor->SetAutoSize(true);
  editor->SetText("a");
  auto hosted = std::make_unique<TKRVRVControlItemInfo>(editor);
  hosted->newParagraph = false;
  view.document().append(std::move(hosted));
  view.format();
  const auto editorBaseline = [&] {
    return editor->mapTo(view.viewport(), QPoint()).y() + editor->height() - editor->Descent();
  };
  EXPECT_EQ(editorBaseline(), symbolBaseline(view, x));

  const int descent = editor->Descent();
  editor->SetText("@DIV{1;@DIV{2;3}}");
  view.format();
  EXPECT_GT(editor->Descent(), descent);
  EXPECT_EQ(editorBaseline(), symbolBaseline(view, x));

  const int screenWidth = x.Width();
  QImage page(5000, 2000, QImage::Format_RGB32);
  QPainter painter(&page);
  view.render(painter, 600, 5000);
  EXPECT_NEAR(x.Width(), screenWidth * 600 / 96, screenWidth);
  view.format();
  EXPECT_EQ(x.Width(), screenWidth);
}

}  // namespace
}  // namespace krv
