#pragma once

#include <algorithm>

#include "equation/composite.h"

namespace krv {

// Long division: the divisor on the left, a bracket and a bar over the dividend and,
// in the quotient form, the quotient above the bar. Rows dividend, divisor
// (, quotient); the form follows from the row count.
class TQXEqLDiv : public TQXEqComposite {
 public:
  explicit TQXEqLDiv(bool withQuotient = false) : TQXEqComposite(withQuotient ? 3 : 2) {}

  TQXEqMetrics CalcMetrics() override;
  void Layout() override;
  void Paint(Canvas& canvas) override;
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  QString Keyword() const override;

  TQXEqNode* Dividend() const { return Items(0); }
  TQXEqNode* Divisor() const { return Items(1); }
  // None without a quotient.
  TQXEqNode* Quotient() const { return Count() > 2 ? Items(2) : nullptr; }

 private:
  int QuotientWidth() const;
  int QuotientHeight() const;
  // The column shared by the dividend and the quotient.
  int ColumnWidth() const;
};

// Two rows framed by lines: the angle frame (kind 1, "CIS": a slanted stroke before
// the right row and a base line under it) and synthetic division (kind 2, "SYNDIV": a
// corner enclosing the right row). The left row is the first row of CIS and the second
// of SYNDIV.
class TQXEqCIS : public TQXEqComposite {
 public:
  enum : int { kCIS = 1, kSynDiv = 2 };

  explicit TQXEqCIS(int kind = kCIS) : TQXEqComposite(2), kind_(kind == kSynDiv ? kSynDiv : kCIS) {}

  TQXEqMetrics CalcMetrics() override;
  void Layout() override;
  void Paint(Canvas& canvas) override;
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  QString Keyword() const override;

  int Kind() const { return kind_; }
  TQXEqNode* LeftRow() const { return Items(kind_ == kCIS ? 0 : 1); }
  TQXEqNode* RightRow() const { return Items(kind_ == kCIS ? 1 : 0); }

 private:
  // The slant of the angle frame's stroke.
  int Slant() { return std::max(5, EmPercent(10)); }

  int kind_;
};

}  // namespace krv
