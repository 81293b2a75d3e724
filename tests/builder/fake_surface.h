#pragma once

#include <QMenu>
#include <QStringList>

#include "document/authoring_surface.h"

namespace krv {

// A surface for dialogs under test: it records help topics and offers an empty
// expression menu.
class FakeSurface : public AuthoringSurface {
 public:
  explicit FakeSurface(TKRVProblem& problem) : problem_(problem) {}
  TKRVProblem& Document() override { return problem_; }
  QWidget* DialogOwner() override { return nullptr; }
  void ShowHelpTopic(const QString& topic) override { topics << topic; }
  QMenu* FeedbackPopup() override { return nullptr; }
  QMenu* ExpressionFieldPopup() override { return &menu; }
  QStringList topics;
  QMenu menu;

 private:
  TKRVProblem& problem_;
};

}  // namespace krv
