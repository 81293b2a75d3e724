// Grading a drawing: every assignment of drawn objects to required objects is tried in
// lexicographic order; the first under which every active rule holds makes the drawing
// correct, otherwise the one with the most holding rules is kept for the feedback.
#include <algorithm>
#include <map>
#include <numeric>
#include <typeinfo>

#include "document/control_info.h"
#include "document/problem.h"
#include "expr/reference_nodes.h"
#include "graph/edit_object_kinds.h"
#include "graph/sd_grapher.h"
#include "platform/exception_message.h"
#include "platform/richtext/rvxml_writer.h"

namespace krv {

namespace {

// Decides whether a drawing is correct and which assignment and rule its feedback uses.
// CheckAnswer runs CheckDrawing, which collects plots and drawing, sets up the cached values and
// the active filter, compares the counts and starts one of two searches. Both searches write the
// assignment to report into kept and the rule to explain into bestFailingRule_, which
// ShowWrongMessage reads later. An assignment is a permutation in which entry i is the index of
// the required object that drawn object i stands for. Rules find drawn objects by name, so names
// must be assigned before a condition is evaluated.
template <class Kind>
bool IsExactly(const TKRVXYGraphEditObject& object) {
  // typeid on a reference gives the object's run-time class, so a class derived from Kind does not
  // match here as it would with dynamic_cast.
  return typeid(object) == typeid(Kind);
}

}  // namespace

// Holds what a check measures once: the axis ranges and every coordinate's value.
class TKRVSDGrapher::CheckScope {
 public:
  explicit CheckScope(TKRVSDGrapher& grapher) : grapher_(grapher) {
    grapher_.checkRanges_ = grapher_.AxisRanges();
    grapher_.checkValues_.emplace();
  }
  // Runs on each way out of CheckDrawing, early returns and exceptions included, so values
  // measured for one drawing are not reused for the next.
  ~CheckScope() {
    grapher_.checkRanges_.reset();
    grapher_.checkValues_.reset();
  }
  CheckScope(const CheckScope&) = delete;
  CheckScope& operator=(const CheckScope&) = delete;

 private:
  TKRVSDGrapher& grapher_;
};

// ---- the steps of a check

void TKRVSDGrapher::SetActiveFilter(bool on) {
  // Both filters are dropped first and the new lists are stored together at the end. The
  // conditions are therefore evaluated with no filter set, and an exception from one of them
  // leaves the filter off instead of half built.
  activeRequired_.reset();
  activeRules_.reset();
  if (!on) return;
  std::vector<TKRVSDObject*> required;
  for (TKRVSDObject* object : allRequired_)
    if (object->ActiveConditionHolds()) required.push_back(object);
  std::vector<TKRVSDRule*> rules;
  for (TKRVSDRule* rule : allRules_)
    if (rule->ActiveConditionHolds()) rules.push_back(rule);
  activeRequired_ = std::move(required);
  activeRules_ = std::move(rules);
}

void TKRVSDGrapher::AssignNames(const std::vector<int>& permutation, TKRVEditObjectList& list) {
  const std::vector<TKRVSDObject*>& required = RequiredView();
  // With unequal counts there is no pairing, so the names are cleared instead of leaving those of
  // an earlier assignment.
  if (list.size() != permutation.size()) {
    for (const auto& object : list) object->Name.clear();
    return;
  }
  // With the permutation {2, 0, 1}, drawn object 0 gets the name of required object 2, drawn 1
  // that of required 0 and drawn 2 that of required 1.
  for (size_t i = 0; i < list.size(); ++i) list[i]->Name = required.at(static_cast<size_t>(permutation[i]))->Name;
}

bool TKRVSDGrapher::KindAccepts(int kind, TKRVXYGraphEditObject& drawn) {
  switch (kind) {
    case sdkLine:
      if (IsExactly<TKRVXYGraphEditLine>(drawn)) return true;
      // A line may also be drawn as a degenerate parabola or a straight polyline; the shape counts
      // here, not the tool it was drawn with.
      if (IsExactly<TKRVXYGraphEditParabola>(drawn))
        return static_cast<TKRVXYGraphEditParabola&>(drawn).IsDegenerate();
      return IsExactly<TKRVXYGraphEditPolyline>(drawn) && drawn.IsStraight();
    case sdkCircle: return IsExactly<TKRVXYGraphEditCircle>(drawn);
    case sdkParabola: return IsExactly<TKRVXYGraphEditParabola>(drawn);
    case sdkPoint: return IsExactly<TKRVXYGraphEditPoint>(drawn);
    case sdkTriangle: return IsExactly<TKRVXYGraphEditTriangle>(drawn);
    case sdkRectangle: return IsExactly<TKRVXYGraphEditRectangle>(drawn);
    case sdkPolygon: return IsExactly<TKRVXYGraphEditPolygon>(drawn);
    case sdkCurve3:
      // A four-point curve is accepted for a three-point one as long as it has no inflection. The
      // reverse does not hold: sdkCurve4 takes no Curve3.
      return IsExactly<TKRVXYGraphEditCurve3>(drawn) ||
             (IsExactly<TKRVXYGraphEditCurve4>(drawn) && drawn.HasNoInflections());
    case sdkCurve4: return IsExactly<TKRVXYGraphEditCurve4>(drawn);
    case sdkLineOrCurve:
      return IsExactly<TKRVXYGraphEditLine>(drawn) || IsExactly<TKRVXYGraphEditCurve3>(drawn) ||
             IsExactly<TKRVXYGraphEditCurve4>(drawn) || IsExactly<TKRVXYGraphEditPolyline>(drawn);
    case sdkArrow1: return IsExactly<TKRVXYGraphEditArrow1>(drawn);
    case sdkArrow2: return IsExactly<TKRVXYGraphEditArrow2>(drawn);
    case sdkRegion: return IsExactly<TKRVXYGraphEditRegion>(drawn);
    case sdkPolyline: return IsExactly<TKRVXYGraphEditPolyline>(drawn);
    default: return false;
  }
}

bool TKRVSDGrapher::PairMatches(TKRVSDObject& required, TKRVXYGraphEditObject& drawn) {
  if (required.RequireLabel) {
    // Both labels are expanded before the comparison, so variables in them compare by value; case
    // is ignored, so "s1" matches "S1".
    auto expand = [this](const QString& text) { return Problem() ? Problem()->ExpandText(text) : text; };
    if (expand(drawn.Label).compare(expand(required.Label), Qt::CaseInsensitive) != 0) return false;
  }
  if (!KindAccepts(required.Kind, drawn)) return false;
  // The style has to agree both ways: a dashed object drawn for a solid requirement is refused
  // just like a solid one drawn for a dashed requirement.
  return required.Dashed == (drawn.LineStyle == 1);
}

bool TKRVSDGrapher::MatchKinds(const std::vector<int>& permutation, TKRVEditObjectList& list) {
  const std::vector<TKRVSDObject*>& required = RequiredView();
  // Tested before the sizes, so with nothing required the drawing passes this step and the rules
  // alone decide.
  if (required.empty()) return true;
  if (list.size() != permutation.size()) return false;
  for (size_t i = 0; i < list.size(); ++i)
    if (!PairMatches(*required.at(static_cast<size_t>(permutation[i])), *list[i])) return false;
  return true;
}

int TKRVSDGrapher::CountHoldingRules(TKRVSDRule*& failingRule, TKRVEditObjectList& list, bool anyRule) {
  // Puts the previous list back when the function is left, also when a condition throws. The first
  // member is a reference to currentList_, the second a copy of its value at this point.
  struct Restore {
    TKRVEditObjectList*& current;
    TKRVEditObjectList* saved;
    ~Restore() { current = saved; }
  } restore{currentList_, currentList_};
  currentList_ = &list;
  failingRule = nullptr;
  int count = 0;
  for (TKRVSDRule* rule : RuleView()) {
    if (rule->Message.ConditionHolds()) {
      ++count;
    } else if (!failingRule && (anyRule || rule->Message.StepCount() > 0)) {
      failingRule = rule;
    }
  }
  return count;
}

QString TKRVSDGrapher::CheckMessageOf(const std::exception& error) {
  // Escaping comes first, because the tags inserted below would otherwise be escaped as well. The
  // replacements close one text element and open the next, so the result belongs inside a text
  // element.
  QString text = rt::escapeRvxmlText(ExceptionMessage(error));
  // CR LF is replaced before the single LF, otherwise a CR would be left at the end of a line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("</text><text>"));
  text.replace(u'\n', QStringLiteral("</text><text>"));
  return text;
}

// ---- the check

int TKRVSDGrapher::CheckAnswer(TKRVControlInfo& info) {
  const int code = CheckDrawing(info);
  // Runs after CheckDrawing has returned, so the new result is set and the cached values of the
  // check are gone when the views are redrawn.
  RefreshViews();
  return code;
}

int TKRVSDGrapher::CheckDrawing(TKRVControlInfo& info) {
  CollectGraphPlots();
  TakeDrawingFromControl();
  bestFailingRule_ = nullptr;
  TKRVInputObject::CheckAnswer(info);
  // Cleared after the base class has run, because a message found after the search is taken as an
  // evaluation error and turns the code into 6.
  info.message.clear();
  CheckScope scope(*this);
  // Has to come before the counts: both the required objects and the rules below are the active
  // ones.
  SetActiveFilter(true);

  const size_t required = RequiredView().size();
  const size_t drawn = drawn_.size();
  // A drawing that no longer fits is wrong, also after an earlier correct check.
  auto wrongCount = [this](int code) {
    SetCorrect(false);
    SetScore(0);
    return code;
  };
  // Code 1 means that nothing was drawn though something is required, code 7 that the counts
  // differ. When both are zero the check goes on, and the search has a single empty assignment to
  // judge.
  if (required >= 1 && drawn == 0) return wrongCount(1);
  if (required != drawn) return wrongCount(7);

  std::vector<int> kept;
  int code = UsePlainSearch ? SearchPlain(info, kept) : SearchPruned(info, kept);
  // An error message left by the search changes failure code 5 to 6. Code 0 stays, even if an
  // earlier assignment had raised an error.
  if (code != 0 && !info.message.isEmpty()) code = 6;
  SetCorrect(code == 0);
  SetScore(code == 0 ? GetPoints() : 0);
  // A failed search leaves the names of whichever assignment was named last, so those of the kept
  // one are restored. After a success the names are already right.
  if (code != 0) AssignNames(kept, drawn_);
  return code;
}

int TKRVSDGrapher::SearchPlain(TKRVControlInfo& info, std::vector<int>& kept) {
  std::vector<int> permutation(RequiredView().size());
  // next_permutation reaches all orders only when it starts from the ascending one; three objects
  // give six rounds, from {0, 1, 2} to {2, 1, 0}.
  std::iota(permutation.begin(), permutation.end(), 0);
  kept = permutation;
  const int ruleCount = GetRuleCount();
  int code = 5;
  // Starts below zero so that the first assignment whose kinds fit is kept even if no rule holds
  // under it.
  int bestCount = -1;
  do {
    try {
      AssignNames(permutation, drawn_);
      if (MatchKinds(permutation, drawn_)) {
        TKRVSDRule* failing = nullptr;
        const int holding = CountHoldingRules(failing, drawn_, false);
        if (holding == ruleCount) return 0;
        code = 5;
        // The strict comparison keeps the earliest of equally good assignments. With a negative
        // MaxTriesSetting the latest fitting one is kept, whatever its count.
        if (holding > bestCount || MaxTriesSetting() < 0) {
          bestCount = holding;
          bestFailingRule_ = failing;
          kept = permutation;
        }
      }
    } catch (const std::exception& error) {
      info.message = CheckMessageOf(error);
      // An error replaces what was kept so far, but bestCount stays, so a later assignment must
      // still beat the earlier best count to be kept again.
      kept = permutation;
      bestFailingRule_ = nullptr;
    }
  } while (std::next_permutation(permutation.begin(), permutation.end()));
  return code;
}

// The same search as the plain loop, with the same results, but: the fit of every
// drawn/required pair is decided once and an assignment prefix with a misfit skips all
// assignments below it; a rule's outcome is remembered for the drawn objects assigned to
// the names it references.
class TKRVSDGrapher::AssignmentSearch {
 public:
  // Holds references to the grapher's current views, so SetActiveFilter must have run before and
  // must not run while the search lives.
  AssignmentSearch(TKRVSDGrapher& grapher, TKRVControlInfo& info, std::vector<int>& kept)
      : g_(grapher), info_(info), kept_(kept), required_(grapher.RequiredView()), rules_(grapher.RuleView()),
        n_(required_.size()) {}

  int Run() {
    permutation_.assign(n_, 0);
    std::iota(permutation_.begin(), permutation_.end(), 0);
    // The ascending order stays as the result if no complete assignment is reached, as in
    // SearchPlain.
    kept_ = permutation_;
    MeasurePairs();
    AnalyseRules();
    used_.assign(n_, false);
    assignedTo_.assign(n_, -1);
    Visit(0);
    return code_;
  }

 private:
  // Error is kept apart from No because a misfit is skipped silently, while an error has to reach
  // the user if the search gets to that pair.
  enum class Fit { Yes, No, Error };
  struct RuleMemo {
    // False means that the rule is evaluated anew for each complete assignment that is reached.
    bool memoised = false;
    std::vector<int> required;  // the required objects whose drawn objects decide the rule
    std::map<std::vector<int>, bool> outcomes;
  };

  void MeasurePairs() {
    fit_.assign(n_ * n_, Fit::No);
    errors_.assign(n_ * n_, QString());
    for (size_t d = 0; d < n_; ++d) {
      for (size_t q = 0; q < n_; ++q) {
        try {
          // One row per drawn object, one column per required object: with three objects, drawn 1
          // against required 2 is entry 5. CheckDrawing has made sure that there are exactly n_
          // drawn objects.
          fit_[d * n_ + q] = g_.PairMatches(*required_[q], *g_.drawn_[d]) ? Fit::Yes : Fit::No;
        } catch (const std::exception& error) {
          fit_[d * n_ + q] = Fit::Error;
          errors_[d * n_ + q] = CheckMessageOf(error);
        }
      }
    }
  }

  void AnalyseRules() {
    memos_.assign(rules_.size(), {});
    // With this callback set no rule is memoised, so each keeps its default of being evaluated
    // under every complete assignment reached.
    if (g_.OnIndexReference) return;
    for (size_t r = 0; r < rules_.size(); ++r) {
      const QString& condition = rules_[r]->GetCondition();
      RuleMemo& memo = memos_[r];
      if (condition.isEmpty()) {
        // An empty condition names no object, so its key is empty and a single outcome serves the
        // whole search.
        memo.memoised = true;
        continue;
      }
      TKRVExpression& expression = g_.ConditionExpression(condition);
      try {
        expression.Parse();
      } catch (const std::exception&) {
        continue;  // tried again, and failing, at every assignment
      }
      if (!expression.Tree()) continue;
      // Set before the tree is walked, because Collect and Name may take it back.
      memo.memoised = true;
      Collect(*expression.Tree(), memo);
      // Sorted and without repeats, so an object named several times in the condition takes one
      // place in the key.
      std::sort(memo.required.begin(), memo.required.end());
      memo.required.erase(std::unique(memo.required.begin(), memo.required.end()), memo.required.end());
    }
  }

  // The required objects a tree names; a rule whose names cannot be read from its tree
  // is not memoised.
  void Collect(const TKRVExpr& node, RuleMemo& memo) {
    if (const auto* object = ExprAs<TKRVExprObject>(node)) {
      Name(object->ObjectName, memo);
      for (const ExprPtr& argument : object->Arguments) Collect(*argument, memo);
      return;
    }
    // A string starting with @ makes the rule unmemoised, since the names it depends on are not
    // taken from the tree.
    if (const auto* literal = ExprAs<TKRVExprStringLiteral>(node); literal && literal->Text.trimmed().startsWith(u'@')) {
      memo.memoised = false;
      return;
    }
    if (const auto* model = ExprAs<TKRVExprModel>(node)) {
      for (const ExprPtr& argument : model->Arguments) Collect(*argument, memo);
      return;
    }
    if (const auto* math = ExprAs<TKRVExprMath>(node)) {
      if (math->Inner) Collect(*math->Inner, memo);
      return;
    }
    for (int i = 0; i < node.ChildCount(); ++i)
      if (const TKRVExpr* child = node.Child(i)) Collect(*child, memo);
  }

  void Name(const QString& name, RuleMemo& memo) {
    const qsizetype colon = name.indexOf(u':');
    if (colon >= 0) {
      // A prefix with this grapher's own name switches memoising off; a different prefix adds
      // nothing to the key.
      if (name.left(colon).compare(g_.Name(), Qt::CaseInsensitive) == 0) memo.memoised = false;
      return;
    }
    // Case is ignored, and if several required objects share the name, each of them enters the
    // key.
    for (size_t q = 0; q < n_; ++q)
      if (required_[q]->Name.compare(name, Qt::CaseInsensitive) == 0) memo.required.push_back(static_cast<int>(q));
  }

  // Depth-first over the assignments in lexicographic order; true ends the search.
  bool Visit(size_t depth) {
    if (depth == n_) return Evaluate();
    // Trying the required objects in ascending order at each depth gives the lexicographic order
    // of SearchPlain. If drawn 0 does not fit required 1 of three, {1, 0, 2} and {1, 2, 0} are
    // skipped in one step.
    for (size_t q = 0; q < n_; ++q) {
      if (used_[q]) continue;
      const Fit fit = fit_[depth * n_ + q];
      if (fit == Fit::No) continue;
      permutation_[depth] = static_cast<int>(q);
      if (fit == Fit::Error) {
        FailSubtree(depth, errors_[depth * n_ + q]);
        continue;
      }
      used_[q] = true;
      // Not reset on the way back: at full depth each required object is used, so its entry has
      // been rewritten for the current path.
      assignedTo_[q] = static_cast<int>(depth);
      const bool done = Visit(depth + 1);
      used_[q] = false;
      if (done) return true;
    }
    return false;
  }

  // Every assignment below this prefix fails the same way; the last of them is kept.
  void FailSubtree(size_t depth, const QString& message) {
    std::vector<int> rest;
    // The object at this depth is not yet marked as used, hence the second test.
    for (size_t q = 0; q < n_; ++q)
      if (!used_[q] && static_cast<int>(q) != permutation_[depth]) rest.push_back(static_cast<int>(q));
    // Descending order gives the last permutation with this prefix, which SearchPlain would end
    // on: of four objects with prefix {1}, it is {1, 3, 2, 0}.
    std::sort(rest.rbegin(), rest.rend());
    std::vector<int> last(permutation_.begin(), permutation_.begin() + static_cast<std::ptrdiff_t>(depth) + 1);
    last.insert(last.end(), rest.begin(), rest.end());
    info_.message = message;
    kept_ = std::move(last);
    g_.bestFailingRule_ = nullptr;
  }

  bool Evaluate() {
    // The names still belong to an earlier assignment and are set only when a rule really has to
    // be evaluated.
    namesAssigned_ = false;
    TKRVSDRule* failing = nullptr;
    int holding = 0;
    for (size_t r = 0; r < rules_.size(); ++r) {
      if (RuleHolds(r)) {
        ++holding;
      } else if (!failing && rules_[r]->Message.StepCount() > 0) {
        failing = rules_[r];
      }
    }
    if (holding == static_cast<int>(rules_.size())) {
      // Remembered outcomes may have answered every rule without names being set, and CheckDrawing
      // does not assign them again after a success.
      AssignNames();
      code_ = 0;
      return true;
    }
    code_ = 5;
    if (holding > bestCount_ || g_.MaxTriesSetting() < 0) {
      bestCount_ = holding;
      g_.bestFailingRule_ = failing;
      kept_ = permutation_;
    }
    return false;
  }

  bool RuleHolds(size_t r) {
    RuleMemo& memo = memos_[r];
    if (!memo.memoised) return EvaluateRule(r);
    key_.clear();
    // If a rule names required objects 0 and 2, the assignments {0, 1, 2, 3} and {0, 3, 2, 1} both
    // give the key {0, 2}, so the second one reuses the outcome of the first.
    for (int q : memo.required) key_.push_back(assignedTo_[static_cast<size_t>(q)]);
    auto known = memo.outcomes.find(key_);
    if (known != memo.outcomes.end()) return known->second;
    const bool holds = EvaluateRule(r);
    memo.outcomes.emplace(key_, holds);
    return holds;
  }

  bool EvaluateRule(size_t r) {
    AssignNames();
    return rules_[r]->Message.ConditionHolds();
  }

  void AssignNames() {
    if (namesAssigned_) return;
    g_.AssignNames(permutation_, g_.drawn_);
    namesAssigned_ = true;
  }

  TKRVSDGrapher& g_;
  TKRVControlInfo& info_;
  std::vector<int>& kept_;
  const std::vector<TKRVSDObject*>& required_;
  const std::vector<TKRVSDRule*>& rules_;
  const size_t n_;
  std::vector<Fit> fit_;
  std::vector<QString> errors_;
  std::vector<RuleMemo> memos_;
  std::vector<int> permutation_;
  std::vector<bool> used_;
  std::vector<int> assignedTo_;  // required object -> drawn object
  std::vector<int> key_;
  bool namesAssigned_ = false;
  int code_ = 5;
  int bestCount_ = -1;
};

int TKRVSDGrapher::SearchPruned(TKRVControlInfo& info, std::vector<int>& kept) {
  return AssignmentSearch(*this, info, kept).Run();
}

bool TKRVSDGrapher::ShowWrongMessage(TKRVControlInfo& info, bool modal, int& popupResult) {
  // The rule is null after a wrong count or when an error was the last thing kept; the base class
  // then shows its own message.
  if (bestFailingRule_ && bestFailingRule_->Message.StepCount() > 0) {
    popupResult = bestFailingRule_->Message.ShowPopup(modal);
    return true;
  }
  return TKRVInputObject::ShowWrongMessage(info, modal, popupResult);
}

}  // namespace krv
