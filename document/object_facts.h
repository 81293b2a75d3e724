#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class QWidget;

namespace krv {

class TKRVNamedObject;
struct TKRVControlInfo;

// What the document needs to know of some kinds of object beyond their kind and
// properties. The subsystems that own those kinds implement these interfaces on
// their classes; an object that does not (a stand-in) is asked nothing.

// Grows at every change of any variable's value (the variable's held value counts
// them): a text made from values stands while the count stands.
inline std::uint64_t variableValueChanges = 0;

// Implemented by the expression engine's variable.
class TKRVVariableFacts {
 public:
  // A variable whose value is a math-server result.
  virtual bool IsMathKind() const = 0;
  // A variable whose value is a symbolic expression.
  virtual bool IsSymbolicKind() const = 0;
  // The variable draws its value at random.
  virtual bool IsRandom() const = 0;
  // The name of the variable group it belongs to; empty for none.
  virtual QString GroupName() const = 0;
  // The variable's value converted to text (for a value written as "@CNUM{...}",
  // the plain number).
  virtual QString PlainValueText() = 0;
  // A number variable's value (drawn first when it has none) as its number, and whether
  // it is a formatted number; false for any other variable or value.
  virtual bool ReadNumber(double& /*number*/, bool& /*formatted*/) { return false; }
  // When the variable holds a value and what a reference shows of it without a
  // property is made from that value, its type and the document's settings alone: a
  // number that stays the same while the type does. -1 when the text must be made
  // anew each time (no value yet, an empty value's expression, which may read other
  // variables or draw, a symbolic or math-server value).
  virtual int ShownTextKey() const { return -1; }

 protected:
  ~TKRVVariableFacts() = default;
};

// Implemented by the multiple choice (and so by the true/false question).
class TKRVChoiceFacts {
 public:
  virtual int ChoiceCount() const = 0;

 protected:
  ~TKRVChoiceFacts() = default;
};

// Implemented by the popup step.
class TKRVPopupStepFacts {
 public:
  // The step's "invisibletest" setting: it is not shown in tests.
  virtual bool HiddenInTests() const = 0;
  // The step opens a web page ("weblink" in authoring hints).
  virtual bool IsWebLink() const { return false; }

 protected:
  ~TKRVPopupStepFacts() = default;
};

// Implemented by the answer field.
class TKRVInputFieldFacts {
 public:
  // The field's answer rule: its index among the answer-rule keywords (3 is "text").
  virtual int AnswerRule() const = 0;
  // Shows the first of the field's own conditional wrong-answer messages whose
  // condition holds (modal as asked) and gives its popup result; false when none
  // holds. The check loop asks it for codes 4 and 6 of a lone answer control.
  virtual bool FieldWrongMessage(TKRVControlInfo&, bool /*modal*/, int& popupResult) {
    popupResult = 0;
    return false;
  }

 protected:
  ~TKRVInputFieldFacts() = default;
};

// An object the drawing grapher requires the student to draw.
struct TKRVRequiredObject {
  QString Name;
  QString TypeName;  // the object type's name ("line", "circle"...)
  bool Labelled = false;
  QString Label;
};

// One of the drawing grapher's validation rules.
struct TKRVGrapherRule {
  QString Text;
  QString MessageSteps;  // the step names of its message as comma text; empty without steps
};

// Implemented by the drawing grapher.
class TKRVDrawingGrapherFacts {
 public:
  // What the values window lists of it; empty until the grapher answers.
  virtual int GetRequiredCount() const { return 0; }
  virtual TKRVRequiredObject GetRequired(int /*index*/) const { return {}; }
  virtual int GetRuleCount() const { return 0; }
  virtual TKRVGrapherRule GetRule(int /*index*/) const { return {}; }

  // The answer it shows is one sample among the correct ones.
  virtual bool ShowsSampleAnswer() const = 0;
  // The status-line text for one of its placed controls; empty in its small form.
  virtual QString DrawingGrapherInstruction(TKRVControlInfo& info) = 0;
  // The grapher's graph control; null while it has none.
  virtual QWidget* GraphControl() const { return nullptr; }
  // The student is drawing on the graph.
  virtual bool GraphActive() const { return false; }

 protected:
  ~TKRVDrawingGrapherFacts() = default;
};

// Implemented by the XY cursor and the number-line cursor.
class TKRVCursorFacts {
 public:
  // The status-line text for one of its placed controls; empty without a point cursor.
  virtual QString CursorInstruction(TKRVControlInfo& info) = 0;
  // The solution values joined by line breaks; empty until the cursor answers.
  virtual QString GetSolutionValues() { return {}; }
  // Gives its point the keyboard focus among the points of its graph, so that the
  // arrow keys move this point when the graph has the focus.
  virtual void FocusPoint() = 0;

 protected:
  ~TKRVCursorFacts() = default;
};

// Implemented by the accounting table.
class TKRVAccountingTableFacts {
 public:
  // The status-line text for this table (`tables` empty) or for every table of
  // `tables`, in the test-mode wording (the question navigation buttons) or the
  // normal one ("then click Check Answer."); empty when they hold neither drop-down
  // lists nor edit fields.
  virtual QString GetInstructions(const std::vector<TKRVNamedObject*>& tables, bool testMode) = 0;

 protected:
  ~TKRVAccountingTableFacts() = default;
};

// Implemented by the control a popup step places in the text.
class TKRVPopupStepPanelFacts {
 public:
  // Closes the popups the panel opened.
  virtual void ClosePopups() = 0;

 protected:
  ~TKRVPopupStepPanelFacts() = default;
};

}  // namespace krv
