/*
 * Provides the essay's editing box: a rich-text editor in a thin frame, with formula editors
 * embedded in the text. GetXML and LoadXML convert the content through EssayXmlHooks, which maps
 * formula editors to control items and back. Edits, loads and size changes lead to EditorChanged,
 * which reports the new state to the essay and exercise and grows or shrinks the box to fit its
 * text. Because that resizing raises further change and resize events, a flag stops EditorChanged
 * from entering itself.
 */
#include "answers/essay_control.h"

#include <QAction>
#include <QApplication>
#include <QPalette>
#include <QScrollBar>
#include <algorithm>

#include "answers/answer_look.h"
#include "answers/essay.h"
#include "document/krv_rich_view_edit.h"
#include "document/named_object.h"
#include "document/problem.h"
#include "equation/inline_formula_editor.h"
#include "equation/krv_formula_editor.h"
#include "equation/rv_items.h"
#include "platform/exception_message.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rvxml_hooks.h"
#include "platform/richtext/rvxml_reader.h"
#include "platform/richtext/rvxml_writer.h"
#include "platform/richtext/style_sheet.h"
#include "platform/rtl/color.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"

namespace krv {

namespace {

constexpr const char* kEssayControlGuard = "Essay";
const QString kFormulaItemName = QStringLiteral("$EQ");
const QColor kGrey(128, 128, 128);

// A formula editor in an essay: cream while it has the focus, and its size changes
// move the text around it.
class EssayFormulaEditor : public TKRVEqEditor {
 public:
  explicit EssayFormulaEditor(TKRVEssayControl& control) : control_(control) {}

 protected:
  void focusInEvent(QFocusEvent* event) override {
    // The base class handles the event first; the essay's own reaction runs inside the guard, as
    // in the two handlers below.
    TKRVEqEditor::focusInEvent(event);
    ui::guarded(kEssayControlGuard, [this] { control_.FormulaEntered(*this); });
  }
  void focusOutEvent(QFocusEvent* event) override {
    TKRVEqEditor::focusOutEvent(event);
    ui::guarded(kEssayControlGuard, [this] { control_.FormulaLeft(*this); });
  }
  void resizeEvent(QResizeEvent* event) override {
    TKRVEqEditor::resizeEvent(event);
    ui::guarded(kEssayControlGuard, [this] { control_.FormulaResized(*this); });
  }

 private:
  TKRVEssayControl& control_;
};

// Reads and writes the essay's formulas: a "$EQ" control item is a formula editor
// whose markup is the item's data; other controls are written without data.
class EssayXmlHooks : public rt::RvxmlHooks {
 public:
  using MakeEditor = std::function<std::unique_ptr<TKRVEqEditor>()>;
  // Without a maker the hooks serve for writing, and controlItem falls back to the inherited
  // handling.
  explicit EssayXmlHooks(MakeEditor makeEditor = {}) : makeEditor_(std::move(makeEditor)) {}

  std::unique_ptr<rt::ControlItem> controlItem(const QString& name, const QString& data) override {
    if (name != kFormulaItemName || !makeEditor_) return rt::RvxmlHooks::controlItem(name, data);
    std::unique_ptr<TKRVEqEditor> editor = makeEditor_();
    try {
      editor->SetText(data);
    } catch (const std::exception& error) {
      editor->EqDocument().SetInterpretFunctions(false);
      editor->SetText(QStringLiteral("!!ERROR"));
      editor->setToolTip(ExceptionMessage(error));
    }
    auto item = std::make_unique<TKRVRVControlItemInfo>(editor.release());
    item->text = name;
    return item;
  }

  QString controlData(const rt::ControlItem& item) const override {
    // The cast gives null for other kinds of control, which therefore get empty data.
    const auto* editor = qobject_cast<const TQXEqEditor*>(item.widget());
    return editor ? editor->Text() : QString();
  }

 private:
  MakeEditor makeEditor_;
};

}  // namespace

TKRVEssayControl::TKRVEssayControl(TKRVEssay& essay, const QString& property, QWidget* parent)
    : ui::BevelPanel(parent), essay_(essay), property_(property), editor_(new TKRVRichViewEdit(this)) {
  ui::Bevel frame;
  frame.outer = ui::BevelStyle::None;
  frame.inner = ui::BevelStyle::None;
  frame.borderWidth = 1;
  frame.face = kGrey;
  setBevel(frame);
  setBackground(Qt::white);
  setMinimumHeight(kMinimumHeight);
  resize(width(), kMinimumHeight);

  editor_->setFrameShape(QFrame::NoFrame);
  // No scroll bar is needed, since EditorChanged fits the box to the height of the text.
  editor_->setVScrollBarVisible(false);
  editor_->setSmallStep(1);
  editor_->setGeometry(contentsRect());
  // Focus given to the frame goes straight to the editor inside it.
  setFocusProxy(editor_);
  QObject::connect(editor_, &rt::RichView::changed, this, ui::guard(kEssayControlGuard, [this] { EditorChanged(); }));

  if (!DesignMode()) {
    editor_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* showXml = new QAction(QStringLiteral("Show XML"), editor_);
    QObject::connect(showXml, &QAction::triggered, this,
                     ui::guard(kEssayControlGuard, [this] { ui::showInformation(GetXML()); }));
    auto* showSample = new QAction(QStringLiteral("Show Sample Answer"), editor_);
    QObject::connect(showSample, &QAction::triggered, this,
                     ui::guard(kEssayControlGuard, [this] { essay_.ShowSampleAnswer(); }));
    editor_->addAction(showXml);
    editor_->addAction(showSample);
  }
}

TKRVEssayControl::~TKRVEssayControl() = default;

bool TKRVEssayControl::DesignMode() const { return essay_.Problem() && essay_.Problem()->Authoring(); }

QString TKRVEssayControl::GetXML() {
  // Writing creates no formula editors, so the hooks need no maker here.
  EssayXmlHooks hooks;
  // Stands in when the editor has no style sheet of its own.
  const rt::StyleSheet fallback;
  return rt::RvxmlWriter(editor_->styles() ? *editor_->styles() : fallback, &hooks).write(editor_->document());
}

void TKRVEssayControl::LoadXML(const QString& text) {
  EssayXmlHooks hooks([this] { return NewFormulaEditor(); });
  const rt::StyleSheet fallback;
  rt::readRvxml(editor_->document(), text, editor_->styles() ? *editor_->styles() : fallback, &hooks);
  editor_->documentChanged();
  // The layout has to be current before EditorChanged, which reads the document height from it.
  editor_->format();
  EditorChanged();
}

void TKRVEssayControl::LoadAnswer(const QString& text) {
  // LoadXML itself does not empty the document, so the old content is removed first.
  editor_->document().clear();
  LoadXML(text);
}

void TKRVEssayControl::ClearContent() {
  editor_->clear();
  editor_->format();
}

// A single empty text item still counts as no answer. A lone formula counts as one because it is
// not text, and so does a document of two or more items, whatever they hold.
bool TKRVEssayControl::HoldsAnswer() const {
  const rt::RichDoc& doc = editor_->document();
  if (doc.count() > 1) return true;
  if (doc.count() == 0) return false;
  const rt::Item& item = doc.item(0);
  return !item.asText() || !item.text.isEmpty();
}

std::unique_ptr<TKRVEqEditor> TKRVEssayControl::NewFormulaEditor() {
  auto editor = std::make_unique<EssayFormulaEditor>(*this);
  TQXEqDocument& document = editor->EqDocument();
  document.SetUseSymbolFont(false);
  document.SetItalicizeVariables(false);
  document.SetNumberCOlor(rtl::RGB(0, 0, 255));
  document.SetVarCOlor(rtl::RGB(255, 0, 255));
  document.SetUnMatchedParenColor(rtl::RGB(255, 0, 0));
  document.SetInterpretFunctions(false);
  document.SetEditable(true);
  document.SetAuthoring(true);
  if (const TKRVProblem* problem = essay_.Problem()) {
    document.SetSIComma(problem->SICommaFormatting());
    document.SetSICommaChar(problem->SICommaChar());
    document.SetSICommaDecimal(problem->SICommaDecimal());
  }
  // A formula made while the essay is read-only starts read-only too; later changes reach it
  // through SetReadOnlyLook.
  editor->SetReadOnly(editor_->ReadOnly());
  editor->SetAutoSize(true);
  editor->SetHighlightColor(QApplication::palette().color(QPalette::Highlight));
  editor->setFocusPolicy(Qt::StrongFocus);
  ApplyFormulaEditingLook(*editor, false);
  return editor;
}

TKRVEqEditor* TKRVEssayControl::InsertFormula() {
  std::unique_ptr<TKRVEqEditor> editor = NewFormulaEditor();
  // Kept for the focus call and the result, because release gives the ownership to the item.
  TKRVEqEditor* inserted = editor.get();
  auto item = std::make_unique<TKRVRVControlItemInfo>(editor.release());
  item->text = kFormulaItemName;
  if (!editor_->insertItem(std::move(item))) return nullptr;  // the item took the editor with it
  editor_->format();
  inserted->setFocus();
  return inserted;
}

void TKRVEssayControl::SetReadOnlyLook(bool readOnly) {
  editor_->SetReadOnly(readOnly);
  // The formulas are widgets with a read-only state of their own, so each one is switched along
  // with the text around it.
  editor_->document().forEachControlItem([readOnly](rt::ControlItem& item) {
    if (auto* formula = qobject_cast<TQXEqEditor*>(item.widget())) formula->SetReadOnly(readOnly);
    return true;
  });
  ui::Bevel frame = bevel();
  frame.borderWidth = 1;
  const TKRVProblem* problem = essay_.Problem();
  // Grey marks a field closed to the student; while authoring, the highlight colour stays although
  // the content is read-only.
  frame.face = readOnly && !DesignMode() ? kGrey : rtl::toQColor(HighlightColorOf(problem));
  setBevel(frame);
}

void TKRVEssayControl::EditorChanged() {
  // Setting the geometry, resizing the box and laying out the text around it can all lead back
  // here through resizeEvent or FormulaResized.
  if (resizing_) return;
  resizing_ = true;
  // Lowers the flag on each of the returns below and also when a call raises; left up, it would
  // stop the box from following its text for good.
  struct Release {
    bool& flag;
    ~Release() { flag = false; }
  } release{resizing_};

  TKRVProblem* problem = essay_.Problem();
  if (!DesignMode()) {
    // The empty state is updated before the exercise hears of the change, so that it finds the new
    // value.
    essay_.SetEmpty(!HoldsAnswer());
    if (problem) problem->Changed();
  }
  editor_->setGeometry(contentsRect());
  // The height wanted is one scroll step, 20 more when the text can scroll sideways, and the text
  // itself: with a step of 1 and a text of 100 that is 101.
  const int needed = editor_->verticalScrollBar()->singleStep() + (editor_->hasHorizontalRange() ? 20 : 0) +
                     editor_->documentHeight();
  const int client = editor_->height();
  if (needed == client) return;
  // A short text in a box of the smallest size needs no change, even though the two numbers
  // differ.
  if (needed <= kMinimumHeight && client <= kMinimumHeight) return;
  const int frame = height() - contentsRect().height();
  const int newHeight = std::max(kMinimumHeight, needed + 2 + frame);
  // The 2 spare pixels keep needed and client apart even when the box fits. With needed 101 and a
  // frame of 2 the box becomes 105 high and the client 103; the next call gets past the tests
  // above, computes 105 again and stops here.
  if (newHeight == height()) return;  // the text around keeps its layout
  resize(width(), newHeight);
  editor_->setGeometry(contentsRect());
  rt::RichView* view = TKRVNamedObject::FindRichView(parentWidget());
  if (!view || DesignMode()) return;
  // The surrounding text placed this box by its old height, so it is laid out again; while
  // authoring the method has already returned.
  view->format();
  if (problem && !problem->Printing()) problem->UpdateLayout();
}

void TKRVEssayControl::FormulaEntered(TKRVEqEditor& editor) {
  activeFormula_ = &editor;
  ApplyFormulaEditingLook(editor, true);
}

void TKRVEssayControl::FormulaLeft(TKRVEqEditor& editor) {
  ApplyFormulaEditingLook(editor, false);
  // Cleared only if it still points to this editor, so a formula entered in the meantime stays the
  // active one.
  if (activeFormula_ == &editor) activeFormula_ = nullptr;
}

void TKRVEssayControl::FormulaResized(TKRVEqEditor&) {
  // The text makes room for the formula's new size first, then the box is fitted to the resulting
  // height.
  editor_->adjustControlPlacement();
  EditorChanged();
}

void TKRVEssayControl::resizeEvent(QResizeEvent* event) {
  ui::BevelPanel::resizeEvent(event);
  ui::guarded(kEssayControlGuard, [this] {
    editor_->setGeometry(contentsRect());
    // A new width can wrap the text differently and so change the height it needs. When the resize
    // came from EditorChanged itself, the flag makes this call return at once.
    EditorChanged();
  });
}

}  // namespace krv
