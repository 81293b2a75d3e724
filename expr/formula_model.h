#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "core/variant.h"
#include "document/model_manager.h"
#include "expr/expr_node.h"

namespace krv {

// A model defined by a formula of the expression language over named parameters: the
// formula's ~name references and single letters are the parameters, which take the
// call's arguments in order. Arguments may be arrays; the formula then evaluates
// element-wise as the operators do.
class TKRVModelDefExpr final : public TKRVModelDef {
 public:
  // `parameterText` is the comma-separated parameter list; ArgCount is its length. A
  // parameter named twice raises.
  TKRVModelDefExpr(QString name, QString formula, const QString& parameterText);

  // The argument arrays of the evaluations in progress, innermost last.
  std::vector<Variant> ArgumentStack;
  QString Formula;
  ExprPtr Tree;       // the parsed formula; absent until parsed
  QString ErrorText;  // the first parse failure; empty while none
  int ErrorColumn = 0;
  QStringList Parameters;

  // Parses Formula into Tree. A syntax error becomes "Model Name(params): formula\r\n
  // message near column n"; a parameter that is not one of Parameters fails with
  // "Parameter %s does not exist in model %s". The failure is kept in ErrorText and
  // raised.
  void Parse();
  // The formula's value with the arguments bound to the parameters; a missing argument
  // reads as 0. A formula that failed to parse raises its ErrorText on every call.
  void Evaluate(const Variant& arguments, Variant& value) override;
  // "$Name(P1,P2,...)".
  QString Signature() const override;

 private:
  int ParameterIndex(const QString& name) const;
  Variant ParameterValue(const QString& name) const;
};

}  // namespace krv
