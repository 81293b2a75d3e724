#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "platform/net/url_downloader.h"

class QIODevice;
class QWidget;

namespace krv {

// A download component: an address, options and events, and one downloader per
// download. A hosting control gives relative addresses their base; destroying it
// aborts the running download.
class TURL_Loader : public QObject {
 public:
  // The owner becomes the hosting control when it is a DownloadHost.
  explicit TURL_Loader(QWidget* owner = nullptr);
  ~TURL_Loader() override;
  TURL_Loader(const TURL_Loader&) = delete;
  TURL_Loader& operator=(const TURL_Loader&) = delete;

  const QString& URL() const { return url_; }
  // Ignored while a download runs.
  void SetURL(const QString& url);
  TDownloadOptions DownloadOptions() const { return downloadOptions_; }
  void SetDownloadOptions(TDownloadOptions options) { downloadOptions_ = options; }
  // A synchronous `Download` returns after the completion: other windows are disabled
  // meanwhile and the download is aborted after 60 seconds.
  bool Synchronous() const { return synchronous_; }
  void SetSynchronous(bool synchronous) { synchronous_ = synchronous; }
  const QString& Cookies() const { return cookies_; }
  void SetCookies(const QString& cookies) { cookies_ = cookies; }
  QWidget* HostingControl() const;
  void SetHostingControl(QWidget* control);

  // Downloads `URL` into `stream` (into a buffer of the downloader's own when null) or,
  // without `toStream`, through the byte events. Does nothing while busy.
  void Download(bool toStream, QIODevice* stream);
  void DownloadToStream(QIODevice* stream) { Download(true, stream); }
  void Abort();
  bool Busy() const;
  // The current downloader, none before the first download.
  TURLDownloader* Downloader() const { return downloader_.get(); }

  // Events; each gets the loader as sender. Exceptions they raise are swallowed.
  std::function<void(TURL_Loader&, const TDownloadProgress&)> OnDownloadProgress;
  std::function<void(TURL_Loader&, qint64, int&, char*&)> OnBytesAvailable;
  std::function<void(TURL_Loader&, const char*, int)> OnDataRead;
  std::function<void(TURL_Loader&, quint32)> OnDownloadStop;
  // (sender, in-out verb, in-out post data, in-out extra headers): fills the request.
  std::function<void(TURL_Loader&, QString&, QByteArray&, QString&)> OnHTTPRequestData;
  std::function<void(TURL_Loader&, int, const QString&)> OnHTTPResponse;
  // (sender, result code, start position, stream)
  std::function<void(TURL_Loader&, quint32, qint64, QIODevice&)> OnDownloadToStream;

 private:
  friend class TURLLoaderHelper;
  std::unique_ptr<TURLDownloader> NewDownloader(bool toStream, QIODevice* stream);
  void Finished();

  QString url_;
  TDownloadOptions downloadOptions_ = 0;
  bool synchronous_ = false;
  QString cookies_;
  QPointer<QWidget> hostingControl_;
  QMetaObject::Connection hostWatch_;
  std::unique_ptr<TURLDownloader> downloader_;
  // Told after each completion; set while a blocking wait runs.
  std::function<void()> finishedHook_;
};

// Turns a download into a blocking call with a time-out. The event loop keeps running
// meanwhile under a wait cursor; other windows can be disabled for the time.
class TURLLoaderHelper {
 public:
  TURLLoaderHelper(TURL_Loader& loader, QIODevice* stream, int seconds, bool disableWindows = true);
  // Downloads into the stream and waits for the end, the time limit (the download is
  // then aborted) or the application's end, and returns the result code.
  quint32 WaitForDownload();

  static quint32 DownloadBlocking(TURL_Loader& loader, QIODevice* stream, int seconds, bool disableWindows = true);
  // Runs `start` (when given) and waits as above until `done` or the loader is idle.
  static void WaitForLoader(TURL_Loader& loader, int seconds, bool disableWindows, const std::function<bool()>& done,
                            const std::function<void()>& start = {});

 private:
  TURL_Loader& loader_;
  QIODevice* stream_;
  int seconds_;
  bool disableWindows_;
  bool done_ = false;
  quint32 result_ = kDownloadOK;
};

}  // namespace krv
