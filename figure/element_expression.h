#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>

namespace krv {
class TKRVProblem;
class TKRVExpression;
}  // namespace krv

namespace krv::fig {

// One expression text of an element's transform, kept small: a figure may hold a
// hundred thousand elements of eleven such texts each, nearly all of them short plain
// numbers ("0", "12.5", "-3"). A short text is kept inside the object and a plain number
// is read into its value at its first evaluation; a longer text, and an expression holder
// of the exercise's language for any text that is no plain number, live in a part of their
// own, made only for such texts. The holder parses the text at its first evaluation, reads the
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
  // state_: the size of a short text in its low bits (kNotShort for a long one), and
  // kHasLong while slot_ holds the part of its own rather than the number.
  static constexpr std::uint8_t kSizeBits = 0x0F;
  static constexpr std::uint8_t kNotShort = 0x0F;
  static constexpr std::uint8_t kHasLong = 0x10;

  bool IsShort() const { return (state_ & kSizeBits) != kNotShort; }
  bool HasLong() const { return (state_ & kHasLong) != 0; }
  std::uint8_t ShortSize() const { return state_ & kSizeBits; }
  // Whether the text set is `text`, compared exactly.
  bool HasText(const QString& text) const;
  // The part of its own, made when there is none yet (the number read goes).
  Long& MakeLong() const;
  // Drops the part of its own; no number is read yet.
  void DropLong();

  std::array<char, kShortCapacity> short_{};
  mutable std::uint8_t state_ = 0;
  // Nearly every text is a short plain number, whose value once read (NaN until then)
  // shares its word with the part that any other text needs: 16 bytes in all.
  union Slot {
    Slot() : number(std::numeric_limits<double>::quiet_NaN()) {}
    ~Slot() {}
    double number;
    std::unique_ptr<Long> part;
  };
  mutable Slot slot_;
};

}  // namespace krv::fig
