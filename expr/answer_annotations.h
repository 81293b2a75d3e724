#pragma once

#include "expr/expr_parser.h"
#include "expr/reference_nodes.h"

namespace krv {

// The answer-rule annotations @num, @exact, @any, @fr, @sf and @tc that an author writes
// around parts of a correct answer. They are object calls that show only their first
// argument, in parentheses, and accept a fixed number of arguments.
class TKRVExprEvalBase : public TKRVExprObject {
 public:
  using TKRVExprObject::TKRVExprObject;
  QString GetText(bool keepReferences) const override;

 protected:
  // Raises `message` unless the argument count lies in min..max.
  void CheckArgumentCount(int min, int max, const char* message) const;
};

class TKRVExprEvalNum final : public TKRVExprEvalBase {
 public:
  using TKRVExprEvalBase::TKRVExprEvalBase;
  void CheckArguments() override { CheckArgumentCount(1, 3, "@num requires 1 to 3 arguments"); }
};

class TKRVExprEvalExact final : public TKRVExprEvalBase {
 public:
  using TKRVExprEvalBase::TKRVExprEvalBase;
  void CheckArguments() override { CheckArgumentCount(1, 1, "@exact requires 1 argument"); }
};

class TKRVExprEvalAny final : public TKRVExprEvalBase {
 public:
  using TKRVExprEvalBase::TKRVExprEvalBase;
  void CheckArguments() override { CheckArgumentCount(1, 1, "@any requires 1 argument"); }
};

class TKRVExprEvalFullyReduced final : public TKRVExprEvalBase {
 public:
  using TKRVExprEvalBase::TKRVExprEvalBase;
  void CheckArguments() override { CheckArgumentCount(1, 1, "@fr requires 1 argument"); }
};

class TKRVExprEvalSimilarForm final : public TKRVExprEvalBase {
 public:
  using TKRVExprEvalBase::TKRVExprEvalBase;
  void CheckArguments() override { CheckArgumentCount(1, 1, "@sf requires 1 argument"); }
};

class TKRVExprEvalTextCompare final : public TKRVExprEvalBase {
 public:
  using TKRVExprEvalBase::TKRVExprEvalBase;
  void CheckArguments() override { CheckArgumentCount(1, 1, "@tc requires 1 argument"); }
};

// The parser of the answer fields' display holders: with AnnotationsEnabled the six
// annotation tokens (any letter case) become annotation nodes.
class TKRVExprEvalParser : public TKRVExprParserX {
 public:
  bool AnnotationsEnabled = false;

  std::unique_ptr<TKRVExprObject> CreateObjectNode(const QString& tokenText) override;
};

}  // namespace krv
