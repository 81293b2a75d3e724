#pragma once

// Shared fixtures of the formula tests: a fake measurer with round numbers, a few
// stand-in constructs (scripts, fractions) and helpers that build rows in code.

#include <QFontInfo>
#include <climits>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "equation/caret_events.h"
#include "equation/formula_document.h"
#include "equation/text_run.h"
#include "platform/canvas/canvas.h"
#include "platform/text/fake_text_measurer.h"
#include "platform/text/qt_text_measurer.h"

namespace krv::test {

// Every font measures ascent 16, descent 4, internal leading 2 and 10 pixels a
// character, so "m" (the em) is 10 wide.
class FakeMetricsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_.fixedCharWidth = 10;
    fake_.fixedAscent = 16;
    fake_.fixedDescent = 4;
    fake_.fixedInternalLeading = 2;
    setDefaultTextMeasurer(&fake_);
  }
  void TearDown() override { setDefaultTextMeasurer(nullptr); }

  FakeTextMeasurer fake_;
};

// Real fonts: the Qt measurer, after checking that Times New Roman maps to the
// installed Liberation Serif.
class RealFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setDefaultTextMeasurer(nullptr);
    ASSERT_EQ(QFontInfo(makeQFont(DefaultFormulaFont().spec, 96)).family(), "Liberation Serif")
        << "fonts-liberation2 is not installed (scripts/install-deps installs it)";
  }
};

// "x^{x^{…}}": the innermost row `depth` levels deep.
inline QString TowerMarkup(int depth) {
  QString markup = QStringLiteral("x");
  for (int i = 0; i < depth; ++i) markup = QStringLiteral("x^{%1}").arg(markup);
  return markup;
}

// The row at the bottom of a formula whose rows each hold at most one construct.
inline TQXEqRow* InnermostRow(TQXEqRow& top) {
  TQXEqRow* row = &top;
  for (;;) {
    TQXEqRow* deeper = nullptr;
    for (int i = 0; i < row->Count() && !deeper; ++i) {
      if (TQXEqList* list = row->Items(i)->AsEqList()) {
        for (int j = 0; j < list->Count() && !deeper; ++j) deeper = list->Items(j)->AsEqRow();
      }
    }
    if (!deeper) return row;
    row = deeper;
  }
}

inline TQXEqText* AddText(TQXEqList& list, const QString& text) {
  return static_cast<TQXEqText*>(list.Add(std::make_unique<TQXEqText>(text)));
}

inline TQXEqRow* AddRow(TQXEqList& list, int margin = 0) {
  return static_cast<TQXEqRow*>(list.Add(std::make_unique<TQXEqRow>(margin)));
}

inline TQXEqRow* AddBox(TQXEqList& list) { return AddRow(list, TQXEqRow::kInsertedBoxMargin); }

// Adds a construct to `parent` and fills its rows with text runs, in order (an empty
// text leaves the row empty).
template <typename Construct>
Construct* Filled(TQXEqList& parent, std::unique_ptr<Construct> construct, const QStringList& rows) {
  auto* added = static_cast<Construct*>(parent.Add(std::move(construct)));
  for (int i = 0; i < rows.size(); ++i) {
    if (!rows[i].isEmpty()) AddText(*added->Child(i), rows[i]);
  }
  return added;
}

// A construct of rows laid out side by side, each `gap` pixels after the previous
// one, on a common top. Counts its measurings.
class TestConstruct : public TQXEqList {
 public:
  explicit TestConstruct(int rows = 1, int gap = 5) : gap_(gap) {
    for (int i = 0; i < rows; ++i) Add(std::make_unique<TQXEqRow>());
  }

  TQXEqRow* Row(int i) const { return static_cast<TQXEqRow*>(Items(i)); }

  TQXEqMetrics CalcMetrics() override {
    ++measurings;
    int ascent = 0, descent = 0, width = 0;
    for (int i = 0; i < Count(); ++i) {
      ascent = std::max(ascent, Items(i)->Ascent());
      descent = std::max(descent, Items(i)->Descent());
      width += gap_ + Items(i)->Width();
    }
    return TQXEqMetrics(ascent, descent, width, 10);
  }
  void Layout() override {
    int x = 0;
    for (int i = 0; i < Count(); ++i) {
      x += gap_;
      Items(i)->SetPosition(x, Ascent() - Items(i)->Ascent());
      x += Items(i)->Width();
    }
  }
  void Paint(Canvas&) override {}
  std::unique_ptr<TQXEqNode> Clone() const override {
    auto copy = std::make_unique<TestConstruct>(0, gap_);
    copy->CopyChildren(*this);
    return copy;
  }
  void WriteXML(QStringList&, int) const override {}
  QString WriteMarkup() const override {
    QStringList rows;
    for (int i = 0; i < Count(); ++i) rows << Items(i)->WriteMarkup();
    return "@T{" + rows.join(';') + "}";
  }
  TQXEqRow* FirstCaretRow() override { return Count() ? Items(0)->FirstCaretRow() : nullptr; }
  TQXEqRow* LastCaretRow() override { return Count() ? LastChild()->LastCaretRow() : nullptr; }
  // Like every construct: a deletion selects it instead of deleting inside it, and a
  // wrapped selection goes into the first row.
  void DeleteRange(TQXEqCaretEvent& event) override { event.Extend = true; }
  void AdoptNodes(TQXEqNodeList nodes) override { Row(0)->AppendNodes(std::move(nodes)); }

  int measurings = 0;

 private:
  int gap_;
};

// A one-row script, raised or lowered by the row around it.
class TestScript : public TestConstruct {
 public:
  explicit TestScript(TQXEqScriptKind kind) : TestConstruct(1, 0), kind_(kind) {}
  TQXEqScriptKind ScriptKind() const override { return kind_; }

 private:
  TQXEqScriptKind kind_;
};

// A fraction stand-in: numerator and denominator rows.
class TestFraction : public TestConstruct {
 public:
  TestFraction() : TestConstruct(2, 0) {}
  bool IsFraction() const override { return true; }
  QString WriteMarkup() const override {
    return "@DIV{" + Items(0)->WriteMarkup() + ";" + Items(1)->WriteMarkup() + "}";
  }
};

// Paints the document on a white image of its size (plus a margin).
inline QImage Render(TQXEqDocument& document, int margin = 4) {
  QImage image(document.Width() + 2 * margin, document.Height() + 2 * margin, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  Canvas canvas(painter);
  canvas.moveOrigin(margin, margin);
  document.Draw(canvas);
  return image;
}

inline bool IsInk(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// The smallest box around the inked pixels of an image; right < 0 when there are none.
struct InkBox {
  int left = INT_MAX;
  int top = INT_MAX;
  int right = -1;
  int bottom = -1;

  bool Empty() const { return right < 0; }
};

inline InkBox InkOf(const QImage& image) {
  InkBox box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!IsInk(image, x, y)) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

}  // namespace krv::test
