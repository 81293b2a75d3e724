/*
 * Runs downloads for a loader component and can turn one into a blocking call. A start asks the
 * consumer for request data, builds a fresh downloader, wires its callbacks to the loader's events
 * and hands it the address. When the downloader reports completion, the matching event runs first,
 * then the watch on the hosting control is cut and the finished hook is called. A blocking wait
 * puts its own hook there to quit a nested event loop, so it depends on that order: the result
 * must be stored before the loop ends.
 */
#include "platform/net/url_loader.h"

#include <QApplication>
#include <QEventLoop>
#include <QIODevice>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/build_slowdown.h"
#include "platform/net/consumer_call.h"
#include "platform/net/download_host.h"
#include "platform/ui/event_guard.h"

namespace krv {

namespace {

// The limit grows with the slowdown factor of the build: a factor of 3 gives 180 seconds.
constexpr int kSynchronousSeconds = 60 * kBuildSlowdown;

// The wait cursor for the time of a blocking download (a GUI application only).
class WaitCursorScope {
 public:
  // The cast gives null for a plain QCoreApplication, which has no cursor. The answer is kept
  // because override cursors form a stack, and the destructor must pop exactly what was pushed.
  WaitCursorScope() : active_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (active_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WaitCursorScope() {
    if (active_) QGuiApplication::restoreOverrideCursor();
  }
  WaitCursorScope(const WaitCursorScope&) = delete;
  WaitCursorScope& operator=(const WaitCursorScope&) = delete;

 private:
  bool active_;
};

// Keeps the user from starting other work while a blocking download runs: releases a
// mouse grab, disables every enabled top-level window, and afterwards enables them again
// and activates the window that was active.
class DisabledWindowsScope {
 public:
  explicit DisabledWindowsScope(bool disable) {
    if (!disable || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    // Noted before the windows are disabled, since disabling may change which one is active.
    activeWindow_ = QApplication::activeWindow();
    for (QWidget* window : QApplication::topLevelWidgets()) {
      // A window that was disabled already is left out of the list, or the destructor would enable
      // it.
      if (window->windowType() == Qt::Desktop || !window->isEnabled()) continue;
      window->setEnabled(false);
      disabled_.emplace_back(window);
    }
  }
  ~DisabledWindowsScope() {
    // Events still run during the wait and may delete a window; its weak pointer is then null and
    // is skipped.
    for (const QPointer<QWidget>& window : disabled_) {
      if (window) window->setEnabled(true);
    }
    if (activeWindow_) activeWindow_->activateWindow();
  }
  DisabledWindowsScope(const DisabledWindowsScope&) = delete;
  DisabledWindowsScope& operator=(const DisabledWindowsScope&) = delete;

 private:
  QPointer<QWidget> activeWindow_;
  std::vector<QPointer<QWidget>> disabled_;
};

// Puts a value back when the scope ends, also on an exception.
template <typename T>
class Restore {
 public:
  explicit Restore(T& place) : place_(place), saved_(place) {}
  ~Restore() { place_ = std::move(saved_); }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  T& place_;
  T saved_;
};

}  // namespace

// ---- TURL_Loader

TURL_Loader::TURL_Loader(QWidget* owner) {
  if (dynamic_cast<DownloadHost*>(owner)) hostingControl_ = owner;
}

TURL_Loader::~TURL_Loader() {
  // The watch goes first, so that a host destroyed later has no connection back to this loader.
  disconnect(hostWatch_);
  downloader_.reset();
}

QWidget* TURL_Loader::HostingControl() const { return hostingControl_.data(); }

void TURL_Loader::SetHostingControl(QWidget* control) { hostingControl_ = control; }

void TURL_Loader::SetURL(const QString& url) {
  if (!Busy()) url_ = url;
}

bool TURL_Loader::Busy() const { return downloader_ && downloader_->Busy(); }

void TURL_Loader::Abort() {
  if (downloader_) downloader_->AbortDownload();
}

void TURL_Loader::Download(bool toStream, QIODevice* stream) {
  // The old downloader is replaced below, so a running one must not get that far.
  if (Busy()) return;
  THTTPRequestData request;
  if (OnHTTPRequestData) OnHTTPRequestData(*this, request.Verb, request.PostData, request.ExtraHeaders);
  downloader_.reset();
  downloader_ = NewDownloader(toStream, stream);
  // The watch lasts for one download: it is renewed here and cut at completion, so the end of the
  // host does not touch an idle loader.
  disconnect(hostWatch_);
  if (QWidget* host = hostingControl_.data())
    hostWatch_ = connect(host, &QObject::destroyed, this, ui::guard("Download", [this] { Abort(); }));
  downloader_->StartDownload(hostingControl_.data(), url_, &request);
  if (synchronous_) TURLLoaderHelper::WaitForLoader(*this, kSynchronousSeconds, true, [this] { return !Busy(); });
}

// The callbacks capture the loader itself. The loader owns the downloader that holds them, and
// resets it in its destructor while the events are still there.
std::unique_ptr<TURLDownloader> TURL_Loader::NewDownloader(bool toStream, QIODevice* stream) {
  std::unique_ptr<TURLDownloader> downloader;
  if (toStream) {
    auto toStreamDownloader = std::make_unique<TDownloaderToStream>(stream);
    toStreamDownloader->OnComplete = [this](quint32 result, qint64 start, QIODevice& target) {
      if (OnDownloadToStream) callConsumer([&] { OnDownloadToStream(*this, result, start, target); });
      Finished();
    };
    downloader = std::move(toStreamDownloader);
  } else {
    downloader = std::make_unique<TURLDownloader>();
    downloader->OnGetBuffer = [this](qint64 available, int& size, char*& buffer) {
      if (OnBytesAvailable) callConsumer([&] { OnBytesAvailable(*this, available, size, buffer); });
    };
    downloader->OnData = [this](const char* buffer, int size) {
      if (OnDataRead) callConsumer([&] { OnDataRead(*this, buffer, size); });
    };
    downloader->OnDone = [this](quint32 result) {
      if (OnDownloadStop) callConsumer([&] { OnDownloadStop(*this, result); });
      Finished();
    };
  }
  downloader->SetCookies(cookies_);
  downloader->SetSynchronous(synchronous_);
  downloader->SetBindOptions(downloadOptions_);
  downloader->OnProgress = [this](const TDownloadProgress& progress) {
    if (OnDownloadProgress) callConsumer([&] { OnDownloadProgress(*this, progress); });
  };
  downloader->OnResponse = [this](int code, const QString& headers) {
    if (OnHTTPResponse) callConsumer([&] { OnHTTPResponse(*this, code, headers); });
  };
  return downloader;
}

void TURL_Loader::Finished() {
  disconnect(hostWatch_);
  if (finishedHook_) finishedHook_();
}

// ---- TURLLoaderHelper

TURLLoaderHelper::TURLLoaderHelper(TURL_Loader& loader, QIODevice* stream, int seconds, bool disableWindows)
    : loader_(loader), stream_(stream), seconds_(seconds), disableWindows_(disableWindows) {}

quint32 TURLLoaderHelper::DownloadBlocking(TURL_Loader& loader, QIODevice* stream, int seconds, bool disableWindows) {
  TURLLoaderHelper helper(loader, stream, seconds, disableWindows);
  return helper.WaitForDownload();
}

quint32 TURLLoaderHelper::WaitForDownload() {
  result_ = kDownloadOK;
  done_ = false;
  // With the flag left on, the start would begin a second wait inside this one, with its own time
  // limit.
  Restore<bool> synchronous(loader_.synchronous_);
  // The consumer's handler is set aside for this download, as the slot is needed to learn the
  // result, and comes back when the scope ends.
  Restore<decltype(loader_.OnDownloadToStream)> completion(loader_.OnDownloadToStream);
  loader_.synchronous_ = false;
  loader_.OnDownloadToStream = [this](TURL_Loader&, quint32 result, qint64, QIODevice&) {
    result_ = result;
    done_ = true;
  };
  WaitForLoader(
      loader_, seconds_, disableWindows_, [this] { return done_; }, [this] { loader_.DownloadToStream(stream_); });
  return result_;
}

void TURLLoaderHelper::WaitForLoader(TURL_Loader& loader, int seconds, bool disableWindows,
                                     const std::function<bool()>& done, const std::function<void()>& start) {
  WaitCursorScope cursor;
  DisabledWindowsScope windows(disableWindows);
  QEventLoop loop;
  // Declared after the loop, so the former hook is back before the loop it refers to is destroyed.
  // Waits can nest: the inner one gives the outer one its hook back.
  Restore<std::function<void()>> hook(loader.finishedHook_);
  loader.finishedHook_ = [&loop] { loop.quit(); };
  if (start) start();
  // Completion during the start has already called quit, which has no effect on a loop that is not
  // running yet; entering it now would wait for nothing.
  if (done() || !loader.Busy()) return;  // ended at the start
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.setTimerType(Qt::PreciseTimer);  // a coarse timer may end the wait up to 5% early
  QObject::connect(&deadline, &QTimer::timeout, &loader, ui::guard("Download", [&loader] { loader.Abort(); }));
  // A negative limit counts as zero and expires once the loop runs.
  deadline.start(std::max(0, seconds) * 1000);
  while (!done() && loader.Busy()) {
    loop.exec();
    // A loop ended from outside means the application is quitting: give up the download.
    if (!done()) loader.Abort();
  }
}

}  // namespace krv
