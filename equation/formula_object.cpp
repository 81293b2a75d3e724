/*
 * Turns stored formula markup into a control inside a rich view and keeps that control up to date.
 * NewControl picks the kind of control and sets it up, and RefreshControl later fills it with the
 * markup and its parsing flags, showing a failure in the control itself. Boxes in an editor ask
 * CreateInputEditor for the controls of other objects, which AlignInputControls then refreshes and
 * lines up. Size changes come back through ResizeWatcher to ControlResized, and inline edits
 * return to the markup through StoreInlineText.
 */
#include "equation/formula_object.h"

#include <QEvent>
#include <QPointer>

#include "core/variant.h"
#include "document/control_info.h"
#include "document/inline_formula_switch.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/reference_expansion.h"
#include "document/xml_readers.h"
#include "platform/xml/unread_parts.h"
#include "equation/inline_formula_editor.h"
#include "equation/input_box.h"
#include "equation/krv_formula_label.h"
#include "equation/rv_items.h"
#include "platform/exception_message.h"
#include "platform/richtext/hosted_control.h"
#include "platform/richtext/rich_view.h"
#include "platform/rtl/color.h"
#include "platform/ui/event_guard.h"

namespace krv {

namespace {

constexpr const char* kFormulaObjectGuard = "Formula";

// Calls `resized` whenever the watched widget changes its size.
class ResizeWatcher : public QObject {
 public:
  // The watched widget becomes the parent, so Qt deletes the watcher along with it and whoever
  // creates one need not keep it. The parent also identifies the widget in eventFilter.
  ResizeWatcher(QWidget& widget, std::function<void()> resized) : QObject(&widget), resized_(std::move(resized)) {
    widget.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && watched == parent()) ui::guarded(kFormulaObjectGuard, resized_);
    return false;
  }

 private:
  std::function<void()> resized_;
};

// Shows "!!ERROR" with the failure as hint.
template <typename Control>
void ShowError(TKRVNamedObject& object, Control& control, const QString& message) {
  try {
    control.SetText(QStringLiteral("!!ERROR"));
  } catch (...) {
    // The control shows its own error text then.
  }
  // Done after the try block, so that the hint is set even when the control rejects the
  // placeholder text.
  SetControlError(object, control, message);
}

}  // namespace

// ---- formula object --------------------------------------------------------------

TKRVFormula::TKRVFormula() : TKRVNamedObject(ObjectKind::Formula, QStringLiteral("formula")) {}

// A missing flag reads as false whatever the object held before, which matches WriteXML leaving
// out flags that are off. If there are several "expr" elements the last one wins; with none, the
// markup stays as it was.
void TKRVFormula::ReadXML(const xml::Element& element) {
  TKRVNamedObject::ReadXML(element);
  interpretFunctions_ = XmlStrToBool(element.attribute(u"dofunc"), false);
  commaNumbers_ = XmlStrToBool(element.attribute(u"commanumbers"), false);
  for (xml::Node node = element.firstChild(); node; node = node.nextSibling()) {
    if (!node.isElement()) {
      if (Problem()) Problem()->LogStrayNode(node);
      continue;
    }
    if (node.isElementNamed(u"expr")) markup_ = node.text();
    else UnreadPartsScope::KeepChild(node.toElement());
  }
}

void TKRVFormula::WriteXML(xml::Element element) {
  TKRVNamedObject::WriteXML(element);
  if (interpretFunctions_) element.setAttribute(QStringLiteral("dofunc"), QStringLiteral("1"));
  if (commaNumbers_) element.setAttribute(QStringLiteral("commanumbers"), QStringLiteral("1"));
  element.appendElement(QStringLiteral("expr")).appendText(markup_);
}

void TKRVFormula::GetProperty(const QString& property, Variant& value) {
  if (property.isEmpty()) {
    value = Variant(markup_);
    return;
  }
  TKRVNamedObject::GetProperty(property, value);
}

// Expansion can throw, so RefreshControl calls this inside its try block. Without a problem there
// is nothing to expand the references against, and the markup is returned raw.
QString TKRVFormula::ShownMarkup() {
  TKRVProblem* problem = Problem();
  if (!problem || (problem->BuilderOwned() && problem->ShowNames())) return markup_;
  return problem->ExpandTextEx(markup_, efEquations);
}

void TKRVFormula::ApplyDocumentSettings(TQXEqDocument& document) {
  document.SetItalicizeVariables(false);  // the exercise has no setting of its own for it
  if (TKRVProblem* problem = Problem()) {
    document.SetEmptyBoxPen(CanvasPen{static_cast<quint32>(problem->BoxColor())});
    document.SetSIComma(problem->SICommaFormatting());
    document.SetSICommaChar(problem->SICommaChar());
    document.SetSICommaDecimal(problem->SICommaDecimal());
  }
}

void TKRVFormula::CommonEditorSettings(TKRVEqEditor& editor, rt::RichView& view) {
  ApplyDocumentSettings(editor.EqDocument());
  editor.SetFormulaFont(FirstStyleCanvasFont(view.styles()));
  // The callback uses this object directly, so the formula must outlive the editor; only the
  // editor is held by a pointer that turns null.
  new ResizeWatcher(editor, [this, control = QPointer<QWidget>(&editor)] {
    if (control) ControlResized(*control);
  });
}

// Tries the inline editor first, then a label for markup without input boxes, then a read-only
// editor. The caller takes over the returned control, which has no parent yet; until release, the
// unique_ptr deletes it if a setup step throws.
QWidget* TKRVFormula::NewControl(rt::RichView& view, const QStringList&, const QString&) {
  TKRVProblem* problem = Problem();
  const bool builderOwned = problem && problem->BuilderOwned();
  const QColor objectColor = problem ? rtl::toQColor(problem->ObjectColor()) : QColor(Qt::white);
  QPointer<rt::RichView> viewLink(&view);

  if (builderOwned && InlineFormulas(view)) {
    auto editor = std::make_unique<TKRVInlineEqEditor>(*this);
    CommonEditorSettings(*editor, view);
    // The editor is both sender and context, so the connection ends with it and the raw pointer in
    // the callback stays valid.
    QObject::connect(editor.get(), &TQXEqEditor::OnChanged, editor.get(),
                     ui::guard(kFormulaObjectGuard, [this, inlineEditor = editor.get()] { StoreInlineText(*inlineEditor); }));
    editor->OnCreateEditor = [this, viewLink](TQXEqEditor&, const QString& name) {
      return CreateInputEditor(viewLink, name);
    };
    editor->SetReadOnly(false);
    editor->setEnabled(true);
    editor->SetAutoSize(true);
    return editor.release();
  }

  QString expanded;
  try {
    expanded = problem ? problem->ExpandTextEx(markup_, efEquations) : markup_;
  } catch (const std::exception&) {
    expanded = markup_;  // the refresh shows the failure
  }
  // The test runs on the expanded text and ignores case, so a reference that expands to "@input"
  // also leads to an editor. With show-names on, the choice still follows the expanded text
  // although the raw markup is displayed.
  if (!expanded.toUpper().contains(QLatin1String("@INPUT"))) {
    auto label = std::make_unique<TKRVEqLabel>();
    ApplyDocumentSettings(label->EqDocument());
    label->SetFormulaFont(FirstStyleCanvasFont(view.styles()));
    label->SetTransparent(!builderOwned);
    if (builderOwned) {
      label->SetColor(objectColor);
      label->setMinimumSize(4, 10);
    }
    label->SetAutoSize(false);
    // A start size only: RefreshControl calls SizeToContent once the text is set. For a
    // builder-owned label the minimum set above turns 1 by 1 into 4 by 10.
    label->resize(1, 1);
    label->setEnabled(false);
    return label.release();
  }

  auto editor = std::make_unique<TKRVEqEditor>();
  CommonEditorSettings(*editor, view);
  editor->SetReadOnly(true);
  if (builderOwned) {
    editor->setBackground(objectColor);
    editor->setEnabled(false);
  } else {
    editor->setBackground(Qt::white);
    editor->OnCreateEditor = [this, viewLink](TQXEqEditor&, const QString& name) {
      return CreateInputEditor(viewLink, name);
    };
  }
  editor->SetAutoSize(false);
  editor->resize(1, 1);
  return editor.release();
}

void TKRVFormula::RefreshControl(rt::RichView& view, QWidget* control, int&) {
  if (auto* label = dynamic_cast<TKRVEqLabel*>(control)) {
    // Both flags go in before SetText, so that the markup is parsed under them.
    label->EqDocument().SetInterpretFunctions(interpretFunctions_);
    label->EqDocument().SetAllowCommaNumbers(commaNumbers_);
    try {
      label->SetText(ShownMarkup());
      SetControlError(*this, *label, {});
    } catch (const std::exception& e) {
      ShowError(*this, *label, ExceptionMessage(e));
    }
    label->SizeToContent();
    return;
  }
  auto* editor = dynamic_cast<TKRVEqEditor*>(control);
  if (!editor) return;
  editor->EqDocument().SetInterpretFunctions(interpretFunctions_);
  editor->EqDocument().SetAllowCommaNumbers(commaNumbers_);
  const bool inlineEditor = dynamic_cast<TKRVInlineEqEditor*>(editor) != nullptr;
  try {
    // An inline editor gets the raw markup because StoreInlineText writes its text back; expanded
    // text would replace the references in the stored formula.
    editor->SetText(inlineEditor ? markup_ : ShownMarkup());
    SetControlError(*this, *editor, {});
  } catch (const std::exception& e) {
    ShowError(*this, *editor, ExceptionMessage(e));
  }
  editor->SetAutoSize(true);
  AlignInputControls(view, *editor);
  // AlignInputControls has just given the boxes new descents, so the layout is dropped and built
  // again with them before the final sizing.
  editor->EqDocument().Invalidate();
  editor->EqDocument().EnsureLayout();
  editor->SetAutoSize(false);
  editor->SetAutoSize(true);
}

TQXEqEditor* TKRVFormula::CreateInputEditor(rt::RichView* view, const QString& name) {
  TKRVProblem* problem = Problem();
  if (!view || !problem) return nullptr;
  QWidget* control = problem->CreateObjectControlFor(*view, name);
  auto* editor = dynamic_cast<TKRVEqEditor*>(control);
  // A null control ends up here too, and deleting null does nothing. A control of another type is
  // deleted because no box will take it.
  if (!editor) {
    delete control;
    return nullptr;
  }
  return editor;
}

void TKRVFormula::AlignInputControls(rt::RichView& view, TQXEqEditor& editor) {
  TQXEqDocument& document = editor.EqDocument();
  TKRVObjectManager* manager = ObjectManager();
  if (!manager) return;
  for (int i = 0; i < document.ObjectCount(); ++i) {
    TQXEqObject* box = document.Objects(i);
    QWidget* control = box ? box->GetControl() : nullptr;
    TKRVControlInfo* info = control ? manager->FindControlInfo(control) : nullptr;
    if (!info) continue;
    // Starts from 0 for each box, so one control's offset does not carry over to the next. A
    // refresh that reports 2 for a control with a hosted descent of 5 passes -3 on. If the refresh
    // throws, the box is still aligned with whatever offset it has by then.
    int offset = 0;
    try {
      if (info->object) info->object->RefreshControl(view, control, offset);
    } catch (const std::exception&) {
      // One faulty answer control does not keep the others from their places.
    }
    if (auto* hosted = dynamic_cast<rt::HostedControl*>(control)) {
      if (const std::optional<int> descent = hosted->hostedDescent()) offset -= *descent;
    }
    document.SetObjectDescent(control, offset);
  }
}

void TKRVFormula::ControlResized(QWidget& control) {
  rt::RichView* view = FindRichView(&control);
  if (!view) return;
  if (dynamic_cast<TKRVInlineEqEditor*>(&control)) {
    view->adjustControlPlacement();
    return;
  }
  // Laid out from the formula's paragraph on; a box that stays as laid out moves
  // nothing, and the frames and the marker stay too.
  if (view->controlResized(&control) && Problem()) Problem()->UpdateLayout();
}

void TKRVFormula::StoreInlineText(TKRVInlineEqEditor& editor) {
  // Outside editing the stored markup is left alone, so a placeholder put in by ShowError at such
  // a time does not replace the formula.
  if (editor.Editing()) markup_ = editor.Text();
}

}  // namespace krv
