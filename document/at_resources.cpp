/*
 * The module constructed last is the instance; destroying an earlier one leaves that pointer
 * alone.
 */
#include "document/at_resources.h"

namespace krv {

namespace {
TdmATResources* instance = nullptr;
}

TdmATResources::TdmATResources() : store_(QString::fromLatin1(SettingsKey())) { instance = this; }

TdmATResources::~TdmATResources() {
  if (instance == this) instance = nullptr;
}

TdmATResources* TdmATResources::Instance() { return instance; }

}  // namespace krv
