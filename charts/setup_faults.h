#pragma once

#include <QString>
#include <QStringList>

namespace krv {

// What a chart's set-up met that it cannot draw truly: a setting that does not give a
// number, an axis that runs backwards, a part that fails. Set-up still draws what it
// can (the dialogs' previews need that); the control placed in the exercise is shown
// as "!ERROR" with these reasons as its hint.
class SetupFaults {
 public:
  void Clear() { faults_.clear(); }
  // A reason; `about` names the setting or axis it concerns (empty for a part). `at`
  // places it before the reason of that index (-1: after the last).
  void Add(const QString& reason, const QString& about = {}, int at = -1);
  int Count() const { return static_cast<int>(faults_.size()); }
  // A setting that did not evaluate: the log's two lines as one reason.
  void AddSetting(const QString& object, const QString& setting, const QString& message);
  // An axis whose minimum is not below its maximum.
  void CheckRange(const QString& object, const QString& axis, double minimum, double maximum);
  // A tick spacing that is written but draws no tick: 0, negative, or no number (a
  // spacing that failed to evaluate was said by AddSetting already). `setting` names it.
  void CheckTickSpacing(const QString& object, const QString& setting, double spacing);
  bool Empty() const { return faults_.isEmpty(); }
  QString Text() const;
  // The reasons that concern these settings or axes ("min", "x axis"), one a line.
  QString About(const QStringList& settings) const;
  // Raises the reasons, one a line, when there are any.
  void Raise() const;

 private:
  struct Fault {
    QString reason;
    QString about;
  };
  QList<Fault> faults_;
};

}  // namespace krv
