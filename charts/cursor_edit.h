#pragma once

#include <QPointer>
#include <QString>
#include <functional>

#include "equation/krv_formula_editor.h"

namespace krv {

class TKRVInputObject;
class TQXGraphBlob;
class TKRVProblem;

namespace rt {
class RichView;
}

// The small read-only field a graph cursor shows in the exercise text: the point's
// coordinates (or value) as a formula. A click on it, or the focus arriving, hands
// the keyboard to the graph the point stands on, so that the arrow keys move the
// point. The XY cursor and the number-line cursor each have their own kind of it.
class TKRVCursorEdit : public TKRVEqEditor {
 public:
  explicit TKRVCursorEdit(QWidget* parent = nullptr);

  // The graph control the field's point stands on; none until linked.
  QPointer<QWidget> GraphControl;
  // The field's point on that graph, which the keys move once the field hands them on.
  QPointer<TQXGraphBlob> Point;
  // Made for a property ("output", "response"), not as the answer control.
  bool IsPropertyDisplay = false;
  // Fired after the field changed its size.
  std::function<void(TKRVCursorEdit& field)> OnResized;

  // Sets up a new field for the object: font of the view's first style, colours of the
  // builder or the player, read-only, a grey formula for the answer control, and 1 by 1
  // pixels (to grow on refresh) or 0 by 0 when the answer field is hidden. The answer
  // control adds the object's points to the exercise's total.
  void SetUp(rt::RichView& view, TKRVInputObject& object, const QString& property, bool show);
  // Shows the markup; markup that does not parse shows "!ERROR".
  void ShowMarkup(const QString& markup);
  // The field and its border in one colour.
  void SetFieldColor(const QColor& colour);
  // After a resize: the item sits 1 pixel above the formula's descent, the text is laid
  // out anew and (outside the builder) the size becomes the field's least.
  static void PlaceInText(TKRVCursorEdit& field, TKRVInputObject& object);

 protected:
  void DoEnter() override;
  void MouseDown(Qt::MouseButton button, int x, int y) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FocusGraph();
};

}  // namespace krv
