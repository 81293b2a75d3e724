#include "charts/setup_faults.h"

#include "platform/errors.h"
#include "platform/rtl/float_format.h"

namespace krv {

void SetupFaults::Add(const QString& reason) {
  if (!faults_.contains(reason)) faults_.append(reason);
}

void SetupFaults::AddSetting(const QString& object, const QString& setting, const QString& message) {
  Add(QStringLiteral("Error in object %1 setting %2: %3").arg(object, setting, message));
}

void SetupFaults::CheckRange(const QString& object, const QString& axis, double minimum, double maximum) {
  if (minimum < maximum) return;
  Add(QStringLiteral("Error in object %1: the %2 runs from %3 to %4; its minimum must be below its maximum")
          .arg(object, axis, rtl::FloatToStr(minimum), rtl::FloatToStr(maximum)));
}

void SetupFaults::Raise() const {
  if (!faults_.isEmpty()) throw KrvError(Text());
}

}  // namespace krv
