#include "platform/richtext/rich_edit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_clipboard.h"
#include "platform/richtext/style_sheet.h"
#include "platform/richtext/table_item.h"
#include "platform/ui/event_guard.h"

namespace krv::rt {

namespace {

using ui::guarded;

constexpr char guardContext[] = "Rich text editor";

int lineOfRun(const DocLayout& layout, int run) {
  const auto it = std::upper_bound(layout.lines.begin(), layout.lines.end(), run,
                                   [](int r, const LaidLine& line) { return r < line.firstRun; });
  return std::max(0, static_cast<int>(it - layout.lines.begin()) - 1);
}

}  // namespace

RichEdit::RichEdit(QWidget* parent) : RichView(parent), editor_(document(), [this]() -> StyleSheet& { return *styles(); }) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  setSmallStep(1);
  editor_.onChanged = [this] {
    markDirty();
    emit changed();
  };
  editor_.onUndoChanged = [this] { emit undoChanged(); };
  editor_.onSelectionChanged = [this] {
    viewport()->update();
    emit selectionChanged();
  };
  editor_.controlAction = [this](QWidget* widget, ControlAction action) { emit controlAction(widget, action); };
  editor_.tidy();
}

RichEdit::~RichEdit() {
  // The undo lists go first: their items' widgets are children of the viewport.
  editor_.clearUndo();
}

void RichEdit::clear() {
  editor_.clearUndo();
  RichView::clear();
  documentChanged();
}

void RichEdit::documentChanged() {
  editor_.clearUndo();
  editor_.tidy();
  editor_.setCaret(editor_.caret());
  markDirty();
}

void RichEdit::setReadOnly(bool readOnly) {
  editor_.setReadOnly(readOnly);
  viewport()->update();
}

bool RichEdit::find(const QString& text, const FindOptions& options) {
  const bool found = editor_.find(text, options);
  if (found) ensureCaretVisible();
  return found;
}

// Clipboard ------------------------------------------------------------------------

void RichEdit::copy() {
  if (!editor_.hasSelection()) return;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(rvxmlMimeType), editor_.copyRvxml(hooks().get()).toUtf8());
  data->setText(editor_.copyPlainText());
  QGuiApplication::clipboard()->setMimeData(data);
}

void RichEdit::cut() {
  if (isReadOnly() || !editor_.hasSelection()) return;
  copy();
  editor_.deleteSelection();
}

void RichEdit::paste() {
  if (isReadOnly()) return;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return;
  const QString format = QString::fromLatin1(rvxmlMimeType);
  if (data->hasFormat(format)) {
    editor_.pasteRvxml(QString::fromUtf8(data->data(format)), hooks().get());
  } else if (data->hasText()) {
    editor_.pastePlainText(data->text());
  }
  ensureCaretVisible();
}

void RichEdit::pasteAsText() {
  if (isReadOnly()) return;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data && data->hasText()) editor_.pastePlainText(data->text());
  ensureCaretVisible();
}

// Geometry -------------------------------------------------------------------------

int RichEdit::textX(const TextItem& text, int from, int to) {
  return textAdvance(screenEnv(), text.textStyleNo, QStringView(text.text).mid(from, std::max(0, to - from)));
}

ItemPos RichEdit::hitTest(QPoint documentPoint, bool strict) {
  const DocLayout& layout = docLayout();
  const QPoint p = documentPoint - QPoint(margins().left(), margins().top());
  const auto sideOf = [&](Item* item, const QRect& box) { return ItemPos{item, p.x() < box.center().x() ? 0 : 1}; };
  const auto inRun = [&](const LaidRun& run) -> ItemPos {
    const TextItem* text = run.item->asText();
    if (!text) return sideOf(run.item, run.box());
    int previous = 0;
    for (int k = 1; k <= run.length; ++k) {
      const int x = textX(*text, run.from, run.from + k);
      if (p.x() - run.x < (previous + x) / 2) return {run.item, run.from + k - 1};
      previous = x;
    }
    return {run.item, run.from + run.length};
  };
  for (const LaidTable& table : layout.tables) {
    if (table.rect.contains(p) || (!strict && p.y() >= table.rect.top() && p.y() <= table.rect.bottom())) {
      return sideOf(table.item, table.rect);
    }
  }
  if (strict) {
    Item* item = layout.itemAt(p);
    if (!item) return {};
    for (int r = 0; r < static_cast<int>(layout.runs.size()); ++r) {
      const LaidRun& run = layout.runs[static_cast<size_t>(r)];
      if (run.item == item && p.x() >= run.x && p.x() < run.x + run.width) return inRun(run);
    }
    return {};
  }
  if (layout.lines.empty()) return editor_.toItemPos({0, 0});
  const auto line = std::find_if(layout.lines.begin(), layout.lines.end(),
                                 [&](const LaidLine& l) { return p.y() < l.top + l.height; });
  const LaidLine& hit = line == layout.lines.end() ? layout.lines.back() : *line;
  if (hit.firstRun == hit.endRun) return editor_.toItemPos({0, 0});
  for (int r = hit.firstRun; r < hit.endRun; ++r) {
    const LaidRun& run = layout.runs[static_cast<size_t>(r)];
    if (p.x() < run.x + run.width || r + 1 == hit.endRun) {
      if (p.x() < run.x) return {run.item, run.item->asText() ? run.from : 0};
      return inRun(run);
    }
  }
  return {};
}

QRect RichEdit::caretRect() {
  const DocLayout& layout = docLayout();
  const QPoint margin(margins().left(), margins().top());
  int offset = 0;
  const int index = editor_.itemIndexAt(editor_.caret(), &offset, true);
  if (document().isEmpty()) return QRect(margin, QSize(1, 16));
  const Item* item = &document().item(index);
  for (const LaidTable& table : layout.tables) {
    if (table.item == item) {
      return QRect(QPoint(offset ? table.rect.right() + 1 : table.rect.left() - 1, table.rect.top()) + margin,
                   QSize(1, table.rect.height()));
    }
  }
  int best = -1;
  for (int r = 0; r < static_cast<int>(layout.runs.size()); ++r) {
    const LaidRun& run = layout.runs[static_cast<size_t>(r)];
    if (run.item != item) continue;
    if (!item->asText()) {
      best = r;
      break;
    }
    if (run.from > offset) break;
    best = r;
    if (offset < run.from + run.length) break;
  }
  if (best < 0) return QRect(margin, QSize(1, 16));
  const LaidRun& run = layout.runs[static_cast<size_t>(best)];
  const LaidLine& line = layout.lines[static_cast<size_t>(lineOfRun(layout, best))];
  int x = run.x;
  if (const TextItem* text = item->asText()) {
    x += textX(*text, run.from, std::min(offset, run.from + run.length));
  } else if (offset > 0) {
    x += run.width;
  }
  return QRect(QPoint(x, line.top) + margin, QSize(1, line.height));
}

void RichEdit::ensureCaretVisible() {
  const QRect rect = caretRect();
  const int top = scrollPos();
  const int visible = viewport()->height();
  if (rect.top() < top) {
    setScrollPos(rect.top());
  } else if (rect.bottom() >= top + visible) {
    setScrollPos(rect.bottom() + 1 - visible);
  }
}

DocPos RichEdit::docPosAt(QPoint viewportPoint) { return editor_.toDocPos(hitTest(toDocument(viewportPoint), false)); }

// Keys -----------------------------------------------------------------------------

bool RichEdit::handleShortcut(QKeyEvent* event) {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  if (event->matches(QKeySequence::Undo)) {
    undo();
  } else if (event->matches(QKeySequence::Redo) || (ctrl && event->key() == Qt::Key_Y)) {
    redo();
  } else if (event->matches(QKeySequence::Cut)) {
    cut();
  } else if (event->matches(QKeySequence::Copy)) {
    copy();
  } else if (event->matches(QKeySequence::Paste)) {
    paste();
  } else if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
  } else {
    return false;
  }
  return true;
}

void RichEdit::moveVertically(int dy, bool extend) {
  const QRect caret = caretRect();
  if (wantedX_ < 0) wantedX_ = caret.left();
  const int y = dy < 0 ? caret.top() + dy : caret.bottom() + dy;
  const int kept = wantedX_;
  editor_.setCaret(editor_.toDocPos(hitTest(QPoint(wantedX_, std::max(0, y)), false)), extend);
  wantedX_ = kept;
}

bool RichEdit::handleMovement(QKeyEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const DocPos caret = editor_.caret();
  const bool collapse = !shift && editor_.hasSelection();
  const int page = std::max(1, viewport()->height() - 16);
  DocPos target = caret;
  switch (event->key()) {
    case Qt::Key_Left:
      target = collapse && !ctrl ? editor_.selectionStart() : ctrl ? editor_.previousWord(caret) : editor_.previousChar(caret);
      break;
    case Qt::Key_Right:
      target = collapse && !ctrl ? editor_.selectionEnd() : ctrl ? editor_.nextWord(caret) : editor_.nextChar(caret);
      break;
    case Qt::Key_Up: moveVertically(-1, shift); return true;
    case Qt::Key_Down: moveVertically(1, shift); return true;
    case Qt::Key_PageUp: moveVertically(-page, shift); return true;
    case Qt::Key_PageDown: moveVertically(page, shift); return true;
    case Qt::Key_Home:
      target = ctrl ? DocPos{0, 0} : editor_.toDocPos(hitTest(QPoint(INT_MIN / 4, caretRect().center().y()), false));
      break;
    case Qt::Key_End:
      target = ctrl ? editor_.docEnd() : editor_.toDocPos(hitTest(QPoint(INT_MAX / 4, caretRect().center().y()), false));
      break;
    default: return false;
  }
  wantedX_ = -1;
  editor_.setCaret(target, shift);
  return true;
}

void RichEdit::keyPressEvent(QKeyEvent* event) {
  guarded(guardContext, [&] {
    editor_.tidy();
    if (handleShortcut(event) || handleMovement(event)) {
      ensureCaretVisible();
      return;
    }
    wantedX_ = -1;
    switch (event->key()) {
      case Qt::Key_Backspace: editor_.backspace(); break;
      case Qt::Key_Delete: editor_.deleteForward(); break;
      case Qt::Key_Return:
      case Qt::Key_Enter: editor_.splitParagraph(); break;
      default: {
        const QString text = event->text();
        const bool command = (event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::AltModifier);
        if (text.isEmpty() || command || !(text[0].isPrint() || text[0] == u'\t')) {
          RichView::keyPressEvent(event);
          return;
        }
        editor_.typeText(text);
      }
    }
    ensureCaretVisible();
  });
}

void RichEdit::inputMethodEvent(QInputMethodEvent* event) {
  guarded(guardContext, [&] {
    if (!event->commitString().isEmpty()) editor_.typeText(event->commitString());
    ensureCaretVisible();
  });
}

QVariant RichEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImEnabled) return !isReadOnly();
  return RichView::inputMethodQuery(query);
}

// Mouse ----------------------------------------------------------------------------

void RichEdit::mousePressEvent(QMouseEvent* event) {
  guarded(guardContext, [&] {
    if (isReadOnly()) RichView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    editor_.tidy();
    wantedX_ = -1;
    const QPoint point = event->position().toPoint();
    const ItemPos onItem = hitTest(toDocument(point), true);
    if (onItem.item && !onItem.item->asText() && !(event->modifiers() & Qt::ShiftModifier)) {
      editor_.selectItem(onItem.item);
      return;
    }
    editor_.setCaret(docPosAt(point), event->modifiers() & Qt::ShiftModifier);
    dragging_ = true;
  });
}

void RichEdit::mouseMoveEvent(QMouseEvent* event) {
  RichView::mouseMoveEvent(event);
  guarded(guardContext, [&] {
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
      editor_.setCaret(docPosAt(event->position().toPoint()), true);
      ensureCaretVisible();
    }
  });
}

void RichEdit::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  if (isReadOnly()) RichView::mouseReleaseEvent(event);  // jumps work in a read-only editor
}

void RichEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  guarded(guardContext, [&] {
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    const ItemPos onItem = hitTest(toDocument(point), true);
    if (onItem.item && !onItem.item->asText()) {
      editor_.selectItem(onItem.item);
      return;
    }
    const auto [start, end] = editor_.wordAt(docPosAt(point));
    editor_.select(start, end);
  });
}

bool RichEdit::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    guarded(guardContext, [&] {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (ControlItem* item = widget && widget->parentWidget() == viewport() ? controlItemOf(widget) : nullptr) {
        editor_.selectItem(item);
      }
    });
  }
  return RichView::eventFilter(watched, event);
}

void RichEdit::focusInEvent(QFocusEvent* event) {
  RichView::focusInEvent(event);
  viewport()->update();
}

void RichEdit::focusOutEvent(QFocusEvent* event) {
  RichView::focusOutEvent(event);
  dragging_ = false;
  viewport()->update();
}

// Painting -------------------------------------------------------------------------

void RichEdit::decoratePaint(PaintEnv& env) {
  selectionSpans_.clear();
  const StyleSheet& sheet = *styles();
  const bool active = hasFocus();
  env.selColor = paintColor(active ? sheet.selColor : sheet.inactiveSelColor);
  env.selTextColor = paintColor(active ? sheet.selTextColor : sheet.inactiveSelTextColor);
  if (!editor_.hasSelection() || !env.selColor.isValid()) return;
  for (const ItemSpan& span : editor_.selectedSpans()) {
    selectionSpans_[&document().item(span.index)] = {span.from, span.to};
  }
  env.selection = &selectionSpans_;
}

void RichEdit::paintOverlay(QPainter& painter, QPoint origin) {
  const QColor selection = paintColor(hasFocus() ? styles()->selColor : styles()->inactiveSelColor);
  if (selection.isValid()) {
    for (const LaidTable& table : docLayout().tables) {
      if (selectionSpans_.count(table.item)) painter.fillRect(table.rect.translated(origin), QColor(selection.red(), selection.green(), selection.blue(), 96));
    }
  }
  if (!hasFocus() || isReadOnly()) return;
  const QRect caret = caretRect().translated(origin - QPoint(margins().left(), margins().top()));
  const QColor color = paintColor(styles()->textStyle(currentTextStyle()).color);
  painter.fillRect(caret, color.isValid() ? color : QColor(Qt::black));
}

}  // namespace krv::rt
