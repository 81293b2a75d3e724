#pragma once

#include <QString>

namespace krv {

// A step of the guided solution as the placed controls see it: its name and
// whether an answer control that takes part was placed while it showed.
class TKRVStep {
 public:
  explicit TKRVStep(QString name = {}) : name_(std::move(name)) {}
  virtual ~TKRVStep() = default;

  const QString& Name() const { return name_; }
  void SetName(const QString& name) { name_ = name; }
  bool HasAnswerControls() const { return hasAnswerControls_; }
  void SetHasAnswerControls(bool on) { hasAnswerControls_ = on; }

 private:
  QString name_;
  bool hasAnswerControls_ = false;
};

}  // namespace krv
