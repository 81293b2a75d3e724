#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

namespace krv {
class TKRVProblem;
class TKRVExpression;
}  // namespace krv

namespace krv::fig {

// One expression text of an element's transform, kept small: a figure may hold a
// hundred thousand elements of eleven such texts each, nearly all of them short plain
// numbers ("0", "12.5", "-3"). A short text is kept inside the object and a plain number
// is read into its value at its first evaluation; a longer text, and an expression holder of the exercise's
// language for any text that is no plain number, live in a part of their own, made
// only for such texts. The holder parses the text at its first evaluation, reads the
// exercise's variables and reports errors as every holder does.
class ElementExpression {
 public:
  explicit ElementExpression(const QString& text);
  ~ElementExpression();
  ElementExpression(const ElementExpression&) = delete;
  ElementExpression& operator=(const ElementExpression&) = delete;

  // The text exactly as it was set.
  QString Text() const;
  // A different text (compared exactly) forgets what was read from the old one.
  void SetText(const QString& text);
  // The exercise whose variables the text may read, for a holder already made.
  void SetProblem(TKRVProblem* problem);
  // The value as a double: errors of the expression propagate, a value that is not a
  // finite number raises. A holder is made over `problem` the first time one is needed.
  double Evaluate(TKRVProblem* problem) const;

 private:
  struct Long;
  static constexpr std::size_t kShortCapacity = 7;

  bool IsShort() const { return shortSize_ != kNotShort; }
  // Whether the text set is `text`, compared exactly.
  bool HasText(const QString& text) const;
  static constexpr std::uint8_t kNotShort = 0xFF;

  // The value of a plain number once read (NaN until then, and for any other text).
  mutable double number_;
  std::array<char, kShortCapacity> short_{};
  std::uint8_t shortSize_ = 0;
  // The text when it does not fit short_ (or is not Latin-1), and the holder.
  mutable std::unique_ptr<Long> long_;
};

}  // namespace krv::fig
