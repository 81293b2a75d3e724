#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "document/element.h"

namespace krv {

class Variant;

// A named model callable as $Name(arguments) in any expression of the exercise. The
// expression engine defines the models; the document only holds and finds them.
class TKRVModelDef {
 public:
  TKRVModelDef(QString name, int argCount) : Name(std::move(name)), ArgCount(argCount) {}
  virtual ~TKRVModelDef() = default;
  TKRVModelDef(const TKRVModelDef&) = delete;
  TKRVModelDef& operator=(const TKRVModelDef&) = delete;

  QString Name;  // without "$"
  int ArgCount;  // a negative -m means at least m arguments

  // The model's value for `arguments`, the array of the call's argument values.
  virtual void Evaluate(const Variant& arguments, Variant& value) = 0;
  // "$" + Name; models append their parameter list.
  virtual QString Signature() const { return QStringLiteral("$") + Name; }
};

// The document's registry of named models. Models never appear in exercise files:
// reading and writing do nothing. The manager is filled by the expression engine's
// borrowed service `registerModels` (document/borrowed_services.h) when it is first
// asked for a model or given one, so that problems that never call a model (most of
// them) do not build the built-in ones; without the service the manager knows no model.
class TKRVModelManager : public TKRVElement {
 public:
  explicit TKRVModelManager(TKRVElement* owner);
  ~TKRVModelManager() override;

  void ReadXML(const xml::Element&) override {}
  void WriteXML(xml::Element) override {}

  // Appends the model and indexes it under its name (letter case ignored); a name that
  // is already taken raises.
  void AddModel(std::unique_ptr<TKRVModelDef> model);
  // The model of that name, letter case ignored, with or without a leading "$"; null
  // for an empty name or no such model.
  TKRVModelDef* FindModel(const QString& name) const;
  const std::vector<std::unique_ptr<TKRVModelDef>>& Models() const;

  // The model's declared argument count; 0 for a name that is no model.
  int GetArgCount(const QString& name) const;
  // The model's value for the arguments (an array of values, or empty); a name that
  // is no model raises "Model %s does not exist." with the name as passed.
  void EvaluateModel(const QString& name, const Variant& arguments, Variant& value);

 private:
  void RegisterBuiltInModels() const;
  void Index(std::unique_ptr<TKRVModelDef> model) const;

  // Filled on first use by RegisterBuiltInModels, also from the const finders.
  mutable bool registered_ = false;
  mutable std::vector<std::unique_ptr<TKRVModelDef>> models_;
  mutable QHash<QString, TKRVModelDef*> modelIndex_;  // by upper-cased name
};

}  // namespace krv
