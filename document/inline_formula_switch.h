#pragma once

namespace krv {

namespace rt {
class RichView;
}

// The inline-formula switch of the exercise editor: while it is on (and the builder
// owns the document), formulas in the editor's text are inline formula editors the
// author types into. Only an editable view (rt::RichEdit) takes the switch; it is
// off for every view until set.
void SetInlineFormulas(rt::RichView& editor, bool on);
bool InlineFormulas(const rt::RichView& view);

}  // namespace krv
