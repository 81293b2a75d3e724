#pragma once

#include <memory>

#include "platform/settings/settings.h"

namespace krv {

// The builder's settings module, one per process, made at start-up: the store
// "Software\corvantech\OXA" (default tool buttons, recent files, ...).
class TdmATResources {
 public:
  TdmATResources();
  ~TdmATResources();
  TdmATResources(const TdmATResources&) = delete;
  TdmATResources& operator=(const TdmATResources&) = delete;

  // The module made at start-up; none before it or after it is gone.
  static TdmATResources* Instance();
  static const char* SettingsKey() { return "Software\\corvantech\\OXA"; }

  Settings& Store() { return store_; }

 private:
  Settings store_;
};

}  // namespace krv
