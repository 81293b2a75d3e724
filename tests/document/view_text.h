#pragma once

#include <string>

#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rich_view.h"

namespace krv {

// The text of a view: "|" before each paragraph, control items as [reference].
inline std::string shown(rt::RichView& view) {
  std::string result;
  for (int i = 0; i < view.document().count(); ++i) {
    rt::Item& item = view.document().item(i);
    result += item.newParagraph ? "|" : "";
    result += item.asControl() ? "[" + item.text.toStdString() + "]" : item.text.toStdString();
  }
  return result;
}

}  // namespace krv
