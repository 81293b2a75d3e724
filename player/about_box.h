#pragma once

#include <QString>

class QWidget;

namespace krv {

// The panel's about box ("About"): the player's name, its description and the
// version text the host gives. Runs modally through the presenter.
void ShowAboutBox(QWidget* parent, const QString& versionText);

}  // namespace krv
