/*
 * Builds a small dialog of three labels and an OK button in code, top to bottom, and hands it to
 * the presenter to run.
 */
#include "player/about_box.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/text/font.h"
#include "platform/ui/presenter.h"

namespace krv {

void ShowAboutBox(QWidget* parent, const QString& versionText) {
  // Lives on the stack and is the parent of the labels and the button, so they are freed with it
  // on return; none of them may be deleted or kept elsewhere.
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgAbout"));
  dialog.setWindowTitle(QStringLiteral("About"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* name = new QLabel(QStringLiteral("Numora\u00AE Player"), &dialog);
  name->setObjectName(QStringLiteral("lblName"));
  QFont nameFont(mapFontFace(QStringLiteral("Arial")));
  nameFont.setPointSize(20);
  nameFont.setBold(true);
  name->setFont(nameFont);
  layout->addWidget(name);
  auto* description = new QLabel(
      QStringLiteral("Microsoft\u00AE ActiveX\u00AE Control used to view algorithmically generated problems. "), &dialog);
  description->setObjectName(QStringLiteral("lblDescription"));
  description->setWordWrap(true);
  layout->addWidget(description);
  auto* version = new QLabel(versionText, &dialog);
  version->setObjectName(QStringLiteral("lblVersion"));
  layout->addWidget(version);
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  // Enter presses this button, which closes the dialog as accepted; the caller is told nothing of
  // the result.
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignRight);
  ui::presenter().exec(dialog);
}

}  // namespace krv
