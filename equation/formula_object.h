#pragma once

#include "document/named_object.h"
#include "equation/krv_formula_editor.h"

namespace krv {

class TKRVFormula;
class TQXEqEditor;

// The formula editor a formula shows in the builder's editor when its inline-formula
// switch is on: white while idle, cream with a grey bevel while the author types, and
// what the author types becomes the formula's markup.
class TKRVInlineEqEditor : public TKRVEqEditor {
 public:
  explicit TKRVInlineEqEditor(TKRVFormula& formula, QWidget* parent = nullptr);

  TKRVFormula& Formula() const { return formula_; }
  // Has the focus: changes go back into the formula.
  bool Editing() const { return editing_; }
  void EditingLook();
  void IdleLook();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  TKRVFormula& formula_;
  bool editing_ = false;
};

// The "formula" object: formula markup whose "~" references are expanded before it is
// shown. Shown as a formula label; as a read-only formula editor when the markup holds
// "@INPUT" boxes, which host the answer controls of other objects; as an inline
// editor in the builder's editor.
class TKRVFormula : public TKRVNamedObject {
 public:
  TKRVFormula();

  const QString& Markup() const { return markup_; }
  void SetMarkup(const QString& markup) { markup_ = markup; }
  bool InterpretFunctions() const { return interpretFunctions_; }
  void SetInterpretFunctions(bool on) { interpretFunctions_ = on; }
  bool CommaNumbers() const { return commaNumbers_; }
  void SetCommaNumbers(bool on) { commaNumbers_ = on; }

  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  void GetProperty(const QString& property, Variant& value) override;
  bool IsOutputObject() override { return true; }
  QWidget* NewControl(rt::RichView& view, const QStringList& dataLines, const QString& property) override;
  void RefreshControl(rt::RichView& view, QWidget* control, int& verticalOffset) override;

  // The control of the named object for an "@INPUT" box of `editor`, made for the view
  // the editor is in; a control that is not a formula editor is refused.
  TQXEqEditor* CreateInputEditor(rt::RichView* view, const QString& name);
  // One of the formula's editors changed its size: the view places it again.
  void ControlResized(QWidget& control);
  void StoreInlineText(TKRVInlineEqEditor& editor);
  // Refreshes the controls in the editor's boxes and puts each one's baseline on the
  // formula's baseline.
  void AlignInputControls(rt::RichView& view, TQXEqEditor& editor);

 private:
  // The markup as shown: raw with the builder's show-names switch, else expanded.
  QString ShownMarkup();
  void CommonEditorSettings(TKRVEqEditor& editor, rt::RichView& view);
  void ApplyDocumentSettings(TQXEqDocument& document);

  QString markup_;
  bool interpretFunctions_ = true;
  bool commaNumbers_ = false;
};

}  // namespace krv
