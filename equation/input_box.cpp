/*
 * Reserves room for a live widget inside a formula and keeps the widget over that room. Measuring
 * asks the document for the widget by name, positioning then moves it into the container, and
 * painting draws a named box only while there is no widget. The box deletes its widget but also
 * copes with something else destroying it first.
 */
#include "equation/input_box.h"

#include <QWidget>

#include "equation/formula_document.h"
#include "equation/utils.h"
#include "platform/canvas/canvas.h"

namespace krv {

TQXEqObject::TQXEqObject(const QString& name) : name_(name) {}

TQXEqObject::~TQXEqObject() { FreeControl(); }

void TQXEqObject::FreeControl() {
  // Cut before the delete: the handler captures this box and has no context object that would end
  // the connection with it.
  QObject::disconnect(notifier_);
  // A control already being destroyed has cleared the pointer.
  delete control_.data();
  control_.clear();
}

QWidget* TQXEqObject::Control() const { return control_.data(); }

void TQXEqObject::SetName(const QString& name) {
  if (name == name_) return;
  name_ = name;
  FreeControl();
  creationFailed_ = false;
  Changed();
}

QWidget* TQXEqObject::GetControl() {
  // A refusal is remembered, so repeated measuring does not ask the document again. A widget
  // destroyed elsewhere leaves the flag unset, and the next call asks for a new one.
  if (control_ || name_.isEmpty() || creationFailed_) return control_.data();
  TQXEqDocument* document = Document();
  QWidget* control = document ? document->CreateControl(name_) : nullptr;
  if (!control) {
    creationFailed_ = true;
    return nullptr;
  }
  control_ = control;
  notifier_ = QObject::connect(control, &QObject::destroyed, [this] { control_.clear(); });
  if (auto* formula = dynamic_cast<TQXEqHostedFormula*>(control)) formula->SetFormulaFont(GetFont());
  return control;
}

void TQXEqObject::SetBaselineOffset(int offset) {
  if (offset == baselineOffset_) return;
  baselineOffset_ = offset;
  Changed();
}

TQXEqMetrics TQXEqObject::CalcMetrics() {
  const int em = EmWidth(GetFont());
  if (QWidget* control = GetControl()) {
    // The offset moves height between the two parts: a control 40 high with offset -10 has ascent
    // 30 and descent 10.
    return TQXEqMetrics(control->height() + baselineOffset_, -baselineOffset_, control->width(), em);
  }
  const FontMetricsInfo font = GetTextMetrics();
  return TQXEqMetrics(font.ascent, font.descent, TextWidth(name_) + 2 * PercentOf(kSideSpacing, em), em);
}

void TQXEqObject::Paint(Canvas& canvas) {
  // Tests the pointer instead of calling GetControl, so painting does not create widgets.
  if (control_) return;
  const TQXEqDocument* document = Document();
  CanvasStateSaver saved(canvas);
  canvas.setPen(document ? document->EmptyBoxPen() : CanvasPen());
  canvas.setBrush(document ? document->EmptyBoxBrush() : CanvasBrush());
  canvas.rectangle(0, 0, Width(), Height());
  canvas.setBrush(CanvasBrush{0, CanvasBrush::Clear});
  canvas.textOut(EmPercent(kSideSpacing), 0, name_);
}

void TQXEqObject::SetPosition(int x, int y) {
  TQXEqNode::SetPosition(x, y);
  const TQXEqDocument* document = Document();
  QWidget* container = document ? document->Container() : nullptr;
  if (!control_ || !container) return;
  if (control_->parentWidget() != container) control_->setParent(container);
  // The enclosing nodes are laid out already: their positions are final.
  QPoint origin(x, y);
  // Positions are relative to the parent, so they add up: a box at (5, 2) in a row at (10, 0)
  // lands at (15, 2).
  for (const TQXEqNode* node = Parent(); node; node = node->Parent()) origin += QPoint(node->Left(), node->Top());
  control_->setGeometry(QRect(origin, QSize(Width(), Height())));
  // Changing a widget's parent hides it, so it has to be shown again.
  control_->setVisible(true);
}

void TQXEqObject::DeleteRange(TQXEqCaretEvent& event) {
  if (DeleteLeaf(event)) SetName(QString());
}

std::unique_ptr<TQXEqNode> TQXEqObject::Clone() const { return std::make_unique<TQXEqObject>(name_); }

void TQXEqObject::WriteXML(QStringList& lines, int /*level*/) const {
  lines << QStringLiteral("<input>") + name_ + QStringLiteral("</input>");
}

QString TQXEqObject::WriteMarkup() const { return QStringLiteral("@INPUT{") + name_ + u'}'; }

}  // namespace krv
