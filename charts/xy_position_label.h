#pragma once

class QString;
class QWidget;

namespace krv {

class TQXEqLabel;

// A formula label for a point's coordinates: "(0,0)" in Arial, not editable.
TQXEqLabel* NewPositionLabel(QWidget* parent);
QWidget* AsWidget(TQXEqLabel* label);
void SetPositionText(TQXEqLabel* label, const QString& text);
QString PositionText(const TQXEqLabel* label);

}  // namespace krv
