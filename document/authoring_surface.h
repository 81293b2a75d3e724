#pragma once

#include <QString>
#include <functional>

#include "document/object_kinds.h"

class QMenu;
class QWidget;

namespace krv {

class TKRVNamedObject;
class TKRVProblem;

namespace rt {
class RichEdit;
}

// What the property dialogs and the figure editor ask of the builder's editing
// surface (the surface lives in builder/, above the folders whose dialogs use it).
class AuthoringSurface {
 public:
  virtual ~AuthoringSurface() = default;

  // The exercise being edited.
  virtual TKRVProblem& Document() = 0;
  // The widget that owns the surface's dialogs (their parent window).
  virtual QWidget* DialogOwner() = 0;
  // Raises the host's help event for a topic ("varedit", "figeeditor"...).
  virtual void ShowHelpTopic(const QString& topic) = 0;
  // The popup of the dialogs' rich-text feedback editors; none until it is built.
  virtual QMenu* FeedbackPopup() = 0;
  // The popup of the dialogs' one-line expression fields and grid cells; none until built.
  virtual QMenu* ExpressionFieldPopup() = 0;
  // Sets a dialog's rich-text editor up for exercise content as the frame editors
  // are: the exercise's styles and live controls, the feedback popup, and the
  // surface's double-click, mouse and key handlers.
  virtual void SetUpContentEditor(rt::RichEdit& editor);
};

// The property dialog of a kind of object. With `existingOrNull` null it makes a new
// object in the document (wizard mode), runs the dialog and removes the object again
// when the author cancels; with an object it edits that one. True on OK. The new
// object is the one the document did not hold before the call.
using ObjectDialogEntry =
    std::function<bool(TKRVProblem& problem, AuthoringSurface* surface, TKRVNamedObject* existingOrNull)>;

// The process-wide table of the surface's dialogs, filled at start-up by the
// subsystem that owns each dialog (registerBuilderServices(), the figure editor's
// registration); a kind without an entry has no dialog. Tests register fakes.
void RegisterObjectDialog(ObjectKind kind, ObjectDialogEntry entry);
// The entry of the kind; empty when none is registered.
ObjectDialogEntry ObjectDialogOf(ObjectKind kind);
// Drops every entry (tests).
void ClearObjectDialogs();

}  // namespace krv
