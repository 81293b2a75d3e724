/*
 * Keeps the models in the order they were added, with a hash from upper-cased name to model beside
 * the list. The list owns the models and the hash holds bare pointers to them, so a model must
 * leave both together. Lookup, listing and adding first trigger the one-time registration.
 */
#include "document/model_manager.h"

#include "document/borrowed_services.h"
#include "platform/errors.h"

namespace krv {

TKRVModelManager::TKRVModelManager(TKRVElement* owner) : TKRVElement(owner) {}

TKRVModelManager::~TKRVModelManager() = default;

void TKRVModelManager::RegisterBuiltInModels() const {
  if (registered_) return;
  registered_ = true;
  // Marked first: the service adds through AddModel, which asks again.
  if (const auto& registerModels = borrowedServices().expressions.registerModels)
    registerModels(const_cast<TKRVModelManager&>(*this));
}

void TKRVModelManager::Index(std::unique_ptr<TKRVModelDef> model) const {
  // Checked before either container changes, so a duplicate such as "npv" after "NPV" leaves both
  // as they were.
  const QString key = model->Name.toUpper();
  if (modelIndex_.contains(key)) throw KrvError(QStringLiteral("Duplicate model name %1").arg(model->Name));
  modelIndex_.insert(key, model.get());
  models_.push_back(std::move(model));
}

void TKRVModelManager::AddModel(std::unique_ptr<TKRVModelDef> model) {
  // Built-in models go in first, so a later model that takes one of their names raises.
  RegisterBuiltInModels();
  Index(std::move(model));
}

const std::vector<std::unique_ptr<TKRVModelDef>>& TKRVModelManager::Models() const {
  RegisterBuiltInModels();
  return models_;
}

TKRVModelDef* TKRVModelManager::FindModel(const QString& name) const {
  // Drops one "$" at most; a lone "$" becomes empty and gives null without starting the
  // registration.
  const QString bare = name.startsWith(u'$') ? name.mid(1) : name;
  if (bare.isEmpty()) return nullptr;
  RegisterBuiltInModels();
  return modelIndex_.value(bare.toUpper(), nullptr);
}

int TKRVModelManager::GetArgCount(const QString& name) const {
  const TKRVModelDef* model = FindModel(name);
  return model ? model->ArgCount : 0;
}

void TKRVModelManager::EvaluateModel(const QString& name, const Variant& arguments, Variant& value) {
  TKRVModelDef* model = FindModel(name);
  if (!model) throw KrvError(QStringLiteral("Model %1 does not exist.").arg(name));
  model->Evaluate(arguments, value);
}

}  // namespace krv
