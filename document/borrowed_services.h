#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace krv {

namespace rt {
class ControlItem;
class InlineItem;
class RichView;
}

class TKRVModelManager;
class TKRVNamedObject;
class TKRVMessage;
class TKRVProblem;
class Variant;

// The two tool windows the document opens for an XY graph.
enum class TKRVInteractionWindow { GraphInteractions, DataGrapher };

// The services the document borrows from the subsystems above it (the design's
// DocumentServices; the expression engine's own table of what it asks of the
// document is expr/expr_host.h). Each subsystem fills its part once at
// start-up; tests put fakes in. Calling a service that nobody filled raises
// KrvError (RequireBorrowedService).
struct BorrowedServices {
  // The expression engine.
  struct Expressions {
    // The text parsed by the expression parser bound to the document (after its
    // absolute-value bars are marked), written back by the parsed expression with
    // references shown as values. A syntax error raises "Error %s near column %d".
    std::function<QString(TKRVProblem& problem, const QString& text)> reparse;
    // The text set into an expression holder of the document and taken back.
    std::function<QString(TKRVProblem& problem, const QString& text)> normalize;
    // Fills a new document's model manager with the built-in models; unfilled, the
    // document knows no model.
    std::function<void(TKRVModelManager& manager)> registerModels;
    // The value of a feedback condition in an expression holder bound to the document:
    // a blank text is 0; "~" references are read by the engine's reference nodes (an
    // answer field gives the value of its response), not substituted as text. Failures
    // raise.
    std::function<Variant(TKRVProblem& problem, const QString& text)> evaluate;
  } expressions;

  // The formula markup.
  struct Markup {
    // The math server's "HoldForm[...]" wrappers rewritten as parentheses.
    std::function<QString(const QString& text)> holdFormToPlain;
    // The entity name of a long name: of the operator of that name, else of the
    // symbol of that long name; empty when neither has it.
    std::function<QString(const QString& longName)> longNameEntity;
    // The entity name of the symbol a byte of the Symbol font shows ("alpha" for
    // 'a'); empty when the symbol table has none.
    std::function<QString(unsigned char symbolChar)> symbolCharEntity;
    // The symbol item for a markup ("&alpha;") in a text style.
    std::function<std::unique_ptr<rt::InlineItem>(const QString& markup, int textStyleNo)> symbolItem;
    // An empty control item whose control follows its text style; unfilled, the
    // document makes the rich text's plain control item.
    std::function<std::unique_ptr<rt::ControlItem>()> controlItem;
  } markup;

  // The live controls that show a variable's or an array's value in exercise text:
  // formula labels, which the expression engine cannot make itself.
  struct ValueControls {
    // A new control for the object placed as "name.property".
    std::function<QWidget*(TKRVNamedObject& object, rt::RichView& view, const QString& property)> newControl;
    // Shows the object's current value (or name) in a control `newControl` made.
    std::function<void(TKRVNamedObject& object, rt::RichView& view, QWidget* control)> refreshControl;
  } valueControls;

  // The player's popups.
  struct Popups {
    // Shows the rich-text XML in a message popup over the document's host panel,
    // `width` characters wide (0 or less: 70), and stores the popup in `popup`.
    // Modal: returns the popup's modal result (123: the student asked for help).
    // Not modal: leaves the popup open and returns 0.
    std::function<int(TKRVProblem& problem, const QString& rvxml, bool modal, int width, QPointer<QWidget>& popup)>
        showMessage;
    // Shows the modal hint confirmation and returns its result.
    std::function<int(TKRVProblem& problem, const QString& rvxml, int width)> confirmHint;
    // Closes the document's open popup and shows the feedback message in a new one
    // (with the correct-answer picture when its style says so, the essay's sample
    // answer banner in the info style). Modal: returns the popup's result (123: the
    // student asked for help); not modal: 0.
    std::function<int(TKRVMessage& message, bool modal, bool infoStyle)> showFeedback;
    // Shows the modal "correct" picture popup centred over `control` (the
    // document's host panel; none centres it on the screen).
    std::function<void(TKRVProblem& problem, QWidget* control)> showCorrect;
  } popups;

  // The chart windows.
  struct Charts {
    // Binds the window of that kind to the graph and its control and shows it:
    // `window` when given (it is of that kind), else a new one. Returns the window.
    std::function<QWidget*(TKRVProblem& problem, TKRVInteractionWindow kind, TKRVNamedObject& graph,
                           QWidget* control, QWidget* window)>
        showInteractionWindow;
  } charts;
};

// The process-wide services.
BorrowedServices& borrowedServices();

[[noreturn]] void RaiseServiceMissing(const char* what);

// The service, or KrvError "<what> is not available: the subsystem that provides
// it is not started" when nobody filled it.
template <typename Function>
const Function& RequireBorrowedService(const Function& service, const char* what) {
  if (!service) RaiseServiceMissing(what);
  return service;
}

}  // namespace krv
