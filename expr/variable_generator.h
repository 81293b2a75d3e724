#pragma once

#include <QString>
#include <limits>
#include <memory>
#include <vector>

namespace krv {

class TKRVConstraint;
class TKRVExpression;
class TKRVProblem;
class TKRVVariable;

// Draws one value for a variable: merges its constraints, then takes an alternate
// version's value, draws a number within the bounds, or picks from the inclusions,
// honouring exclusions, prime rules and the variable's group. Numbers are compared
// as the variable's format shows them. Lives for one generation.
class TKRVVariableGenerator {
 public:
  explicit TKRVVariableGenerator(TKRVVariable& variable);
  ~TKRVVariableGenerator();
  void Run();

 private:
  struct Candidate {
    QString text;
    int source;  // position of the inclusion or initial value it came from
  };

  void MergeConstraints();
  void MergeOne(TKRVConstraint& constraint);
  bool UsesInitialValues() const;
  void TakeInitialValue();
  int InitialValuePosition(int count);

  void GenerateNumber();
  void ComputeBounds();
  int RelativePrimeNumber();
  void PickPrime(int n);
  void DrawRandomNumber();
  void PickNumberInclusion();
  void ApplyNumberGroup(int position);
  bool IsExcludedNumber(const QString& text);

  // Merges the constraints; true when an alternate version's value was taken.
  bool MergeAndTakeInitialValue();
  void GenerateText();
  void GenerateSymbolic();
  void GenerateMath();
  // Text, symbolic and math pick alike: `textOf` gives a candidate's text from a holder.
  template <typename TextOf>
  int PickListEntry(TextOf textOf, bool caseSensitive, bool fatalWhenEmpty, QString& picked);
  template <typename TextOf>
  void CheckGroupExclusion(const QString& text, TextOf textOf);
  // The group's position when another variable of the group chose one; -1 (after
  // recording this variable's choice) when it is the first.
  int GroupPosition(int picked);

  QString FormatForVariable(double x) const;
  void SetNumberFromCandidate(const QString& text, TKRVExpression& source);
  void CheckLimits(double x);
  double NumberOf(TKRVExpression& holder);
  QString Message(const char* format) const;

  TKRVVariable& variable_;
  TKRVProblem& problem_;
  std::unique_ptr<TKRVConstraint> merged_;
  double lo_ = -std::numeric_limits<double>::infinity();
  double hi_ = std::numeric_limits<double>::infinity();
  double eps_ = 1;
  std::vector<Candidate> candidates_;
};

}  // namespace krv
