/*
 * Gives document parts their link to the document and routes names and log lines through it. The
 * link is found by climbing the owners on first use and then kept; the handlers with empty bodies
 * let a part override just the broadcasts it needs.
 */
#include "document/element.h"

#include "document/problem.h"

namespace krv {

TKRVElement::TKRVElement(TKRVElement* owner) : owner_(owner) {}

TKRVElement::~TKRVElement() {
  // The document itself is left out: by now its derived part is already destroyed and could not be
  // called.
  if (problem_ && problem_ != this && !name_.isEmpty()) problem_->UnregisterElement(*this);
}

TKRVProblem* TKRVElement::Problem() {
  if (problem_) return problem_;
  if (auto* self = dynamic_cast<TKRVProblem*>(this)) {
    problem_ = self;
  } else if (owner_) {
    problem_ = owner_->Problem();
  }
  return problem_;
}

QStringList* TKRVElement::ParseLog() {
  if (log_) return log_.get();
  TKRVProblem* problem = Problem();
  // Without the test against this, a document holding no log would call itself endlessly.
  return problem && problem != this ? problem->ParseLog() : nullptr;
}

void TKRVElement::SetName(const QString& name) {
  if (name.compare(name_, Qt::CaseInsensitive) == 0) return;
  if (TKRVProblem* problem = Problem()) {
    problem->RenameElement(*this, name);
  } else {
    name_ = name;
  }
}

void TKRVElement::ElementNameChanged(const QString&, const QString&) {}

void TKRVElement::ValidationError(const QString& message, const QString& related) {
  if (QStringList* log = ParseLog()) {
    log->append(QStringLiteral("[Validate Error] ") + message);
    log->append(related);
  }
}

void TKRVElement::Reset() {}
void TKRVElement::ImportFrom(TKRVProblem&) {}
void TKRVElement::ObjectNameChanged(const QString&, const QString&) {}
void TKRVElement::ElementDeleted(const QString&) {}
void TKRVElement::ClearUndo() {}

}  // namespace krv
