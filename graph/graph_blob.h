#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "graph/graph_part.h"

namespace krv {

class TQXBlobGroup;

// Why a blob moves.
enum TQXGraphBlobState { bsPress, bsDrag, bsRelease, bsFollow, bsKey, bsFocus };

class TQXGraphBlob;
using TQXGraphBlobMovedEvent = std::function<void(TQXGraphBlob& sender, double& x, double& y, TQXGraphBlobState)>;
using TQXGraphBlobNotify = std::function<void(TQXGraphBlob& sender)>;

// A point the user can drag, move with the arrow keys or have follow the pointer,
// snapping to a grid or to the axis ticks. Each visible blob of the graph draws into a
// transparent layer of its own, so moving it redraws only that layer. A blob is owned
// by the graph (and then in its blob list) or by a blob group.
class TQXGraphBlob : public TQXGraphPart {
 public:
  explicit TQXGraphBlob(QObject* owner);
  ~TQXGraphBlob() override;

  double LocationX() const { return locationX_; }
  double LocationY() const { return locationY_; }
  // Through Constrain (which may correct the other coordinate too), then a full repaint.
  void SetLocationX(double x);
  void SetLocationY(double y);
  // The position in pixels; an infinite coordinate sits InfinityOffset pixels beyond
  // the axis' pixel end.
  int ViewX() const;
  int ViewY() const;
  FixedPoint ViewFixed() const;

  double SnapIntervalX() const { return snapIntervalX_; }
  double SnapIntervalY() const { return snapIntervalY_; }
  double SnapOriginX() const { return snapOriginX_; }
  double SnapOriginY() const { return snapOriginY_; }
  void SetSnapIntervalX(double value);
  void SetSnapIntervalY(double value);
  void SetSnapOriginX(double value);
  void SetSnapOriginY(double value);

  TQXGraphBlobMovedEvent OnMoved;
  TQXGraphBlobNotify OnFocusGained;
  TQXGraphBlobNotify OnFocusLost;
  bool StickyFocus = false;
  // Tab and Shift+Tab on the graph stop at the blob (an answer point), in blob order.
  bool TabStop = false;
  int InfinityOffset = 10;
  bool ShowCursor = false;
  bool DisableRedraw = false;
  bool CanMove = true;
  bool SnapToTicks = false;

  // The transparent layer the graph gave the blob in its last paint (none before).
  Bitmap32* Layer() const { return layer_.get(); }
  void SetLayer(std::unique_ptr<Bitmap32> layer) { layer_ = std::move(layer); }

  bool FollowsMouse() const;
  void SetFollowsMouse(bool value);
  bool Focused() const;
  void SetFocused(bool value);
  // The group that owns this blob, if any.
  TQXBlobGroup* Group() const;

  void SetVisible(bool value) override;
  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  std::unique_ptr<TQXGraphPart> Clone() const override;

  // Narrows the axis ranges to the outermost snap-grid points inside them.
  virtual void SnapRange(double& xMin, double& xMax, double& yMin, double& yMax) const;
  virtual void DoFocusGained();
  virtual void DoFocusLost();
  // The blob under the point (axis values), or none.
  virtual TQXGraphBlob* HitTest(double x, double y);
  // Constrain, OnMoved, then store and redraw the layer unless nothing moved.
  virtual void MoveTo(TQXGraphBlobState state, double x, double y);
  // Clamps into the snap range, then snaps to the grid or to the ticks.
  virtual void Constrain(double& x, double& y) const;

  // Repaints this blob's layer (or its group's) unless DisableRedraw.
  void Redraw();
  // One arrow-key step: a snap interval, or one pixel's worth without one.
  void MoveByStep(int dx, int dy);

 protected:
  void CopyBlobTo(TQXGraphBlob& copy) const;
  // The set-up some kinds repeat on focus changes.
  virtual void Setup() {}

 private:
  double snapOne(double v, double interval, double origin, bool xAxis) const;

  double locationX_ = 0;
  double locationY_ = 0;
  double snapIntervalX_ = 0;
  double snapIntervalY_ = 0;
  double snapOriginX_ = 0;
  double snapOriginY_ = 0;
  std::unique_ptr<Bitmap32> layer_;
};

// A blob drawn as a red disc, with optional dotted guide lines through it.
class TQXGraphShapeBlob : public TQXGraphBlob {
 public:
  explicit TQXGraphShapeBlob(QObject* owner) : TQXGraphBlob(owner) {}

  int Size = 10;  // radius of the disc and half-size of the hit square
  bool ShowVertLine = false;
  bool ShowHorzLine = false;

  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  TQXGraphBlob* HitTest(double x, double y) override;
  std::unique_ptr<TQXGraphPart> Clone() const override;
  virtual void DrawShape(Bitmap32& bitmap, FixedPoint pt);

 protected:
  void CopyShapeBlobTo(TQXGraphShapeBlob& copy) const;
};

using TGraphDrawShapeEvent = std::function<void(TQXGraphBlob& sender, Bitmap32& bitmap, double x, double y)>;

// The drawing cursor of the graph editor: follows the pointer, keeps the focus, and
// shows a cross-hair while focused.
class TGraphCursor : public TQXGraphShapeBlob {
 public:
  explicit TGraphCursor(QObject* owner);

  TGraphDrawShapeEvent OnDrawShape;
  bool PlainCursor() const { return plainCursor_; }
  void SetPlainCursor(bool value);

  void DoFocusGained() override;
  void DoFocusLost() override;
  void DrawShape(Bitmap32& bitmap, FixedPoint pt) override;

 protected:
  void Setup() override;

 private:
  bool plainCursor_ = false;
};

// A vertex handle of a selected drawn object.
class TGraphHandle : public TQXGraphShapeBlob {
 public:
  explicit TGraphHandle(QObject* owner);

  TGraphDrawShapeEvent OnDrawShape;
  bool RoundHandle = false;
  bool HiddenHandle = false;

  void DoFocusGained() override;
  void DoFocusLost() override;
  void DrawShape(Bitmap32& bitmap, FixedPoint pt) override;

 protected:
  void Setup() override;
};

using TQXBlobGroupDrawEvent = std::function<void(TQXBlobGroup& sender, Bitmap32& bitmap)>;

// A blob made of other blobs (its members, in insertion order): it draws them in its
// one layer after OnDraw, and the first member hit is the one dragged and focused.
class TQXBlobGroup : public TQXGraphBlob {
 public:
  explicit TQXBlobGroup(QObject* owner) : TQXGraphBlob(owner) {}
  // Frees the members while the group can still tell the graph to forget them.
  ~TQXBlobGroup() override;

  const std::vector<TQXGraphBlob*>& Members() const { return members_; }
  TQXBlobGroupDrawEvent OnDraw;

  void SetVisible(bool value) override;
  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  TQXGraphBlob* HitTest(double x, double y) override;

  // Called by members as they are made and freed.
  void AddMember(TQXGraphBlob* member);
  void RemoveMember(TQXGraphBlob* member);

 private:
  std::vector<TQXGraphBlob*> members_;
};

// What a label frame asks of the label it frames: its rectangle on the graph, in pixels.
class TGraphLabelTarget {
 public:
  virtual ~TGraphLabelTarget() = default;
  virtual PixelRect LabelScreenRect() const = 0;
};

// The draggable frame of a drawn object's label; hit on its edges, not inside.
class TGraphLabelBlob : public TQXGraphShapeBlob {
 public:
  TGraphLabelBlob(TQXBlobGroup* group, TGraphLabelTarget* textObject);

  TGraphLabelTarget* TextObject() const { return textObject_; }
  // The label is gone: the frame draws and hits nothing.
  void ForgetTextObject() { textObject_ = nullptr; }

  void DoFocusGained() override;
  void DoFocusLost() override;
  void DrawShape(Bitmap32& bitmap, FixedPoint pt) override;
  TQXGraphBlob* HitTest(double x, double y) override;

 protected:
  void Setup() override;

 private:
  TGraphLabelTarget* textObject_;
};

}  // namespace krv
