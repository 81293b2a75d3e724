#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <optional>

class QIODevice;
class QWidget;

namespace krv {

// The client of the remote math server: text answers ("expr" requests) and GIF
// pictures of typeset expressions and plots. Each request is one blocking HTTP GET of
// at most 60 seconds; the last text answer and the last picture are kept, so asking
// again for the same costs nothing. Failures never raise: a text answer is then an
// error text (with `Error` set), a picture is none.
class TMathClient {
 public:
  TMathClient();

  // The address new clients start with, process-wide; "http://localhost/mathserver/MathServ"
  // until set (krvtool's and zelplayer's --math-server).
  static QString DefaultURL();
  static void SetDefaultURL(const QString& url);

  // A change of any of these setters' values clears the caches. An address that is only
  // a path stands for the process-wide address.
  const QString& URL() const { return url_; }
  void SetURL(const QString& url);
  void SetEvaluate(bool evaluate);
  void SetWidth(int width);
  void SetHeight(int height);
  void SetPlot(bool plot);

  // Sent as "srcid" when not blank.
  void SetSourceID(const QString& id) { sourceId_ = id; }
  // The control whose destruction aborts a running request; it also gives relative
  // server addresses their base.
  void SetHostingControl(QWidget* control);

  void ClearCache();
  // The server's answer to the expression, or an error text.
  QString Evaluate(const QString& expression);
  // The picture of the request (kept by the client), or none.
  const QImage* GetImage(const QString& request);
  // One blocking GET of `url` into the stream; records the response code and headers.
  void Request(const QString& url, QIODevice& stream);
  // The value of the named response header (letter case ignored in the name), or empty.
  QString HeaderValue(const QString& name) const;

  bool Error() const { return error_; }
  int ResponseCode() const { return responseCode_; }
  const QString& ResponseHeaders() const { return responseHeaders_; }

 private:
  QString OptionalSourceParameter() const;

  QString url_;
  QString sourceId_;
  QString imageRequest_;
  std::optional<QImage> image_;
  bool plot_ = false;
  int plotWidth_ = 0;
  int plotHeight_ = 0;
  bool evaluate_ = false;
  int fontSize_ = 14;
  bool ivar_ = false;
  QString lastExpression_;
  QString lastResult_;
  int responseCode_ = 0;
  QString responseHeaders_;
  QPointer<QWidget> hostingControl_;
  bool error_ = false;
};

}  // namespace krv
