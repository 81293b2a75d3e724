// Review data: the saved state of one student attempt (root "qxxreviewdata"),
// read before the exercise is displayed and replayed.
#include <QFile>

#include "document/controller.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/xml_readers.h"
#include "platform/errors.h"
#include "platform/whole_file.h"
#include "platform/xml/document.h"

namespace krv {

namespace {

// The review data's names of the exercise states, in state order.
const QStringList& ReviewStateWords() {
  static const QStringList words{QStringLiteral("notstarted"), QStringLiteral("waitinginput"),
                                 QStringLiteral("paused"), QStringLiteral("complete"),
                                 QStringLiteral("waitinghint")};
  return words;
}

}  // namespace

void TKRVProblem::LoadReviewFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw KrvError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  LoadReviewStream(file);
}

void TKRVProblem::LoadReviewStream(QIODevice& stream) {
  const xml::Document document = xml::Document::parse(ReadStreamWhole(stream));
  const xml::Element root = document.documentElement();
  if (!root.isNull() && SameXmlName(root.name(), "qxxreviewdata")) {
    ReadReviewData(root);
    reviewLoaded_ = true;
  }
  // A socratic attempt replayed without saved data shows a fixed version.
  if (problemType_ == ptSocratic && reviewMode_ && !reviewLoaded_) versionMode_ = newVersion_ ? 2 : 1;
}

void TKRVProblem::ReadReviewData(const xml::Element& root) {
  objectManager_->ClearSavedControls();
  objectManager_->LoadStates(root);
  reviewStep_ = root.attributeNoCase(u"step");
  reviewTries_ = XmlStrToInt(root.attributeNoCase(u"tries"), 0);
  reviewState_ = XmlStrToIndex(root.attributeNoCase(u"state"), ReviewStateWords(), esNotStarted);
  attempted_ = XmlStrToBool(root.attributeNoCase(u"attempted"), false);
  // Unrolled, every step was shown: an unfinished attempt replays to the end.
  if (unroll_ && reviewMode_ && reviewState_ != esComplete && controller_->ActionCount() > 0) {
    if (const auto* last = dynamic_cast<const TKRVDisplayAction*>(
            &controller_->GetAction(controller_->ActionCount() - 1)))
      reviewStep_ = last->StepName();
  }
  if (problemType_ == ptSocratic)
    socraticPointMultiplier_ = XmlStrToFloat(root.attributeNoCase(u"socpointmult"), 1.0);
  for (const xml::Element& child : root.childElements()) {
    if (SameXmlName(child.name(), "socraticsteps")) ReadSocraticSteps(child);
  }
}

void TKRVProblem::ReadSocraticSteps(const xml::Element& element) {
  socraticReview_.clear();
  for (const xml::Element& child : element.childElements()) {
    if (!SameXmlName(child.name(), "socstep")) continue;
    const QString step = child.attributeNoCase(u"navto");
    if (step == QLatin1String("<restart>"))
      socraticReview_.clear();
    else
      socraticReview_.append(step);
  }
}

}  // namespace krv
