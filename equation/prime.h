#pragma once

#include "equation/composite.h"

namespace krv {

// A base followed by one, two or three primes (kinds 0, 1, 2) from the Symbol font.
class TQXEqPrime : public TQXEqComposite {
 public:
  explicit TQXEqPrime(int kind = 0);

  TQXEqMetrics CalcMetrics() override;
  void Layout() override;
  void Paint(Canvas& canvas) override;
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  QString Keyword() const override;

  int Kind() const { return kind_; }
  // The Symbol-font prime, once per prime.
  QString PrimeText() const;

  // The Symbol font's internal leading: the vertical drawing offset of the primes.
  int InternalLeading = 0;

 private:
  CanvasFont SymbolFont() const;

  int kind_;
};

}  // namespace krv
