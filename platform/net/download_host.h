#pragma once

#include <QUrl>

namespace krv {

// What a control that hosts downloads offers them: the address that relative addresses
// are resolved against. A hosting control (a QWidget) implements this beside its widget
// base; downloads given a control without it, or without any, fail on a relative address.
class DownloadHost {
 public:
  virtual ~DownloadHost() = default;
  // The base address; an empty URL when there is none yet.
  virtual QUrl DownloadBaseURL() const = 0;
};

}  // namespace krv
