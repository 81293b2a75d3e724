#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "graph/editable_graph_object.h"

class QObject;

namespace krv {

class TAbstractGraphTool;
class TGraphCursor;
class TGraphHandle;
class TGraphLabelBlob;
class TGraphObjectLabel;
class TQXBlobGroup;
class TQXCustomGraph;

// Tool codes of the graph editor (what SetTool takes).
enum TGraphToolCode {
  gtNone = 0,
  gtSelect = 1,
  gtLine = 2,
  gtCircle = 3,
  gtParabolaUpDown = 4,
  gtParabolaLeftRight = 5,
  gtPoint = 6,
  gtTriangle = 7,
  gtRectangle = 8,
  gtCurve3 = 9,
  gtCurve4 = 10,
  gtArrow = 11,
  gtDblArrow = 12,
  gtText = 13,
  gtRegion = 14,
  gtPolygon = 15,
  gtPolyline = 16,
};

// The keyword of each tool code, in code order: "none", "select", "line", "circle",
// "parabside" (code 4, the parabola opening up or down), "parabup" (code 5, opening left
// or right), "point", ... "polyline".
const QStringList& GraphToolKeywords();
// The code of a keyword (any case), or -1.
int GraphToolCode(const QString& keyword);

// The one place that knows the concrete tools, objects and blobs of the graph editor.
class TAbstractGraphFactory {
 public:
  virtual ~TAbstractGraphFactory() = default;
  virtual rtl::Color GetDefaultColor() = 0;
  // None for codes without a tool.
  virtual std::unique_ptr<TAbstractGraphTool> CreateTool(int code) = 0;
  // A cursor owned by the graph.
  virtual TGraphCursor* CreateCursor(TQXCustomGraph* graph) = 0;
  // An object of the kind owned by `owner`, Tag -1; none for kinds it cannot make.
  virtual IEditableGraphObject* CreateObject(QObject* owner, int kind) = 0;
  virtual TGraphHandle* CreateHandle(QObject* owner, int kind) = 0;
  // A free text object (its Tag left at 0).
  virtual IEditableGraphObject* CreateText(QObject* owner) = 0;
  // The frame that drags a label, a member of the selection's handle group.
  virtual TGraphLabelBlob* CreateLabelBlob(TQXBlobGroup* group, TGraphObjectLabel* label);
  // The instruction text of an id; empty for others.
  virtual QString GetText(int id) = 0;
  virtual rtl::Color GetObjectColor(IEditableGraphObject* object) = 0;
  virtual Color32 GetToolColor(int code) = 0;
};

class TGraphObjectFactory : public TAbstractGraphFactory {
 public:
  rtl::Color GetDefaultColor() override;
  std::unique_ptr<TAbstractGraphTool> CreateTool(int code) override;
  TGraphCursor* CreateCursor(TQXCustomGraph* graph) override;
  IEditableGraphObject* CreateObject(QObject* owner, int kind) override;
  TGraphHandle* CreateHandle(QObject* owner, int kind) override;
  IEditableGraphObject* CreateText(QObject* owner) override;
  QString GetText(int id) override;
  rtl::Color GetObjectColor(IEditableGraphObject* object) override;
  Color32 GetToolColor(int code) override;
};

// Whether new point objects write their values beside them (false; nothing sets it yet).
extern bool DefaultShowPointValues;

}  // namespace krv
