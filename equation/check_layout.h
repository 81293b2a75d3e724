#pragma once

#include "equation/composite.h"
#include "equation/markup_constructs.h"

namespace krv {

// The T layout: a heading over a horizontal line, and under it two columns of entries
// split by a vertical line that runs through the centre of the heading's "=". Rows:
// the heading, then n left entries, then n right entries.
class TQXEqCheck : public TQXEqStack, public TQXEqMarkupArguments {
 public:
  TQXEqMarkupArguments* AsMarkupArguments() override { return this; }
  // A heading and `entryPairs` empty left and right entries.
  explicit TQXEqCheck(int entryPairs = 0);

  TQXEqMetrics CalcMetrics() override;
  void Layout() override;
  void Paint(Canvas& canvas) override;
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  // "@CHECK{heading;{left;left...};{right;right...}}"
  QString WriteMarkup() const override;
  QString Keyword() const override { return QStringLiteral("CHECK"); }

  // The markup hands out the heading, then the rows of the two groups, the first row
  // of each group marked; a shorter group is padded with empty entries.
  TQXEqRow* MarkupRow(int index, bool startsLine) override;
  void MarkupComplete() override;

  int EntryCount() const { return (Count() - 1) / 2; }
  TQXEqRow* Heading() const { return Child(0); }
  TQXEqRow* LeftEntry(int i) const { return Child(i + 1); }
  TQXEqRow* RightEntry(int i) const { return Child(EntryCount() + i + 1); }

  // Set when measured: the column widths and the heading's offset.
  int LeftWidth = 0;
  int RightWidth = 0;
  int HeadingOffset = 0;

 private:
  // The heading's width left of the centre of its "=" (all of it without one).
  int HeadingLeftPart();
  int Gap() { return EmPercent(20); }

  // Where the second group began while the markup was read.
  int rightGroupStart_ = -1;
};

}  // namespace krv
