/*
 * Builds the bottom button row of a dialog and hands the three buttons back through the reference
 * arguments. Only Cancel is connected here; the caller connects OK and Help and adds the row to
 * its layout, which gives the buttons their parent.
 */
#include "builder/dialog_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include "platform/ui/base_form.h"

namespace krv {

QHBoxLayout* NewOkCancelHelpRow(QDialog& dialog, const QString& okCaption, QPushButton*& ok, QPushButton*& cancel,
                                QPushButton*& help) {
  ok = new QPushButton(okCaption);
  ok->setDefault(true);
  cancel = new QPushButton(QStringLiteral("Cancel"));
  ui::MarkCancelButton(*cancel);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  help = new QPushButton(QStringLiteral("&Help"));
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addWidget(help);
  return row;
}

}  // namespace krv
