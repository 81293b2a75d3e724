#include "player/detour_link_control.h"

#include "document/krv_resources.h"
#include "platform/ui/event_guard.h"
#include "player/detour_link.h"
#include "player/learning_aid_pictures.h"

namespace krv {

TKRVDetourLinkControl::TKRVDetourLinkControl(TKRVDetourLink& link) {
  setObjectName(QStringLiteral("DetourLink"));
  const QPixmap picture = TKRVResources::Face(kDetourLinkStrip);
  setFace(Face::Normal, picture);
  setCaptionShown(false);
  resize(picture.isNull() ? QSize(kDetourPictureSize, kDetourPictureSize) : picture.size());
  setCursor(Qt::PointingHandCursor);
  setToolTip(QString::fromLatin1(Hint));
  connect(this, &QAbstractButton::clicked, this, ui::guard("Detour link", [this, &link] { link.Clicked(this); }));
}

void TKRVDetourLinkControl::Vanish() {
  hide();
  resize(0, 0);
}

}  // namespace krv
