/*
 * Switches a formula editor between an idle and an editing look as the keyboard focus leaves and
 * arrives. Each focus handler runs the base class first and then changes the look under the event
 * guard; frame, background and the editing flag change together.
 */
#include "equation/inline_formula_editor.h"

#include "platform/ui/event_guard.h"

namespace krv {

namespace {

constexpr const char* kInlineFormulaEditorGuard = "Inline formula";
const QColor kCream(255, 251, 240);
const QColor kGrey(128, 128, 128);

ui::Bevel InlineBevel(const QColor& face, const QColor& edges) {
  ui::Bevel bevel;
  bevel.outer = ui::BevelStyle::Lowered;
  bevel.outerWidth = 1;
  bevel.inner = ui::BevelStyle::None;
  bevel.innerWidth = 0;
  bevel.borderWidth = 1;
  bevel.innerBorderWidth = 1;
  bevel.face = face;
  bevel.light = edges;
  bevel.shadow = edges;
  return bevel;
}

}  // namespace

void ApplyFormulaEditingLook(TQXEqEditor& editor, bool editing) {
  const QColor face = editing ? kCream : QColor(Qt::white);
  // Idle passes the face colour for the frame edges too, so the frame keeps its one-pixel width in
  // both looks and merely blends into the white.
  editor.setBevel(InlineBevel(face, editing ? kGrey : face));
  editor.setBackground(face);
}

TKRVInlineEqEditor::TKRVInlineEqEditor(TKRVFormula& formula, QWidget* parent)
    : TKRVEqEditor(parent), formula_(formula) {
  IdleLook();
}

void TKRVInlineEqEditor::EditingLook() {
  ApplyFormulaEditingLook(*this, true);
  editing_ = true;
}

void TKRVInlineEqEditor::IdleLook() {
  ApplyFormulaEditingLook(*this, false);
  editing_ = false;
}

void TKRVInlineEqEditor::focusInEvent(QFocusEvent* event) {
  TKRVEqEditor::focusInEvent(event);
  ui::guarded(kInlineFormulaEditorGuard, [this] { EditingLook(); });
}

void TKRVInlineEqEditor::focusOutEvent(QFocusEvent* event) {
  TKRVEqEditor::focusOutEvent(event);
  ui::guarded(kInlineFormulaEditorGuard, [this] { IdleLook(); });
}

}  // namespace krv
