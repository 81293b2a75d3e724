#include "builder/dialog_buttons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace krv {

QHBoxLayout* NewOkCancelHelpRow(const QString& okCaption, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help) {
  ok = new QPushButton(okCaption);
  ok->setDefault(true);
  cancel = new QPushButton(QStringLiteral("Cancel"));
  help = new QPushButton(QStringLiteral("&Help"));
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addWidget(help);
  return row;
}

}  // namespace krv
