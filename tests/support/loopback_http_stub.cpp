/*
 * Serves HTTP from Qt signals: each new connection gets its own receive buffer, which grows until
 * a whole request can be parsed. The request is then recorded, a reply is chosen from the callback
 * or the fixed value, and the bytes are written. Normally the server closes the connection after
 * that; a silent or endless reply leaves it open for the client to end.
 */
#include "support/loopback_http_stub.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace krv::test {

namespace {

QByteArray reasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// The request at the start of `data` once it is whole (headers and Content-Length body).
bool parseRequest(const QByteArray& data, LoopbackHttpStub::Request& request) {
  const qsizetype headerEnd = data.indexOf("\r\n\r\n");
  if (headerEnd < 0) return false;
  const QList<QByteArray> lines = data.left(headerEnd).split('\n');
  const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
  if (requestLine.size() < 2) return false;
  request.method = requestLine[0];
  request.target = requestLine[1];
  request.headers.clear();
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon > 0) request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
  }
  // Without the header this is 0 and the request ends at the blank line. With headerEnd 50 and
  // length 10, 64 bytes must have arrived.
  const qsizetype length = request.header("Content-Length").toLongLong();
  if (data.size() < headerEnd + 4 + length) return false;
  request.body = data.mid(headerEnd + 4, length);
  return true;
}

QByteArray responseBytes(const LoopbackHttpStub::Reply& reply) {
  QByteArray bytes = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonOf(reply.status) + "\r\n";
  for (const auto& [name, value] : reply.headers) bytes += name + ": " + value + "\r\n";
  if (!reply.endless) {
    // A declared 100 over a 10-byte body leaves the client waiting for 90 bytes when the
    // connection closes.
    const qint64 length = reply.declaredLength >= 0 ? reply.declaredLength : reply.body.size();
    bytes += "Content-Length: " + QByteArray::number(length) + "\r\n";
  }
  return bytes + "Connection: close\r\n\r\n" + reply.body;
}

// Keeps a few copies of the body on their way until the client goes away.
void sendWithoutEnd(QTcpSocket* socket, const QByteArray& body) {
  const auto topUp = [socket, body] {
    // Bounds the memory used: a 1000-byte body is queued until 4000 bytes wait, then again as they
    // drain. An empty body queues nothing, since 0 < 0 ends the loop.
    while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * body.size())
      socket->write(body);
  };
  QObject::connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
  topUp();
}

}  // namespace

QByteArray LoopbackHttpStub::Request::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

bool LoopbackHttpStub::Request::hasHeader(const QByteArray& name) const {
  for (const auto& header : headers) {
    if (header.first.compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

LoopbackHttpStub::LoopbackHttpStub() {
  server_.listen(QHostAddress::LocalHost, 0);
  QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { accept(); });
}

LoopbackHttpStub::~LoopbackHttpStub() { server_.close(); }

QString LoopbackHttpStub::url(const QString& path) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void LoopbackHttpStub::answerText(const QByteArray& body, const QByteArray& contentType) {
  // Drops the status and flags of an earlier reply; a set `answer` still takes precedence.
  reply = Reply();
  reply.headers = {{"Content-Type", contentType}};
  reply.body = body;
}

void LoopbackHttpStub::accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    // A request may arrive in several pieces, so the buffer is shared with the handler and lasts
    // as long as its connection.
    auto received = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
      *received += socket->readAll();
      Request request;
      if (!parseRequest(*received, request)) return;
      received->clear();
      // Recorded before the reply is chosen, so unanswered requests are listed too.
      requests_.append(request);
      const Reply answerNow = answer ? answer(request) : reply;
      if (answerNow.never) return;
      socket->write(responseBytes(answerNow));
      if (answerNow.endless) {
        sendWithoutEnd(socket, answerNow.body);
        return;
      }
      // Closes only once the pending bytes are written; `disconnected` then deletes the socket.
      socket->disconnectFromHost();
    });
  }
}

}  // namespace krv::test
