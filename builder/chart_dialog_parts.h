#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "platform/rtl/color.h"

class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QSpinBox;
class QWidget;

namespace krv {

class TKRVNamedObject;
class TKRVProblem;

// The colours new pie pieces and bars take by position: blue, red, lime, yellow,
// purple, green, teal, fuchsia, navy.
extern const std::array<rtl::Color, 9> kNewItemPalette;
// The colour of the n-th item (counting from 1): entry (n - 1) mod 9.
rtl::Color NewItemColor(int n);

// A titled group of radio buttons in `columns` columns; the buttons' ids are their indexes.
QGroupBox* RadioGroup(const QString& title, const QStringList& items, int columns, QButtonGroup*& group,
                      QWidget* owner);
// Checks the button of that id (none when there is no such button).
void Check(QButtonGroup& group, int index);

// The "Axis Label" group of the number line and bar chart dialogs: "Label Minimum and
// Maximum" or "Label Every n Tick(s)".
struct LabelSpacingControls {
  QGroupBox* grpLabelSpacing = nullptr;
  QButtonGroup* radLabelSpacing = nullptr;  // 0 ends, 1 every n
  QSpinBox* spnLabelSpacing = nullptr;      // 0..100

  QGroupBox* Build(QWidget* owner);
  // A negative spacing selects the ends with the spin at 1; otherwise "Label Every" and
  // the spacing.
  void Load(int spacing);
  // The ends give `endsValue`; "Label Every" the spin's value.
  int Store(int endsValue) const;
};

// The creating entries' frame: `run` shows the dialog on the object just made; when it
// ends without OK (or fails) the object and its controls are removed again. True on OK.
bool RunOnNewObject(TKRVProblem& problem, TKRVNamedObject& created, const std::function<bool()>& run);

}  // namespace krv
