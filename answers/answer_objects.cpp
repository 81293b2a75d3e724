/*
 * Binds each answer object kind to a factory that builds a fresh object with default settings, so
 * code that knows only an ObjectKind can obtain the matching class without its header.
 */
#include "answers/answer_objects.h"

#include "answers/accounting_table.h"
#include "answers/collection.h"
#include "answers/essay.h"
#include "answers/fill_in.h"
#include "answers/input_field.h"
#include "answers/mult_choice.h"
#include "answers/timeline.h"
#include "document/object_kinds.h"

namespace krv {

// The factories capture nothing and hand ownership to the caller. A new answer class needs its own
// line here, besides the include that declares it.
void registerAnswerObjects() {
  RegisterObjectFactory(ObjectKind::AccountingTable, [] { return std::make_unique<TKRVAccountingTable>(); });
  RegisterObjectFactory(ObjectKind::Essay, [] { return std::make_unique<TKRVEssay>(); });
  RegisterObjectFactory(ObjectKind::FillIn, [] { return std::make_unique<TKRVFillIn>(); });
  RegisterObjectFactory(ObjectKind::InputField, [] { return std::make_unique<TKRVInputField>(); });
  RegisterObjectFactory(ObjectKind::MultChoice, [] { return std::make_unique<TKRVMultChoice>(); });
  RegisterObjectFactory(ObjectKind::TrueFalse, [] { return std::make_unique<TKRVTrueFalse>(); });
  RegisterObjectFactory(ObjectKind::Collection, [] { return std::make_unique<TKRVCollection>(); });
  RegisterObjectFactory(ObjectKind::Timeline, [] { return std::make_unique<TKRVTimeline>(); });
}

}  // namespace krv
