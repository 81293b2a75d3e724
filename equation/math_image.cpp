/*
 * Keeps the settings of an expression that a math server answers, and puts the answer into a
 * control. NewControl makes the control without content; RefreshControl fills it, setting up a
 * fresh client, expanding the references in the expression and then trying its outcomes in order:
 * text typeset as a formula, a picture, an error message. ShowTextResult serves the first outcome,
 * and its false sends the refresh on to the picture.
 */
#include "equation/math_image.h"

#include "core/variant.h"
#include "document/math_client.h"
#include "document/problem.h"
#include "document/reference_expansion.h"
#include "document/xml_readers.h"
#include "platform/xml/unread_parts.h"
#include "equation/formula_services.h"
#include "equation/math_image_control.h"
#include "platform/rtl/color.h"

namespace krv {

TKRVMathImage::TKRVMathImage() : TKRVNamedObject(ObjectKind::MathImage, QStringLiteral("mathimage")) {}

void TKRVMathImage::ReadXML(const xml::Element& element) {
  TKRVNamedObject::ReadXML(element);
  plot_ = XmlStrToBool(element.attribute(u"plot"), false);
  evaluate_ = XmlStrToBool(element.attribute(u"eval"), false);
  forceImage_ = XmlStrToBool(element.attribute(u"forceimage"), false);
  expr_ = element.attribute(u"expr");
  offset_ = XmlStrToInt(element.attribute(u"offset"), 0);
  plotWidth_ = XmlStrToInt(element.attribute(u"plotwidth"), 0);
  plotHeight_ = XmlStrToInt(element.attribute(u"plotheight"), 0);
  UnreadPartsScope::KeepChildren(element);
}

void TKRVMathImage::WriteXML(xml::Element element) {
  TKRVNamedObject::WriteXML(element);
  const QString one = QStringLiteral("1");
  // Attributes are written only where they differ from the defaults ReadXML falls back on, so a
  // missing one reads back as false or 0; expr is written even when empty.
  if (evaluate_) element.setAttribute(QStringLiteral("eval"), one);
  if (plot_) element.setAttribute(QStringLiteral("plot"), one);
  if (offset_ != 0) element.setAttribute(QStringLiteral("offset"), QString::number(offset_));
  if (plotWidth_ != 0) element.setAttribute(QStringLiteral("plotwidth"), QString::number(plotWidth_));
  if (plotHeight_ != 0) element.setAttribute(QStringLiteral("plotheight"), QString::number(plotHeight_));
  if (forceImage_) element.setAttribute(QStringLiteral("forceimage"), one);
  element.setAttribute(QStringLiteral("expr"), expr_);
}

void TKRVMathImage::GetProperty(const QString& property, Variant& value) {
  // The empty property name stands for the expression itself, with its references unexpanded.
  if (property.isEmpty()) {
    value = Variant(expr_);
    return;
  }
  TKRVNamedObject::GetProperty(property, value);
}

QWidget* TKRVMathImage::NewControl(rt::RichView&, const QStringList&, const QString&) {
  auto control = std::make_unique<TMathImageControl>();
  control->Offset = offset_;
  control->setEnabled(false);
  TKRVProblem* problem = Problem();
  if (problem && problem->BuilderOwned()) {
    // Here the control is opaque and at least 4 by 10 pixels, so it keeps some area while it has
    // no content.
    control->SetTransparent(false);
    control->SetColor(rtl::toQColor(problem->ObjectColor()));
    control->setMinimumSize(4, 10);
  }
  return control.release();
}

bool TKRVMathImage::ShowTextResult(TMathImageControl& control, TMathClient& client, const QString& text) {
  // Without evaluation a+b is sent as HoldForm[a+b], and HoldFormToPlain then works on the reply
  // before it becomes markup. Problem() is used unchecked below, so callers must have tested it,
  // as RefreshControl does.
  QString answer = client.Evaluate(evaluate_ ? text : QStringLiteral("HoldForm[") + text + u']');
  if (client.Error()) return false;
  if (!evaluate_) answer = HoldFormToPlain(answer);
  try {
    control.EqDocument().SetInterpretFunctions(true);
    control.SetText(Problem()->MathResultToMarkup(answer));
  } catch (const std::exception&) {
    return false;
  }
  control.SizeToContent();
  return true;
}

void TKRVMathImage::RefreshControl(rt::RichView&, QWidget* widget, int&) {
  auto* control = dynamic_cast<TMathImageControl*>(widget);
  TKRVProblem* problem = Problem();
  if (!control || !problem) return;
  TMathClient client;
  if (!problem->MathServerPath().isEmpty()) client.SetURL(problem->MathServerPath());
  client.SetHostingControl(problem->HostControl());
  client.SetSourceID(problem->GetCaption());
  client.SetEvaluate(evaluate_);
  client.SetPlot(plot_);
  client.SetWidth(plotWidth_);
  client.SetHeight(plotHeight_);

  const QString text = problem->ExpandTextEx(expr_, efParenthesize | efKeepMathResults);
  // The old picture has to go first: while the control holds one, its paintEvent draws that and
  // not the label's text.
  control->SetImage(nullptr);
  if (!plot_ && !forceImage_ && ShowTextResult(*control, client, text)) return;

  if (const QImage* image = client.GetImage(text)) {
    // SetImage copies the picture, so the control does not depend on the client, which ends with
    // this call. Offset is set again because offset_ may have changed since NewControl.
    control->SetImage(image);
    control->Offset = offset_;
    return;
  }
  control->EqDocument().SetInterpretFunctions(false);
  try {
    control->SetText(QStringLiteral("!!Error getting image from MathServer"));
  } catch (const std::exception&) {
    // The label shows its error text.
  }
  control->SizeToContent();
  problem->Log(QStringLiteral("MathImage %1 received an error sending the following syntax:").arg(Name()));
  problem->Log(text);
}

}  // namespace krv
