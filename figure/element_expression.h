#pragma once

#include <QString>
#include <memory>

namespace krv {
class TKRVProblem;
class TKRVExpression;
}  // namespace krv

namespace krv::fig {

// One expression text of an element's transform, kept small: a figure may hold a
// hundred thousand elements of eleven such texts each, nearly all of them plain numbers
// ("0", "12.5", "-3"). A plain number is read once into its value; any other text gets
// an expression holder of the exercise's language at its first evaluation, which
// parses it, reads the exercise's variables and reports errors as every holder does.
class ElementExpression {
 public:
  explicit ElementExpression(const QString& text);
  ~ElementExpression();
  ElementExpression(const ElementExpression&) = delete;
  ElementExpression& operator=(const ElementExpression&) = delete;

  // The text exactly as it was set.
  const QString& Text() const { return text_; }
  // A different text (compared exactly) forgets the value read from the old one.
  void SetText(const QString& text);
  // The exercise whose variables the text may read.
  void SetProblem(TKRVProblem* problem);
  // The value as a double: errors of the expression propagate, a value that is not a
  // finite number raises.
  double Evaluate();

 private:
  QString text_;
  TKRVProblem* problem_ = nullptr;
  // Until the first evaluation after a text is set, neither is known: the number is NaN
  // and there is no holder. Then a plain number has its value, any other text a holder.
  double number_;
  std::unique_ptr<TKRVExpression> holder_;
};

}  // namespace krv::fig
