#include "document/math_client.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTcpServer>
#include <QTimer>
#include <QWidget>

#include "platform/net/url_loader.h"
#include "support/loopback_http_stub.h"

namespace krv {
namespace {

using test::LoopbackHttpStub;

class MathClientTest : public testing::Test {
 protected:
  MathClientTest() { client.SetURL(stub.url("/mathserver/MathServ")); }

  std::string lastTarget() const {
    return stub.requests().isEmpty() ? std::string() : stub.requests().last().target.toStdString();
  }

  LoopbackHttpStub stub;
  TMathClient client;
};

TEST_F(MathClientTest, EvaluateSendsTheExpressionAndCachesTheAnswer) {
  stub.answerText("1.5*^-3+2*^4");
  client.SetSourceID(QStringLiteral("ex 7"));
  EXPECT_EQ(client.Evaluate(QStringLiteral("x^2 + 1")).toStdString(), "1.5*10^-3+2*10^4");
  EXPECT_FALSE(client.Error());
  EXPECT_EQ(client.ResponseCode(), 200);
  EXPECT_EQ(lastTarget(), "/mathserver/MathServ?expr=x%5E2%20%2B%201&form=input&srcid=ex%207");

  client.Evaluate(QStringLiteral("x^2 + 1"));
  client.SetEvaluate(false);  // unchanged: the cache stays
  client.Evaluate(QStringLiteral("x^2 + 1"));
  EXPECT_EQ(stub.requests().size(), 1);

  client.SetEvaluate(true);
  client.SetSourceID(QStringLiteral("  "));
  client.Evaluate(QStringLiteral("x^2 + 1"));
  EXPECT_EQ(stub.requests().size(), 2);
  EXPECT_EQ(lastTarget(), "/mathserver/MathServ?expr=x%5E2%20%2B%201&evaluate=yes&form=input");
}

TEST_F(MathClientTest, OnlyPlainTextIsAnAnswer) {
  const struct {
    QByteArray name;
    QByteArray type;
    bool error;
  } cases[] = {
      {"Content-Type", "text/html", true},
      {"Content-Type", "text/plain; charset=UTF-8", true},
      {"content-type", "text/plain", false},
      {"X-Content-Type", "text/plain", true},
  };
  int n = 0;
  for (const auto& c : cases) {
    stub.reply = {};
    stub.reply.headers = {{c.name, c.type}};
    stub.reply.body = "x\xe9";
    const QString result = client.Evaluate(QStringLiteral("e%1").arg(++n));
    EXPECT_EQ(client.Error(), c.error) << c.name.toStdString() << ": " << c.type.toStdString();
    EXPECT_EQ(result, c.error ? QStringLiteral("Error: Math Server did not return text.") : QStringLiteral("x\u00e9"));
  }
}

TEST_F(MathClientTest, AnUnreachableServerGivesTheErrorText) {
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost, 0);
  client.SetURL(QStringLiteral("http://127.0.0.1:%1/mathserver/MathServ").arg(closed.serverPort()));
  closed.close();
  EXPECT_EQ(client.Evaluate(QStringLiteral("x")).toStdString(), "Error: Math Server did not return text.");
  EXPECT_TRUE(client.Error());
  EXPECT_EQ(client.ResponseCode(), 0);
}

QByteArray fixture(const char* name) {
  QFile file(QStringLiteral(KRV_SOURCE_DIR "/tests/document/data/") + QLatin1String(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

TEST_F(MathClientTest, ImagesComeAsGifWithWhiteTransparent) {
  stub.reply.headers = {{"Content-Type", "image/gif"}};
  stub.reply.body = fixture("white_background.gif");
  client.SetPlot(true);
  client.SetWidth(300);
  client.SetHeight(0);
  const QImage* image = client.GetImage(QStringLiteral("Sin[x]"));
  EXPECT_EQ(lastTarget(), "/mathserver/MathServ?plot=Sin%5Bx%5D&width=300&fontsize=14&ivar=no");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->size(), QSize(20, 10));
  EXPECT_EQ(qAlpha(image->pixel(0, 0)), 0);     // white background
  EXPECT_EQ(image->pixel(10, 5), qRgb(0, 0, 0));  // the drawing, opaque

  EXPECT_EQ(client.GetImage(QStringLiteral("Sin[x]")), image);
  EXPECT_EQ(stub.requests().size(), 1);
  EXPECT_EQ(client.GetImage(QStringLiteral("  ")), nullptr);
  EXPECT_EQ(stub.requests().size(), 1);

  client.SetPlot(false);
  client.SetEvaluate(true);
  client.SetSourceID(QStringLiteral("e1"));
  EXPECT_NE(client.GetImage(QStringLiteral("x*y")), nullptr);
  EXPECT_EQ(lastTarget(), "/mathserver/MathServ?expr=x%2Ay&fontsize=14&ivar=no&evaluate=yes&srcid=e1");

  stub.reply.headers = {{"Content-Type", "image/png"}};
  EXPECT_EQ(client.GetImage(QStringLiteral("y")), nullptr);
  stub.reply.headers = {{"Content-Type", "image/gif"}};
  stub.reply.body = "not a picture";
  EXPECT_EQ(client.GetImage(QStringLiteral("z")), nullptr);
}

TEST_F(MathClientTest, SettingChangesClearTheCaches) {
  stub.answerText("1");
  client.Evaluate(QStringLiteral("a"));
  client.SetWidth(10);
  client.Evaluate(QStringLiteral("a"));
  client.SetURL(stub.url("/mathserver/MathServ?"));
  client.SetURL(stub.url("/mathserver/MathServ"));
  client.Evaluate(QStringLiteral("a"));
  EXPECT_EQ(stub.requests().size(), 3);
}

TEST_F(MathClientTest, DefaultAddressIsProcessWide) {
  const QString saved = TMathClient::DefaultURL();
  EXPECT_TRUE(saved.endsWith(QStringLiteral("/mathserver/MathServ")));
  TMathClient::SetDefaultURL(stub.url("/m"));
  EXPECT_EQ(TMathClient().URL(), stub.url("/m"));
  TMathClient::SetDefaultURL(saved);
}

TEST_F(MathClientTest, ADestroyedHostControlAbortsTheRequest) {
  stub.reply.never = true;
  auto* host = new QWidget;
  client.SetHostingControl(host);
  QTimer::singleShot(200, [host] { delete host; });
  EXPECT_EQ(client.Evaluate(QStringLiteral("x")).toStdString(), "Error: Math Server did not return text.");
  EXPECT_TRUE(client.Error());
}

}  // namespace
}  // namespace krv
