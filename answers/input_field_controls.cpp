// The answer field's controls: the formula editor the student types in and the
// labels that show the correct answer or the student's answer.

#include "answers/input_field_controls.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>

#include "answers/answer_look.h"
#include "answers/input_field.h"
#include "answers/response_hint.h"
#include "core/number_mask.h"
#include "core/variant.h"
#include "document/control_info.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "equation/rv_items.h"
#include "expr/answer_rules.h"
#include "expr/value_text.h"
#include "platform/canvas/canvas.h"
#include "platform/exception_message.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/style_sheet.h"
#include "platform/rtl/color.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"

namespace krv {

namespace {

// Builds and refreshes the controls of an answer field and passes their events back to it.
// NewControl makes either a label for a named property or an editor for typing, and leaves it one
// pixel in size; RefreshControl later fills it from the field's flags, solutions and response.
// Key, focus and resize events of the editor go through the guard to the field, which hands most
// of them on to its problem. Editor and field share the done and correct flags, which decide text,
// colours, locking, red corner and hover hint. The editor holds a plain reference to its field, so
// the field must outlive it.
constexpr const char* kInputFieldControlsGuard = "Answer field";

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Shows markup with function names not interpreted (plain words such as "nothing").
void SetPlainText(TQXEqEditor& editor, const QString& text) {
  // The switch stays off in the document after this call; RefreshEditor sets it anew at the start
  // of each refresh.
  editor.EqDocument().SetInterpretFunctions(false);
  editor.SetText(text);
}

// Without a problem the document keeps the separators it already has.
void ApplyDocumentSeparators(TQXEqDocument& document, const TKRVProblem* problem) {
  if (!problem) return;
  document.SetCurrencyType(static_cast<TQXEqCurrency>(problem->Currency()));
  document.SetSIComma(problem->SICommaFormatting());
  document.SetSICommaChar(problem->SICommaChar());
  document.SetSICommaDecimal(problem->SICommaDecimal());
}

}  // namespace

// ---- The editor ------------------------------------------------------------------

TKRVEqEditorField::TKRVEqEditorField(TKRVInputField& field, QWidget* parent) : TKRVEqEditor(parent), field_(field) {}

TKRVEqEditorField::~TKRVEqEditorField() = default;

// Sends the current font through SetFormulaFont again, so the new colour takes effect at once and
// not only when the next font arrives.
void TKRVEqEditorField::SetFontColor(std::optional<quint32> color) {
  fontColor_ = color;
  SetFormulaFont(FormulaFont());
}

// Replaces nothing but the colour, and does so on each font that passes through, so a later change
// of text style cannot undo the fixed colour.
void TKRVEqEditorField::SetFormulaFont(const CanvasFont& font) {
  CanvasFont shown = font;
  if (fontColor_) shown.color = *fontColor_;
  TKRVEqEditor::SetFormulaFont(shown);
}

void TKRVEqEditorField::paintContents(QPainter& painter, const QRect& inside) {
  TKRVEqEditor::paintContents(painter, inside);
  if (!field_.Done() || field_.Correct()) return;
  const quint32 red = field_.Problem() ? field_.Problem()->WrongMarkColor() : rtl::RGB(191, 35, 36);
  Canvas canvas(painter);
  canvas.setPen(CanvasPen{red});
  canvas.setBrush(CanvasBrush{red});
  const int w = width();
  // Drawn after the base class has painted, so the mark lies on top of the formula. At a width of
  // 100 the corners are (98,1), (94,1) and (98,5): a small triangle in the upper right.
  canvas.polygon({QPoint(w - 2, 1), QPoint(w - 6, 1), QPoint(w - 2, 5)});
}

// Offers the key to the field in two steps, first as key and modifiers, then as a character. The
// formula editor sees it only when neither step claims it.
void TKRVEqEditorField::keyPressEvent(QKeyEvent* event) {
  bool used = false;
  ui::guarded(kInputFieldControlsGuard, [&] {
    used = field_.EditorKeyDown(*this, event->key(), event->modifiers());
    if (used) return;
    // Both Enter keys become a carriage return, the one form EditorKeyPress tests for. A key
    // without text, such as Shift alone, gives a null character, which still has to be passed on
    // because the field swallows everything during a check.
    const QChar typed = IsEnter(event->key()) ? QChar(u'\r') : event->text().isEmpty() ? QChar() : event->text().front();
    used = field_.EditorKeyPress(*this, typed);
  });
  if (used) {
    event->accept();
    return;
  }
  TKRVEqEditor::keyPressEvent(event);
}

void TKRVEqEditorField::focusInEvent(QFocusEvent* event) {
  TKRVEqEditor::focusInEvent(event);
  ui::guarded(kInputFieldControlsGuard, [this] { field_.EditorEnter(*this); });
}

void TKRVEqEditorField::resizeEvent(QResizeEvent* event) {
  TKRVEqEditor::resizeEvent(event);
  ui::guarded(kInputFieldControlsGuard, [this] { field_.EditorResized(*this); });
}

void TKRVEqEditorField::enterEvent(QEnterEvent* event) {
  TKRVEqEditor::enterEvent(event);
  ui::guarded(kInputFieldControlsGuard, [this] { ShowResponseHint(); });
}

void TKRVEqEditorField::leaveEvent(QEvent* event) {
  TKRVEqEditor::leaveEvent(event);
  if (hint_) hint_->hide();
}

// Creates the hint on the first hover that qualifies and reuses it afterwards; leaveEvent only
// hides it.
void TKRVEqEditorField::ShowResponseHint() {
  if (!field_.ShowsResponseHint()) return;
  if (!hint_) {
    hint_ = std::make_unique<TfrmResponseHint>();
    hint_->SetInterpretFunctions(!field_.Response().isEmpty() && field_.InterpretsFunctions());
    hint_->SetResponse(field_.Response());
  }
  hint_->ShowAt(mapToGlobal(QPoint(5, height() + 5)));
}

// ---- The field's side ------------------------------------------------------------

QWidget* TKRVInputField::NewControl(rt::RichView& view, const QStringList&, const QString& property) {
  TKRVProblem* problem = Problem();
  const bool designMode = problem && problem->Authoring();
  // A label gets no text here: RefreshLabel picks it later by PropertyName.
  if (!property.isEmpty()) {
    auto label = std::make_unique<TKRVEqLabelField>();
    label->PropertyName = property;
    label->setEnabled(false);
    ApplyDocumentSeparators(label->EqDocument(), problem);
    label->SetFormulaFont(FirstStyleCanvasFont(view.styles()));
    label->SetTransparent(!designMode);
    if (designMode) label->SetColor(rtl::toQColor(problem->ObjectColor()));
    label->SetAutoSize(false);
    label->resize(1, 1);
    // The caller takes over ownership, as it does for the editor below.
    return label.release();
  }

  // Labels have returned by now, so the points are added once for each editor made and not for a
  // field's "output" or "response".
  if (problem) problem->AddScore(GetPoints());
  auto editor = std::make_unique<TKRVEqEditorField>(*this);
  // The editor is also the context object, so the connection ends with it; the captured field
  // pointer has to stay valid until then.
  QObject::connect(editor.get(), &TQXEqEditor::OnChanged, editor.get(), ui::guard(kInputFieldControlsGuard, [this] { EditorChanged(); }));
  QObject::connect(editor.get(), &TQXEqEditor::OnUndoChanged, editor.get(),
                   ui::guard(kInputFieldControlsGuard, [this, e = editor.get()] { EditorUndoChanged(*e); }));

  TQXEqDocument& document = editor->EqDocument();
  document.SetEmptyBoxPen(CanvasPen{static_cast<quint32>(rtl::ColorToRGB(HighlightColorOf(problem)))});
  document.SetItalicizeVariables(false);  // the exercise has no setting of its own for it
  // Commas may group digits only where they cannot separate answers. With all solutions wanted and
  // two defined, "1,234" could be a list of 1 and 234, so grouping is off; with a single solution
  // that clause does not forbid it.
  document.SetAllowCommaNumbers(commaNumber_ != kCommaNotAllowed && !orderedPairs_ &&
                                !(allSolutions_ && SolutionCount() > 1));
  // The format of the first solution speaks for the whole field; rules other than the numeric one
  // use a default mask.
  const TNumberMask mask = rule_ == kRuleNumeric ? ParseNumberMask(FormatText(0)) : TNumberMask{};
  document.SetAllowDollarNumbers(mask.Currency);
  document.SetAllowNegParens(mask.NegParens);
  ApplyDocumentSeparators(document, problem);
  if (problem) {
    // The callback keeps the bare problem pointer, so the problem must live as long as this
    // document may ask for references.
    document.OnGetVarText = [problem](TQXEqDocument&, const QString& reference, QString& text) {
      try {
        Variant value;
        problem->EvaluateReference(reference, false, value);
        text = ValueText(value);
      } catch (const std::exception&) {
        // The reference stays as it is written.
      }
    };
  }
  if (designMode) editor->setEnabled(false);
  editor->SetFormulaFont(FirstStyleCanvasFont(view.styles()));
  editor->SetAutoSize(false);
  // A placeholder size; RefreshEditor turns automatic sizing back on.
  editor->resize(1, 1);
  ApplyLook(*editor);
  return editor.release();
}

// A control of another kind, or null, fails both casts and is left alone.
void TKRVInputField::RefreshControl(rt::RichView& view, QWidget* control, int&) {
  if (auto* label = dynamic_cast<TKRVEqLabelField*>(control)) {
    RefreshLabel(*label);
  } else if (auto* editor = dynamic_cast<TQXEqEditor*>(control)) {
    RefreshEditor(view, *editor);
  }
}

// Picks the text by priority: solutions in the builder or answer view, then the outcome of a
// finished field, then the stored response. A finished Socratic problem skips the second case and
// keeps showing the response. If none applies, the editor's text is not touched.
void TKRVInputField::RefreshEditor(rt::RichView&, TQXEqEditor& editor) {
  TKRVProblem* problem = Problem();
  editor.EqDocument().SetInterpretFunctions(InterpretsFunctions());
  editor.SetAutoSize(true);
  const bool inBuilder = problem && (problem->Authoring() || problem->AnswerView());
  try {
    if (inBuilder && SolutionCount() > 0) {
      if (problem->ShowNames()) {
        SetPlainText(editor, SolutionsSummary());
        SetItemError(editor, {});
      } else {
        ShowSolutionsForAuthor(editor);
      }
    } else if (flags_.done && problem && problem->ProblemType() != ptSocratic) {
      if (flags_.correct) {
        editor.SetText(response_);
      } else {
        ShowAnswerIn(editor);
      }
    } else if (!response_.isEmpty()) {
      editor.SetText(response_);
    }
  } catch (const std::exception&) {
    // An error in any branch ends here, so ApplyLook below still runs and the lock and colours
    // match the flags.
    SetPlainText(editor, QStringLiteral("!!ERROR PARSING ANSWER"));
  }
  ApplyLook(editor);
}

void TKRVInputField::ShowSolutionsForAuthor(TQXEqEditor& editor) {
  const quint32 red = rtl::RGB(255, 0, 0);
  if (auto* field = dynamic_cast<TKRVEqEditorField*>(&editor)) {
    // This editor type remembers the colour across font changes; the other branch colours only the
    // font in use now.
    field->SetFontColor(red);
  } else {
    CanvasFont font = editor.FormulaFont();
    font.color = red;
    editor.SetFormulaFont(font);
  }
  QString error;
  try {
    // The argument is evaluated first, so the document's function setting is in place before
    // SetText runs.
    editor.SetText(PrepareShownAnswer(editor.EqDocument(), &error));
    const QString message = CheckTextSolutions();
    if (!message.isEmpty()) {
      // Must be built before SetPlainText, which overwrites the markup that editor.Text() quotes.
      // It also replaces an error reported by PrepareShownAnswer.
      error = QStringLiteral("Error parsing: ") + editor.Text() + QStringLiteral("\n\rMake sure you use quotes around text");
      SetPlainText(editor, QStringLiteral("!ERROR"));
    }
  } catch (const std::exception& failure) {
    error = ExceptionMessage(failure);
    SetPlainText(editor, QStringLiteral("!ERROR"));
  }
  SetItemError(editor, error);
}

void TKRVInputField::SetItemError(QWidget& control, const QString& error) { SetControlError(*this, control, error); }

void TKRVInputField::RefreshLabel(TKRVEqLabelField& label) {
  label.EqDocument().SetInterpretFunctions(InterpretsFunctions());
  // The same label is refreshed repeatedly, so the text mode that the last branch turns on is
  // reset first.
  label.SetTextMode(false);
  QString text;
  QString error;
  if (SamePropertyName(label.PropertyName, "output")) {
    text = SolutionCount() == 0 ? QStringLiteral("No Solution Defined") : PrepareShownAnswer(label.EqDocument(), &error);
  } else if (SamePropertyName(label.PropertyName, "response")) {
    text = response_;
    if (text.isEmpty()) {
      // Both substitutes are words, not formulas. A field named "a1" reads "a1.response" until it
      // is finished, then "nothing".
      label.EqDocument().SetInterpretFunctions(false);
      text = flags_.done ? QStringLiteral("nothing") : Name() + QStringLiteral(".response");
    }
  } else {
    // Shown as it is written: as markup its "_" would start subscripts.
    label.SetTextMode(true);
    text = QStringLiteral("INVALID_INPUT_PROPERTY");
  }
  SetTextReportingErrors(label, text);
  if (!error.isEmpty()) SetItemError(label, error);
  label.SizeToContent();
}

void TKRVInputField::ApplyLook(TQXEqEditor& editor) {
  TKRVProblem* problem = Problem();
  const QColor finished = rtl::toQColor(FinishedColorOf(problem));
  ui::Bevel bevel = editor.bevel();
  SetAnswerBoxFrame(bevel);
  QColor background;
  if (flags_.done) {
    editor.SetReadOnly(true);
    // A locked editor should not keep the keyboard focus, so the host panel takes it.
    if (editor.hasFocus() && problem && problem->HostPanel()) problem->HostPanel()->setFocus();
    background = finished;
    // The edge takes the fill colour, so a finished box shows no separate frame line.
    bevel.light = bevel.shadow = background;
  } else {
    editor.SetReadOnly(false);
    background = Qt::white;
    // The outer frame is one line in the answer-box colour all round.
    bevel.light = bevel.shadow = rtl::toQColor(HighlightColorOf(problem));
    // In the builder every placed object shows in the object colour.
    if (problem && problem->EditMode()) background = rtl::toQColor(problem->ObjectColor());
  }
  // Comes after both cases so that it overrides their background; the frame colours chosen above
  // remain.
  if (problem && problem->AnswerView()) {
    background = finished;
    editor.SetHighlightColor(finished);
  }
  bevel.face = background;
  editor.setBevel(bevel);
  editor.setBackground(background);
}

// Ctrl+Tab counts as used even without a problem to move the focus in.
bool TKRVInputField::EditorKeyDown(TQXEqEditor& editor, int key, Qt::KeyboardModifiers modifiers) {
  if (key != Qt::Key_Tab || !(modifiers & Qt::ControlModifier)) return false;
  if (Problem()) Problem()->FocusNextControl(&editor);
  return true;
}

bool TKRVInputField::EditorKeyPress(TQXEqEditor& editor, QChar key) {
  TKRVProblem* problem = Problem();
  if (!problem) return false;
  // Tested before Enter, so a second Enter during a check cannot start another one.
  if (problem->Checking()) return true;
  if (key != u'\r') return false;
  if (problem->AllAnswered()) {
    problem->DoObjectClick(&editor);
  } else {
    problem->FocusNextControl(&editor);
  }
  return true;
}

void TKRVInputField::EditorChanged() {
  if (Problem()) Problem()->Changed();
}

void TKRVInputField::EditorUndoChanged(TQXEqEditor& editor) {
  if (Problem()) Problem()->DoUndoChanged(&editor);
}

void TKRVInputField::EditorEnter(TQXEqEditor&) {
  if (Problem()) Problem()->PlaceArrowMarker();
}

void TKRVInputField::EditorResized(TQXEqEditor& editor) {
  rt::RichView* view = FindRichView(&editor);
  // A box that stays as laid out moves nothing: the frames and the marker stay too.
  if (view && view->controlResized(&editor) && Problem()) Problem()->UpdateLayout();
}

// Goes with RefreshEditor, which replaces a wrong response by the correct answer except in
// Socratic problems; the hint is then where the student's own answer can still be seen.
bool TKRVInputField::ShowsResponseHint() const {
  return flags_.done && !flags_.correct && (!Problem() || Problem()->ProblemType() != ptSocratic);
}

bool TKRVInputField::InterpretsFunctions() const { return !noFunc_ && rule_ != kRuleText; }

// Changes the document as well as returning markup, so call it before giving the text to that same
// document. An answer made of words turns function reading off even when the field allows it.
QString TKRVInputField::PrepareShownAnswer(TQXEqDocument& document, QString* error) {
  const ShownAnswer shown = AnswerShown();
  if (error) *error = shown.error;
  document.SetInterpretFunctions(InterpretsFunctions() && !shown.words);
  return shown.markup;
}

}  // namespace krv
