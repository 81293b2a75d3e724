#pragma once

#include <QPointer>

#include "equation/krv_formula_editor.h"
#include "platform/ui/bevel_panel.h"

namespace krv {

class TKRVEssay;
class TKRVRichViewEdit;

// The essay's control: a bordered panel holding a rich-text editor that grows with
// its content (never below 150 pixels). Formulas are formula editors in control
// items named "$EQ", written with their markup as the item's data.
class TKRVEssayControl : public ui::BevelPanel {
 public:
  static constexpr int kMinimumHeight = 150;

  TKRVEssayControl(TKRVEssay& essay, const QString& property, QWidget* parent = nullptr);
  ~TKRVEssayControl() override;

  TKRVRichViewEdit& Editor() const { return *editor_; }
  TKRVEssay& Essay() const { return essay_; }
  const QString& Property() const { return property_; }
  // The formula editor that has the focus; null when none has.
  TKRVEqEditor* ActiveFormula() const { return activeFormula_; }

  // The editor's content as rich-text XML: style names, no styles, no background.
  QString GetXML();
  // Appends rich-text XML to the editor; "$EQ" items become formula editors.
  void LoadXML(const QString& text);
  // Empties the editor, then LoadXML.
  void LoadAnswer(const QString& text);
  // The editor holds more than one empty paragraph.
  bool HoldsAnswer() const;
  // Empties the editor and formats it.
  void ClearContent();
  // A new formula editor in a "$EQ" item at the caret, with the focus; null when it
  // could not be inserted.
  TKRVEqEditor* InsertFormula();
  // Read-only and grey outside the builder, else editable with the answer-box frame.
  void SetReadOnlyLook(bool readOnly);
  // Fits the height to the text (the editor changed, the control was resized or loaded).
  void EditorChanged();

  // Called by the essay's formula editors.
  void FormulaEntered(TKRVEqEditor& editor);
  void FormulaLeft(TKRVEqEditor& editor);
  void FormulaResized(TKRVEqEditor& editor);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::unique_ptr<TKRVEqEditor> NewFormulaEditor();
  bool DesignMode() const;

  TKRVEssay& essay_;
  QString property_;
  TKRVRichViewEdit* editor_;
  QPointer<TKRVEqEditor> activeFormula_;
  bool resizing_ = false;
};

}  // namespace krv
