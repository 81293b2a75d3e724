#pragma once

#include "document/named_object.h"

namespace krv {

class TKRVEqEditor;
class TKRVInlineEqEditor;
class TQXEqDocument;
class TQXEqEditor;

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
