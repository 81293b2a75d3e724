#pragma once

#include <QStringList>
#include <functional>
#include <memory>

#include "expr/document_expr_host.h"

namespace krv::test {

// A math-server client that records what it is told and answers "42".
class FakeMathClient : public ExprMathClient {
 public:
  explicit FakeMathClient(QStringList& requests) : requests_(requests) {}
  void SetURL(const QString& url) override { requests_.append("url " + url); }
  void SetHostControl(QWidget*) override { requests_.append("host"); }
  void SetSourceID(const QString& id) override { requests_.append("srcid " + id); }
  void SetEvaluate(bool evaluate) override { evaluate_ = evaluate; }
  QString Evaluate(const QString& expression) override {
    requests_.append((evaluate_ ? "meval " : "math ") + expression);
    return QStringLiteral("42");
  }
  bool Error() const override { return false; }

 private:
  QStringList& requests_;
  bool evaluate_ = false;
};

// The document's host with fakes for the services around the document: the math
// server, the answer evaluator (`checkAnswer`), the clipboard and the log. It is put
// in for its life.
class FakeExprHost : public DocumentExprHost {
 public:
  FakeExprHost() : previous_(SetExprHost(this)) {}
  ~FakeExprHost() override { SetExprHost(previous_); }
  FakeExprHost(const FakeExprHost&) = delete;
  FakeExprHost& operator=(const FakeExprHost&) = delete;

  int CheckAnswer(const ExprAnswerCheck& check) override {
    checks.push_back(check);
    return checkAnswer(check);
  }
  void SetClipboardText(const QString& text) override { clipboard = text; }
  void Log(TKRVProblem&, const QString& line) override { log.append(line); }

  QStringList mathRequests;
  std::function<int(const ExprAnswerCheck&)> checkAnswer = [](const ExprAnswerCheck&) { return 0; };
  std::vector<ExprAnswerCheck> checks;
  QString clipboard;
  QStringList log;

 protected:
  std::unique_ptr<ExprMathClient> NewMathClient() override { return std::make_unique<FakeMathClient>(mathRequests); }

 private:
  ExprHost* previous_;
};

}  // namespace krv::test
