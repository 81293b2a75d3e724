/*
 * Builds a button painted from a named picture strip of the shared resources, and falls back to
 * the plain caption when the resource object, the strip or its picture is absent.
 */
#include "graph/resource_button.h"

#include "document/krv_resources.h"
#include "platform/ui/face_button.h"

namespace krv {

ui::FaceButton* NewResourceButton(QWidget* parent, const QString& strip, const QString& caption, QSize size) {
  auto* button = new ui::FaceButton(parent);
  button->setText(caption);
  button->setCaptionShown(false);
  TKRVImageStrip* faces = TKRVResources::Instance() ? TKRVResources::Instance()->FindStrip(strip) : nullptr;
  if (faces && !faces->Strip.isNull()) {
    const QSize faceSize(faces->FaceWidth, faces->Strip.height());
    // The numbers are positions in the strip, so its pictures must stand in this order.
    button->setFaceStrip(faces->Strip, faceSize,
                         {{ui::FaceButton::Face::Normal, 0},
                          {ui::FaceButton::Face::Hover, 1},
                          {ui::FaceButton::Face::Down, 2},
                          {ui::FaceButton::Face::Disabled, 3}});
    // The strip sets the size here; `size` counts only in the fallback.
    button->resize(faceSize);
  } else {
    button->setCaptionShown(true);
    button->resize(size);
  }
  return button;
}

}  // namespace krv
