#pragma once

#include <QString>
#include <functional>

namespace krv {

class TKRVNamedObject;
class TKRVProblem;

// A value over the exercise's variables changes with each draw, so one draw cannot judge
// it. The object as edited (`work`, the dialog's working copy of an object of `problem`)
// is judged over `draws` trial draws of a copy of the exercise (TrialDraws): the builder's
// own values and its next draw stay as they are. `fault` says what the object cannot draw in one draw (empty when it can).
// Empty when every draw passes; else each fault met, with how often and the values of
// the variables the object reads in the first draw that met it.
// `name` is the object's name in the exercise.
QString FaultsOverDraws(TKRVProblem& problem, const QString& name, TKRVNamedObject& work, int draws,
                        const std::function<QString(TKRVNamedObject&)>& fault);

}  // namespace krv
