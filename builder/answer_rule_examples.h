#pragma once

#include <QWidget>

namespace krv {

class TKRVProblem;
namespace rt {
class RichView;
}

// "Answer Rule Examples": a small borderless popup over the answer field dialog that
// shows, for one answer rule, a table of defined answers with answers it accepts and
// answers it rejects, typeset. Any mouse press or losing activation closes it, and
// closing frees it.
class TfrmAnswerRuleHints : public QWidget {
 public:
  TfrmAnswerRuleHints();
  ~TfrmAnswerRuleHints() override;

  void SetProblem(TKRVProblem* problem) { problem_ = problem; }
  // Raises "Must set problem object before setting answer rule" without a problem.
  void SetRule(int rule);
  int Rule() const { return rule_; }
  // Reads the rule's example into the view ("Not handled yet" for a rule without one).
  void LoadExample();
  rt::RichView* View() const { return view_; }
  // The client width a rule's example is laid out in (0 for a rule without one).
  static int ClientWidthOf(int rule);
  // Places the title bar and the view in the window's current size (also while hidden,
  // so that the view measures its text at the right width).
  void PlaceParts();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TKRVProblem* problem_ = nullptr;
  int rule_ = 0;
  QWidget* title_;
  rt::RichView* view_;
};

// Opens the examples of a rule with the window's top-left corner at (left, top),
// kept fully on its screen; returns the window (it frees itself when it closes).
TfrmAnswerRuleHints* ShowAnswerRuleExamples(TKRVProblem& problem, int rule, int left, int top);

}  // namespace krv
