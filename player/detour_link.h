#pragma once

#include "document/named_object.h"

namespace krv {

// A detour link ("detourlink"): an icon in a step's text that opens the detour of
// that step. It vanishes once the step's answers are finished, and is not printed.
class TKRVDetourLink : public TKRVNamedObject {
 public:
  TKRVDetourLink();

  // Asks the exercise to open the detour of the step whose text holds the control.
  void Clicked(QWidget* control);

  QWidget* NewControl(rt::RichView& view, const QStringList& dataLines, const QString& property) override;
  void RefreshControl(rt::RichView& view, QWidget* control, int& verticalOffset) override;
  void UpdateRVItem(rt::RichView& view, rt::ControlItem& item) override;
  void Finish(TKRVControlInfo& info) override;
  void ReadXML(const xml::Element& element) override;
};

}  // namespace krv
