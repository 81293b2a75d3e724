#pragma once

#include <QApplication>
#include <memory>

#include "bench/bench_application.h"
#include "platform/richtext/style_sheet.h"

namespace krv::bench {

// The application the rich-text benchmarks need for fonts and widgets.
inline QApplication& richTextApplication() {
  return benchApplication("bench_richtext");
}

// Text style 0 plain, 1 bold, both 11-pt Times New Roman; one paragraph style.
inline std::shared_ptr<rt::StyleSheet> richTextSheet() {
  auto styles = std::make_shared<rt::StyleSheet>();
  for (bool bold : {false, true}) {
    rt::TextStyle style;
    style.fontName = QStringLiteral("Times New Roman");
    style.size = 11;
    style.bold = bold;
    styles->textStyles.push_back(style);
  }
  styles->paraStyles.emplace_back();
  return styles;
}

}  // namespace krv::bench
