#include "equation/formula_scroll_box.h"

#include <QResizeEvent>
#include <algorithm>

#include "equation/formula_editor.h"
#include "platform/ui/event_guard.h"

namespace krv {

namespace {
constexpr const char* kScrollBoxGuard = "Formula scroll box";
// Room kept beside the caret, so that the character just typed shows with it.
constexpr int kCaretRoom = 20;
}  // namespace

FormulaScrollBox::FormulaScrollBox(TQXEqEditor* editor, QWidget* parent) : QScrollArea(parent), editor_(editor) {
  setWidgetResizable(false);
  setWidget(editor);
  editor->SetAutoSize(true);
  connect(editor, &TQXEqEditor::CaretMoved, this, ui::guard(kScrollBoxGuard, [this] { ShowCaret(); }));
}

void FormulaScrollBox::ShowCaret() {
  const QRect caret = editor_->CaretBounds();
  // A caret taller than the box shows its top.
  const int yMargin = std::min(caret.height() / 2, viewport()->height() / 2);
  ensureVisible(caret.center().x(), caret.top() + yMargin, kCaretRoom, yMargin);
}

void FormulaScrollBox::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  // The editor fills the box, so that a click anywhere in it reaches the editor.
  editor_->setMinimumSize(viewport()->size());
  editor_->AdjustSize();
}

}  // namespace krv
