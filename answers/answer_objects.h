#pragma once

namespace krv {

// Registers the classes of the answer objects over their stand-ins (the answer field
// for "field"). Called once at start-up, after registerVariableObjects().
void registerAnswerObjects();

}  // namespace krv
