#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace krv {

// The bottom row of a property dialog: OK (the default button), "Cancel" (which
// rejects the dialog) and "&Help", to the right.
QHBoxLayout* NewOkCancelHelpRow(QDialog& dialog, const QString& okCaption, QPushButton*& ok, QPushButton*& cancel,
                                QPushButton*& help);

}  // namespace krv
