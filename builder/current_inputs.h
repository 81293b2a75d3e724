#pragma once

#include <QString>

namespace krv {

class TKRVProblem;

namespace rt {
struct StyleSheet;
}

// The texts of the values window's "Current Inputs" and "Meta Data" pages, as rich
// text ("rvxml") in the styles of InspectionStyleSheet(): bold headings, underlined
// sub-headings.

// One section per placed control that takes part in answering, then the current
// step and its conditional messages; "There are no inputs currently active." when
// there is nothing to say.
QString CurrentInputsXml(TKRVProblem& problem);
// The meta entries (name=value), a blank line, "SourceId=" and, when there is one,
// "ExerciseId=".
QString MetaDataXml(const TKRVProblem& problem);
// "Normal", "Heading" (bold) and "SubHeading" (underlined).
rt::StyleSheet InspectionStyleSheet();

}  // namespace krv
