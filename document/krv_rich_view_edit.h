#pragma once

#include "platform/richtext/rich_edit.h"

namespace krv {

// The exercise's rich-text editor: the editor of a frame in the builder, of an
// essay, of the builder's sample answers. It scrolls a pixel at a time, knows
// whether it is pasting (pasted object references become fresh objects), and
// announces when the height of its formatted text changes.
class TKRVRichViewEdit : public rt::RichEdit {
  Q_OBJECT

 public:
  explicit TKRVRichViewEdit(QWidget* parent = nullptr);

  // True only while a paste runs.
  bool Pasting() const { return isPasting(); }
  // In design mode the author arranges the text; the owner decides what that allows.
  bool DesignMode() const { return designMode_; }
  void SetDesignMode(bool on) { designMode_ = on; }
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool on) { setReadOnly(on); }

 signals:
  // After formatting, when the document's height differs from the last one announced.
  void heightChanged(int height);

 private:
  bool designMode_ = false;
  int lastHeight_ = -1;
};

}  // namespace krv
