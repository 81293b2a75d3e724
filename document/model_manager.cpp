#include "document/model_manager.h"

#include "platform/errors.h"

namespace krv {

int TKRVModelManager::GetArgCount(const QString&) const { return 0; }

void TKRVModelManager::EvaluateModel(const QString& name, const Variant&, Variant&) {
  throw KrvError(QStringLiteral("Model %1 does not exist.").arg(name));
}

}  // namespace krv
