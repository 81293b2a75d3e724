#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <memory>

namespace krv::test {

// A tiny HTTP server on 127.0.0.1 (a free port) for tests and benchmarks: it records
// each request and answers it as configured, or never. It runs in the event loop of
// the thread that made it, so the code under test must wait in an event loop.
class LoopbackHttpStub {
 public:
  struct Request {
    QByteArray method;
    QByteArray target;  // path and query as sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The first header of that name (any letter case), empty when missing.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    QByteArray requestLine() const { return method + ' ' + target; }
  };
  struct Reply {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;  // besides Content-Length and Connection
    QByteArray body;
    bool never = false;  // read the request, answer nothing
    bool endless = false;  // send the body over and over, without a length, until the client goes
    qint64 declaredLength = -1;  // the Content-Length sent, when not the body's (a cut answer)
  };

  LoopbackHttpStub();
  ~LoopbackHttpStub();

  quint16 port() const { return server_.serverPort(); }
  // "http://127.0.0.1:PORT" + path
  QString url(const QString& path) const;

  // The answer to every request; `answer`, when set, is asked instead.
  Reply reply;
  std::function<Reply(const Request&)> answer;
  // A "text/plain" answer (content type as given) with the body.
  void answerText(const QByteArray& body, const QByteArray& contentType = "text/plain");

  const QList<Request>& requests() const { return requests_; }
  void clearRequests() { requests_.clear(); }

 private:
  void accept();

  QTcpServer server_;
  QList<Request> requests_;
};

}  // namespace krv::test
