/*
 * Tests the URL loader against a local HTTP stub, local files and a port where nothing listens.
 * The usual path sets an address, wires callbacks into an EventDownload, starts the download and
 * runs the event loop until the loader is idle; the test then compares the record with what the
 * stub saw. Other tests use DownloadBlocking or the synchronous mode, which return only when the
 * download has ended. Callbacks hold references to local variables, so the record is declared
 * before the loader and outlives it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <stdexcept>

#include "platform/net/download_host.h"
#include "platform/net/url_loader.h"
#include "support/loopback_http_stub.h"

namespace krv {
namespace {

using test::LoopbackHttpStub;

// What one event download reported.
struct EventDownload {
  // A list rather than a single value, so that a second stop would show up.
  QList<quint32> stops;
  QList<int> blocks;
  QByteArray data;
  int responseCode = 0;
  QString responseHeaders;
};

class UrlLoaderTest : public testing::Test {
 protected:
  // Wires the loader's events into `record`.
  static void watch(TURL_Loader& loader, EventDownload& record) {
    loader.OnDataRead = [&record](TURL_Loader&, const char* buffer, int size) {
      record.blocks.append(size);
      record.data.append(buffer, size);
    };
    loader.OnDownloadStop = [&record](TURL_Loader&, quint32 result) { record.stops.append(result); };
    loader.OnHTTPResponse = [&record](TURL_Loader&, int code, const QString& headers) {
      record.responseCode = code;
      record.responseHeaders = headers;
    };
  }

  // Runs the event loop until the loader is idle (at most 10 s).
  static void waitUntilIdle(TURL_Loader& loader) {
    // The limit keeps a download that hangs from blocking the whole run; the checks on the record
    // then fail instead.
    QElapsedTimer clock;
    clock.start();
    while (loader.Busy() && clock.elapsed() < 10000) QTest::qWait(5);
  }

  // An event download of `url` that waits for its stop.
  EventDownload download(const QString& url, const THTTPRequestData& request = {}, const QString& cookies = {}) {
    EventDownload record;
    TURL_Loader loader;
    watch(loader, record);
    loader.SetURL(url);
    loader.SetCookies(cookies);
    // The request is captured by value, and its fields replace the verb, body and headers handed
    // in by reference.
    loader.OnHTTPRequestData = [request](TURL_Loader&, QString& verb, QByteArray& postData, QString& headers) {
      verb = request.Verb;
      postData = request.PostData;
      headers = request.ExtraHeaders;
    };
    loader.Download(false, nullptr);
    waitUntilIdle(loader);
    return record;
  }

  // Starts an event download that the stub takes and never answers.
  void startUnanswered(TURL_Loader& loader, EventDownload& record) {
    // Has to be set before the download starts, or the stub could answer the request.
    stub.reply.never = true;
    watch(loader, record);
    loader.SetURL(stub.url("/slow"));
    loader.Download(false, nullptr);
    // Returns once the request has reached the stub, so the caller acts on a download that is
    // really under way.
    EXPECT_TRUE(QTest::qWaitFor([&] { return stub.requests().size() == 1; }, 5000));
  }

  LoopbackHttpStub stub;
};

TEST_F(UrlLoaderTest, RequestsCarryVerbHeadersBodyAndCookies) {
  stub.answerText("fine");
  download(stub.url("/c"), {}, QStringLiteral("a=1;b=2"));
  // An unusual verb is sent exactly as written, while "get" in the next call arrives as "GET".
  download(stub.url("/delete"), {QStringLiteral("delete"), {}, {}});
  // A GET has no body, so the data given here must be dropped, and no Content-Length may be sent.
  download(stub.url("/get"), {QStringLiteral("get"), {}, "ignored=1"});
  download(stub.url("/post"), {QStringLiteral("POST"), {}, "x=1"});
  // Extra headers are one string with lines separated by CRLF; the last line needs no ending.
  download(stub.url("/header"), {{}, QStringLiteral("X-T: 1\r\nX-U: two"), {}});
  const QList<LoopbackHttpStub::Request>& seen = stub.requests();
  // Stops the test here if a request is missing, because the indexes below would run past the
  // list.
  ASSERT_EQ(seen.size(), 5);
  const QByteArray cookie = seen[0].header("Cookie");
  EXPECT_TRUE(cookie.contains("a=1") && cookie.contains("b=2")) << cookie.toStdString();
  EXPECT_EQ(seen[1].requestLine(), "delete /delete");
  EXPECT_EQ(seen[2].requestLine(), "GET /get");
  EXPECT_TRUE(seen[2].body.isEmpty());
  EXPECT_FALSE(seen[2].hasHeader("Content-Length"));
  EXPECT_EQ(seen[3].requestLine(), "POST /post");
  EXPECT_EQ(seen[3].body, "x=1");
  EXPECT_EQ(seen[4].header("X-T"), "1");
  EXPECT_EQ(seen[4].header("X-U"), "two");
}

TEST_F(UrlLoaderTest, ResponseComesBeforeTheDataAndTheStopOnce) {
  stub.reply.headers = {{"X-Reply", "yes"}};
  stub.reply.body = "hello";
  const EventDownload record = download(stub.url("/r"));
  EXPECT_EQ(record.responseCode, 200);
  EXPECT_TRUE(record.responseHeaders.contains(QStringLiteral("X-Reply: yes\r\n")))
      << record.responseHeaders.toStdString();
  EXPECT_EQ(record.data, "hello");
  EXPECT_EQ(record.stops, QList<quint32>{kDownloadOK});
}

TEST_F(UrlLoaderTest, BindFlagsFollowOptionsSchemeAndSynchronous) {
  TURLDownloader downloader;
  EXPECT_EQ(downloader.BindFlags(), kBindAsynchronous);
  downloader.SetBindOptions(kBindAsyncStorage | dlopt_NoUI | dlopt_PragmaNoCache);
  EXPECT_EQ(downloader.BindFlags(), 0x2801u);
  // The secure flags are compared as a whole mask. The scheme counts in capitals too, but
  // "https:/" with a single slash does not qualify.
  EXPECT_EQ(downloader.BindInfoFlags(QStringLiteral("HTTPS://h/x")) & kBindSecureFlags, kBindSecureFlags);
  EXPECT_NE(downloader.BindInfoFlags(QStringLiteral("http://h/x")) & kBindSecureFlags, kBindSecureFlags);
  EXPECT_NE(downloader.BindInfoFlags(QStringLiteral("https:/h/x")) & kBindSecureFlags, kBindSecureFlags);
  downloader.SetSynchronous(true);
  // Compared with 0x2801 above, the lowest bit is absent once the downloader is synchronous, while
  // the bits from the options stay.
  EXPECT_EQ(downloader.BindInfoFlags(QStringLiteral("http://h/x")), 0x2800u);
}

TEST_F(UrlLoaderTest, DataArrivesInBlocksOfAtMost64K) {
  QByteArray body(200000, '\0');
  // As 7 is odd, the pattern runs through all 256 byte values, zero included, so data cut at a
  // null byte or converted as text would not match.
  for (int i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
  stub.reply.body = body;
  const EventDownload record = download(stub.url("/big"));
  EXPECT_EQ(record.data, body);
  // 200000 bytes need at least four such blocks, since three hold only 196608.
  for (const int block : record.blocks) EXPECT_LE(block, 65536);
  EXPECT_EQ(record.stops, QList<quint32>{kDownloadOK});
}

TEST_F(UrlLoaderTest, AConsumerCanSizeBlocksAndDeclineANotification) {
  stub.reply.body = QByteArray(200000, 'z');
  EventDownload record;
  TURL_Loader loader;
  watch(loader, record);
  loader.SetURL(stub.url("/big"));
  int notifications = 0;
  char buffer[1000];
  // size comes in as the amount on offer and goes out as the amount wanted, and target says where
  // to put it.
  loader.OnBytesAvailable = [&](TURL_Loader&, qint64, int& size, char*& target) {
    if (notifications++ == 0) {
      // Declining must not lose data: the full 200000 bytes are still expected, so another
      // notification has to follow.
      size = 0;  // not now
      return;
    }
    // The limit is the size of the buffer; a larger value would let the loader write past its end.
    size = std::min(size, 1000);
    target = buffer;
  };
  loader.Download(false, nullptr);
  waitUntilIdle(loader);
  EXPECT_EQ(record.data.size(), 200000);
  for (const int block : record.blocks) EXPECT_LE(block, 1000);
  EXPECT_EQ(record.stops, QList<quint32>{kDownloadOK});
}

TEST_F(UrlLoaderTest, ConsumerExceptionsAreSwallowed) {
  stub.reply.body = "data";
  TURL_Loader loader;
  QList<quint32> stops;
  loader.SetURL(stub.url("/x"));
  loader.OnDataRead = [](TURL_Loader&, const char*, int) { throw std::runtime_error("consumer fault"); };
  loader.OnHTTPResponse = [](TURL_Loader&, int, const QString&) { throw std::runtime_error("consumer fault"); };
  loader.OnDownloadStop = [&](TURL_Loader&, quint32 result) {
    // Recorded before the throw, otherwise the stop would leave no trace to check.
    stops.append(result);
    throw std::runtime_error("consumer fault");
  };
  loader.Download(false, nullptr);
  waitUntilIdle(loader);
  // Faults in the data and response callbacks neither change the result nor cause a second stop.
  EXPECT_EQ(stops, QList<quint32>{kDownloadOK});
}

TEST_F(UrlLoaderTest, FailuresEndWithTheirCodes) {
  stub.reply.status = 404;
  QTcpServer closed;
  // Port 0 lets the system choose a free port. Closing the server again leaves a number on which
  // connections are refused.
  closed.listen(QHostAddress::LocalHost, 0);
  const quint16 closedPort = closed.serverPort();
  closed.close();
  const struct {
    QString url;
    quint32 result;
  } cases[] = {
      {stub.url("/missing"), kDownloadHttpError + 404},
      {QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort),
       kDownloadNetworkError + QNetworkReply::ConnectionRefusedError},
      {QStringLiteral("relative/address"), kDownloadFailed},
      {QStringLiteral("ftp://127.0.0.1/x"), kDownloadFailed},
      {QString(), kDownloadFailed},
  };
  // The 404 set on the stub concerns only the first case; the others never reach it.
  for (const auto& c : cases) {
    const EventDownload record = download(c.url);
    EXPECT_EQ(record.stops, QList<quint32>{c.result}) << c.url.toStdString();
  }
}

TEST_F(UrlLoaderTest, FilesDownloadByUrlOrPath) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("exercise.txt"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("file content");
  file.close();
  // The same file is named once as a plain path and once as a file URL.
  for (const QString& address : {path, QUrl::fromLocalFile(path).toString()}) {
    TURL_Loader loader;
    loader.SetURL(address);
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    EXPECT_EQ(TURLLoaderHelper::DownloadBlocking(loader, &stream, 10), kDownloadOK) << address.toStdString();
    EXPECT_EQ(stream.data(), "file content");
  }
  TURL_Loader missing;
  missing.SetURL(dir.filePath(QStringLiteral("none.txt")));
  // Without a stream the data is not kept, which is enough here because only the result counts.
  EXPECT_NE(TURLLoaderHelper::DownloadBlocking(missing, nullptr, 10), kDownloadOK);
}

// A hosting control with a base address.
class HostWidget : public QWidget, public DownloadHost {
 public:
  explicit HostWidget(QUrl base) : base_(std::move(base)) {}
  QUrl DownloadBaseURL() const override { return base_; }

 private:
  QUrl base_;
};

TEST_F(UrlLoaderTest, RelativeAddressesResolveAgainstTheHostingControl) {
  stub.answerText("ok");
  HostWidget host(QUrl(stub.url("/exercises/index.html")));
  // The control supplies the base address, which is needed because "sub/one.krvex" alone would
  // fail.
  TURL_Loader loader(&host);
  EXPECT_EQ(loader.HostingControl(), &host);
  loader.SetURL(QStringLiteral("sub/one.krvex"));
  EXPECT_EQ(TURLLoaderHelper::DownloadBlocking(loader, nullptr, 10, false), kDownloadOK);
  ASSERT_EQ(stub.requests().size(), 1);
  // The last part of the base, "index.html", is replaced, while its folder "/exercises/" stays.
  EXPECT_EQ(stub.requests()[0].target, "/exercises/sub/one.krvex");
}

TEST_F(UrlLoaderTest, ABusyLoaderIgnoresDownloadAndAbortStopsOnce) {
  EventDownload record;
  TURL_Loader loader;
  startUnanswered(loader, record);
  // Kept to show that the second Download() creates no new downloader.
  TURLDownloader* first = loader.Downloader();
  loader.SetURL(stub.url("/other"));
  loader.Download(false, nullptr);
  EXPECT_EQ(loader.Downloader(), first);
  // SetURL() has no effect during a download, so the loader still names the address it is
  // fetching.
  EXPECT_EQ(loader.URL(), stub.url("/slow"));
  loader.Abort();
  EXPECT_FALSE(loader.Busy());
  // Gives a late second stop or a second request time to appear before the counts are checked.
  QTest::qWait(50);
  EXPECT_EQ(record.stops, QList<quint32>{kDownloadAborted});
  EXPECT_EQ(stub.requests().size(), 1);
}

TEST_F(UrlLoaderTest, FreeingALoaderMidDownloadCallsNothing) {
  EventDownload record;
  {
    // The inner scope destroys the loader while its request is still open; the record outlives it,
    // so a late callback would be seen.
    TURL_Loader loader;
    startUnanswered(loader, record);
  }
  QTest::qWait(50);
  EXPECT_TRUE(record.stops.isEmpty());
}

TEST_F(UrlLoaderTest, BlockingDownloadTimesOutWithOtherWindowsDisabled) {
  stub.reply.never = true;
  QWidget window;
  window.resize(100, 60);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // Starts as true, so the test also fails if the timer below does not run during the wait.
  bool enabledDuringWait = true;
  // Fires 300 ms into the one-second wait, which also shows that events are handled while the call
  // blocks.
  QTimer::singleShot(300, &window, [&] { enabledDuringWait = window.isEnabled(); });
  TURL_Loader loader;
  loader.SetURL(stub.url("/never"));
  QElapsedTimer clock;
  clock.start();
  // The last argument is the time limit in seconds, matching the lower bound of 1000 ms below.
  const quint32 result = TURLLoaderHelper::DownloadBlocking(loader, nullptr, 1);
  EXPECT_GE(clock.elapsed(), 1000);
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_EQ(result, kDownloadAborted);
  EXPECT_FALSE(enabledDuringWait);
  // Disabling lasts only for the wait: the window has to be enabled and active again afterwards.
  EXPECT_TRUE(window.isEnabled());
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(QApplication::activeWindow(), &window);
  EXPECT_FALSE(loader.Busy());
}

TEST_F(UrlLoaderTest, DestroyingTheHostingControlAbortsABlockingDownload) {
  stub.reply.never = true;
  auto* host = new HostWidget(QUrl());
  TURL_Loader loader;
  loader.SetHostingControl(host);
  loader.SetURL(stub.url("/never"));
  // The timer deletes the host from inside the blocking call, so nothing may use the pointer after
  // that.
  QTimer::singleShot(200, &loader, [host] { delete host; });
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(TURLLoaderHelper::DownloadBlocking(loader, nullptr, 30, false), kDownloadAborted);
  // Far below the limit of 30 seconds, so it was the deletion that ended the wait and not the
  // timeout.
  EXPECT_LT(clock.elapsed(), 5000);
  // The loader must drop its pointer, or it would refer to a deleted widget.
  EXPECT_EQ(loader.HostingControl(), nullptr);
}

TEST_F(UrlLoaderTest, ASynchronousDownloadReturnsAfterItsStop) {
  stub.answerText("done");
  EventDownload record;
  TURL_Loader loader;
  watch(loader, record);
  loader.SetURL(stub.url("/sync"));
  loader.SetSynchronous(true);
  loader.Download(false, nullptr);
  // Checked without waitUntilIdle(), because in synchronous mode Download() itself returns after
  // the stop.
  EXPECT_EQ(record.stops, QList<quint32>{kDownloadOK});
  EXPECT_EQ(record.data, "done");
}

}  // namespace
}  // namespace krv
