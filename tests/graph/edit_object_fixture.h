#pragma once

// A scripted drawing grapher for edit-object tests: coordinate texts are plain numbers,
// the ranges are whatever the test sets (0 .. 10 without a graph), objects are found by
// name in a table, and other graphers by name in another.

#include <map>
#include <memory>
#include <vector>

#include "core/ordered_pair.h"
#include "graph/edit_object_kinds.h"
#include "platform/rtl/convert.h"

namespace krv::test {

class ScriptedGrapher : public EditObjectContext {
 public:
  EditObjectRanges ranges;
  std::map<QString, TKRVXYGraphEditObject*> objects;
  std::map<QString, EditObjectContext*> graphers;
  std::vector<std::unique_ptr<TKRVXYGraphEditObject>> owned;

  double EvaluateCoordinate(const QString& text) override { return rtl::StrToFloat(text); }
  EditObjectRanges AxisRanges() override { return ranges; }
  TKRVXYGraphEditObject* FindObject(const QString& name) override {
    auto it = objects.find(name.toLower());
    return it == objects.end() ? nullptr : it->second;
  }
  EditObjectContext* FindGrapher(const QString& name) override {
    auto it = graphers.find(name.toLower());
    return it == graphers.end() ? nullptr : it->second;
  }

  // An object of the kind through these points, owned here and named when a name is given.
  template <class Kind = TKRVXYGraphEditPolygon, class Points = std::initializer_list<TQXGraphPt>>
  Kind& make(const Points& points, const QString& name = QString()) {
    auto object = std::make_unique<Kind>(this);
    for (TQXGraphPt p : points) object->AddPoint().SetXY(p);
    Kind& result = *object;
    owned.push_back(std::move(object));
    if (!name.isEmpty()) {
      result.Name = name;
      objects[name.toLower()] = &result;
    }
    return result;
  }
};

inline Variant Pair(double x, double y) { return VarOrderedPairCreate(Variant(x), Variant(y)); }
inline Variant List(std::initializer_list<Variant> items) { return Variant(VariantArray(items)); }

}  // namespace krv::test
