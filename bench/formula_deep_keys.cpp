// A key typed at the bottom of a deep formula: "x^4+x^5+…" typed as an author types it
// nests each term one superscript deeper. A key (a digit, then Backspace, each with the
// repaint) should cost about the same at depth 50 as at depth 400: well under the
// 50 ms in which typing feels immediate.
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/formula_editor_bench.h"
#include "equation/formula_editor.h"
#include "equation/markup_parser.h"
#include "equation/scripts.h"

namespace {

// The tree that typing "x^1+x^2+…+x^n+" builds, `depth` superscripts deep, made node by
// node (typing it would measure the cost being benchmarked); the caret at its bottom.
void BuildTower(krv::TQXEqEditor& editor, int depth) {
  krv::TQXEqDocument& document = editor.EqDocument();
  krv::TQXEqRow* row = &document;
  for (int n = 1; n <= depth; ++n) {
    if (n > 1) row->Add(document.NodeForChar(u'+'));
    row->Add(document.NodeForChar(u'x'));
    krv::TQXEqNode* script = row->Add(std::make_unique<krv::TQXEqSuperScript>());
    row = script->AsEqList()->Items(0)->AsEqRow();
    for (QChar digit : QString::number(n)) row->Add(document.NodeForChar(digit));
  }
  editor.SetCaret(row, row->CaretCount());
}

void BM_KeyAtSuperscriptDepth(benchmark::State& state) {
  krv::bench::EditorApp();
  krv::TQXEqEditor editor;
  editor.resize(600, 300);
  editor.EqDocument().SetAuthoring(true);
  editor.show();
  editor.setFocus();
  const int depth = static_cast<int>(state.range(0));
  BuildTower(editor, depth);
  QImage target(editor.size(), QImage::Format_RGB32);
  krv::bench::TypeAndDeleteKeys(state, editor, target, Qt::Key_7, QStringLiteral("7"));
  // Backspace took the key back: the formula is as deep as it was.
  if (krv::TQXEqParser::Nesting(editor.Text()) != depth) state.SkipWithError("the formula changed its depth");
}

BENCHMARK(BM_KeyAtSuperscriptDepth)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
