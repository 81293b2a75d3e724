#pragma once

#include <QColor>
#include <QString>

namespace krv {

class TKRVResources;

namespace ui {
class FaceButton;
}

// The pictures of the player's popups, by strip name in the resources.
namespace popup_pictures {
// Banners of the message popup, one strip: wrong answer, right answer, essay sample.
inline const QString Banners = QStringLiteral("PopupBanners");
enum { BannerWrong, BannerRight, BannerEssay };
// Button faces, four a button: normal, hover, down, disabled.
inline const QString ContinueButton = QStringLiteral("PopupContinue");
inline const QString DoneButton = QStringLiteral("PopupDone");
inline const QString NeedHelpButton = QStringLiteral("PopupNeedHelp");
inline const QString OkButton = QStringLiteral("PopupOK");
// The seven congratulation pictures, olive where they are transparent.
inline const QString Congratulations = QStringLiteral("Congratulations");
inline const QColor Transparent{128, 128, 0};
}  // namespace popup_pictures

// Draws the banners, the button faces and the congratulation pictures into the
// resources; start-up calls it once the resources exist.
void DrawPopupPictures(TKRVResources& resources);

// Gives the button its four faces from the running module's strip; without them it
// shows its caption.
void SetButtonFaces(ui::FaceButton& button, const QString& strip);

}  // namespace krv
