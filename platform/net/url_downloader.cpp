/*
 * Turns an address into a network request and hands the reply's data to callbacks until a result
 * code ends the download. StartDownload connects the reply's signals to OnReadyRead and
 * OnFinished, which both drain data through ReadAvailable; every end goes through Stop, which
 * drops the reply before it reports. A callback may abort or delete the downloader, so the code
 * checks a QPointer to itself and reply_ after calling out. TDownloaderToStream overrides the data
 * and end hooks to write blocks into a stream and put its own failure code in place of the result.
 */
#include "platform/net/url_downloader.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/net/consumer_call.h"
#include "platform/net/download_host.h"
#include "platform/net/network_access.h"
#include "platform/ui/event_guard.h"
#include "platform/whole_file.h"

namespace krv {

namespace {

constexpr int kMaxReadBlock = 65536;

bool isGetVerb(const QString& verb) { return verb.isEmpty() || verb.compare(u"GET", Qt::CaseInsensitive) == 0; }

// "Name: value" lines as request headers; lines without a colon are skipped.
void addExtraHeaders(QNetworkRequest& request, const QString& lines) {
  static const QRegularExpression lineBreak(QStringLiteral("\r?\n"));
  for (const QString& line : lines.split(lineBreak, Qt::SkipEmptyParts)) {
    const qsizetype colon = line.indexOf(u':');
    // A colon at position 0 would give an empty header name, so that line is skipped too.
    if (colon <= 0) continue;
    request.setRawHeader(line.left(colon).trimmed().toLatin1(), line.mid(colon + 1).trimmed().toLatin1());
  }
}

// The HTTP status is tested first because Qt also sets an error for such answers: a 404 gives
// 0x800D0000 + 404 = 0x800D0194, not a network code. A reply without a status reads as 0 and is
// judged by its error alone.
quint32 resultOfReply(const QNetworkReply& reply) {
  const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status >= 400) return kDownloadHttpError + static_cast<quint32>(status);
  if (reply.error() == QNetworkReply::OperationCanceledError) return kDownloadAborted;
  if (reply.error() != QNetworkReply::NoError) return kDownloadNetworkError + static_cast<quint32>(reply.error());
  return kDownloadOK;
}

}  // namespace

QString DownloadResultText(quint32 result) {
  if (result == kDownloadOK) return QStringLiteral("done");
  if (result == kDownloadAborted) return QStringLiteral("aborted or timed out");
  if (result == kDownloadTooLarge) return InputTooLargeMessage();
  if (result == kDownloadWriteFailed) return QStringLiteral("the data could not be written");
  if (result > kDownloadHttpError && result < kDownloadHttpError + 1000)
    return QStringLiteral("the server answered %1").arg(result - kDownloadHttpError);
  if (result > kDownloadNetworkError && result < kDownloadHttpError) {
    switch (static_cast<QNetworkReply::NetworkError>(result - kDownloadNetworkError)) {
      case QNetworkReply::ContentNotFoundError: return QStringLiteral("not found");
      case QNetworkReply::ContentAccessDenied: return QStringLiteral("access denied");
      case QNetworkReply::ConnectionRefusedError: return QStringLiteral("connection refused");
      case QNetworkReply::HostNotFoundError: return QStringLiteral("host not found");
      default: return QStringLiteral("network error %1").arg(result - kDownloadNetworkError);
    }
  }
  return QStringLiteral("failed");
}

QUrl ResolveDownloadAddress(const QString& text, const QWidget* hostingControl) {
  const QString address = text.trimmed();
  if (address.isEmpty()) return {};
  // Tested before parsing, since QUrl would take "/a/b" as relative and it would be resolved
  // against the host's base.
  if (address.startsWith(u'/')) return QUrl::fromLocalFile(address);
  QUrl url(address);
  if (!url.isValid()) return {};
  if (url.isRelative()) {
    // dynamic_cast of a null pointer gives null, so no control and a control without the interface
    // both end in an empty base.
    const auto* host = dynamic_cast<const DownloadHost*>(hostingControl);
    const QUrl base = host ? host->DownloadBaseURL() : QUrl();
    if (!base.isValid() || base.isRelative()) return {};
    url = base.resolved(url);
  }
  const QString scheme = url.scheme();
  if (scheme == u"http" || scheme == u"https" || scheme == u"file") return url;
  return {};
}

TURLDownloader::TURLDownloader() = default;

// The callbacks are cleared first and the reply is released directly instead of through Stop, so
// the end is not reported to a consumer.
TURLDownloader::~TURLDownloader() {
  OnDone = nullptr;
  OnData = nullptr;
  OnGetBuffer = nullptr;
  OnProgress = nullptr;
  OnResponse = nullptr;
  ReleaseReply();
}

void TURLDownloader::SetBindOptions(quint32 flags) {
  // For example, 0x13 loses its two lowest bits and becomes 0x10, then gets the asynchronous one
  // back: 0x11.
  bindFlags_ = (flags & ~(kBindAsynchronous | kBindAsyncStorage)) | kBindAsynchronous;
}

quint32 TURLDownloader::BindInfoFlags(const QString& url) const {
  quint32 flags = bindFlags_;
  if (synchronous_) flags &= ~kBindAsynchronous;
  if (url.left(8).compare(u"https://", Qt::CaseInsensitive) == 0) flags |= kBindSecureFlags;
  return flags;
}

void TURLDownloader::StartDownload(QWidget* hostingControl, const QString& url, const THTTPRequestData* request) {
  if (busy_) return;
  busy_ = true;
  url_ = url;
  bytesRead_ = 0;
  responseReported_ = false;
  // Without a request, request_ is still the empty one it began with or Stop left, which sends a
  // GET.
  if (request) request_ = *request;
  QNetworkReply* reply = nullptr;
  try {
    const QUrl address = ResolveDownloadAddress(url, hostingControl);
    if (address.isValid()) {
      SetCookiesFor(address);
      reply = SendRequest(address);
    }
  } catch (...) {
    // A raised error, such as networkAccess without an application object, joins an unusable
    // address on the one failure path below.
    reply = nullptr;
  }
  if (!reply) {
    // Done runs inside this call and its consumer may delete the downloader, so no member may be
    // touched afterwards.
    Stop(kDownloadFailed);
    return;
  }
  reply_ = reply;
  connect(reply, &QNetworkReply::readyRead, this, ui::guard("Download", [this] { OnReadyRead(); }));
  connect(reply, &QNetworkReply::finished, this, ui::guard("Download", [this] { OnFinished(); }));
  connect(reply, &QNetworkReply::downloadProgress, this,
          ui::guard("Download", [this](qint64 received, qint64 total) { ReportProgress(received, total); }));
}

void TURLDownloader::SetCookiesFor(const QUrl& address) const {
  QNetworkCookieJar* jar = networkAccess().cookieJar();
  for (const QString& item : cookies_.split(u';', Qt::SkipEmptyParts)) {
    const QString cookie = item.trimmed();
    if (cookie.isEmpty()) continue;
    // Only the first "=" splits: "a=b=c" is name "a" with value "b=c", and "a" alone gets an empty
    // value.
    const qsizetype equals = cookie.indexOf(u'=');
    const QString name = equals < 0 ? cookie : cookie.left(equals).trimmed();
    const QString value = equals < 0 ? QString() : cookie.mid(equals + 1).trimmed();
    jar->setCookiesFromUrl({QNetworkCookie(name.toUtf8(), value.toUtf8())}, address);
  }
}

QNetworkReply* TURLDownloader::SendRequest(const QUrl& address) {
  QNetworkRequest request(address);
  addExtraHeaders(request, request_.ExtraHeaders);
  const QString& verb = request_.Verb;
  QNetworkAccessManager& manager = networkAccess();
  if (isGetVerb(verb)) return manager.get(request);
  const QByteArray& body = request_.PostData;
  // The extra headers are already in the request here, so a content type given there wins over the
  // form default.
  if (!body.isEmpty() && !request.header(QNetworkRequest::ContentTypeHeader).isValid())
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
  if (verb == u"POST") return manager.post(request, body);
  if (verb == u"PUT") return manager.put(request, body);
  if (body.isEmpty()) return manager.sendCustomRequest(request, verb.toLatin1());
  return manager.sendCustomRequest(request, verb.toLatin1(), body);
}

void TURLDownloader::ReportProgress(qint64 received, qint64 total) {
  if (!OnProgress) return;
  TDownloadProgress progress;
  progress.Progress = static_cast<quint32>(received);
  // Qt reports a total of -1 while the size is unknown.
  progress.Maximum = total > 0 ? static_cast<quint32>(total) : 0;
  progress.StatusCode = kBindStatusDownloadingData;
  progress.StatusText = url_;
  callConsumer([&] { OnProgress(progress); });
}

// Called ahead of the data on both paths, so an answer with no body is reported too. The flag is
// set before the callback runs, which keeps the report to one per download.
void TURLDownloader::ReportResponse() {
  if (responseReported_ || !reply_) return;
  const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) return;  // not an HTTP answer (yet)
  responseReported_ = true;
  if (!OnResponse) return;
  QString headers;
  for (const auto& [name, value] : reply_->rawHeaderPairs())
    headers += QString::fromLatin1(name + ": " + value + "\r\n");
  callConsumer([&] { OnResponse(status.toInt(), headers); });
}

void TURLDownloader::OnReadyRead() {
  QPointer<TURLDownloader> self(this);
  ReportResponse();
  if (!self || !reply_) return;
  switch (ReadAvailable(false)) {
    case ReadOutcome::Success: break;
    case ReadOutcome::Aborted:
      // If the consumer already aborted, reply_ is null and this does nothing; it acts when a
      // negative block size asked for the abort.
      if (self) AbortDownload();
      break;
    case ReadOutcome::Failure:
      if (self && reply_) Stop(kDownloadFailed);
      break;
  }
}

void TURLDownloader::OnFinished() {
  if (!reply_) return;
  if (aborted_) {
    Stop(kDownloadAborted);
    return;
  }
  QPointer<TURLDownloader> self(this);
  ReportResponse();
  if (!self || !reply_) return;
  ReadOutcome outcome = ReadOutcome::Success;
  // Skipped when nothing is left, because a block of 0 on the last notification counts as a
  // failure and an empty body must succeed.
  if (reply_->bytesAvailable() > 0) outcome = ReadAvailable(true);
  if (!self || !reply_) return;
  switch (outcome) {
    case ReadOutcome::Success: Stop(resultOfReply(*reply_)); break;
    case ReadOutcome::Failure: Stop(kDownloadFailed); break;
    case ReadOutcome::Aborted: Stop(kDownloadAborted); break;
  }
}

// Reads what was available on entry, block by block: 150000 bytes go out as 65536, 65536 and 18928
// unless GetBuffer changes the size. Success means that this round is over, not that the download
// is.
TURLDownloader::ReadOutcome TURLDownloader::ReadAvailable(bool lastNotification) {
  QPointer<TURLDownloader> self(this);
  QNetworkReply* reply = reply_;
  qint64 remaining = reply->bytesAvailable();
  std::vector<char> ownBuffer;
  try {
    while (true) {
      int block = static_cast<int>(std::min<qint64>(remaining, kMaxReadBlock));
      char* buffer = nullptr;
      GetBuffer(remaining, block, buffer);
      if (!self || aborted_ || !reply_ || block < 0) return ReadOutcome::Aborted;
      // A refused block stays in the reply for the next notification. After the last one nobody
      // would fetch it, so unread data is then a failure.
      if (block == 0 || block > remaining) return lastNotification ? ReadOutcome::Failure : ReadOutcome::Success;
      if (!buffer) {
        ownBuffer.resize(static_cast<size_t>(block));
        buffer = ownBuffer.data();
      }
      if (reply->read(buffer, block) != block) return ReadOutcome::Failure;
      DataReceived(buffer, block);
      // Must come before bytesRead_ is touched, as the consumer may have deleted this object.
      // During the data callback BytesRead does not yet count the current block.
      if (!self) return ReadOutcome::Aborted;
      bytesRead_ += block;
      remaining -= block;
      if (aborted_ || !reply_) return ReadOutcome::Aborted;
      if (remaining == 0) return ReadOutcome::Success;
    }
  } catch (...) {
    return ReadOutcome::Failure;
  }
}

// May be called from a data callback inside ReadAvailable's loop. Stop has reset aborted_ by the
// time that loop goes on, so the null reply_ is what ends it.
void TURLDownloader::AbortDownload() {
  if (!reply_) return;
  aborted_ = true;
  Stop(kDownloadAborted);
}

// abort() can emit finished at once, so reply_ is cleared and the signals are disconnected before
// it. The reply may be the sender of the signal being handled, hence deleteLater instead of
// delete.
void TURLDownloader::ReleaseReply() {
  QNetworkReply* reply = reply_;
  if (!reply) return;
  reply_ = nullptr;
  disconnect(reply, nullptr, this, nullptr);
  reply->abort();  // closes the connection of an unfinished reply; nothing for a finished one
  reply->deleteLater();
}

// busy_ stays true while Done runs, so a StartDownload from within that callback does nothing.
// Exceptions are swallowed here so that the flags below are still reset, unless the callback
// deleted the object.
void TURLDownloader::Stop(quint32 result) {
  ReleaseReply();
  request_ = THTTPRequestData();
  QPointer<TURLDownloader> self(this);
  callConsumer([&] { Done(result); });
  if (!self) return;
  busy_ = false;
  aborted_ = false;
}

void TURLDownloader::DataReceived(const char* buffer, int size) {
  if (OnData) callConsumer([&] { OnData(buffer, size); });
}

// Without a consumer the size stays as proposed and the buffer null, which makes ReadAvailable use
// its own.
void TURLDownloader::GetBuffer(qint64 available, int& size, char*& buffer) {
  if (OnGetBuffer) callConsumer([&] { OnGetBuffer(available, size, buffer); });
}

void TURLDownloader::Done(quint32 result) {
  if (OnDone) OnDone(result);
}

// ---- TDownloaderToStream

TDownloaderToStream::TDownloaderToStream(QIODevice* stream) {
  if (!stream) {
    ownStream_ = std::make_unique<QBuffer>();
    ownStream_->open(QIODevice::ReadWrite);
    stream = ownStream_.get();
  }
  stream_ = stream;
  // A given stream may already hold data; the completion passes this position on so that the
  // consumer can find where the download begins.
  startPosition_ = stream->pos();
}

TDownloaderToStream::~TDownloaderToStream() { OnComplete = nullptr; }

void TDownloaderToStream::DataReceived(const char* buffer, int size) {
  // Checked before writing, so a block that would pass the limit is left out whole.
  if (written_ + size > kMaxInputBytes) {
    failure_ = kDownloadTooLarge;
  } else if (stream_->write(buffer, size) != size) {
    failure_ = kDownloadWriteFailed;
  } else {
    written_ += size;
    return;
  }
  // AbortDownload calls Done before it returns, so failure_ has to be set by now; Done then
  // reports it in place of kDownloadAborted.
  AbortDownload();
}

// Keeps the proposed size and ReadAvailable's buffer. None of the three overrides calls its base
// version, so OnGetBuffer, OnData and OnDone are not called for this class.
void TDownloaderToStream::GetBuffer(qint64, int&, char*&) {}

void TDownloaderToStream::Done(quint32 result) {
  if (failure_ != kDownloadOK) result = failure_;
  QPointer<TURLDownloader> self(this);
  if (OnComplete) callConsumer([&] { OnComplete(result, startPosition_, *stream_); });
  if (!self) return;
  // The consumer has to take what it needs from the own buffer during OnComplete. A stream passed
  // in by the caller is left as it is.
  if (ownStream_) {
    ownStream_->buffer().clear();
    ownStream_->seek(0);
  }
}

}  // namespace krv
