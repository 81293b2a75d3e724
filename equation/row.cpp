/*
 * Lays out a horizontal run of formula nodes and carries the caret, typing, deletion and cutting
 * within it. Measuring also tidies the row: nested rows are dissolved, text runs joined and split
 * into tokens again, and brackets paired, so child indexes may change whenever a row is measured.
 * Caret positions are counted in slots across all children, and CaretSlots maps them to child
 * indexes; edits clear that table and EnsureCaretSlots restores it. A caret method handles what
 * lies in its own row, enters a child's row, or passes the event to the parent when it reaches an
 * end.
 */
#include "equation/row.h"

#include <algorithm>
#include <optional>

#include "equation/caret_events.h"
#include "equation/char_node.h"
#include "equation/formula_document.h"
#include "equation/operator_node.h"
#include "equation/text_run.h"
#include "core/text_tokenizer.h"
#include "equation/utils.h"
#include "platform/canvas/canvas.h"

namespace krv {

namespace {

// The static cast rests on IsRow alone, so a class that answers true there has to derive from
// TQXEqRow. Null is passed through.
TQXEqRow* AsRow(TQXEqNode* node) { return node && node->IsRow() ? static_cast<TQXEqRow*>(node) : nullptr; }
TQXEqText* AsText(TQXEqNode* node) { return node ? node->AsEqText() : nullptr; }

// The margin tells a box the user can fill apart from a plain argument row, and NextBox and DoChar
// treat the two differently.
bool IsInsertedBox(TQXEqNode* node) {
  TQXEqRow* row = AsRow(node);
  return row && row->HasMargin();
}

// Rows and constructs: the nodes the caret can enter.
bool IsListNode(TQXEqNode* node) { return node && node->AsEqList(); }

// A child's extent above (top) and below (bottom) the row's baseline, when the
// element before it stands `h` pixels above the baseline; `m` are the child's metrics.
struct ChildExtent {
  int top;
  int bottom;
};

// With h = 12, a subscript 10 high reaches 4 above the baseline and 6 below it. A superscript with
// ascent 8 and descent 2 has its own baseline raised by 8, so its top is at 16.
ChildExtent ExtentOf(TQXEqNode* child, const TQXEqMetrics& m, int h) {
  switch (child->ScriptKind()) {
    case TQXEqScriptKind::Subscript:
      return {h / 3, m.Height() - h / 3};
    case TQXEqScriptKind::Superscript:
      // A deep superscript is lifted until its bottom edge stands h / 3 above the baseline. With h
      // = 12, ascent 8 and descent 5 the top is at 5 + 4 + 8 = 17.
      if (m.Descent > h / 3) return {m.Descent + h / 3 + m.Ascent, 0};
      return {m.Ascent + (2 * h) / 3, 0};
    case TQXEqScriptKind::None:
      break;
  }
  return {m.Ascent, m.Descent};
}

// A child's metrics, all zero while it is measuring itself.
const TQXEqMetrics& MetricsOf(TQXEqNode* child) {
  static const TQXEqMetrics none;
  const TQXEqMetrics* m = child->GetMetrics();
  return m ? *m : none;
}

// A child as its row measured it: how far it reaches above the baseline, and its width.
struct PlacedChild {
  int top;
  int width;
};

// Puts the row's children one after the other from `left` on, each `top` above the
// baseline, which lies `ascent` below the row's top.
void PlaceChildren(TQXEqRow& row, const QVarLengthArray<PlacedChild, 16>& placed, int ascent, int left) {
  int x = left;
  for (int i = 0; i < row.Count(); ++i) {
    // The qualified call stores the position without running an override; Layout makes the
    // overridable call later.
    row.Items(i)->TQXEqNode::SetPosition(x, ascent - placed[i].top);
    x += placed[i].width;
  }
}

// Selects, in the row around it, the nearest node at or above `start` whose parent
// is a row.
void SelectEnclosing(TQXEqCaretEvent& event, TQXEqNode* start) {
  TQXEqNode* node = start;
  while (node && !AsRow(node->Parent())) node = node->Parent();
  // With no row above the node, the event is left as it was.
  if (!node) return;
  TQXEqRow* row = AsRow(node->Parent());
  event.Row = row;
  event.Anchor = row->SlotOf(row->IndexOf(node));
  // The selection covers one slot, starting where the node starts.
  event.Position = event.Anchor + 1;
  event.Extend = true;
}

// A character node holding a blank, or a text run that is blank after trimming.
bool IsBlankNode(TQXEqNode* node) {
  if (auto* run = dynamic_cast<TQXEqText*>(node)) return run->Text.trimmed().isEmpty();
  auto* ch = dynamic_cast<TQXEqChar*>(node);
  // Brackets are excluded although they also pass the cast to a character node.
  return ch && !dynamic_cast<TQXEqParen*>(node) && ch->Char == QChar(u' ');
}

bool IsTextRunOf(TQXEqNode* node, TQXEqTokenKind kind, const char* text) {
  auto* run = dynamic_cast<TQXEqText*>(node);
  return run && run->Kind == kind && run->Text.compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
}

// Sets a row's Restructuring flag for a scope and puts back the previous value.
class RestructuringScope {
 public:
  // The old value is kept because scopes nest: ReplaceRange opens one and calls ExtractRange,
  // which opens another on the same row. Setting false at the end of the inner one would allow
  // merging in the middle of the outer edit.
  explicit RestructuringScope(TQXEqRow& row) : row_(row), previous_(row.Restructuring) {
    row_.Restructuring = true;
  }
  ~RestructuringScope() { row_.Restructuring = previous_; }
  RestructuringScope(const RestructuringScope&) = delete;
  RestructuringScope& operator=(const RestructuringScope&) = delete;

 private:
  TQXEqRow& row_;
  bool previous_;
};

}  // namespace

// Leaves Anchor and Extend alone; a caller that wants a selection sets them itself.
void EnterRow(TQXEqCaretEvent& event, TQXEqRow* row, int position) {
  event.Row = row;
  event.Position = position;
}

// --- measuring and layout ------------------------------------------------------

TQXEqMetrics TQXEqRow::CalcMetrics() {
  if (Count() > 0) {
    // The order matters. Dissolving rows brings text runs next to each other, joining them lets
    // the tokenizer see whole words, and brackets are paired last, over the final list of
    // children.
    FlattenRows();
    // While a range is being cut, a run that was just split would be joined again here and the cut
    // would lose its boundary.
    if (!Restructuring) MergeTextRuns();
    RetokenizeText();
    MatchBrackets();
  }
  const TextMeasurer::Measures measures = MeasureText(QString());
  const FontMetricsInfo& font = measures.metrics;
  const int em = measures.emWidth;
  // Stands in for the height of a preceding element when a script comes first in the row.
  const int h0 = font.ascent - font.internalLeading;
  TQXEqMetrics metrics;
  if (Count() == 0) {
    // An empty row is still a visible box: with an em of 15 it is 10 wide plus its margin.
    metrics = TQXEqMetrics(h0, font.descent, PercentOf(MarginPercent, em) + (2 * em) / 3, em);
    BuildCaretSlots();
  } else {
    int ascent = 0;
    // The outermost row keeps room for the font's descent even when nothing reaches below the
    // baseline; an inner row shrinks to its contents.
    int descent = Parent() ? 0 : font.descent;
    int width = 0;
    int h = h0;
    // How far each child reaches above the baseline and how wide it is: once the row's
    // ascent is known, they place the child.
    QVarLengthArray<PlacedChild, 16> placed;
    placed.reserve(Count());
    // The caret slots are counted in the same walk (see BuildCaretSlots), and kept once
    // the row is measured.
    QVarLengthArray<int, 16> caretSlots;
    caretSlots.reserve(Count() + 1);
    caretSlots.push_back(0);
    for (int i = 0; i < Count(); ++i) {
      TQXEqNode* child = Items(i);
      const TQXEqMetrics& m = MetricsOf(child);
      const ChildExtent extent = ExtentOf(child, m, h);
      ascent = std::max(ascent, extent.top);
      descent = std::max(descent, extent.bottom);
      width += m.Width;
      // Hands this child's top to the next one, so a script after a tall fraction is raised by the
      // fraction's height, and a script after a script is measured from that script.
      h = extent.top;
      placed.push_back({extent.top, m.Width});
      caretSlots.push_back(caretSlots.back() + child->CaretCount());
    }
    metrics = TQXEqMetrics(ascent, descent, width, em);
    PlaceChildren(*this, placed, ascent, PercentOf(MarginPercent, em));
    CaretSlots = caretSlots;
  }
  return metrics;
}

// The row's children are placed as it measures them. A hosted box moves its control
// where its node stands only once the nodes around it are placed: in this walk, which
// reaches the row after every node above it.
void TQXEqRow::Layout() {
  const TQXEqDocument* document = Document();
  // Without hosted objects the positions set by CalcMetrics are final, and the walk over the
  // children can be skipped.
  if (!document || document->ObjectCount() == 0) return;
  for (int i = 0; i < Count(); ++i) {
    TQXEqNode* child = Items(i);
    // Passes the position the child already has. The purpose is the call itself, which reaches an
    // override that PlaceChildren bypassed.
    child->SetPosition(child->Left(), child->Top());
  }
}

void TQXEqRow::Paint(Canvas& canvas) {
  // An empty row inside something is drawn as a box; an empty outermost row draws nothing.
  if (Count() > 0 || !Parent()) return;
  const TQXEqDocument* document = Document();
  CanvasStateSaver saved(canvas);
  canvas.setPen(document ? document->EmptyBoxPen() : CanvasPen());
  canvas.setBrush(document ? document->EmptyBoxBrush() : CanvasBrush());
  canvas.rectangle(EmPercent(MarginPercent), 0, Width(), Height());
}

void TQXEqRow::Invalidate() {
  TQXEqList::Invalidate();
  // An empty table means missing, since a valid one has Count() + 1 entries and so at least one.
  CaretSlots.clear();
}

void TQXEqRow::Changed() {
  CaretSlots.clear();
  TQXEqList::Changed();
}

bool TQXEqRow::Contains(int x, int y) {
  // The strip left of a box is spacing, so a point there does not hit the box.
  if (HasMargin() && x < EmPercent(MarginPercent)) return false;
  return TQXEqList::Contains(x, y);
}

TQXEqNode* TQXEqRow::NodeAt(int x, int y) {
  TQXEqNode* hit = TQXEqList::NodeAt(x, y);
  // The answer is a row in either case: a hit on a character or on a construct's own sign becomes
  // this row, where a caret can stand.
  return AsRow(hit) ? hit : this;
}

// --- caret geometry ------------------------------------------------------------

QRect TQXEqRow::CaretRect(int index) {
  const QPoint origin = AbsoluteOrigin();
  if (Count() == 0) {
    return QRect(origin.x() + EmPercent(MarginPercent) + 1, origin.y() + 1, 1, Height() - 2);
  }
  // The position after the last slot belongs to no child's start, so the bar takes the row's right
  // edge and full height.
  if (index == CaretCount()) return QRect(origin.x() + Width(), origin.y(), 1, Height());
  const int c = ChildAtCaret(index);
  if (c < 0) return QRect();
  TQXEqNode* child = Items(c);
  const int start = SlotOf(c);
  // Past the child's first slot the position lies within the child, which knows its own geometry.
  if (index > start) return child->CaretRect(index - start);
  const bool superscript = child->ScriptKind() == TQXEqScriptKind::Superscript;
  // Between two children the bar is drawn at the end of the left one, so it takes the height of
  // what was just typed. A construct on the left does not lend its bar, except in front of a
  // superscript, where the bar would otherwise stand raised beside the script.
  if (c > 0 && (!IsListNode(Items(c - 1)) || superscript)) {
    return Items(c - 1)->CaretRect(index - SlotOf(c - 1));
  }
  if (superscript) return QRect(origin.x(), origin.y(), 1, Height());
  const QPoint at = child->AbsoluteOrigin();
  return QRect(at.x() - 1, at.y(), 1, child->Height());
}

int TQXEqRow::CaretIndexAtX(int x, int y) {
  if (Count() == 0) return 0;
  const int dx = x - AbsoluteOrigin().x();
  // Stays -1 when x falls in no child's span, and the caller then gets -1.
  int k = -1;
  if (dx < Items(0)->Left()) {
    k = 0;
  } else if (dx > LastChild()->Left() + LastChild()->Width()) {
    k = Count() - 1;
  } else {
    for (int i = 0; i < Count(); ++i) {
      TQXEqNode* child = Items(i);
      // There is no break, so on a shared edge the later child wins: with spans 0 to 10 and 10 to
      // 20, x = 10 picks the second.
      if (child->Left() <= dx && dx <= child->Left() + child->Width()) k = i;
    }
  }
  if (k < 0) return -1;
  return Items(k)->CaretIndexAtX(x, y) + SlotOf(k);
}

QRect TQXEqRow::SelectionRect(int from, int to) {
  auto wholeBox = [](TQXEqNode* node) {
    return QRect(node->AbsoluteOrigin(), QSize(node->Width(), node->Height()));
  };
  if (Count() == 0) return wholeBox(this);
  const int lo = std::min(from, to);
  const int hi = std::max(from, to);
  const int first = ChildAtCaret(lo);
  const int last = ChildAtCaret(hi);
  QRect result;
  auto unite = [&result](const QRect& rect) {
    // Children may report an empty rectangle, which must not take part in the union.
    if (!rect.isEmpty()) result = result.isEmpty() ? rect : result.united(rect);
  };
  if (first == last) {
    const int start = SlotOf(first);
    // A selection within one child is the child's own business, in slots counted from its start.
    unite(Items(first)->SelectionRect(lo - start, hi - start));
    return result;
  }
  for (int c = first; c <= last; ++c) {
    TQXEqNode* child = Items(c);
    const int start = SlotOf(c);
    if (c == first && lo > start) {
      unite(child->SelectionRect(lo - start, child->CaretCount()));
    } else if (c == last) {
      // When the range ends just where the last child starts, that child is not part of it.
      if (hi > start) unite(child->SelectionRect(0, hi - start));
    } else {
      // Reached by children wholly inside the range, including the first one when the range begins
      // at its start.
      unite(wholeBox(child));
    }
  }
  return result;
}

// --- caret slots -----------------------------------------------------------------

void TQXEqRow::BuildCaretSlots() {
  // One entry more than there are children: slot counts 1, 3 and 1 give 0, 1, 4, 5, the last being
  // the row's total.
  CaretSlots.resize(Count() + 1);
  CaretSlots[0] = 0;
  for (int i = 0; i < Count(); ++i) CaretSlots[i + 1] = CaretSlots[i] + Items(i)->CaretCount();
}

void TQXEqRow::EnsureCaretSlots() {
  if (CaretSlots.size() == Count() + 1) return;
  // Measuring fills the table and may also change the number of children, so the size is compared
  // afresh afterwards.
  GetMetrics();
  // Still missing while the row is measuring itself.
  if (CaretSlots.size() != Count() + 1) BuildCaretSlots();
}

int TQXEqRow::SlotOf(int i) {
  // Out of range indexes are clamped: below zero gives 0, and Count() or more gives the total,
  // which callers use as the end of the last child.
  if (i < 0) return 0;
  EnsureCaretSlots();
  return CaretSlots[std::min(i, Count())];
}

// With slots 0, 1, 4, 5 the positions 1 to 3 belong to child 1, and both 4 and 5 to child 2. A
// position on a border therefore means the child after it, except at the end of the row, where it
// means the last child.
int TQXEqRow::ChildAtCaret(int caretIndex) {
  if (Count() == 0) return -1;
  // Measuring tidies the row first: the count is read after it.
  EnsureCaretSlots();
  const int n = Count();
  // The previous answer is a starting point for the search, not a result. It is checked against
  // the current count, and the two loops correct it in either direction.
  int k = (cachedChild_ >= 0 && cachedChild_ < n) ? cachedChild_ : 0;
  while (k > 0 && caretIndex < CaretSlots[k]) --k;
  while (k + 1 < n && caretIndex >= CaretSlots[k + 1]) ++k;
  cachedChild_ = k;
  return k;
}

int TQXEqRow::CaretCount() {
  // An empty row still takes one slot in whatever holds it.
  if (Count() == 0) return 1;
  if (CaretSlots.size() == Count() + 1) return CaretSlots.back();
  // Without a valid table the children are summed directly, so asking for the count does not start
  // a measurement of this row.
  int count = 0;
  for (int i = 0; i < Count(); ++i) count += Items(i)->CaretCount();
  return count;
}

TQXEqNode* TQXEqRow::NodeBeforeCaret(int caretIndex) {
  if (Count() == 0) return nullptr;
  const int c = ChildAtCaret(caretIndex);
  if (caretIndex > SlotOf(c)) return Items(c);
  // At the very start there is no node before the caret, and the first child is given instead.
  return Items(std::max(0, c - 1));
}

// --- the tidy pass -------------------------------------------------------------

namespace {

// Moves `nodes` to the end of `flat`, each row that holds nodes dissolved into them.
void AppendDissolvingRows(TQXEqNodeList nodes, TQXEqNodeList& flat) {
  // An explicit stack replaces recursion, so deep nesting does not use up the call stack. For a,
  // (b, (c)), d the result is a, b, c, d.
  std::vector<std::pair<TQXEqNodeList, size_t>> open;  // the lists under way, each with its next node
  open.emplace_back(std::move(nodes), 0);
  while (!open.empty()) {
    auto& [list, next] = open.back();
    if (next == list.size()) {
      open.pop_back();
      continue;
    }
    // The index moves on before a nested list is opened, so the outer list resumes after the
    // nested row.
    std::unique_ptr<TQXEqNode>& node = list[next++];
    TQXEqRow* nested = AsRow(node.get());
    // Empty rows are kept, because they are boxes waiting for input.
    if (!nested || nested->Count() == 0) {
      flat.push_back(std::move(node));
    } else {
      // Growing the stack can invalidate list, next and node, so nothing may use them after this;
      // the loop fetches them again.
      open.emplace_back(nested->TakeChildren(), 0);
    }
  }
}

}  // namespace

// The row is rebuilt in one step when a row below it is dissolved: moving the nodes of
// each up one by one would move the rest of a long row for every node.
void TQXEqRow::FlattenRows() {
  bool nestedRow = false;
  for (int i = 0; i < Count() && !nestedRow; ++i) {
    const TQXEqRow* nested = AsRow(Items(i));
    nestedRow = nested && nested->Count() > 0;
  }
  if (!nestedRow) return;
  TQXEqNodeList flat;
  flat.reserve(static_cast<size_t>(Count()));
  AppendDissolvingRows(TakeChildren(), flat);
  // TakeChildren has emptied the row, so index 0 places the whole flat list.
  InsertNodesAt(std::move(flat), 0);
}

// Each stretch of adjacent runs is joined into its first run in one step: a long
// formula has many runs, and joining them one by one would take quadratic time.
void TQXEqRow::MergeTextRuns() {
  for (int i = 0; i + 1 < Count(); ++i) {
    auto* first = AsText(Items(i));
    if (!first) continue;
    int end = i + 1;
    qsizetype length = first->Text.size();
    for (; end < Count(); ++end) {
      const auto* next = AsText(Items(end));
      if (!next) break;
      length += next->Text.size();
    }
    if (end > i + 1) {
      QString joined;
      joined.reserve(length);
      for (int k = i; k < end; ++k) joined += AsText(Items(k))->Text;
      first->SetText(joined);
      // The runs from i + 1 to end - 1 are now contained in the first one: three runs at 4, 5 and
      // 6 give end = 7, and two nodes are deleted.
      DeleteChildren(i + 1, end - i - 1);
    }
    // Child i + 1 is now the node that ended the stretch, no run: the next stretch
    // starts after it.
    ++i;
  }
}

void TQXEqRow::RetokenizeText() {
  // Many rows (a fraction's denominator, a script) hold no text run: the tokenizer is
  // set up only for a row that has one.
  int first = 0;
  while (first < Count() && !AsText(Items(first))) ++first;
  if (first == Count()) return;
  // The document lends the tokenizer of its measuring walk; a row measured on its own
  // sets one up.
  const TQXEqDocument* document = Document();
  TQXEqTextParser* tokenizer = document ? document->MeasuringTokenizer() : nullptr;
  std::optional<TQXEqTextParser> own;
  if (!tokenizer) {
    tokenizer = &own.emplace();
    // A tokenizer made here needs the document's settings; a row outside any document uses a fresh
    // one as it is.
    if (document) document->SetUpTokenizer(*tokenizer);
  }
  // The pieces of every run are placed after it in one step at the end: placing them
  // run by run would move the rest of a long row once for each.
  std::vector<NodeGroup> pieces;
  for (int i = first; i < Count(); ++i) {
    auto* run = AsText(Items(i));
    if (!run) continue;
    TQXEqNodeList rest = run->Retokenize(*tokenizer);
    // The recorded index stays right because nothing is inserted into the row until the loop has
    // ended.
    if (!rest.empty()) pieces.push_back({i, std::move(rest)});
  }
  InsertNodeGroups(std::move(pieces));
}

void TQXEqRow::MatchBrackets() {
  // Openers still waiting for a partner, the innermost last.
  QVarLengthArray<TQXEqParen*, 8> open;
  for (int i = 0; i < Count(); ++i) {
    TQXEqNode* child = Items(i);
    TQXEqParen* bracket = child->IsParen() ? static_cast<TQXEqParen*>(child) : nullptr;
    if (!bracket) {
      if (open.empty()) continue;
      const TQXEqMetrics m = MetricsOf(child);
      // Every open bracket grows to cover the child, the outer ones too. Brackets themselves do
      // not count towards the height.
      for (TQXEqParen* opener : open) {
        opener->SetStretchAscent(std::max(opener->StretchAscent(), m.Ascent));
        opener->SetStretchDescent(std::max(opener->StretchDescent(), m.Descent));
      }
      continue;
    }
    // The row may have changed since it was last measured, so results of the earlier pass are
    // dropped first.
    bracket->SetPartner(nullptr);
    bracket->SetStretchAscent(0);
    bracket->SetStretchDescent(0);
    if (bracket->IsOpening()) {
      open.push_back(bracket);
      continue;
    }
    // An opener that does not match is discarded on the way. In ( [ ) the square bracket is
    // dropped and the round ones pair up. A closer without any match empties the stack and stays
    // without a partner.
    while (!open.empty()) {
      TQXEqParen* opener = open.back();
      open.pop_back();
      if (TQXEqParen::BracketsMatch(*opener, *bracket)) {
        // The closer takes over the height gathered by its opener, so the two are drawn equally
        // tall.
        bracket->SetStretchAscent(opener->StretchAscent());
        bracket->SetStretchDescent(opener->StretchDescent());
        bracket->SetPartner(opener);
        break;
      }
    }
  }
}

// --- node operations -----------------------------------------------------------

TQXEqNode* TQXEqRow::InsertNodes(TQXEqNodeList nodes, int caretIndex) {
  if (nodes.empty()) return nullptr;
  // Taken before the list is moved away; the caller gets a plain pointer while the nodes belong to
  // the row or one of its children.
  TQXEqNode* first = nodes.front().get();
  if (Count() == 0) {
    AppendNodes(std::move(nodes));
    return first;
  }
  const int c = ChildAtCaret(caretIndex);
  const int start = SlotOf(c);
  // On a border the nodes become children of this row. Inside a child, or at the end of the row,
  // the child is asked to place them.
  if (caretIndex == start) {
    InsertNodesBefore(std::move(nodes), Items(c));
  } else {
    Items(c)->InsertNodes(std::move(nodes), caretIndex - start);
  }
  return first;
}

bool TQXEqRow::IsNumber() const { return Count() == 1 && Items(0)->IsNumber(); }

bool TQXEqRow::IsInteger() const { return Count() == 1 && Items(0)->IsInteger(); }

// An empty row is itself an unfilled box, so it fails even though it has no child that could.
bool TQXEqRow::AllBoxesFilled() const { return Count() > 0 && TQXEqList::AllBoxesFilled(); }

void TQXEqRow::CaretHome(TQXEqRow*& row, int& caretIndex) {
  row = this;
  caretIndex = 0;
}

std::unique_ptr<TQXEqNode> TQXEqRow::Clone() const {
  auto copy = std::make_unique<TQXEqRow>(MarginPercent);
  copy->CopyChildren(*this);
  return copy;
}

void TQXEqRow::WriteXML(QStringList& lines, int level) const {
  const QString indent(level, QChar(u' '));
  lines << indent + QStringLiteral("<mrow>");
  for (int i = 0; i < Count(); ++i) Items(i)->WriteXML(lines, level + 1);
  lines << indent + QStringLiteral("</mrow>");
}

QString TQXEqRow::WriteMarkup() const {
  const TQXEqDocument* document = Document();
  const bool authoring = document && document->Authoring();
  QString markup;
  for (int i = 0; i < Count(); ++i) {
    TQXEqNode* child = Items(i);
    if (!authoring && child->IsInteger() && i + 1 < Count()) {
      // Blanks between the whole number and the fraction are skipped: 2, a blank and the fraction
      // 1 over 3 are written as @MNUM{2;1;3}.
      int j = i + 1;
      while (j < Count() && IsBlankNode(Items(j))) ++j;
      auto* fraction = j < Count() && Items(j)->IsFraction() ? dynamic_cast<TQXEqList*>(Items(j)) : nullptr;
      if (fraction && fraction->Count() >= 2 && fraction->Items(0)->IsInteger() &&
          fraction->Items(1)->IsInteger()) {
        markup += QStringLiteral("@MNUM{") + child->WriteMarkup() + u';' +
                  fraction->Items(0)->WriteMarkup() + u';' + fraction->Items(1)->WriteMarkup() + u'}';
        // Jumps to the fraction, so the blanks and the fraction are not written a second time.
        i = j;
        continue;
      }
    }
    const QString written = child->WriteMarkup();
    // Typed "num" before a bracket would read back as the NUM( form: an empty group,
    // which makes no node, keeps them apart.
    if (written.startsWith(u'(') && markup.endsWith(QLatin1String("NUM"), Qt::CaseInsensitive)) {
      markup += QStringLiteral("{}");
    }
    markup += written;
    if (IsTextRunOf(child, TQXEqTokenKind::Function, "log") && i + 1 < Count() &&
        IsTextRunOf(Items(i + 1), TQXEqTokenKind::Text, "x")) {
      // Without the space the two runs would be written as one word, logx.
      markup += u' ';
    }
  }
  return markup;
}

// --- caret commands ------------------------------------------------------------

void TQXEqRow::DoCaretEvent(TQXEqCaretEvent& event) {
  switch (event.Kind) {
    case TQXEqCaretEvent::kLeft: MoveLeft(event); break;
    case TQXEqCaretEvent::kRight: MoveRight(event); break;
    case TQXEqCaretEvent::kUp: MoveVertically(event, TQXEqScriptKind::Superscript); break;
    case TQXEqCaretEvent::kDown: MoveVertically(event, TQXEqScriptKind::Subscript); break;
    case TQXEqCaretEvent::kHome: MoveHome(event); break;
    case TQXEqCaretEvent::kEnd: MoveEnd(event); break;
    case TQXEqCaretEvent::kNextBox: NextBox(event); break;
    case TQXEqCaretEvent::kPreviousBox: PreviousBox(event); break;
    default: break;
  }
}

void TQXEqRow::MoveLeft(TQXEqCaretEvent& event) {
  const int p = event.Position;
  // While extending, the caret passes over children slot by slot and does not enter them.
  if (event.Extend && p > 0) {
    event.Position = p - 1;
    return;
  }
  if (p <= 0 || Count() == 0) {
    if (Parent()) Parent()->CaretLeftFromChild(this, event);
    return;
  }
  const int n = CaretCount();
  const int c = ChildAtCaret(p);
  if (p == SlotOf(c) || p == n) {
    // At the end of the row ChildAtCaret already gives the child to the left; elsewhere it gives
    // the one to the right, so the one before it is needed.
    const int before = p == n ? c : c - 1;
    if (before >= 0) {
      if (TQXEqRow* row = Items(before)->LastCaretRow()) {
        // Moving left enters the neighbour from its right side, at the end of its last row. A
        // child without a caret row is simply stepped over.
        EnterRow(event, row, row->CaretCount());
        return;
      }
    }
  }
  event.Position = p - 1;
}

void TQXEqRow::MoveRight(TQXEqCaretEvent& event) {
  const int p = event.Position;
  const int n = CaretCount();
  if (event.Extend && p < n) {
    event.Position = p + 1;
    return;
  }
  if (p >= n || Count() == 0) {
    if (Parent()) Parent()->CaretRightFromChild(this, event);
    return;
  }
  const int c = ChildAtCaret(p);
  // A child is entered just from the slot in front of it; further in, the caret moves slot by
  // slot.
  if (p == SlotOf(c)) {
    if (TQXEqRow* row = Items(c)->FirstCaretRow()) {
      EnterRow(event, row, 0);
      return;
    }
  }
  event.Position = p + 1;
}

void TQXEqRow::MoveVertically(TQXEqCaretEvent& event, TQXEqScriptKind scripts) {
  const QRect bar = CaretRect(event.Position);
  TQXEqNode* nearest = nullptr;
  int nearestDistance = 100000;
  for (int i = 0; i < Count(); ++i) {
    TQXEqNode* child = Items(i);
    if (child->ScriptKind() != scripts) continue;
    const int left = child->AbsoluteOrigin().x();
    const int right = left + child->Width();
    // With a bar 1 wide at 50, a script starting at 60 is 10 away and one ending at 40 is 11 away.
    // A script lying over the bar gives a negative value and so wins against those beside it.
    const int distance = left >= bar.left() ? left - bar.left() : bar.left() + bar.width() - right;
    if (distance < nearestDistance) {
      nearest = child;
      nearestDistance = distance;
    }
  }
  TQXEqRow* target = nearest ? nearest->FirstCaretRow() : nullptr;
  // With no suitable script in this row, the parent is asked for the row above or below, such as
  // the other part of a fraction.
  if (!target && Parent()) {
    const int index = Parent()->IndexOf(this);
    target = scripts == TQXEqScriptKind::Superscript ? Parent()->RowAbove(index) : Parent()->RowBelow(index);
  }
  // The target is entered at the bar's x, so the caret keeps its column. Without a target the
  // event is unchanged.
  if (target) EnterRow(event, target, target->CaretIndexAtX(bar.left(), bar.top()));
}

void TQXEqRow::MoveHome(TQXEqCaretEvent& event) {
  if (event.Position <= 0) {
    if (!Parent()) return;
    // A second Home leaves the row to the left. The parent may have put another row into the
    // event, and the position set below then refers to that row.
    Parent()->CaretLeftFromChild(this, event);
  }
  event.Position = 0;
}

void TQXEqRow::MoveEnd(TQXEqCaretEvent& event) {
  if (event.Position < CaretCount()) {
    event.Position = CaretCount();
    return;
  }
  if (!Parent()) return;
  Parent()->CaretRightFromChild(this, event);
  // The parent chooses the row, and the caret goes to the end of it, wherever the parent had
  // placed it.
  if (event.Row) event.Position = event.Row->CaretCount();
}

void TQXEqRow::NextBox(TQXEqCaretEvent& event) {
  const int p = event.Position;
  if (Count() == 0 || p >= CaretCount()) {
    if (!Parent()) return;
    // FindBoxRow takes this index as its starting point and changes it to that of the box it
    // finds.
    int index = Parent()->IndexOf(this);
    if (TQXEqDocument::FindBoxRow(Parent(), index, TQXEqCaretEvent::kNextBox)) {
      EnterRow(event, AsRow(Parent()->Items(index)), 0);
    } else {
      Parent()->CaretRightFromChild(this, event);
    }
    return;
  }
  const int c = ChildAtCaret(p);
  int box = c;
  // The order of the cases decides: the box at the caret, then a later box in this row, then the
  // first row of a construct right at the caret, and last a step past the child.
  if (IsInsertedBox(Items(c))) {
    EnterRow(event, AsRow(Items(c)), 0);
  } else if (TQXEqDocument::FindBoxRow(this, box, TQXEqCaretEvent::kNextBox)) {
    EnterRow(event, AsRow(Items(box)), 0);
  } else if (p == SlotOf(c) && IsListNode(Items(c)) && Items(c)->FirstCaretRow()) {
    EnterRow(event, Items(c)->FirstCaretRow(), 0);
  } else {
    // For the last child this is SlotOf(Count()), the end of the row.
    event.Position = SlotOf(c + 1);
  }
}

void TQXEqRow::PreviousBox(TQXEqCaretEvent& event) {
  const int p = event.Position;
  if (Count() == 0 || p <= 0) {
    if (!Parent()) return;
    int index = Parent()->IndexOf(this);
    if (TQXEqDocument::FindBoxRow(Parent(), index, TQXEqCaretEvent::kPreviousBox)) {
      // A box is entered at its start in this direction too, while rows of constructs are entered
      // at their end.
      EnterRow(event, AsRow(Parent()->Items(index)), 0);
    } else {
      Parent()->CaretLeftFromChild(this, event);
    }
    return;
  }
  const int c = ChildAtCaret(p);
  const int start = SlotOf(c);
  int box = c;
  // On a border the child of interest is the one to the left, c - 1; inside a child it is c
  // itself.
  if (p == start) {
    if (c == 0) {
      if (Parent()) Parent()->CaretLeftFromChild(this, event);
    } else if (TQXEqDocument::FindBoxRow(this, box, TQXEqCaretEvent::kPreviousBox)) {
      EnterRow(event, AsRow(Items(box)), 0);
    } else if (IsListNode(Items(c - 1)) && Items(c - 1)->LastCaretRow()) {
      TQXEqRow* row = Items(c - 1)->LastCaretRow();
      EnterRow(event, row, row->CaretCount());
    } else {
      event.Position = SlotOf(c - 1);
    }
    return;
  }
  if (TQXEqDocument::FindBoxRow(this, box, TQXEqCaretEvent::kPreviousBox)) {
    EnterRow(event, AsRow(Items(box)), 0);
  } else if (IsListNode(Items(c)) && Items(c)->LastCaretRow()) {
    TQXEqRow* row = Items(c)->LastCaretRow();
    EnterRow(event, row, row->CaretCount());
  } else {
    event.Position = start;
  }
}

void TQXEqRow::CaretLeftFromChild(TQXEqNode* child, TQXEqCaretEvent& event) {
  const int i = IndexOf(child);
  if (event.Extend && i >= 0) {
    event.Row = this;
    // Extending out of a child selects the whole child, with the moving end on the left and the
    // anchor on the right.
    event.Position = SlotOf(i);
    event.Anchor = SlotOf(i + 1);
    return;
  }
  if (i > 0 && AsRow(Items(i - 1))) {
    EnterRow(event, AsRow(Items(i - 1)), 0);
  } else {
    // A node that is not among the children has index -1 and puts the caret at 0, as the first
    // child does.
    EnterRow(event, this, i > 0 ? SlotOf(i) : 0);
  }
}

void TQXEqRow::CaretRightFromChild(TQXEqNode* child, TQXEqCaretEvent& event) {
  const int i = IndexOf(child);
  if (event.Extend && i >= 0) {
    event.Row = this;
    // The mirror image of the left case: the moving end is after the child, the anchor before it.
    event.Position = SlotOf(i + 1);
    event.Anchor = SlotOf(i);
    return;
  }
  if (i < 0 || i == Count() - 1) {
    EnterRow(event, this, CaretCount());
  } else if (TQXEqRow* next = AsRow(Items(i + 1))) {
    EnterRow(event, next, 0);
  } else if (AsRow(child) && IsListNode(Items(i + 1)) && Items(i + 1)->FirstCaretRow()) {
    EnterRow(event, Items(i + 1)->FirstCaretRow(), 0);
  } else {
    EnterRow(event, this, SlotOf(i + 1));
  }
}

// --- deletion ------------------------------------------------------------------

void TQXEqRow::DeleteRange(TQXEqCaretEvent& event) {
  // A row directly inside another row is not emptied from within. The first request selects it in
  // the outer row, and nothing is deleted yet.
  if (AsRow(Parent())) {
    SelectEnclosing(event, this);
    return;
  }
  const int lo = std::min(event.Position, event.Anchor);
  const int hi = std::max(event.Position, event.Anchor);
  if (lo == hi) {
    DeleteAtCaret(event);
    return;
  }
  if (lo < 0) {
    SelectEnclosing(event, this);
    return;
  }
  EnsureCaretSlots();
  // A copy is needed because deleting inside a child can clear the table while the loop still
  // reads it.
  const std::vector<int> starts(CaretSlots.begin(), CaretSlots.end());
  const int first = ChildAtCaret(lo);
  const int last = ChildAtCaret(hi);
  // Children are collected and removed after the loop, so the indexes first to last keep their
  // meaning. With slots 0, 1, 4, 5 and the range 2 to 5, child 1 loses its slots 1 to 3 and child
  // 2 is removed whole.
  std::vector<TQXEqNode*> removed;
  auto deleteInside = [&event, &removed](TQXEqNode* child, int from, int to) {
    // The event carries the child's own positions during the call; finish puts this row's
    // positions back.
    event.Anchor = from;
    event.Position = to;
    child->DeleteRange(event);
    if (child->IsEmptyAfterDelete()) removed.push_back(child);
  };
  auto finish = [&] {
    for (TQXEqNode* node : removed) Remove(node);
    event.Position = lo;
    event.Anchor = lo;
  };
  try {
    for (int c = first; c <= last; ++c) {
      TQXEqNode* child = Items(c);
      const int s = starts[static_cast<size_t>(c)];
      const int e = starts[static_cast<size_t>(c) + 1];
      if (first == last) {
        if (s == lo && e == hi) {
          removed.push_back(child);
        } else {
          deleteInside(child, lo - s, hi - s);
        }
      } else if (c == first) {
        if (s < lo) {
          deleteInside(child, lo - s, child->CaretCount());
        } else {
          removed.push_back(child);
        }
      } else if (c == last) {
        if (hi >= e) {
          removed.push_back(child);
        } else if (hi > s) {
          deleteInside(child, 0, hi - s);
        }
      } else {
        removed.push_back(child);
      }
    }
  } catch (...) {
    // Children already marked are still removed and the event again holds positions of this row
    // before the exception goes on.
    finish();
    throw;
  }
  finish();
}

void TQXEqRow::DeleteAtCaret(TQXEqCaretEvent& event) {
  const int p = event.Position;
  if (p >= CaretCount()) return;
  if (p < 0) {
    SelectEnclosing(event, this);
    return;
  }
  // An empty row has nothing to delete. With Extend set, the parent is asked to step over the row,
  // which in a parent that handles it as a row does means selecting the construct's part.
  if (Count() == 0) {
    if (Parent()) {
      event.Extend = true;
      Parent()->CaretRightFromChild(this, event);
    }
    return;
  }
  const int c = ChildAtCaret(p);
  TQXEqNode* child = Items(c);
  const int start = SlotOf(c);
  // Equal ends tell the child to delete at the caret, not over a range.
  event.Position = p - start;
  event.Anchor = p - start;
  try {
    child->DeleteRange(event);
  } catch (...) {
    event.Position = p;
    event.Anchor = p;
    throw;
  }
  event.Position = p;
  event.Anchor = p;
  if (child->IsEmptyAfterDelete()) Remove(child);
  // When Extend is set after the child's turn, the slot after the caret is selected instead of
  // leaving a bare caret.
  if (event.Extend) event.Position = p < CaretCount() ? p + 1 : p;
}

// --- typing ----------------------------------------------------------------------

void TQXEqRow::DoChar(TQXEqCharEvent& event) {
  const int p = event.Position;
  if (event.Char == QChar(u'=') && Count() > 0) {
    int before = ChildAtCaret(p);
    // ChildAtCaret gives the child after the caret, but the sign to be changed stands before it.
    // At the end of the row the last child is already the right one.
    if (p < CaretCount() && before > 0) --before;
    auto* op = dynamic_cast<TQXEqOp*>(Items(before));
    if (op && (op->Operator == TQXEqOp::kLess || op->Operator == TQXEqOp::kGreater) &&
        p == SlotOf(before) + 1) {
      // The operator is changed in place, so no node is added and the caret position stays as it
      // is.
      op->SetOperator(op->Operator == TQXEqOp::kLess ? TQXEqOp::kLessEqual : TQXEqOp::kGreaterEqual);
      return;
    }
  }
  const TQXEqDocument* document = Document();
  std::unique_ptr<TQXEqNode> node = document ? document->NodeForChar(event.Char) : nullptr;
  if (!node) {
    // A null row tells the caller that the character was not accepted.
    event.Row = nullptr;
    return;
  }
  if (Count() == 0) {
    if (TQXEqRow* parentRow = AsRow(Parent())) {
      // This row will be dissolved into its parent at the next measurement, so the caret moves to
      // the parent now. The position is worked out before the node is added.
      event.Row = parentRow;
      event.Position = parentRow->SlotOf(parentRow->IndexOf(this)) + 1;
    } else {
      event.Position = p + 1;
    }
    Add(std::move(node));
    return;
  }
  const int c = ChildAtCaret(p);
  TQXEqNode* child = Items(c);
  if (!AsRow(child)) {
    TQXEqNodeList nodes;
    nodes.push_back(std::move(node));
    child->InsertNodes(std::move(nodes), p - SlotOf(c));
    event.Position = p + 1;
  } else if (IsInsertedBox(child) || c == 0) {
    // Before the box, or before an argument row that starts the row (the child before
    // it, where the node would otherwise go, does not exist).
    event.Position += Insert(std::move(node), c)->CaretCount();
  } else {
    TQXEqNodeList nodes;
    nodes.push_back(std::move(node));
    // The caret stands before a plain argument row, so the character goes to the end of the child
    // in front of it.
    Items(c - 1)->InsertNodes(std::move(nodes), p - SlotOf(c - 1));
    event.Position = p + 1;
  }
}

// --- cutting and replacing -----------------------------------------------------

TQXEqNodeList TQXEqRow::ExtractRange(int from, int to) {
  const int lo = std::min(from, to);
  const int hi = std::max(from, to);
  // Stays in force for the whole method, because every slot lookup can start a measurement that
  // would join the split runs.
  RestructuringScope restructuring(*this);
  auto splitAt = [this](int index) {
    if (Count() == 0) return;
    const int c = ChildAtCaret(index);
    const int start = SlotOf(c);
    if (index > start && index < start + Items(c)->CaretCount()) {
      Items(c)->SplitAt(index - start);
      // Splitting adds a child but keeps the total number of slots, so hi still means the same
      // place after the split at lo.
      BuildCaretSlots();
    }
  };
  splitAt(lo);
  splitAt(hi);
  TQXEqNodeList cut;
  if (Count() == 0 || lo == hi) return cut;
  const int first = ChildAtCaret(lo);
  const int last = ChildAtCaret(hi);
  // ChildAtCaret gives the last child for the end of the row, which then has to be included.
  // Elsewhere the child at hi starts after the cut and stays.
  const int end = hi >= CaretCount() ? Count() : last;
  // Each removal moves the next child down to first, so the index does not advance. Ownership
  // passes to the returned list.
  for (int k = first; k < end; ++k) cut.push_back(DeleteAt(first));
  return cut;
}

TQXEqNode* TQXEqRow::ReplaceRange(TQXEqNodeList nodes, int wrapIndex, int from, int to) {
  const int lo = std::min(from, to);
  RestructuringScope restructuring(*this);
  TQXEqNodeList cut = ExtractRange(from, to);
  BuildCaretSlots();
  int at = 0;
  if (Count() > 0) {
    const int c = ChildAtCaret(lo);
    // A position past the start of its child can now be just the end of the row, so the nodes go
    // after that child.
    at = SlotOf(c) == lo ? c : c + 1;
  }
  const int count = static_cast<int>(nodes.size());
  // Taken before the nodes are moved into the row; the pointers stay valid because only ownership
  // changes.
  TQXEqNode* wrap = wrapIndex >= 0 && wrapIndex < count ? nodes[wrapIndex].get() : nullptr;
  TQXEqNode* next = wrapIndex + 1 >= 0 && wrapIndex + 1 < count ? nodes[wrapIndex + 1].get() : nullptr;
  for (int k = 0; k < count; ++k) Insert(std::move(nodes[k]), at + k);
  if (TQXEqRow* placeholder = AsRow(wrap)) {
    const int index = IndexOf(placeholder);
    // The cut nodes go in front of the placeholder, which is then removed. With the placeholder at
    // 3 and two nodes, they land at 3 and 4 and it is deleted from 5.
    for (size_t k = 0; k < cut.size(); ++k) Insert(std::move(cut[k]), index + static_cast<int>(k));
    Remove(placeholder);
    if (next) return next;
    return at < Count() ? Items(at) : static_cast<TQXEqNode*>(this);
  }
  // A construct takes the cut nodes as its content. If there is neither a placeholder nor a
  // construct, the cut list is destroyed on return, and the old range is thereby deleted.
  if (auto* construct = dynamic_cast<TQXEqList*>(wrap)) construct->AdoptNodes(std::move(cut));
  return wrap ? wrap : static_cast<TQXEqNode*>(this);
}

}  // namespace krv
