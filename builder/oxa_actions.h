#pragma once

#include <memory>

namespace krv {

namespace rt {
class RichTextActions;
}

// The builder's process-wide action module: one set of rich-text actions that the
// main window's menus and tool bars and the surface's popups share. Its target is
// the rich-text editor that has (or last had) the focus. New tables get no borders.
// Made at library start-up; Instance() is null before and after.
class TdmOXA {
 public:
  TdmOXA();
  ~TdmOXA();
  TdmOXA(const TdmOXA&) = delete;
  TdmOXA& operator=(const TdmOXA&) = delete;

  static TdmOXA* Instance();
  rt::RichTextActions& Actions() const { return *actions_; }

 private:
  std::unique_ptr<rt::RichTextActions> actions_;
};

}  // namespace krv
