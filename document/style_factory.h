#pragma once

#include <QString>

#include "platform/richtext/style_sheet.h"

namespace krv {

// Makes the style sheet every exercise starts from: nine text styles ("Normal",
// "Monospaced", "Superscript", "Subscript", "Symbol", "HintHeader", "Instructions",
// "_Hyperlink", "Bold") and three paragraph styles ("Normal", "HintHeader",
// "Center"), all standard. Properties a style does not set keep the defaults of a
// new style (platform/richtext/style_sheet.h).
class TKRVFactory {
 public:
  explicit TKRVFactory(QString baseFont = QStringLiteral("Times New Roman"), int baseSize = 11);

  // The one factory of the process.
  static const TKRVFactory& Instance();

  const QString& BaseFont() const { return baseFont_; }
  int BaseSize() const { return baseSize_; }

  rt::StyleSheet CreateStyleSheet() const;

 private:
  QString baseFont_;
  int baseSize_;
};

}  // namespace krv
