#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace krv {

namespace ui {
class FaceButton;
}

// A button whose faces (normal, hover, down, disabled) are the pictures of the named
// strip of the shared resources; without that strip it shows its caption at `size`.
ui::FaceButton* NewResourceButton(QWidget* parent, const QString& strip, const QString& caption, QSize size);

}  // namespace krv
