/*
 * Turns tool codes and object kinds into new tools, graph objects and handles, and supplies the
 * prompts and colours that go with them. A keyword becomes a code in GraphToolCode, and CreateTool
 * makes the tool for a code; CreateObject and CreateHandle work from an object kind instead, a
 * separate set of constants. Tools are handed over in a unique_ptr, while objects, handles and
 * cursors are raw pointers built with the owner, or graph, they are given. A code or kind without
 * a case gives a null tool or object, so callers have to test for it.
 */
#include "graph/graph_factory.h"

#include <QHash>

#include "graph/graph_blob.h"
#include "graph/graph_control.h"
#include "graph/graph_objects.h"
#include "graph/graph_text_objects.h"
#include "graph/graph_tools.h"
#include "graph/selection_tool.h"

namespace krv {

// Read each time CreateObject makes a point, so a change affects later points and leaves existing
// ones as they are.
bool DefaultShowPointValues = false;

// A word's position is its code, so inserting or moving a word renumbers those after it. The gt
// constants that CreateTool switches on have to keep the same order for a keyword to reach its own
// tool.
const QStringList& GraphToolKeywords() {
  static const QStringList words{"none",     "select",   "line",     "circle", "parabside", "parabup",
                                 "point",    "triangle", "rectangle", "curve", "curve4",    "arrow",
                                 "dblarrow", "text",     "region",   "polygon", "polyline"};
  return words;
}

int GraphToolCode(const QString& keyword) {
  // Case does not matter, but spaces are not trimmed: "Circle" gives 3, while " circle", an empty
  // string or an unknown word gives -1.
  return static_cast<int>(GraphToolKeywords().indexOf(keyword.toLower()));
}

rtl::Color TGraphObjectFactory::GetDefaultColor() { return rtl::RGB(64, 128, 255); }

std::unique_ptr<TAbstractGraphTool> TGraphObjectFactory::CreateTool(int code) {
  switch (code) {
    case gtSelect: return std::make_unique<TSelectionTool>();
    case gtLine: {
      auto tool = std::make_unique<TLineGraphTool>();
      // CreateObject sets the same option on the line object, so the tool and the object it stands
      // for agree.
      tool->ExtendLine = true;
      return tool;
    }
    case gtCircle: return std::make_unique<TCircleGraphTool>();
    // One class serves both directions; the flag is true for the left-right parabola, the
    // counterpart of ptLeftRight in CreateObject.
    case gtParabolaUpDown: return std::make_unique<TParabolaGraphTool>(false);
    case gtParabolaLeftRight: return std::make_unique<TParabolaGraphTool>(true);
    case gtPoint: return std::make_unique<TPointGraphTool>();
    case gtTriangle: return std::make_unique<TTriangleGraphTool>();
    case gtRectangle: return std::make_unique<TRectangleGraphTool>();
    case gtCurve3: return std::make_unique<TCurve3GraphTool>();
    case gtCurve4: return std::make_unique<TCurve4GraphTool>();
    case gtArrow: return std::make_unique<TArrowLineGraphTool>();
    case gtDblArrow: return std::make_unique<TDblArrowLineGraphTool>();
    case gtText: return std::make_unique<TTextGraphTool>();
    case gtRegion: return std::make_unique<TRegionGraphTool>();
    case gtPolygon: return std::make_unique<TPolygonGraphTool>();
    case gtPolyline: return std::make_unique<TPolylineGraphTool>();
    default: return nullptr;
  }
}

TGraphCursor* TGraphObjectFactory::CreateCursor(TQXCustomGraph* graph) { return new TGraphCursor(graph); }

// Builds the object for a gk kind and gives it the settings its class does not get from the
// constructor call alone. Each case that needs setters keeps a pointer of the concrete type until
// they are done, since the result is known only by its interface afterwards.
IEditableGraphObject* TGraphObjectFactory::CreateObject(QObject* owner, int kind) {
  IEditableGraphObject* object = nullptr;
  switch (kind) {
    case gkLine: {
      auto* line = new TGraphLineObject(owner);
      line->SetExtendLine(true);
      object = line;
      break;
    }
    case gkCircle: object = new TGraphCircleObject(owner); break;
    case gkParabolaUpDown:
    case gkParabolaLeftRight: {
      auto* parabola = new TGraphParabolaObject(owner);
      parabola->SetParabolaType(kind == gkParabolaUpDown ? ptUpDown : ptLeftRight);
      object = parabola;
      break;
    }
    case gkPoint: {
      auto* point = new TGraphPointObject(owner);
      point->SetDrawLines(false);
      point->SetDrawValues(DefaultShowPointValues);
      object = point;
      break;
    }
    case gkTriangle: object = new TGraphTriangleObject(owner); break;
    case gkRectangle: object = new TGraphRectangleObject(owner); break;
    case gkCurve3: object = new TGraphCurve3Object(owner); break;
    // The class for gkCurve4 is TGraphCurveXObject, although the matching tool is named
    // TCurve4GraphTool.
    case gkCurve4: object = new TGraphCurveXObject(owner); break;
    case gkArrow: object = new TGraphArrowLineObject(owner); break;
    case gkDblArrow: object = new TGraphDblArrowLineObject(owner); break;
    case gkRegion: object = new TGraphRegionObject(owner); break;
    case gkPolygon: object = new TGraphPolygonObject(owner); break;
    case gkPolyline: object = new TGraphPolylineObject(owner); break;
    case gkText: object = new TGraphTextObject(owner); break;
    // Returns at once, so the tagging after the switch never meets a null object.
    default: return nullptr;
  }
  // Objects made here share the tag -1. A graph's ClearParts(-1) therefore spares them, while
  // ClearParts(0) removes them with the other parts.
  object->GetGraphPart()->SetTag(-1);
  return object;
}

// Unlike CreateObject this does not reject an unknown kind: a kind other than gkPoint and gkRegion
// gets a handle with both flags false.
TGraphHandle* TGraphObjectFactory::CreateHandle(QObject* owner, int kind) {
  auto* handle = new TGraphHandle(owner);
  handle->RoundHandle = kind == gkPoint;
  handle->HiddenHandle = kind == gkRegion;
  return handle;
}

// Makes the same class as CreateObject does for gkText, but leaves the tag as the constructor set
// it instead of making it -1.
IEditableGraphObject* TGraphObjectFactory::CreateText(QObject* owner) { return new TGraphTextObject(owner); }

// Defined on the abstract factory, so derived factories share this way of making label blobs.
TGraphLabelBlob* TAbstractGraphFactory::CreateLabelBlob(TQXBlobGroup* group, TGraphObjectLabel* label) {
  return new TGraphLabelBlob(group, label);
}

// Ids run in the order of the clicks a tool needs: 109 to 111 lead through a triangle's three
// points. The two curve tools have their own runs, 114 to 116 and 117 to 120, even where the
// wording is the same. An id not in the table, such as 129, gives a null QString, which shows as
// empty text.
QString TGraphObjectFactory::GetText(int id) {
  // Built on the first call and kept, so later calls cost one lookup.
  static const QHash<int, QString> texts{
      {100, "Choose a tool in the palette and follow the instructions to create your graph."},
      {101, "Click the graph to plot the first point on your line."},
      {102, "Click the graph to plot the second point on your line."},
      {103, "Click the graph to plot the vertex of your parabola."},
      {104, "Click the graph to plot another point on your parabola."},
      {105, "Click the graph to plot the center of your circle."},
      {106, "Click the graph to plot another point on your circle."},
      {107, "Click the graph to plot your point."},
      {108, "Click a line or a point to select it."},
      {109, "Click the graph to plot the first point of your triangle."},
      {110, "Click the graph to plot the second point of your triangle."},
      {111, "Click the graph to plot the last point of your triangle."},
      {112, "Click the graph to plot one corner of your rectangle."},
      {113, "Click the graph to plot the opposite corner of your rectangle."},
      {114, "Click the graph to plot the first point of your curve."},
      {115, "Click the graph to plot the second point of your curve."},
      {116, "Click the graph to plot the last point of your curve."},
      {117, "Click the graph to plot the first point of your curve."},
      {118, "Click the graph to plot the second point of your curve."},
      {119, "Click the graph to plot the third point of your curve."},
      {120, "Click the graph to plot the last point of your curve."},
      {121, "Click the graph to insert text."},
      {122, "Click the region you would like to fill with color."},
      {123, "Click the graph to plot the first point of your polygon."},
      {124, "Click the graph to plot the second point of your polygon."},
      {125, "Click the graph to plot the third point of your polygon."},
      {126, "Click the graph to plot next point of polygon. Click at first point or hit ESC to finish plotting."},
      {127, "Click the graph to plot the first point of your multipoint curve."},
      {128, "Click the graph to plot the second point of your multipoint curve."},
      {130, "Click the graph to plot next point of your multipoint curve or hit ESC to end multipoint curve."},
  };
  return texts.value(id);
}

rtl::Color TGraphObjectFactory::GetObjectColor(IEditableGraphObject* object) {
  // A null object is looked up as -1 rather than dereferenced. Kinds not listed, such as circles
  // and triangles, share the default blue.
  switch (object ? object->GetObjectType() : -1) {
    case gkRectangle:
    case gkPolygon: return rtl::RGB(60, 224, 112);
    case gkArrow:
    case gkDblArrow: return rtl::RGB(255, 0, 0);
    case gkRegion: return rtl::RGB(255, 255, 166);
    default: return rtl::RGB(60, 112, 224);
  }
}

Color32 TGraphObjectFactory::GetToolColor(int code) {
  // Expects a tool code, not an object kind. The region tool repeats the 64, 128, 255 of
  // GetDefaultColor; other codes, unknown ones included, share the second colour.
  return code == gtRegion ? Color32Of(64, 128, 255, 255) : Color32Of(0, 0, 255, 150);
}

}  // namespace krv
