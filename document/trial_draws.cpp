/*
 * Copies an exercise by saving and loading it, redraws the copy's values on request and puts the
 * shared random generator back afterwards.
 */
#include "document/trial_draws.h"

#include "core/random.h"
#include "document/object_manager.h"
#include "document/problem.h"

namespace krv {

TrialDraws::TrialDraws(TKRVProblem& problem) : generator_(RandomEngine()), copy_(std::make_unique<TKRVProblem>()) {
  try {
    copy_->LoadFromBytes(problem.SaveToBytes());
  } catch (...) {
    // The destructor does not run when the constructor throws, so the generator is restored here.
    RandomEngine() = generator_;
    throw;
  }
}

TrialDraws::~TrialDraws() { RandomEngine() = generator_; }

void TrialDraws::Draw(int draws, const std::function<void(TKRVProblem& copy)>& each) {
  for (int draw = 0; draw < draws; ++draw) {
    copy_->ObjectManager().GenerateNewValues();
    each(*copy_);
  }
}

}  // namespace krv
