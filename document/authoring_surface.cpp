/*
 * Keeps the process-wide table of dialogs by object kind, and gives surfaces a default editor
 * set-up that leaves the binding to the document.
 */
#include "document/authoring_surface.h"

#include <map>

#include "document/problem.h"
#include "platform/richtext/rich_edit.h"

namespace krv {

namespace {

// Built on first use, so registration works even during static initialisation.
std::map<ObjectKind, ObjectDialogEntry>& DialogTable() {
  static std::map<ObjectKind, ObjectDialogEntry> table;
  return table;
}

}  // namespace

void AuthoringSurface::SetUpContentEditor(rt::RichEdit& editor) { Document().BindContentView(editor); }

// Registering a kind again replaces its entry.
void RegisterObjectDialog(ObjectKind kind, ObjectDialogEntry entry) { DialogTable()[kind] = std::move(entry); }

ObjectDialogEntry ObjectDialogOf(ObjectKind kind) {
  const auto found = DialogTable().find(kind);
  return found == DialogTable().end() ? ObjectDialogEntry{} : found->second;
}

void ClearObjectDialogs() { DialogTable().clear(); }

}  // namespace krv
