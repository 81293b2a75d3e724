#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "expr/expression.h"
#include "platform/xml/node.h"

namespace krv {

class TKRVProblem;

// A correct value's text as the number mask showed it (`shown`), unless that text reads
// back as another number (0.5 under "#" shows as 1, a point the check rejects): then
// the value in full, so that what is named as correct is what the check accepts. The
// exercise gives the currency the text was written in.
QString CorrectValueText(const QString& shown, double value, const TKRVProblem* problem);
// As CorrectValueText, but a format the author chose for the cursor (`format` not blank)
// is the correct answer's shown form too: the load warns of an answer it cannot reach.
QString CorrectValueText(const QString& shown, double value, const TKRVProblem* problem, const QString& format);

// A correct answer point of a graph cursor: two coordinate expressions over the
// exercise's variables (a blank one is 0). Number lines use only X.
class TKRVPoint {
 public:
  explicit TKRVPoint(TKRVProblem* problem);

  TKRVProblem* Problem() const { return problem_; }
  void SetProblem(TKRVProblem* problem);

  TKRVExpression X;
  TKRVExpression Y;

  // "x" and "y", always, empty texts too.
  void WriteXML(xml::Element element) const;
  // Both texts from "x" and "y" (missing: empty).
  void ReadXML(const xml::Element& element);

 private:
  TKRVProblem* problem_;
};

// The correct points of a cursor, stored as "pt" children.
class TKRVPointList {
 public:
  explicit TKRVPointList(TKRVProblem* problem = nullptr) : problem_(problem) {}

  TKRVProblem* Problem() const { return problem_; }
  // Stores the document and binds every point to it.
  void SetProblem(TKRVProblem* problem);

  int Count() const { return static_cast<int>(points_.size()); }
  bool IsEmpty() const { return points_.empty(); }
  TKRVPoint& GetPoint(int index) const { return *points_.at(static_cast<size_t>(index)); }
  // A point bound to the list's document, appended (negative index) or inserted.
  TKRVPoint& AddPoint(int index = -1);
  void Delete(int index);
  void Clear() { points_.clear(); }

  // One "pt" child of `parent` per point, in order.
  void SaveToXML(xml::Element parent) const;
  // Appends a point for every child named "pt" in any case; other children are
  // ignored. The list is not emptied first.
  void LoadFromXML(const xml::Element& element);

 private:
  TKRVProblem* problem_;
  std::vector<std::unique_ptr<TKRVPoint>> points_;
};

// The expression's value as a number; false when it fails or is not a number.
bool TryEvaluateNumber(TKRVExpression& expression, double& value);

// A coordinate as a cursor's saved state writes it (general form, 15 digits; "INF" and
// "-INF" for the infinities), and read back (the infinities in any letter case); none
// for text that is not a number.
QString PointValueText(double value);
std::optional<double> PointValueFromText(const QString& text);

}  // namespace krv
