/*
 * Builds the nodes for the answer-rule annotations and supplies their display text and argument
 * check. The parser tries its annotation table first, when enabled, and leaves other tokens to
 * TKRVExprParserX.
 */
#include "expr/answer_annotations.h"

namespace krv {

namespace {
template <typename Node>
std::unique_ptr<TKRVExprObject> makeAnnotation(const QString& tokenText) {
  return std::make_unique<Node>(tokenText);
}
}  // namespace

QString TKRVExprEvalBase::GetText(bool keepReferences) const {
  // Needs at least one argument, as front() of an empty list is undefined; the annotations'
  // CheckArguments methods all ask for one or more.
  return u'(' + Arguments.front()->GetText(keepReferences) + u')';
}

void TKRVExprEvalBase::CheckArgumentCount(int min, int max, const char* message) const {
  const int count = static_cast<int>(Arguments.size());
  if (count < min || count > max) throw KrvError(message);
}

std::unique_ptr<TKRVExprObject> TKRVExprEvalParser::CreateObjectNode(const QString& tokenText) {
  if (AnnotationsEnabled) {
    static const struct {
      const char* token;
      std::unique_ptr<TKRVExprObject> (*make)(const QString&);
    } annotations[] = {
        {"@num", makeAnnotation<TKRVExprEvalNum>},
        {"@exact", makeAnnotation<TKRVExprEvalExact>},
        {"@any", makeAnnotation<TKRVExprEvalAny>},
        {"@fr", makeAnnotation<TKRVExprEvalFullyReduced>},
        {"@sf", makeAnnotation<TKRVExprEvalSimilarForm>},
        {"@tc", makeAnnotation<TKRVExprEvalTextCompare>},
    };
    for (const auto& annotation : annotations) {
      // The whole token must match, so @number is not taken for @num.
      if (tokenText.compare(QLatin1String(annotation.token), Qt::CaseInsensitive) == 0) {
        return annotation.make(tokenText);
      }
    }
  }
  return TKRVExprParserX::CreateObjectNode(tokenText);
}

}  // namespace krv
