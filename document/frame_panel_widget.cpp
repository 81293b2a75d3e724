#include "document/frame_panel_widget.h"

#include <QApplication>
#include <QInputMethod>
#include <QScrollBar>
#include <QStyle>

#include "document/krv_rich_view_edit.h"
#include "document/problem.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/event_guard.h"

namespace krv {

namespace {

constexpr char kFramePanelWidgetGuard[] = "Frame";

rtl::Color colorOf(const QColor& color) { return rtl::RGB(color.red(), color.green(), color.blue()); }

}  // namespace

TKRVFramePanelWidget::TKRVFramePanelWidget(QWidget* parent, bool editor)
    : ui::BevelPanel(parent), view_(editor ? new TKRVRichViewEdit(this) : new rt::RichView(this)) {
  ui::Bevel bevel;
  bevel.outer = ui::BevelStyle::None;
  bevel.inner = ui::BevelStyle::None;
  bevel.borderWidth = 1;
  bevel.face = QColor(192, 192, 192);
  setBevel(bevel);
  view_->setFrameShape(QFrame::NoFrame);
  view_->setMargins(8, 4, 5, 0);
  view_->setWordWrap(true);
  view_->setVScrollBarVisible(false);
  // A long exercise opens in the builder without showing the controls far below the screen.
  view_->setDefersOffscreenControls(editor);
  // The author's Tab types a tab for the styles' tab stops.
  if (editor) static_cast<TKRVRichViewEdit*>(view_)->setTabTyped(true);
  FitView();
  if (!editor) FollowFocus();
}

TKRVFramePanelWidget::~TKRVFramePanelWidget() {
  QObject::disconnect(focusHook_);
  QObject::disconnect(caretHook_);
}

void TKRVFramePanelWidget::FollowFocus() {
  focusHook_ = QObject::connect(qApp, &QApplication::focusChanged, this,
                   ui::guard(kFramePanelWidgetGuard, [this](QWidget*, QWidget* now) { ShowFocused(now, false); }));
  caretHook_ = QObject::connect(QGuiApplication::inputMethod(), &QInputMethod::cursorRectangleChanged, this,
                   ui::guard(kFramePanelWidgetGuard, [this] { ShowFocused(QApplication::focusWidget(), true); }));
  for (QScrollBar* bar : {view_->verticalScrollBar(), view_->horizontalScrollBar()}) {
    QObject::connect(bar, &QScrollBar::valueChanged, this, ui::guard(kFramePanelWidgetGuard, [this] {
                       if (problem_) problem_->PlaceArrowMarker();
                     }));
  }
}

bool TKRVFramePanelWidget::CaretMovedIn(QWidget* focused) {
  const QRect caret = focused->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  const bool moved = focused != caretWidget_ || caret != caretRect_;
  caretWidget_ = focused;
  caretRect_ = caret;
  return moved;
}

void TKRVFramePanelWidget::ShowFocused(QWidget* focused, bool caretOnly) {
  if (!focused || !view_->viewport()->isAncestorOf(focused)) return;
  // The wheel or the scroll bar took the text away from the caret: the student scrolls on.
  if (!CaretMovedIn(focused) && caretOnly) return;
  // A click never scrolls what it clicked (the next click would land off the point
  // aimed at): bringing the focus into view is for the keys.
  if (QGuiApplication::mouseButtons() == Qt::NoButton) {
    if (!caretOnly) view_->ensureVisible(focused);
    // Then an editor's caret, for an editor larger than the frame shows.
    if (caretOnly || focused->testAttribute(Qt::WA_InputMethodEnabled))
      view_->ensureVisible(focused, focused->inputMethodQuery(Qt::ImCursorRectangle).toRect());
  }
  // The marker goes to whatever kind of control took the focus (a graph, a choice list).
  if (!caretOnly && problem_) problem_->PlaceArrowMarker();
}

TKRVRichViewEdit* TKRVFramePanelWidget::Editor() const { return qobject_cast<TKRVRichViewEdit*>(view_); }

void TKRVFramePanelWidget::SetProblem(TKRVProblem& problem) {
  problem_ = &problem;
  problem.BindContentView(*view_);
  if (!Editor()) {
    QObject::connect(view_, &rt::RichView::jump, this,
                     ui::guard(kFramePanelWidgetGuard, [this](const QString& name, const QString& text) {
                       if (problem_) problem_->LinkClicked(name, text);
                     }));
  }
}

void TKRVFramePanelWidget::SetBounds(const QRect& bounds) {
  setGeometry(bounds);
  FitView();  // at once, so that the content is measured at the new width
}

void TKRVFramePanelWidget::resizeEvent(QResizeEvent* event) {
  ui::BevelPanel::resizeEvent(event);
  FitView();
}

void TKRVFramePanelWidget::FitView() { view_->setGeometry(contentsRect()); }

int TKRVFramePanelWidget::ContentHeight() {
  int height = view_->documentHeight() + 4;
  if (view_->hasHorizontalRange()) height += view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return height;
}

void TKRVFramePanelWidget::SetScrollBarVisible(bool visible, bool reformat) {
  view_->setSmallStep(visible ? rt::RichView::kLineStep : 1);
  if (view_->vScrollBarVisible() == visible) return;
  const int position = view_->scrollPos();
  view_->setVScrollBarVisible(visible);
  if (!reformat) return;
  view_->format();
  view_->setScrollPos(position);
}

void TKRVFramePanelWidget::ClearContent() {
  if (TKRVRichViewEdit* editor = Editor()) {
    editor->clear();
  } else {
    view_->clear();
  }
  contentStart_ = 0;
}

void TKRVFramePanelWidget::LoadContent(const QString& rvxml, TKRVLineMode mode) {
  if (!problem_) return;
  // While the exercise displays, the view is laid out once when every step is in.
  contentStart_ = problem_->LoadContent(*view_, rvxml, !problem_->Displaying(), mode);
  if (problem_->Displaying()) return;
  if (OnResize) OnResize();
  if (!problem_->TestMode()) view_->scrollToItem(contentStart_);
}

void TKRVFramePanelWidget::RemoveLastContent() {
  rt::RichDoc& doc = view_->document();
  while (doc.count() > contentStart_) doc.take(doc.count() - 1);
  if (TKRVRichViewEdit* editor = Editor()) editor->documentChanged();
  view_->format();
}

void TKRVFramePanelWidget::ForgetProblem() {
  problem_ = nullptr;
  view_->setHooks(nullptr);
  view_->setControlPicture({});
  if (TKRVRichViewEdit* editor = Editor()) QObject::disconnect(editor, &rt::RichEdit::controlAction, nullptr, nullptr);
}

void TKRVFramePanelWidget::FocusLastContent() {
  view_->setFocus();
  view_->scrollToItem(contentStart_);
}

void TKRVFramePanelWidget::SetBorderColor(rtl::Color color) {
  ui::Bevel bevel = this->bevel();
  bevel.face = rtl::toQColor(color);
  setBevel(bevel);
}

rtl::Color TKRVFramePanelWidget::PanelColor() const { return colorOf(background()); }

}  // namespace krv
