/*
 * Fetches text answers and GIF pictures from a math server by blocking HTTP requests and remembers
 * the last of each. Evaluate and GetImage build an address from url_ and the current settings,
 * then call Request, which stores the response code and headers. HeaderValue then reads those
 * headers to decide whether the body is of the expected type. The text and the picture have
 * separate cache keys, but ClearCache drops both together.
 */
#include "document/math_client.h"

#include <QBuffer>
#include <QImageReader>
#include <QWidget>
#include <exception>

#include "core/string_utils.h"
#include "platform/exception_message.h"
#include "platform/net/url_loader.h"
#include "platform/richtext/picture_budget.h"
#include "platform/rtl/code_page_1252.h"
#include "platform/rtl/trim.h"

namespace krv {

namespace {

constexpr int kRequestSeconds = 60;

// Made on first use and handed out by reference, so SetDefaultURL can assign through it.
QString& defaultURL() {
  static QString url = QStringLiteral("http://localhost/mathserver/MathServ");
  return url;
}

// The first frame of a GIF picture with white made transparent; none when the bytes
// are no readable GIF.
std::optional<QImage> readGifWithWhiteTransparent(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Only the GIF format is admitted; unreadable bytes give a null image.
  QImage frame = rt::ReadWithinBudget(reader, nullptr, {"gif"}).image;
  if (frame.isNull()) return std::nullopt;
  // The loop below treats a scan line as an array of QRgb, which holds only for a 32-bit format.
  frame = frame.convertToFormat(QImage::Format_ARGB32);
  const QRgb white = qRgb(255, 255, 255);
  for (int y = 0; y < frame.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
    for (int x = 0; x < frame.width(); ++x) {
      // Only exact white matches; a pixel of 254, 255, 255 stays opaque.
      if (line[x] == white) line[x] = qRgba(0, 0, 0, 0);
    }
  }
  return frame;
}

}  // namespace

// The default is copied, so a later SetDefaultURL does not reach this client by itself.
TMathClient::TMathClient() : url_(defaultURL()) {}

QString TMathClient::DefaultURL() { return defaultURL(); }

void TMathClient::SetDefaultURL(const QString& url) { defaultURL() = url; }

void TMathClient::SetURL(const QString& url) {
  // A bare path ("/mathserver/MathServ", as the builder gives its documents) names the
  // math server of the host, whose address the program was given.
  const QString address = url.startsWith(u'/') ? defaultURL() : url;
  // The resolved address is compared, so a path that leads to the address in use keeps the caches.
  if (address == url_) return;
  url_ = address;
  ClearCache();
}

void TMathClient::SetEvaluate(bool evaluate) {
  if (evaluate == evaluate_) return;
  evaluate_ = evaluate;
  ClearCache();
}

void TMathClient::SetWidth(int width) {
  if (width == plotWidth_) return;
  plotWidth_ = width;
  ClearCache();
}

void TMathClient::SetHeight(int height) {
  if (height == plotHeight_) return;
  plotHeight_ = height;
  ClearCache();
}

void TMathClient::SetPlot(bool plot) {
  if (plot == plot_) return;
  plot_ = plot;
  ClearCache();
}

void TMathClient::SetHostingControl(QWidget* control) { hostingControl_ = control; }

// Keys and results go together: a key left behind would make the next identical request return the
// emptied result.
void TMathClient::ClearCache() {
  image_.reset();
  imageRequest_.clear();
  lastExpression_.clear();
  lastResult_.clear();
}

QString TMathClient::OptionalSourceParameter() const {
  if (rtl::Trim(sourceId_).isEmpty()) return {};
  return QStringLiteral("&srcid=") + UrlEscape(sourceId_);
}

QString TMathClient::Evaluate(const QString& expression) {
  if (expression == lastExpression_) return lastResult_;
  // The key is stored before the request, so a failure is remembered too: the same expression
  // returns the same error text until another is asked or the cache is cleared.
  lastExpression_ = expression;
  lastResult_.clear();
  error_ = false;
  try {
    QString url = url_ + QStringLiteral("?expr=") + UrlEscape(expression);
    if (evaluate_) url += QStringLiteral("&evaluate=yes");
    url += QStringLiteral("&form=input") + OptionalSourceParameter();
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    Request(url, stream);
    if (HeaderValue(QStringLiteral("Content-Type")) == u"text/plain") {
      // The server's exponent form is rewritten, so 1.5*^3 becomes 1.5*10^3.
      lastResult_ = rtl::fromCodePage1252(stream.data()).replace(QStringLiteral("*^"), QStringLiteral("*10^"));
    } else {
      lastResult_ = QStringLiteral("Error: Math Server did not return text.");
      error_ = true;
    }
  } catch (const std::exception& e) {
    lastResult_ = QStringLiteral("Error: ") + ExceptionMessage(e);
    error_ = true;
  }
  return lastResult_;
}

// The pointer refers to image_ and is valid only until a different request or a cleared cache
// replaces the picture.
const QImage* TMathClient::GetImage(const QString& request) {
  if (request == imageRequest_) return image_ ? &*image_ : nullptr;
  image_.reset();
  imageRequest_ = request;
  // A blank request is answered without contacting the server.
  if (rtl::Trim(request).isEmpty()) return nullptr;
  QString url = url_;
  if (plot_) {
    url += QStringLiteral("?plot=") + UrlEscape(request);
    // A size of 0 or less is not sent.
    if (plotWidth_ > 0) url += QStringLiteral("&width=") + QString::number(plotWidth_);
    if (plotHeight_ > 0) url += QStringLiteral("&height=") + QString::number(plotHeight_);
  } else {
    url += QStringLiteral("?expr=") + UrlEscape(request);
  }
  url += QStringLiteral("&fontsize=") + QString::number(fontSize_);
  if (!ivar_) url += QStringLiteral("&ivar=no");
  if (evaluate_) url += QStringLiteral("&evaluate=yes");
  url += OptionalSourceParameter();
  try {
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    Request(url, stream);
    if (HeaderValue(QStringLiteral("Content-Type")) == u"image/gif")
      image_ = readGifWithWhiteTransparent(stream.data());
  } catch (const std::exception&) {
    image_.reset();
  }
  return image_ ? &*image_ : nullptr;
}

void TMathClient::Request(const QString& url, QIODevice& stream) {
  // Cleared first, so that a request failing before any response cannot be judged by the previous
  // one's headers.
  responseCode_ = 0;
  responseHeaders_.clear();
  TURL_Loader loader;
  loader.SetURL(url);
  if (hostingControl_) loader.SetHostingControl(hostingControl_);
  loader.SetSynchronous(true);
  // The handler captures this, which the synchronous download keeps valid. Exceptions are not
  // caught here; Evaluate and GetImage handle them.
  loader.OnHTTPResponse = [this](TURL_Loader&, int code, const QString& headers) {
    responseCode_ = code;
    responseHeaders_ = headers;
  };
  TURLLoaderHelper::DownloadBlocking(loader, &stream, kRequestSeconds, false);
}

QString TMathClient::HeaderValue(const QString& name) const {
  // Header names are matched at the start of a line and in any letter case: servers
  // (and every HTTP/2 one) may send them in lower case.
  const QString prefix = name + QStringLiteral(": ");
  for (const QStringView line : QStringView(responseHeaders_).split(QStringLiteral("\r\n"))) {
    // The first matching line wins: "content-type: text/plain" yields "text/plain".
    if (line.startsWith(prefix, Qt::CaseInsensitive)) return line.mid(prefix.size()).toString();
  }
  return {};
}

}  // namespace krv
