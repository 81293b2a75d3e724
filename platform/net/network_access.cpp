/*
 * Makes the manager on first use as a child of the application object; the QPointer turns null
 * once that manager is deleted, so a later call makes another.
 */
#include "platform/net/network_access.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>

#include "platform/errors.h"

namespace krv {

QNetworkAccessManager& networkAccess() {
  static QPointer<QNetworkAccessManager> manager;
  if (!manager) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) throw KrvError(QStringLiteral("Downloads need a running application"));
    manager = new QNetworkAccessManager(app);
  }
  return *manager;
}

}  // namespace krv
