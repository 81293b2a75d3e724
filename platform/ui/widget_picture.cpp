/*
 * Renders a widget to an image, checking the size first and reporting a failed grab as lack of
 * memory.
 */
#include "platform/ui/widget_picture.h"

#include <QPixmap>
#include <QWidget>

#include "platform/canvas/new_picture.h"

namespace krv::ui {

QImage WidgetPicture(QWidget& widget) {
  CheckPictureSize(widget.size());
  QImage picture = widget.grab().toImage();
  // An empty widget may give a null image without this being an error.
  if (picture.isNull() && !widget.size().isEmpty()) RaiseNoMemoryForPicture(widget.size());
  return picture;
}

}  // namespace krv::ui
