#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "core/segment_intersection.h"
#include "graph/graph_types.h"
#include "graph/gr_utils.h"
#include "platform/canvas/bitmap32.h"
#include "platform/rtl/color.h"

namespace krv {

class TQXGraphAxis;

// A point of a graph as a heap object, for object lists.
struct TQXGraphPtObj {
  TQXGraphPt Pt;
};

// Everything drawn on a graph besides its axes. A part is owned by the graph (its Qt
// parent is the graph's parts' owner) or by another part (its Qt parent); while its owner
// chain leads to a graph it is filed in that graph's list of its kind, and freeing it
// takes it out again.
class TQXGraphPart : public QObject {
 public:
  ~TQXGraphPart() override;

  int Tag() const { return tag_; }
  void SetTag(int value);
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool value);
  bool UseAltYAxis() const { return useAltYAxis_; }
  void SetUseAltYAxis(bool value);
  const QString& Hint() const { return hint_; }
  void SetHint(const QString& value);

  TQXGraphPartKind Kind() const { return kind_; }

  // The graph draws with asMask false and an opaque white maskColor; the region pass
  // draws plots as masks in maskColor and regions flooding maskColor.
  virtual void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) = 0;
  // Distance in pixels from (x, y) to the part; negative when not on it.
  virtual double HitDistance(int x, int y);
  // A copy of the same kind with the same properties and no owner.
  virtual std::unique_ptr<TQXGraphPart> Clone() const = 0;

  // The owner if it is a graph, else the owning part's graph; none without one.
  TQXCustomGraph* GetGraph() const;
  // Asks the graph to repaint; nothing without a graph.
  void Changed();
  // Leaves the present owner (and its graph's lists) for `newOwner`.
  void TransferTo(QObject* newOwner);

  TQXGraphAxis* GetXAxis() const;
  // The alternate Y axis when UseAltYAxis, else the Y axis.
  TQXGraphAxis* GetYAxis() const;
  int XToPixel(double x) const;
  Fixed XToFixed(double x) const;
  double PixelToX(double p) const;
  double PixelsToXLength(double n) const;
  int YToPixel(double y) const;
  Fixed YToFixed(double y) const;
  double PixelToY(double p) const;
  double PixelsToYLength(double n) const;

 protected:
  TQXGraphPart(QObject* owner, TQXGraphPartKind kind);
  // Copies the base properties onto a clone.
  void CopyPartTo(TQXGraphPart& copy) const;
  // Stores a different value and repaints.
  template <class T>
  void Store(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Changed();
  }

 private:
  // Files this part and the parts it owns with the graph their owner chain leads to.
  void Refile();
  void Unfile();

  TQXGraphPartKind kind_;
  TQXCustomGraph* filedWith_ = nullptr;
  int tag_ = 0;
  bool visible_ = true;
  bool useAltYAxis_ = false;
  QString hint_;
};

// The base of every plot. DataObject is free for whoever made the part.
class TQXGraphCustomPlot : public TQXGraphPart {
 public:
  rtl::Color Color() const { return color_; }
  void SetColor(rtl::Color value) { Store(color_, value); }
  TQXGRLineStyle LineStyle() const { return lineStyle_; }
  void SetLineStyle(TQXGRLineStyle value) { Store(lineStyle_, value); }
  // The plot is no boundary for regions.
  bool NoRegion() const { return noRegion_; }
  void SetNoRegion(bool value) { Store(noRegion_, value); }
  // Drawn after the others, not clipped to the plot rectangle.
  bool NoClip() const { return noClip_; }
  void SetNoClip(bool value) { Store(noClip_, value); }

  void* DataObject = nullptr;

 protected:
  explicit TQXGraphCustomPlot(QObject* owner) : TQXGraphPart(owner, TQXGraphPartKind::Plot) {}
  void CopyPlotTo(TQXGraphCustomPlot& copy) const;

 private:
  rtl::Color color_ = rtl::clBlack;
  TQXGRLineStyle lineStyle_ = grSolid;
  bool noRegion_ = false;
  bool noClip_ = false;
};

}  // namespace krv
