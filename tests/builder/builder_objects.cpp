#include "builder_objects.h"

#include "answers/answer_objects.h"
#include "document/stand_in_object.h"
#include "equation/equation_objects.h"
#include "equation/formula_services.h"
#include "expr/expression_services.h"
#include "expr/variable.h"

namespace krv {

void registerExerciseObjects() {
  registerStandInObjects();
  registerExpressionServices();
  registerVariableObjects();
  registerEquationObjects();
  registerFormulaServices();
  registerAnswerObjects();
}

}  // namespace krv
