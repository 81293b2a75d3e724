/*
 * Sets up what a program needs before it opens anything: formats, global objects, palette
 * pictures, random seed and registered subsystems. The constructor does this in one fixed order,
 * and its members keep the objects until destruction. Registration hangs on a process-wide flag
 * instead, so a second LibraryStartup builds new objects and reseeds but registers nothing again.
 */
#include "host/library_startup.h"

#include <chrono>

#include "core/random.h"
#include "answers/answer_objects.h"
#include "answers/mult_choice_control.h"
#include "builder/builder_services.h"
#include "builder/oxa_actions.h"
#include "charts/chart_objects.h"
#include "charts/xy_graph_pictures.h"
#include "document/at_resources.h"
#include "document/krv_resources.h"
#include "document/stand_in_object.h"
#include "equation/equation_objects.h"
#include "equation/formula_services.h"
#include "expr/expression_services.h"
#include "expr/variable.h"
#include "figure/figure_objects.h"
#include "figure/figure_palette.h"
#include "graph/graph_objects_registry.h"
#include "graph/sdgrapher_pictures.h"
#include "host/ax_controller.h"
#include "player/panel_pictures.h"
#include "player/learning_aid_pictures.h"
#include "player/player_objects.h"
#include "player/player_services.h"
#include "player/popup_pictures.h"
#include "platform/rtl/format_settings.h"

namespace krv {

void registerSubsystems() {
  // Set before the registrations run, so a call made from inside one of them returns at once.
  static bool registered = false;
  if (registered) return;
  registered = true;
  // Every object kind first gets its stand-in; subsystems register their own after.
  registerStandInObjects();
  registerExpressionServices();
  registerVariableObjects();
  registerEquationObjects();
  registerAnswerObjects();
  registerFormulaServices();
  registerPlayerServices();
  registerPlayerObjects();
  registerGraphObjects();
  registerChartObjects();
  fig::registerFigureObjects();
  registerBuilderServices();
}

LibraryStartup::LibraryStartup(std::optional<std::uint64_t> seed) {
  rtl::UseUnitedStatesFormats();
  // In creation order; the palette images join here.
  controller_ = std::make_unique<TfrmAXController>();
  oxa_ = std::make_unique<TdmOXA>();
  resources_ = std::make_unique<TKRVResources>();
  DrawPanelPictures(*resources_);
  atResources_ = std::make_unique<TdmATResources>();
  DrawMultChoicePictures(*resources_);
  DrawPopupPictures(*resources_);
  DrawLearningAidPictures(*resources_);
  DrawXYGraphPictures(*resources_);
  DrawSDGrapherPictures(*resources_);
  fig::DrawFigureToolPictures(*resources_);
  // The optional is tested, not its value, so a given seed of 0 is used as it is.
  SeedRandom(seed ? *seed : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  SetGivenSeed(seed);
  registerSubsystems();
}

// Defined here because unique_ptr needs the complete types, which the header only declares.
// Members go in reverse order: atResources_ first, controller_ last.
LibraryStartup::~LibraryStartup() = default;

}  // namespace krv
