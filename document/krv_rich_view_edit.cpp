/*
 * Turns the view's formatted signal into heightChanged, sent only when the height differs from the
 * one before.
 */
#include "document/krv_rich_view_edit.h"

namespace krv {

TKRVRichViewEdit::TKRVRichViewEdit(QWidget* parent) : rt::RichEdit(parent) {
  setSmallStep(1);
  connect(this, &rt::RichView::formatted, this, [this](int height) {
    if (height == lastHeight_) return;
    lastHeight_ = height;
    emit heightChanged(height);
  });
}

}  // namespace krv
