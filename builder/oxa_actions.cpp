#include "builder/oxa_actions.h"

#include <QApplication>

#include "platform/richtext/rich_edit.h"
#include "platform/richtext/rich_text_actions.h"
#include "platform/ui/event_guard.h"

namespace krv {

namespace {

TdmOXA* instance = nullptr;

// The rich-text editor a focused widget belongs to (a table cell's editor is a child
// of it), or none.
rt::RichEdit* EditorOf(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* editor = qobject_cast<rt::RichEdit*>(w)) return editor;
    if (w->isWindow()) break;
  }
  return nullptr;
}

}  // namespace

TdmOXA::TdmOXA() : actions_(std::make_unique<rt::RichTextActions>()) {
  actions_->tableBorderWidth = 0;
  actions_->tableCellBorderWidth = 0;
  instance = this;
  // The focus tracker's notice: a newly focused editor becomes the target; focus
  // elsewhere (a tool bar's combo, a dialog) keeps the last one.
  if (qApp) {
    QObject::connect(qApp, &QApplication::focusChanged, actions_.get(),
                     ui::guard("Rich-text actions", [this](QWidget*, QWidget* now) {
                       if (rt::RichEdit* editor = EditorOf(now)) actions_->setTarget(editor);
                     }));
  }
}

TdmOXA::~TdmOXA() {
  if (instance == this) instance = nullptr;
}

TdmOXA* TdmOXA::Instance() { return instance; }

}  // namespace krv
