/*
 * Supplies the two callbacks by which a document creates and refreshes the controls that show
 * variables and arrays in its text. Creation makes the control, copies the separators of the
 * object's problem, if it has one, and stores the property name on the control; refresh reads that
 * name back, fetches the value and sets text and size. A value that cannot be had becomes an error
 * text in the control, with the failure's message passed to SetControlError. Text taken from
 * values is charged with ChargeShownText before it is set.
 */
#include "equation/value_controls.h"

#include "document/borrowed_services.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/shown_text_budget.h"
#include "equation/krv_formula_label.h"
#include "equation/math_image.h"
#include "equation/math_image_control.h"
#include "equation/rv_items.h"
#include "expr/array.h"
#include "expr/value_text.h"
#include "expr/variable.h"
#include "platform/exception_message.h"
#include "platform/richtext/rich_view.h"
#include "platform/rtl/color.h"

namespace krv {

namespace {

void ApplySeparators(TQXEqDocument& document, const TKRVProblem& problem) {
  document.SetSIComma(problem.SICommaFormatting());
  document.SetSICommaChar(problem.SICommaChar());
  document.SetSICommaDecimal(problem.SICommaDecimal());
}

// Sets the text; markup that does not parse leaves the label showing its error text.
void SetLabelText(TKRVEqLabel& label, const QString& text) {
  try {
    label.SetText(text);
  } catch (const std::exception&) {
  }
}

// ---- variables

QWidget* NewVariableControl(TKRVVariable& variable, rt::RichView& view, const QString& property) {
  // The unique_ptr owns the control until release(), so an exception in a setter below destroys
  // it; after that the caller holds the pointer.
  auto control = std::make_unique<TMathImageControl>();
  control->setEnabled(false);
  if (const TKRVProblem* problem = variable.Problem()) {
    ApplySeparators(control->EqDocument(), *problem);
    control->EqDocument().SetCurrencyType(static_cast<TQXEqCurrency>(problem->Currency()));
    if (problem->BuilderOwned()) {
      control->SetTransparent(false);
      control->SetColor(rtl::toQColor(problem->ExtraAnswerColor()));
    }
  }
  control->SetFormulaFont(FirstStyleCanvasFont(view.styles()));
  control->SetAutoSize(false);
  control->resize(1, 1);
  control->PropertyName = property;
  return control.release();
}

// The text a variable shows by its type; raises when its value cannot be had.
QString VariableText(TKRVVariable& variable, const QString& property) {
  switch (variable.VarType()) {
    case TKRVVarType::Symbolic: return variable.EqText();
    case TKRVVarType::Integer:
    case TKRVVarType::Real:
      // Only integers and reals look at the property: `unf` in any letter case asks for the
      // unformatted value, and other property names are ignored.
      if (property.compare(QLatin1String("unf"), Qt::CaseInsensitive) == 0)
        return ValueText(variable.GetUnformattedValue());
      return variable.GetFormattedText();
    default: return variable.GetFormattedText();
  }
}

// A math variable's value is rendered by a math image of the document.
void ShowMathValue(TKRVVariable& variable, rt::RichView& view, TMathImageControl& control, bool builderOwned) {
  QString text = variable.GetFormattedText();
  ChargeShownText(text.size());
  if (builderOwned && text.isEmpty()) text = QStringLiteral(" ");
  // The image lives for this call only: it renders into the control passed in, and the offset is
  // not read afterwards.
  TKRVMathImage image;
  image.SetProblem(variable.Problem());
  image.SetExpr(text);
  int offset = 0;
  image.RefreshControl(view, &control, offset);
}

void RefreshVariableControl(TKRVVariable& variable, rt::RichView& view, TMathImageControl& control) {
  const TKRVProblem* problem = variable.Problem();
  const bool builderOwned = problem && problem->BuilderOwned();
  QString text;
  if (builderOwned && problem->ShowNames()) {
    text = u'~' + variable.Name();
    QString error;
    try {
      // The value is fetched only to learn whether it fails; its text is dropped. A failing
      // variable x shows ~x:ERROR! and its message goes to SetControlError.
      variable.GetFormattedText();
    } catch (const std::exception& failure) {
      text += QStringLiteral(":ERROR!");
      error = ExceptionMessage(failure);
    }
    SetLabelText(control, text);
    SetControlError(variable, control, error);
  } else {
    try {
      if (variable.VarType() == TKRVVarType::Math) {
        ShowMathValue(variable, view, control, builderOwned);  // the math image sizes the control
        SetControlError(variable, control, {});
        return;
      }
      text = VariableText(variable, control.PropertyName);
      ChargeShownText(text.size());
      // Only a builder's control gets the space. Elsewhere an empty text stays empty, and the size
      // step at the end shrinks the control to 0 x 0 so that it takes no room.
      if (builderOwned && text.isEmpty()) text = QStringLiteral(" ");
      // Set directly, not through SetLabelText: markup that does not parse must raise here so that
      // the handler replaces it with !ERROR and passes the message on.
      control.SetText(text);
      SetControlError(variable, control, {});
    } catch (const std::exception& error) {
      text = QStringLiteral("!ERROR");
      SetLabelText(control, text);
      SetControlError(variable, control, ExceptionMessage(error));
    }
  }
  // A math variable's name or failure is sized here too: its control was made 1 x 1
  // without auto-size, and no math image sized it.
  if (text.isEmpty()) {
    control.SetAutoSize(false);
    control.resize(0, 0);
  } else {
    control.SizeToContent();
  }
}

// ---- arrays

QWidget* NewArrayControl(TKRVArray& array, const QString& property) {
  auto label = std::make_unique<TKRVEqLabel>();
  label->EqDocument().SetInterpretFunctions(false);
  if (const TKRVProblem* problem = array.Problem()) ApplySeparators(label->EqDocument(), *problem);
  label->PropertyName = property;
  label->SetAutoSize(true);
  return label.release();
}

QString ShownPropertyText(TKRVArray& array, const QString& property) {
  QString text = array.GetPropertyText(property);
  ChargeShownText(text.size());
  return text;
}

void RefreshArrayControl(TKRVArray& array, TKRVEqLabel& label) {
  label.setEnabled(false);
  const TKRVProblem* problem = array.Problem();
  const QString& property = label.PropertyName;
  QString error;
  try {
    // Builders and authors see the array on the object color, others see it transparent. Both
    // branches set both properties, so a refresh leaves nothing of the other look behind.
    if (problem && (problem->BuilderOwned() || problem->Authoring())) {
      label.SetTransparent(false);
      label.SetColor(rtl::toQColor(problem->ObjectColor()));
      // With names shown, array A reads ~A, or ~A.p for property p. The value is not fetched then,
      // so unlike a variable's name this one carries no error mark.
      if (problem->ShowNames())
        label.SetText(u'~' + array.Name() + (property.isEmpty() ? QString() : u'.' + property));
      else
        label.SetText(ShownPropertyText(array, property));
    } else {
      label.SetColor(Qt::white);
      label.SetTransparent(true);
      label.SetText(ShownPropertyText(array, property));
    }
  } catch (const std::exception& failure) {
    SetLabelText(label, QStringLiteral("!ERROR"));
    error = ExceptionMessage(failure);
  }
  // Called on success too, with an empty text, so that each refresh reports its own outcome.
  SetControlError(array, label, error);
  label.SizeToContent();
}

}  // namespace

void registerValueControls() {
  BorrowedServices::ValueControls& services = borrowedServices().valueControls;
  // Null tells the caller that the object is neither a variable nor an array and has no control
  // here.
  services.newControl = [](TKRVNamedObject& object, rt::RichView& view, const QString& property) -> QWidget* {
    if (auto* variable = dynamic_cast<TKRVVariable*>(&object)) return NewVariableControl(*variable, view, property);
    if (auto* array = dynamic_cast<TKRVArray*>(&object)) return NewArrayControl(*array, property);
    return nullptr;
  };
  services.refreshControl = [](TKRVNamedObject& object, rt::RichView& view, QWidget* control) {
    auto* variable = dynamic_cast<TKRVVariable*>(&object);
    auto* image = dynamic_cast<TMathImageControl*>(control);
    // Object and control must be a matching pair, as made by newControl; any other combination is
    // left untouched.
    if (variable && image) return RefreshVariableControl(*variable, view, *image);
    auto* array = dynamic_cast<TKRVArray*>(&object);
    auto* label = dynamic_cast<TKRVEqLabel*>(control);
    if (array && label) RefreshArrayControl(*array, *label);
  };
}

}  // namespace krv
