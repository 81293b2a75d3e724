#pragma once

#include <QString>

class QHBoxLayout;
class QPushButton;

namespace krv {

// The bottom row of a property dialog: OK (the default button), "Cancel" and "&Help",
// to the right.
QHBoxLayout* NewOkCancelHelpRow(const QString& okCaption, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help);

}  // namespace krv
