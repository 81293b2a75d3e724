/*
 * Gathers the reasons a chart's set-up cannot be drawn truly and hands them back as text or as an
 * exception. The checks word a reason and pass it to Add, which keeps one ordered list without
 * repeats; Text, About and Raise read that list.
 */
#include "charts/setup_faults.h"

#include <algorithm>

#include "platform/errors.h"
#include "platform/rtl/float_format.h"

namespace krv {

void SetupFaults::Add(const QString& reason, const QString& about, int at) {
  // Only the reason's text is compared: a repeat under another `about` is dropped, and the first
  // keeps its place.
  for (const Fault& fault : faults_)
    if (fault.reason == reason) return;
  // An index past the end appends: 5 in a list of 2 becomes 2.
  faults_.insert(at < 0 ? faults_.size() : std::min<qsizetype>(at, faults_.size()), {reason, about});
}

QString SetupFaults::Text() const { return About({}); }

QString SetupFaults::About(const QStringList& settings) const {
  QStringList reasons;
  for (const Fault& fault : faults_)
    if (settings.isEmpty() || settings.contains(fault.about)) reasons << fault.reason;
  return reasons.join(u'\n');
}

void SetupFaults::AddSetting(const QString& object, const QString& setting, const QString& message) {
  // A dialog's working copy has no name of its own.
  const QString where = object.isEmpty() ? QString() : QStringLiteral("in object %1 ").arg(object);
  Add(QStringLiteral("Error %1setting %2: %3").arg(where, setting, message), setting);
}

void SetupFaults::CheckRange(const QString& object, const QString& axis, double minimum, double maximum) {
  // NaN at either end fails this test, so it is reported too.
  if (minimum < maximum) return;
  const QString what = object.isEmpty() ? QStringLiteral("The %1").arg(axis)
                                         : QStringLiteral("Error in object %1: the %2").arg(object, axis);
  Add(QStringLiteral("%1 runs from %2 to %3; its minimum must be below its maximum")
          .arg(what, rtl::FloatToStr(minimum), rtl::FloatToStr(maximum)),
      axis);
}

void SetupFaults::CheckTickSpacing(const QString& object, const QString& setting, double spacing) {
  // NaN is not above 0, so it counts as drawing no tick.
  if (spacing > 0 || !About({setting}).isEmpty()) return;
  AddSetting(object, setting,
             QStringLiteral("the spacing %1 draws no tick; it must be above 0").arg(rtl::FloatToStr(spacing)));
}

void SetupFaults::Raise() const {
  if (!faults_.isEmpty()) throw KrvError(Text());
}

}  // namespace krv
