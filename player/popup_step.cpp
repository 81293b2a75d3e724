/*
 * Holds the settings and the message of a popup step, saves and loads them as XML, and works out
 * what its control shows: the picture, caption, hint and web address. The message is created
 * lazily through Message(), while saving and renaming look at the stored pointer, so they do not
 * create one. Texts are kept unexpanded and go through Expanded() when they are shown. The problem
 * may be absent, and the methods that consult it here allow for that.
 */
#include "player/popup_step.h"

#include <QRegularExpression>

#include "document/krv_resources.h"
#include "document/message.h"
#include "document/problem.h"
#include "document/xml_readers.h"
#include "platform/xml/unread_parts.h"

namespace krv {

namespace {

const QString kOne = QStringLiteral("1");

// A flag that is off leaves no attribute at all, and ReadFlag takes a missing attribute as off, so
// the two must keep the same default.
void WriteFlag(xml::Element& element, const char* name, bool on) {
  if (on) element.setAttribute(QString::fromLatin1(name), kOne);
}

bool ReadFlag(const xml::Element& element, const char16_t* name) {
  return XmlStrToBool(element.attribute(name), false);
}

// "http://", "HTTPS://", "ftp://", "mailto+x://"...
bool StartsWithScheme(const QString& url) {
  // The two slashes are required, so a host followed by a colon and a port does not count as
  // having a scheme.
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*://"));
  return scheme.match(url).hasMatch();
}

}  // namespace

TKRVPopupStep::TKRVPopupStep() : TKRVNamedObject(ObjectKind::PopupStep, QStringLiteral("popupstep")) {}

// Defined here because the header only declares TKRVMessage, and the unique_ptr needs the complete
// type to delete it.
TKRVPopupStep::~TKRVPopupStep() = default;

TKRVMessage& TKRVPopupStep::Message() {
  if (!message_) message_ = std::make_unique<TKRVMessage>(Problem());
  // Repeated on each call because the step may have got its problem, or a different one, after the
  // message was made.
  message_->SetProblem(Problem());
  return *message_;
}

int TKRVPopupStep::IconPicture() const {
  // The last category is excluded: with 6 categories the highest usable index is 4, and index 5 or
  // the initial -1 gives picture 0. Without resources the limit is 4 as well.
  const int last = TKRVResources::Instance() ? TKRVResources::Instance()->PopupCategoryCount() - 2 : 4;
  return iconIndex_ >= 0 && iconIndex_ <= last ? iconIndex_ : 0;
}

void TKRVPopupStep::SetIsWebLink(bool on) {
  isWebLink_ = on;
  // Turning the link off leaves the other settings as the link had set them.
  if (!on) return;
  isHyperlink_ = true;
  invisibleTest_ = false;
  // Copies the address as it is now, so the url has to be set first; a later SetUrl does not
  // change the tooltip.
  tooltipText_ = WebAddress();
  if (hyperlinkText_.isEmpty()) hyperlinkText_ = QStringLiteral("link");
}

bool TKRVPopupStep::Active() const {
  const TKRVProblem* problem = Problem();
  // A step that belongs to no problem counts as active.
  if (!problem) return true;
  return !problem->Authoring() && !(invisibleTest_ && problem->TestMode());
}

QString TKRVPopupStep::Expanded(const QString& text) const {
  // Text without a tilde skips the expansion and comes back unchanged.
  if (!Problem() || !text.contains(u'~')) return text;
  try {
    return Problem()->ExpandText(text);
  } catch (const std::exception&) {
    return QStringLiteral("!ERROR");
  }
}

QString TKRVPopupStep::PopupCaption() const {
  // Tests the stored text, so a tooltip whose references expand to nothing gives an empty caption,
  // not the default one.
  if (tooltipText_.isEmpty()) {
    TKRVResources* resources = TKRVResources::Instance();
    return resources ? resources->PopupCategory(0) : QStringLiteral("More Info");
  }
  return Expanded(tooltipText_);
}

QString TKRVPopupStep::ControlHint() const {
  if (!Active() || rollover_ || tooltipText_.isEmpty()) return {};
  return Expanded(tooltipText_);
}

QString TKRVPopupStep::WebAddress() const {
  return StartsWithScheme(url_) ? url_ : QStringLiteral("http://") + url_;
}

void TKRVPopupStep::ReadXML(const xml::Element& element) {
  TKRVNamedObject::ReadXML(element);
  isHyperlink_ = ReadFlag(element, u"ishyperlink");
  // Only the setting that fits the kind is read, so ishyperlink has to be known first; the other
  // one keeps its earlier value.
  if (isHyperlink_) hyperlinkText_ = element.attribute(u"hyperlinktext");
  else iconIndex_ = XmlStrToInt(element.attribute(u"iconindex"), 0);
  tooltipText_ = element.attribute(u"tooltiptext");
  url_ = element.attribute(u"url");
  // Sets the field directly, because SetIsWebLink would replace the tooltip and the hidden flag
  // that were just read or are read next.
  isWebLink_ = ReadFlag(element, u"isweblink");
  // A new step starts hidden in tests, but a loaded one without this attribute is shown in them.
  invisibleTest_ = ReadFlag(element, u"invisibletest");
  rollover_ = ReadFlag(element, u"rollover");
  overrideTooltip_ = ReadFlag(element, u"overridetooltip");
  noPrint_ = ReadFlag(element, u"noprint");
  for (const xml::Element& child : element.childElements()) {
    // Only the exact tag: other spellings are not the popup's message.
    if (child.name() == QLatin1String("message")) Message().LoadFromXML(child);
    else UnreadPartsScope::KeepChild(child);
  }
}

void TKRVPopupStep::WriteXML(xml::Element element) {
  TKRVNamedObject::WriteXML(element);
  if (isHyperlink_) {
    element.setAttribute(QStringLiteral("ishyperlink"), kOne);
    element.setAttribute(QStringLiteral("hyperlinktext"), hyperlinkText_);
  } else {
    // Writes the raw index and not IconPicture(), so a value outside the current categories
    // survives loading and saving.
    element.setAttribute(QStringLiteral("iconindex"), QString::number(iconIndex_));
  }
  element.setAttribute(QStringLiteral("tooltiptext"), tooltipText_);
  element.setAttribute(QStringLiteral("url"), url_);
  WriteFlag(element, "isweblink", isWebLink_);
  WriteFlag(element, "invisibletest", invisibleTest_);
  WriteFlag(element, "rollover", rollover_);
  WriteFlag(element, "overridetooltip", overrideTooltip_);
  WriteFlag(element, "noprint", noPrint_);
  // A message without steps is not written, so after loading HasMessage() can be false where it
  // was true before.
  if (message_ && message_->StepCount() > 0) message_->SaveToXML(element.appendElement(QStringLiteral("message")));
}

void TKRVPopupStep::AddMetaEntries() {
  if (!isWebLink_ || url_.isEmpty() || !Problem()) return;
  rtl::NameValueList& meta = Problem()->Meta();
  // The step's name keys the entries: a link named p1 gives url.p1 and, if it has a text,
  // url.p1.title.
  meta.setValue(QStringLiteral("url.") + Name(), WebAddress());
  if (!hyperlinkText_.isEmpty()) meta.setValue(QStringLiteral("url.") + Name() + QStringLiteral(".title"), hyperlinkText_);
}

void TKRVPopupStep::ElementNameChanged(const QString& oldName, const QString& newName) {
  if (message_) message_->RenameStep(oldName, newName);
}

}  // namespace krv
