/*
 * Measures, places and draws a heading above two columns of entries, and converts them to and from
 * markup. CalcMetrics must run first: it stores the column widths and the heading offset that
 * Layout and Paint then use to put the "=" and the vertical line at the same x. The rows sit in
 * one flat child list, so the column accessors depend on both groups being equally long, which
 * MarkupComplete establishes after the rows of two groups have been read.
 */
#include "equation/check_layout.h"

#include <algorithm>

#include "equation/operator_node.h"
#include "platform/canvas/canvas.h"

namespace krv {

namespace {

constexpr int kEqualsOperator = 6;

bool IsEquals(TQXEqNode* node) {
  auto* op = dynamic_cast<TQXEqOp*>(node);
  return op && op->Operator == kEqualsOperator;
}

// The larger ascent and the larger descent of one line's two entries.
struct EntryLine {
  int ascent;
  int descent;
};

EntryLine LineOf(TQXEqNode* left, TQXEqNode* right) {
  return {std::max(left->Ascent(), right->Ascent()), std::max(left->Descent(), right->Descent())};
}

}  // namespace

TQXEqCheck::TQXEqCheck(int entryPairs) : TQXEqStack(1 + 2 * std::max(0, entryPairs)) {}

int TQXEqCheck::HeadingLeftPart() {
  TQXEqRow* heading = Heading();
  if (heading->Count() == 0) return heading->Width();
  int left = 0;
  for (int i = 0; i < heading->Count(); ++i) {
    TQXEqNode* child = heading->Items(i);
    // Half the width of the first "=" is added to what stands before it. Children 10 and 8 wide
    // before an "=" 12 wide give 24.
    if (IsEquals(child)) return left + child->Width() / 2;
    left += child->Width();
  }
  return left;
}

TQXEqMetrics TQXEqCheck::CalcMetrics() {
  const int f = FontHeight();
  const int c = PercentOf(20, f);
  int left = 0;
  int right = 0;
  int height = c + Heading()->Height();
  for (int i = 0; i < EntryCount(); ++i) {
    left = std::max(left, LeftEntry(i)->Width());
    right = std::max(right, RightEntry(i)->Width());
    const EntryLine line = LineOf(LeftEntry(i), RightEntry(i));
    height += line.ascent + line.descent + c;
  }
  const int headingLeft = HeadingLeftPart();
  const int headingRight = Heading()->Width() - headingLeft;
  // The heading may reach c beyond a column on either side, which keeps HeadingOffset from going
  // negative. With c 4, a left column of 20 and a heading part of 30, LeftWidth is 26 and the
  // offset 0; the heading then starts at 4 and its "=" centre falls at 34, just where Paint draws
  // the vertical line (2 * 4 + 26).
  LeftWidth = std::max(left, headingLeft - c);
  RightWidth = std::max(right, headingRight - c);
  HeadingOffset = LeftWidth - headingLeft + c;
  const int ascent = height / 2;
  return TQXEqMetrics(ascent, height - ascent, LeftWidth + RightWidth + 4 * c, f);
}

void TQXEqCheck::Layout() {
  const int c = Gap();
  Heading()->SetPosition(c + HeadingOffset, 0);
  int top = 2 * c + Heading()->Height();
  for (int i = 0; i < EntryCount(); ++i) {
    TQXEqRow* left = LeftEntry(i);
    TQXEqRow* right = RightEntry(i);
    const EntryLine line = LineOf(left, right);
    // Both entries of a line share this baseline, and both columns are aligned to the right.
    const int baseline = top + line.ascent;
    left->SetPosition(c + LeftWidth - left->Width(), baseline - left->Ascent());
    right->SetPosition(Width() - c - right->Width(), baseline - right->Ascent());
    top += line.ascent + line.descent + c;
  }
}

void TQXEqCheck::Paint(Canvas& canvas) {
  const int c = Gap();
  const int y = c + Heading()->Height();
  const int x = 2 * c + LeftWidth;
  canvas.line(c, y, Width() - c, y);
  canvas.line(x, y, x, Height());
}

QString TQXEqCheck::WriteMarkup() const {
  QStringList left;
  QStringList right;
  for (int i = 0; i < EntryCount(); ++i) {
    left << LeftEntry(i)->WriteMarkup();
    right << RightEntry(i)->WriteMarkup();
  }
  return QStringLiteral("@CHECK{") + Heading()->WriteMarkup() + QStringLiteral(";{") + left.join(u';') +
         QStringLiteral("};{") + right.join(u';') + QStringLiteral("}}");
}

TQXEqRow* TQXEqCheck::MarkupRow(int index, bool startsLine) {
  // A marked row beyond index 1 opens the right group; the mark at index 1 belongs to the left
  // one.
  if (startsLine && index > 1) rightGroupStart_ = index;
  while (Count() <= index) AddChild(std::make_unique<TQXEqRow>());
  return Child(index);
}

void TQXEqCheck::MarkupComplete() {
  if (rightGroupStart_ < 0) return;
  // The heading is not counted. With one left and three right entries, two empty rows go in at
  // index 2, after the left entry; a shorter right group is filled at the end of the list instead.
  const int leftCount = rightGroupStart_ - 1;
  const int rightCount = Count() - rightGroupStart_;
  // Empty entries make both groups equally long, so that every entry keeps its column.
  for (int i = leftCount; i < rightCount; ++i) Insert(std::make_unique<TQXEqRow>(), rightGroupStart_);
  for (int i = rightCount; i < leftCount; ++i) AddChild(std::make_unique<TQXEqRow>());
  rightGroupStart_ = -1;
}

std::unique_ptr<TQXEqNode> TQXEqCheck::Clone() const { return CloneAs<TQXEqCheck>(0); }

void TQXEqCheck::WriteXML(QStringList& lines, int level) const {
  WriteXMLElement(lines, level, QStringLiteral("mCheck"), true);
}

}  // namespace krv
