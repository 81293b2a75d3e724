#pragma once

class QNetworkAccessManager;

namespace krv {

// The one network access manager of the process, made on first use and owned by the
// application object. Its cookie jar is the process's cookie store: cookies set for an
// address are sent with every later request to it. Raises KrvError when no application
// object exists.
QNetworkAccessManager& networkAccess();

}  // namespace krv
