#pragma once

#include <QPointer>
#include <QString>

class QWidget;

namespace krv {

namespace rt {
class RichView;
}

class TKRVNamedObject;
class TKRVStep;

// The record of one live control placed in rich text for an object reference
// ("S1", "S1.output"). The object manager owns the records; the control belongs
// to its object or to the text.
struct TKRVControlInfo {
  QPointer<QWidget> control;
  TKRVNamedObject* object = nullptr;  // null for a "not found" label
  TKRVStep* step = nullptr;           // the step shown when the control was placed
  QString property;                   // after the reference's last "."; empty for the object
  int width = 0;                      // "width=" of the control item's data
  int height = 0;                     // "height=" of the control item's data
  QString message;                    // left by CheckAnswer for codes 4, 6 and 7
  rt::RichView* view = nullptr;
  QString error;                      // why the control shows "!ERROR" (or is an error label)
};

}  // namespace krv
