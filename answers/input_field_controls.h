#pragma once

#include <memory>
#include <optional>

#include "equation/krv_formula_editor.h"
#include "equation/krv_formula_label.h"

namespace krv {

class TKRVInputField;
class TfrmResponseHint;

// The formula editor of an answer field: its keys, changes and size go to the field;
// a finished wrong answer gets a red corner and, on hover, a hint with the student's
// answer.
class TKRVEqEditorField : public TKRVEqEditor {
 public:
  explicit TKRVEqEditorField(TKRVInputField& field, QWidget* parent = nullptr);
  ~TKRVEqEditorField() override;

  TKRVInputField& Field() const { return field_; }
  // The hover hint once it was first shown; null before.
  TfrmResponseHint* ResponseHint() const { return hint_.get(); }
  // A colour the formula keeps whatever font its text style gives it (the builder's
  // red solutions); none leaves the style's.
  void SetFontColor(std::optional<quint32> color);
  void SetFormulaFont(const CanvasFont& font) override;

 protected:
  void paintContents(QPainter& painter, const QRect& inside) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void ShowResponseHint();

  TKRVInputField& field_;
  std::unique_ptr<TfrmResponseHint> hint_;
  std::optional<quint32> fontColor_;
};

// The read-only label of an answer field's "output" or "response" (PropertyName).
class TKRVEqLabelField : public TKRVEqLabel {
 public:
  using TKRVEqLabel::TKRVEqLabel;
};

}  // namespace krv
