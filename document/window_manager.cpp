/*
 * Reads the windows of an exercise from XML, owns them and writes them back, and passes rename,
 * delete and undo notices on to each. Work that spans windows is done here too: looking up steps
 * by name, copying step content from another exercise and sorting steps by the controller's
 * display list. ReadXML puts each window element either into windows_ or, when its name cannot
 * serve for lookup, into the XML held by unnamed_. WriteXML writes both; the other methods work on
 * windows_ alone. Import and sorting need the owning exercise and do nothing without one.
 */
#include "document/window_manager.h"

#include <QApplication>
#include <QHash>

#include "document/content_hooks.h"
#include "document/controller.h"
#include "document/detour.h"
#include "document/layout_manager.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/step.h"
#include "document/xml_readers.h"
#include "platform/xml/unread_parts.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/rvxml_reader.h"
#include "platform/richtext/rvxml_writer.h"
#include "platform/richtext/style_sheet.h"

namespace krv {

namespace {

// The source's sheet with its author styles renamed "EX_" + name and marked
// standard; each renamed style is added to `target` unless it has one of that name.
rt::StyleSheet ImportedStyles(const rt::StyleSheet& source, rt::StyleSheet& target) {
  // The styles are renamed in a copy, so the source exercise keeps its own names. Nothing is
  // inserted or removed, which keeps every style at its old number.
  rt::StyleSheet renamed = source;
  for (rt::TextStyle& style : renamed.textStyles) {
    if (style.standard) continue;
    style.name = QStringLiteral("EX_") + style.name;
    style.standard = true;
    // The import calls this once per step, so a style may have been added already. "Note" becomes
    // "EX_Note" for the first step; for the second it is found in the target and the definition
    // there stays.
    if (target.findTextStyle(style.name) < 0) target.textStyles.push_back(style);
  }
  for (rt::ParaStyle& style : renamed.paraStyles) {
    if (style.standard) continue;
    style.name = QStringLiteral("EX_") + style.name;
    style.standard = true;
    if (target.findParaStyle(style.name) < 0) target.paraStyles.push_back(style);
  }
  return renamed;
}

// The source's step content read with the source's styles into a hidden view, so
// that its control items get their objects through the object manager (which
// imports them from the source), and written with the renamed styles, whose
// numbers are the same.
QString ImportedContent(TKRVProblem& problem, const QString& content, const rt::StyleSheet& sourceStyles,
                        const rt::StyleSheet& renamedStyles) {
  const TKRVContentHooks writing(problem, nullptr);
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    // Without widgets (a command-line run) the control items are copied as they are.
    rt::RichDoc doc;
    TKRVContentHooks reading(problem, nullptr);
    rt::readRvxml(doc, content, sourceStyles, &reading);
    return rt::writeRvxml(doc, renamedStyles, &writing);
  }
  // The view lives only for this call, so the content has to be written out before returning. It
  // gets its own copy of the source's sheet.
  rt::RichView view;
  view.setStyles(std::make_shared<rt::StyleSheet>(sourceStyles));
  TKRVContentHooks reading(problem, &view);
  rt::readRvxml(view.document(), content, sourceStyles, &reading);
  // The document refers to styles by number: what was read as number 4 of the source's sheet is
  // written as number 4 of the renamed one.
  return rt::writeRvxml(view.document(), renamedStyles, &writing);
}

// Points the object manager at the source exercise while steps are imported.
class ImportSourceScope {
 public:
  ImportSourceScope(TKRVObjectManager& manager, TKRVProblem& source) : manager_(manager) {
    manager_.SetImportSource(&source);
  }
  // Runs on an exception too, so the object manager does not go on pointing at the source after
  // the import. It sets null rather than the former source, so these scopes must not be nested.
  ~ImportSourceScope() { manager_.SetImportSource(nullptr); }
  ImportSourceScope(const ImportSourceScope&) = delete;
  ImportSourceScope& operator=(const ImportSourceScope&) = delete;

 private:
  TKRVObjectManager& manager_;
};

}  // namespace

TKRVWindowManager::TKRVWindowManager(TKRVElement* owner) : TKRVElement(owner) {}

TKRVWindowManager::~TKRVWindowManager() = default;

void TKRVWindowManager::ReadXML(const xml::Element& element) {
  for (const xml::Element& child : element.childElements()) {
    if (!SameXmlName(child.name(), "window")) {
      UnreadPartsScope::KeepChild(child);
      continue;
    }
    const QString name = child.attribute(u"name");
    TKRVProblem* problem = Problem();
    // The check comes before the window is created, so the new window cannot clash with itself.
    if (name.isEmpty() || (problem && problem->FindElement(name))) {
      // The root is created with the first kept window; a null root therefore means that there is
      // nothing to write back.
      if (unnamed_.documentElement().isNull()) unnamed_.createDocumentElement(QStringLiteral("kept"));
      unnamed_.documentElement().appendImported(child);
      continue;
    }
    auto window = std::make_unique<TKRVWindow>(this);
    window->SetName(name);
    window->ReadXML(child);
    // The window joins the list only once it has been read: if its ReadXML throws, it is freed and
    // the list stays as it was.
    windows_.push_back(std::move(window));
  }
}

void TKRVWindowManager::WriteXML(xml::Element element) {
  for (const auto& window : windows_) {
    // The element is appended inside the test, so a window that is not to be written leaves no
    // empty "window" element behind.
    if (window->Written()) window->WriteXML(element.appendElement(QStringLiteral("window")));
  }
  // Only the children are copied; the "kept" root is a holder in memory and does not get into the
  // output.
  if (!unnamed_.documentElement().isNull()) element.appendImportedChildren(unnamed_.documentElement());
}

// Windows kept as XML in unnamed_ get no such notices, so names inside them stay as they were
// read.
void TKRVWindowManager::ElementNameChanged(const QString& oldName, const QString& newName) {
  for (const auto& window : windows_) window->ElementNameChanged(oldName, newName);
}

void TKRVWindowManager::ObjectNameChanged(const QString& oldName, const QString& newName) {
  for (const auto& window : windows_) window->ObjectNameChanged(oldName, newName);
}

void TKRVWindowManager::ElementDeleted(const QString& name) {
  for (const auto& window : windows_) window->ElementDeleted(name);
}

void TKRVWindowManager::ElementsDeleted(const QStringList& names) {
  for (const auto& window : windows_) window->ElementsDeleted(names);
}

void TKRVWindowManager::ClearUndo() {
  for (const auto& window : windows_) window->ClearUndo();
}

void TKRVWindowManager::ImportFrom(TKRVProblem& other) {
  TKRVProblem* problem = Problem();
  if (!problem) return;
  const ImportSourceScope scope(problem->ObjectManager(), other);
  for (const auto& window : windows_) {
    for (int i = 0; i < window->StepCount(); ++i) {
      TKRVStep& step = window->GetStep(i);
      if (!step.Import()) continue;
      // The result is null both when the source has no element of that name and when the element
      // is not a step; both are logged, and the import goes on with the next step.
      auto* source = dynamic_cast<TKRVStep*>(other.FindElement(step.Name()));
      if (!source) {
        problem->Log(QStringLiteral("Could not find step <%1> in exercise to import into GS").arg(step.Name()));
        continue;
      }
      // The styles go into this exercise's sheet before the content is converted, so they stay
      // there even if the conversion then fails.
      const rt::StyleSheet renamed = ImportedStyles(other.StyleSheet(), problem->StyleSheet());
      try {
        // If the conversion throws, SetContent is not reached: the step keeps its former content
        // and the remaining steps are still imported.
        step.SetContent(ImportedContent(*problem, source->Content(), other.StyleSheet(), renamed));
      } catch (const std::exception& error) {
        problem->Log(QStringLiteral("Could not import step <%1>: %2").arg(step.Name(), QString::fromUtf8(error.what())));
      }
    }
  }
}

TKRVWindow& TKRVWindowManager::AddWindow() {
  // Each window is allocated on its own, so the returned reference stays good when the vector
  // grows. The window has no name from here; the caller sets it.
  windows_.push_back(std::make_unique<TKRVWindow>(this));
  return *windows_.back();
}

// The step must belong to a window, as Window() is used without a check.
void TKRVWindowManager::DeleteStep(TKRVStep& step) { step.Window()->DeleteStep(step); }

TKRVStep* TKRVWindowManager::FindStep(const QString& name) const {
  for (auto window = windows_.rbegin(); window != windows_.rend(); ++window) {
    const int index = (*window)->IndexOfStep(name);
    if (index >= 0) return &(*window)->GetStep(index);
  }
  return nullptr;
}

std::vector<TKRVStep*> TKRVWindowManager::FindSteps(const QStringList& names) const {
  // A name given k times takes the first k steps of that name in FindStep's order.
  QHash<QString, int> left;
  // Counting the names first lets one pass over the steps serve them all. The result follows the
  // order of the steps, not that of the names, and a name without a step adds nothing.
  for (const QString& name : names) ++left[name.toCaseFolded()];
  std::vector<TKRVStep*> found;
  for (auto window = windows_.rbegin(); window != windows_.rend(); ++window) {
    for (int i = 0; i < (*window)->StepCount(); ++i) {
      TKRVStep& step = (*window)->GetStep(i);
      const auto count = left.find(step.Name().toCaseFolded());
      // For the names "A", "a" and "B" the counts are a: 2 and b: 1. The first two steps called
      // "a" in any case are taken, and a third is skipped because its count is 0.
      if (count == left.end() || count.value() == 0) continue;
      --count.value();
      found.push_back(&step);
    }
  }
  return found;
}

void TKRVWindowManager::FreeSteps(const std::unordered_set<const TKRVStep*>& steps) {
  for (const auto& window : windows_) window->FreeSteps(steps);
}

TKRVWindow* TKRVWindowManager::LastUnplacedWindow() const {
  TKRVProblem* problem = const_cast<TKRVWindowManager*>(this)->Problem();
  // Without an exercise there is no layout to ask, and the last window counts as unplaced.
  for (auto window = windows_.rbegin(); window != windows_.rend(); ++window)
    if (!problem || !problem->LayoutManager().ShowsWindow(**window)) return window->get();
  return nullptr;
}

TKRVWindow& TKRVWindowManager::AddFeedbackWindow() {
  const QString wanted = QStringLiteral("Feedback");
  QString name = wanted;
  if (TKRVProblem* problem = Problem()) {
    // Tries "Feedback", "Feedback1", "Feedback2" and so on. The number is put after the original
    // word, not the last attempt, so digits do not pile up.
    for (int n = 1; problem->FindElement(name); ++n) name = wanted + QString::number(n);
  }
  TKRVWindow& window = AddWindow();
  window.SetName(name);
  return window;
}

void TKRVWindowManager::Reset() {
  for (const auto& window : windows_) {
    for (int i = 0; i < window->StepCount(); ++i) window->GetStep(i).SetDetourTaken(false);
  }
}

bool TKRVWindowManager::HasDetours() const {
  for (const auto& window : windows_) {
    for (int i = 0; i < window->StepCount(); ++i) {
      if (window->GetStep(i).HasDetour()) return true;
    }
  }
  return false;
}

void TKRVWindowManager::SortSteps() {
  TKRVProblem* problem = Problem();
  // The flag stops a call that comes back here while the display list is being changed below.
  if (sorting_ || !problem) return;
  sorting_ = true;
  try {
    TKRVController& controller = problem->Controller();
    for (const auto& window : windows_) {
      for (int i = 0; i < window->StepCount(); ++i) {
        TKRVStep& step = window->GetStep(i);
        if (!step.HasDetour()) continue;
        for (int j = 0; j < step.Detour().Count(); ++j) controller.RemoveDisplay(step.Detour().GetItem(j));
      }
    }
    QStringList names;
    // The names are read after the pass over all windows, so the removed displays no longer count,
    // and every window is sorted by the same list.
    controller.GetStepNames(names);
    for (const auto& window : windows_) window->SortSteps(names);
  } catch (...) {
    // Without this, one failed sort would leave the flag set and every later call would return at
    // once.
    sorting_ = false;
    throw;
  }
  sorting_ = false;
}

}  // namespace krv
