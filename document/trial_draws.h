#pragma once

#include <functional>
#include <memory>
#include <random>

namespace krv {

class TKRVProblem;

// Draws made to judge a value over the variables by the values it can take: a copy of
// the exercise is drawn again and again, so the exercise's own values stay as they are,
// and the generator is given back as it was once the draws are done, so the next draw
// the student or a seed sees is the one it would have been.
class TrialDraws {
 public:
  explicit TrialDraws(TKRVProblem& problem);
  ~TrialDraws();
  TrialDraws(const TrialDraws&) = delete;
  TrialDraws& operator=(const TrialDraws&) = delete;

  // The copy the draws are made in: what it holds may be changed before Draw (an object
  // as a dialog edits it).
  TKRVProblem& Copy() { return *copy_; }
  // `draws` new draws of the copy's variables; `each` is called after each with the copy
  // holding that draw's values.
  void Draw(int draws, const std::function<void(TKRVProblem& copy)>& each);

 private:
  const std::mt19937_64 generator_;
  std::unique_ptr<TKRVProblem> copy_;
};

}  // namespace krv
