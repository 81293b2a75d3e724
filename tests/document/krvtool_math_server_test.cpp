// krvtool against the loopback math-server stub: --math-server reaches MEVAL nodes and
// math variables, and an unreachable server is an answer, not a failure.
#include <gtest/gtest.h>

#include <QTcpServer>

#include "support/loopback_http_stub.h"
#include "support/run_krvtool.h"

namespace krv {
namespace {

using test::LoopbackHttpStub;
using test::runKrvtoolInEventLoop;

const QString kExample = QStringLiteral(KRV_SOURCE_DIR "/examples/math-server.krvex");

TEST(KrvtoolMathServer, MevalPrintsTheServersAnswer) {
  LoopbackHttpStub stub;
  stub.answerText("x^2/2");
  const test::ToolRun run = runKrvtoolInEventLoop(
      {"--math-server", stub.url("/mathserver/MathServ"), "eval", R"(MEVAL("Integrate[x,x]"))"});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("x^2/2"))) << run.out.toStdString();
  ASSERT_EQ(stub.requests().size(), 1);
  EXPECT_TRUE(stub.requests()[0].target.contains("&evaluate=yes")) << stub.requests()[0].target.toStdString();
}

TEST(KrvtoolMathServer, MathVariablesTakeTheServersValue) {
  LoopbackHttpStub stub;
  stub.answerText("x^3/3");
  const test::ToolRun run =
      runKrvtoolInEventLoop({"--math-server", stub.url("/mathserver/MathServ"), "gen", "--exercise", kExample});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("x^3/3"))) << run.out.toStdString();
  ASSERT_EQ(stub.requests().size(), 1);
  EXPECT_EQ(stub.requests()[0].target.toStdString(),
            "/mathserver/MathServ?expr=Integrate%5Bx%5E2%2C%20x%5D&form=input");
}

TEST(KrvtoolMathServer, NothingListeningGivesTheErrorText) {
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost, 0);
  const QString url = QStringLiteral("http://127.0.0.1:%1/mathserver/MathServ").arg(closed.serverPort());
  closed.close();
  const test::ToolRun run = runKrvtoolInEventLoop({"--math-server", url, "gen", "--exercise", kExample});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("Error: Math Server did not return text."))) << run.out.toStdString();
}

}  // namespace
}  // namespace krv
