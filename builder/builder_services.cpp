/*
 * Connects each kind of document object to the function that opens its property dialog, so the
 * editing surface can reach the dialogs through a table instead of depending on them directly.
 */
#include "builder/builder_services.h"

#include "builder/bar_chart_dialog.h"
#include "builder/essay_dialog.h"
#include "builder/formula_dialog.h"
#include "builder/input_field_dialog.h"
#include "builder/mult_choice_dialog.h"
#include "builder/number_line_dialog.h"
#include "builder/pie_chart_dialog.h"
#include "builder/var_list.h"
#include "builder/variable_dialog.h"
#include "builder/weblink_dialog.h"
#include "builder/xy_graph_dialog.h"
#include "document/authoring_surface.h"
#include "figure/figure_editor.h"

namespace krv {

// The registered functions share one signature, as EditBarChartObject shows: problem, surface and
// an existing object, where null asks for a new one. A kind must be registered before its dialog
// is requested.
void registerBuilderServices() {
  // One RegisterObjectDialog line per property dialog of the builder, as each lands.
  RegisterObjectDialog(ObjectKind::Variable, EditVariableObject);
  RegisterObjectDialog(ObjectKind::Formula, EditFormulaObject);
  RegisterObjectDialog(ObjectKind::InputField, EditInputFieldObject);
  RegisterObjectDialog(ObjectKind::MultChoice, EditMultChoiceObject);
  // Popup steps are edited by the web link dialog.
  RegisterObjectDialog(ObjectKind::PopupStep, EditWeblinkObject);
  RegisterObjectDialog(ObjectKind::Essay, EditEssayObject);
  RegisterObjectDialog(ObjectKind::XYGraph, EditXYGraphObject);
  RegisterObjectDialog(ObjectKind::PieChart, EditPieChartObject);
  RegisterObjectDialog(ObjectKind::BarChart, EditBarChartObject);
  RegisterObjectDialog(ObjectKind::NumberLine, EditNumberLineObject);
  RegisterObjectDialog(ObjectKind::Figure, fig::EditFigureObject);
  // The problem panel's Show Variables opens the builder's values window.
  TFrmVarList::Register();
}

}  // namespace krv
