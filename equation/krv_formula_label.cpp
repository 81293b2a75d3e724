/*
 * Gives the rich text a label's descent, and sets label text so that a parse error is shown
 * instead of thrown.
 */
#include "equation/krv_formula_label.h"

#include "platform/exception_message.h"
#include "platform/ui/presenter.h"

namespace krv {

std::optional<int> TKRVEqLabel::hostedDescent() const {
  try {
    return Descent();
  } catch (...) {
    return std::nullopt;
  }
}

void TKRVEqLabel::SizeToContent() {
  SetAutoSize(true);
  resize(ContentSize());
}

bool SetTextReportingErrors(TQXEqLabel& label, const QString& text) {
  // Exceptions not derived from std::exception pass through to the caller.
  try {
    label.SetText(text);
    return true;
  } catch (const std::exception& error) {
    label.SetErrorText(QStringLiteral("!ERROR"));
    ui::showError(QStringLiteral("Error parsing expression:%1\r\n%2").arg(text, ExceptionMessage(error)));
    return false;
  }
}

}  // namespace krv
