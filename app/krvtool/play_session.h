#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <optional>

namespace krv {
class TKRVProblem;
class TKRVProblemPanel;
namespace tool {

// One step of a play script: --answer NAME=TEXT, else --press WORD.
struct ScriptStep {
  bool answer = false;
  QString name;  // the object name, or the word
  QString text;
};

struct PlayScript {
  QString file;
  std::optional<std::uint64_t> seed;
  std::deque<ScriptStep> steps;
};

// Takes the script option at args[i] (--answer NAME=TEXT or --press WORD) into the
// script and moves i onto its value: true. False when args[i] is no script option;
// `understood` is then true, or false for a script option whose value is bad.
bool ParseScriptStep(const QStringList& args, qsizetype& i, PlayScript& script, bool& understood);

// The exercise's log lines of the run, without their time.
void PrintActivityLog(TKRVProblem& problem, std::ostream& out);

// An exercise played in the problem panel as the builder's preview does (test mode
// exactly when it has an essay), headless: Run loads it and runs the script's steps in
// order, printing what the student would see to `out` after each (the load, each answer
// and press, popups, boxes, state, status and bar). A step that cannot run raises.
class PlaySession {
 public:
  PlaySession(std::ostream& out, PlayScript& script, QByteArray bytes);
  ~PlaySession();
  PlaySession(const PlaySession&) = delete;
  PlaySession& operator=(const PlaySession&) = delete;

  void Run();
  TKRVProblemPanel& Panel();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tool
}  // namespace krv
