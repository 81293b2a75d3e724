#pragma once

#include <QMetaObject>
#include <QPointer>

#include "graph/graph_blob.h"
#include "graph/graph_tools.h"

namespace krv {

class TGraphObjectLabel;

// Selects drawn objects, shows a handle per point, drags objects whole or by their
// handles, moves them with the arrow keys and deletes them. The selection is a weak
// link: when its part is freed elsewhere the handles go too.
class TSelectionTool : public TAbstractGraphTool {
 public:
  ~TSelectionTool() override;

  void ClickAt(bool& done, double x, double y) override;
  void SelectObject(IEditableGraphObject* object) override;
  IEditableGraphObject* GetSelected() override;
  QString GetInstruction() override;
  void DragBy(double dx, double dy) override;
  void EndDrag() override;
  void DeleteSelected() override;
  void KeyDown(int& key) override;

  TQXBlobGroup* Handles() const { return handles_; }
  bool KeyMoving() const { return keyMoving_; }

 private:
  void clearSelection();
  void freeHandles();
  void buildHandles(IEditableGraphObject* object);
  // The handles of the object's points (without a label blob).
  std::vector<TQXGraphBlob*> pointHandles() const;
  // The frame of the selected object's label, or none.
  TQXGraphBlob* labelBlob() const;
  TGraphObjectLabel* selectedLabel();
  void handleMoved(TQXGraphBlob& handle, double& x, double& y, TQXGraphBlobState state);
  void labelMoved(double x, double y, TQXGraphBlobState state);
  void drawSelection(Bitmap32& bitmap);
  // Moves every handle along one axis; puts them all back when one could not follow.
  bool moveHandles(bool alongX, double offset);
  void stepHandles(int dx, int dy);

  IEditableGraphObject* selected_ = nullptr;
  QPointer<TQXGraphPart> selectedPart_;
  QMetaObject::Connection selectedGone_;
  QPointer<TQXBlobGroup> handles_;
  bool keyMoving_ = false;
  // True while a key step moves all the handles, each by itself.
  bool steppingAll_ = false;
};

}  // namespace krv
