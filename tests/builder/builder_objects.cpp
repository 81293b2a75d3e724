#include "builder_objects.h"

#include "answers/answer_objects.h"
#include "charts/chart_objects.h"
#include "document/stand_in_object.h"
#include "equation/equation_objects.h"
#include "equation/formula_services.h"
#include "expr/expression_services.h"
#include "expr/variable.h"

namespace krv {

namespace {

const char kEditingExercise[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0">
  <objects>%1</objects>
  <windows>
    <window name="Question"><step name="Q1"><rvxml><document stringtags="0"><text>%2</text></document></rvxml></step></window>
    <window name="Feedback"/>
  </windows>
  <layout type="full"><frame window="Question"/></layout>
  <controller><display step="Q1"/></controller>
</krv>
)";

}  // namespace

QByteArray EditingExercise(const QString& objects, const QString& text) {
  return QString::fromLatin1(kEditingExercise).arg(objects, text).toUtf8();
}

void registerExerciseObjects() {
  registerStandInObjects();
  registerExpressionServices();
  registerVariableObjects();
  registerEquationObjects();
  registerFormulaServices();
  registerAnswerObjects();
  registerChartObjects();
}

}  // namespace krv
