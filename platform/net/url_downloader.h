#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QBuffer;
class QIODevice;
class QNetworkReply;
class QWidget;

namespace krv {

// Result codes of a finished download.
inline constexpr quint32 kDownloadOK = 0;
inline constexpr quint32 kDownloadAborted = 0x80004004;  // aborted, also by a time-out
inline constexpr quint32 kDownloadFailed = 0x80004005;   // the start failed, or reading the data did
// A transport failure: this base plus the network layer's error number.
inline constexpr quint32 kDownloadNetworkError = 0x800C0000;
// An HTTP answer of status 400 or more: this base plus the status.
inline constexpr quint32 kDownloadHttpError = 0x800D0000;
// More data than a stream download takes (kMaxInputBytes), or data its stream did not take.
inline constexpr quint32 kDownloadTooLarge = 0x800700DF;
inline constexpr quint32 kDownloadWriteFailed = 0x8007001D;

// A result code in words for messages: "not found", "the server answered 404", ...
QString DownloadResultText(quint32 result);

// Bind flags. The two lowest are the downloader's own; the options are the flags they
// stand for, so a set of options is the number of their flags or'ed together.
inline constexpr quint32 kBindAsynchronous = 0x1;
inline constexpr quint32 kBindAsyncStorage = 0x2;
inline constexpr quint32 kBindSecureFlags = 0xB3;  // added for https addresses
enum TDownloadOption : quint32 {
  dlopt_NoProgressiveRendering = 0x4,
  dlopt_OfflineOperation = 0x8,
  dlopt_GetNewestVersion = 0x10,
  dlopt_NoWriteCache = 0x20,
  dlopt_NeedFile = 0x40,
  dlopt_PullData = 0x80,
  dlopt_IgnoreSecurityProblem = 0x100,  // TLS errors are never ignored all the same
  dlopt_Resynchronize = 0x200,
  dlopt_HyperLink = 0x400,
  dlopt_NoUI = 0x800,
  dlopt_SilentOperation = 0x1000,
  dlopt_PragmaNoCache = 0x2000,
  dlopt_DirectRead = 0x20000,
  dlopt_FormsSubmit = 0x40000,
  dlopt_GetFromCacheIfNetFailed = 0x80000,
};
using TDownloadOptions = quint32;

// The request a download sends. An empty verb means GET; extra headers are
// "Name: value" lines; post data is sent only when the verb is not GET.
struct THTTPRequestData {
  QString Verb;
  QString ExtraHeaders;
  QByteArray PostData;
};

// The address a download requests: http, https and file URLs as they stand, an
// absolute path as a file, a relative address against the hosting control's base
// (DownloadHost). Empty when there is nothing to request.
QUrl ResolveDownloadAddress(const QString& address, const QWidget* hostingControl);

// One progress report.
struct TDownloadProgress {
  quint32 Progress = 0;
  quint32 Maximum = 0;  // 0 while the size is unknown
  quint32 StatusCode = 0;
  QString StatusText;
};
// The status code of progress reports while data arrives.
inline constexpr quint32 kBindStatusDownloadingData = 5;

// One download of an address (http, https, file or a local path) on the process's
// network access manager. Data is handed out as it arrives, in blocks of at most 65536
// bytes that the consumer may size and place (`GetBuffer`), and the end comes exactly
// once through `Done` with a result code. Freeing a busy downloader aborts it without
// calling back. Everything runs on the GUI thread from its event loop.
class TURLDownloader : public QObject {
 public:
  TURLDownloader();
  ~TURLDownloader() override;
  TURLDownloader(const TURLDownloader&) = delete;
  TURLDownloader& operator=(const TURLDownloader&) = delete;

  // Takes the option flags; the asynchronous flag is always set, never the
  // asynchronous-storage one.
  void SetBindOptions(quint32 flags);
  quint32 BindFlags() const { return bindFlags_; }
  void SetSynchronous(bool synchronous) { synchronous_ = synchronous; }
  // ";"-separated "name=value" cookies, set for the address before the request goes.
  void SetCookies(const QString& cookies) { cookies_ = cookies; }
  // The flags a binding of `url` uses: the configured ones, without the asynchronous
  // flag when synchronous, with the secure ones for an https address.
  quint32 BindInfoFlags(const QString& url) const;

  // Starts downloading `url`; relative addresses are resolved against the hosting
  // control's base address (DownloadHost). Does nothing while busy. A start that fails
  // ends at once with Done(kDownloadFailed).
  void StartDownload(QWidget* hostingControl, const QString& url, const THTTPRequestData* request);
  // Aborts a running download; Done(kDownloadAborted) comes before this returns.
  void AbortDownload();

  bool Busy() const { return busy_; }
  const QString& URL() const { return url_; }
  qint64 BytesRead() const { return bytesRead_; }

  // Each optional; exceptions they raise are swallowed.
  std::function<void(const TDownloadProgress&)> OnProgress;
  // (available, in-out block size, in-out buffer): may shrink the block (0 stops reading
  // for this notification, negative aborts) and supply a buffer of at least that size.
  std::function<void(qint64, int&, char*&)> OnGetBuffer;
  std::function<void(const char*, int)> OnData;
  std::function<void(quint32)> OnDone;
  // (HTTP status, "Name: value\r\n" header lines), once before the first data.
  std::function<void(int, const QString&)> OnResponse;

 protected:
  virtual void DataReceived(const char* buffer, int size);
  virtual void GetBuffer(qint64 available, int& size, char*& buffer);
  virtual void Done(quint32 result);

 private:
  enum class ReadOutcome { Success, Failure, Aborted };

  QNetworkReply* SendRequest(const QUrl& address);
  void SetCookiesFor(const QUrl& address) const;
  void ReportProgress(qint64 received, qint64 total);
  void ReportResponse();
  void OnReadyRead();
  void OnFinished();
  ReadOutcome ReadAvailable(bool lastNotification);
  // Lets go of the reply without hearing from it again.
  void ReleaseReply();
  void Stop(quint32 result);

  QString url_;
  QNetworkReply* reply_ = nullptr;  // from start to stop; deleted later
  qint64 bytesRead_ = 0;
  bool busy_ = false;
  bool aborted_ = false;
  bool responseReported_ = false;
  quint32 bindFlags_ = kBindAsynchronous;
  bool synchronous_ = false;
  QString cookies_;
  THTTPRequestData request_;
};

// A downloader that writes what arrives into a stream: the given one, or a buffer of its
// own that it empties after the completion. It takes at most kMaxInputBytes; past that,
// or once the stream fails to take a block, it aborts and completes with
// kDownloadTooLarge or kDownloadWriteFailed.
class TDownloaderToStream : public TURLDownloader {
 public:
  explicit TDownloaderToStream(QIODevice* stream);
  ~TDownloaderToStream() override;

  QIODevice& Stream() const { return *stream_; }
  qint64 StartPosition() const { return startPosition_; }
  // (result code, start position, stream)
  std::function<void(quint32, qint64, QIODevice&)> OnComplete;

 protected:
  void DataReceived(const char* buffer, int size) override;
  void GetBuffer(qint64 available, int& size, char*& buffer) override;
  void Done(quint32 result) override;

 private:
  std::unique_ptr<QBuffer> ownStream_;
  QIODevice* stream_;
  qint64 startPosition_;
  qint64 written_ = 0;
  quint32 failure_ = kDownloadOK;
};

}  // namespace krv
