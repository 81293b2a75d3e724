/*
 * Gives exercise objects their shared behaviour: naming, XML storage, ownership of live controls
 * and neutral defaults for the virtual interface. Saving runs from SaveToStream through
 * WriteElement to the kind's WriteXML; loading runs from LoadFromStream through Clear and
 * ReadElement to its ReadXML, and Assign joins the two over a buffer. A rename passes through the
 * object manager first, then the references, then the document.
 */
#include "document/named_object.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <functional>

#include "core/variant.h"
#include "document/control_info.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/reference_rename.h"
#include "document/xml_readers.h"
#include "platform/canvas/new_picture.h"
#include "platform/errors.h"
#include "platform/whole_file.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/rtl/trim.h"
#include "platform/xml/document.h"
#include "platform/xml/unread_parts.h"

namespace krv {

namespace {

// Consulted while an element is being read, so switching it does not change objects already
// loaded.
bool copyComments = false;

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

KrvError invalidNameError(const QString& name) {
  return KrvError(QStringLiteral("''%1'' is not a valid component name").arg(name));
}

// A comment as it is written: without carriage returns, trimmed.
QString writtenComment(QString text) { return rtl::Trim(text.remove(u'\r')); }

}  // namespace

bool CopyComments() { return copyComments; }
void SetCopyComments(bool on) { copyComments = on; }

// Plain ASCII ranges, so "x_1" and "_a" pass while "1x", "a-b", an accented letter and the empty
// name fail.
bool IsValidObjectName(QStringView name) {
  if (name.isEmpty() || !(isAsciiLetter(name[0]) || name[0] == u'_')) return false;
  for (QChar c : name.mid(1)) {
    if (!(isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_')) return false;
  }
  return true;
}

TKRVNamedObject::TKRVNamedObject(ObjectKind kind, QString tag) : kind_(kind), tag_(std::move(tag)) {}

// A control may already have been destroyed, for instance by its parent widget; its QPointer is
// then null and the delete does nothing.
TKRVNamedObject::~TKRVNamedObject() {
  for (const QPointer<QWidget>& control : controls_) delete control.data();
}

// The comparison is exact, so "abc" to "Abc" counts as a rename and still goes to the manager. An
// empty name skips the spelling check but not the manager's.
void TKRVNamedObject::CheckName(const QString& name) const {
  if (name == name_) return;
  if (!name.isEmpty() && !IsValidObjectName(name)) throw invalidNameError(name);
  if (holder_) holder_->ValidateRename(*this, name);
}

void TKRVNamedObject::SetName(const QString& name) {
  if (name == name_) return;
  if (name_.isEmpty() && holder_) {
    // A new object, as every object read is: its name is checked and filed in one look.
    if (!IsValidObjectName(name)) throw invalidNameError(name);
    // Filed before the field is set: if the manager raises, the object stays unnamed. No
    // references or document notice are needed, as there was no earlier name to refer to.
    holder_->AddName(*this, name);
    name_ = name;
    return;
  }
  // Raises before anything has changed, so a refused rename leaves the object, the manager and the
  // references alone.
  CheckName(name);
  const QString oldName = name_;
  // The "~" references are found while they still resolve to this object.
  std::function<void()> renameReferences;
  if (!oldName.isEmpty() && !name.isEmpty() && problem_ && holder_)
    renameReferences = PrepareReferenceRename(*problem_, *this, name);
  // The manager is told while the object still bears the old name; the prepared reference changes
  // run only once the new name is in place, and the document hears last.
  if (holder_) holder_->NameChanged(*this, oldName, name);
  name_ = name;
  if (renameReferences) renameReferences();
  if (!oldName.isEmpty() && problem_) problem_->ObjectNameChanged(oldName, name);
}

TKRVObjectManager* TKRVNamedObject::ObjectManager() const {
  return problem_ ? &problem_->ObjectManager() : nullptr;
}

// An object without a document counts as belonging to an exercise and gets 3.
int TKRVNamedObject::DefaultMaxTries() const {
  const int type = problem_ ? problem_->ProblemType() : ptExercise;
  return type == ptGuided || type == ptSocratic ? 2 : 3;
}

rt::RichView* TKRVNamedObject::FindRichView(QWidget* control) {
  for (QWidget* widget = control; widget; widget = widget->parentWidget()) {
    if (auto* view = qobject_cast<rt::RichView*>(widget)) return view;
  }
  return nullptr;
}

// The returned control stays owned by this object, which deletes it in its destructor; a null
// result is passed on without being recorded.
QWidget* TKRVNamedObject::CreateControl(rt::RichView& view, const QStringList& dataLines, const QString& property) {
  QWidget* control = NewControl(view, dataLines, property);
  if (control) controls_.emplace_back(control);
  return control;
}

// The self check matters because loading clears the target before reading it. The source's
// document is adopted only when the target has none, and before the load, since ReadXML consults
// it.
void TKRVNamedObject::Assign(TKRVNamedObject& source) {
  if (&source == this || !ObjectIs(source, kind_)) return;
  if (!problem_) problem_ = source.problem_;
  QBuffer stream;
  stream.open(QIODevice::ReadWrite);
  source.SaveToStream(stream);
  // Writing leaves the position at the end of the buffer; without going back, the load would find
  // no bytes.
  stream.seek(0);
  LoadFromStream(stream);
}

std::unique_ptr<ChildReader> TKRVNamedObject::OpenXML(const xml::Element&) {
  throw KrvError(QStringLiteral("An object of this kind is read whole"));
}

// The base attributes do not include the name, which is why a copy made through Assign keeps its
// own. A short write counts as a failure.
void TKRVNamedObject::SaveToStream(QIODevice& stream) {
  xml::Document document;
  WriteElement(document.createDocumentElement(tag_));
  const QByteArray bytes = document.toBytes();
  if (stream.write(bytes) != bytes.size()) throw KrvError(QStringLiteral("Stream write error"));
}

// The content is cleared before parsing, so a load that raises does not bring the former content
// back. The log is emptied too and then holds the lines of this load.
void TKRVNamedObject::LoadFromStream(QIODevice& stream) {
  Clear();
  StartParseLog();
  // Stays in force until the function returns, so it also covers the warnings raised while
  // ReadElement runs below.
  const KeywordWarningScope warnings([this](const QString& text) { OwnParseLog().append(QStringLiteral("[Warning] ") + text); });
  const xml::Document document = xml::Document::parse(
      ReadStreamWhole(stream), [this](const QString& message, const QString& related) { ValidationError(message, related); });
  const xml::Element root = document.documentElement();
  // The tag is compared without regard to letter case. ParseError throws, so a foreign root never
  // reaches ReadElement.
  if (root.isNull() || root.name().compare(tag_, Qt::CaseInsensitive) != 0)
    ParseError(QStringLiteral("Root element is not a ") + tag_);
  ReadElement(root);
}

void TKRVNamedObject::ReadElement(const xml::Element& element) {
  // Dropped before reading, so that if ReadXML raises, the leftovers of an earlier element cannot
  // be written into a later save.
  unreadParts_.reset();
  unreadParts_ = UnreadPartsScope::Read(element, [&] { ReadXML(element); });
}

// The kind writes its own attributes and children first; the parts kept from the last read are
// added to that result.
void TKRVNamedObject::WriteElement(xml::Element element) {
  WriteXML(element);
  if (unreadParts_) unreadParts_->WriteInto(element);
}

// Made on demand, which is why ParseLog gives null until something has been logged or loaded.
QStringList& TKRVNamedObject::OwnParseLog() {
  if (!parseLog_) parseLog_ = std::make_unique<QStringList>();
  return *parseLog_;
}

void TKRVNamedObject::StartParseLog() { OwnParseLog().clear(); }

void TKRVNamedObject::ParseError(const QString& text) {
  OwnParseLog().append(QStringLiteral("[Error] ") + text);
  throw TKRVParseException(text);
}

bool TKRVNamedObject::ShowStillWrongMessage() { return false; }

QString TKRVNamedObject::GetReference() { return u'~' + name_; }

// Adds two log lines for each error, the second being the related text even when it is empty.
void TKRVNamedObject::ValidationError(const QString& message, const QString& related) {
  OwnParseLog().append(QStringLiteral("[Validate Error] ") + message);
  OwnParseLog().append(related);
}

void TKRVNamedObject::SetProblem(TKRVProblem* problem) { problem_ = problem; }

QString TKRVNamedObject::GetOutputText() { return {}; }
QString TKRVNamedObject::GetResponseText() { return {}; }
void TKRVNamedObject::ElementNameChanged(const QString&, const QString&) {}
bool TKRVNamedObject::IsCorrect() { return true; }
bool TKRVNamedObject::IsDone() { return false; }
void TKRVNamedObject::Rerandomize() {}
int TKRVNamedObject::DefaultPoints() { return 1; }

// Each field is assigned even when its attribute is absent, so nothing survives from an earlier
// read: a missing "points" gives 0 and a missing "common" gives false.
void TKRVNamedObject::ReadXML(const xml::Element& element) {
  comments_ = element.attribute(u"comments");
  instructorComments_ = element.attribute(u"instructorcomments");
  common_ = XmlStrToBool(element.attribute(u"common"), false);
  points_ = XmlStrToInt(element.attribute(u"points"), 0);
  // Needs comments_ to be read already. Without a document only the process-wide switch can cause
  // the copy, and a copied text is written as "instructorcomments" at the next save.
  if (instructorComments_.isEmpty() && (copyComments || (problem_ && problem_->OlderAuthoringTool())))
    instructorComments_ = comments_;
}

// Values equal to the reading defaults are left out and come back the same. Negative points are
// not a default and are written. Comments are tidied on the way out only: "a\r\nb" is stored as
// "a\nb" while the field keeps its text.
void TKRVNamedObject::WriteXML(xml::Element element) {
  const QString comments = writtenComment(comments_);
  if (!comments.isEmpty()) element.setAttribute(QStringLiteral("comments"), comments);
  const QString instructorComments = writtenComment(instructorComments_);
  if (!instructorComments.isEmpty()) element.setAttribute(QStringLiteral("instructorcomments"), instructorComments);
  if (common_) element.setAttribute(QStringLiteral("common"), QStringLiteral("1"));
  if (points_ != 0) element.setAttribute(QStringLiteral("points"), QString::number(points_));
}

void TKRVNamedObject::ReadLegacyText(const QString&) {}
void TKRVNamedObject::ReadLegacyLines(const QStringList&, int&) {}

void TKRVNamedObject::UpdateRVItem(rt::RichView& view, rt::ControlItem& item) {
  // Starts at 0, so a kind whose RefreshControl leaves the offset alone gets no shift.
  int offset = 0;
  RefreshControl(view, item.widget(), offset);
  item.vShift = offset;
  item.vShiftAbsolute = true;
}

void TKRVNamedObject::RefreshControl(rt::RichView&, QWidget*, int&) {}
void TKRVNamedObject::AddMetaEntries() {}
void TKRVNamedObject::Generate() {}
void TKRVNamedObject::ResetValues() {}
void TKRVNamedObject::Clear() {}
void TKRVNamedObject::Reset() {}
void TKRVNamedObject::ResetAnswerState() {}

QWidget* TKRVNamedObject::NewControl(rt::RichView&, const QStringList&, const QString&) {
  throw KrvError(QStringLiteral("Abstract error: objects of the tag \"%1\" have no control").arg(tag_));
}

int TKRVNamedObject::MaxTries() { return DefaultMaxTries(); }
bool TKRVNamedObject::TakesPart(TKRVControlInfo&) { return false; }
bool TKRVNamedObject::IsEmpty(TKRVControlInfo&) { return true; }
int TKRVNamedObject::CheckAnswer(TKRVControlInfo&) { return 0; }
void TKRVNamedObject::StoreResponse(TKRVControlInfo&) {}
void TKRVNamedObject::ShowCorrectAnswer(TKRVControlInfo&) {}
void TKRVNamedObject::ClearAnswer(TKRVControlInfo&) {}
// Goes through the virtual ClearAnswer, so a kind that overrides just that one has its answer
// cleared on restore.
void TKRVNamedObject::RestoreAnswer(TKRVControlInfo& info) { ClearAnswer(info); }
void TKRVNamedObject::ClearUndo(TKRVControlInfo&) {}

bool TKRVNamedObject::ShowWrongMessage(TKRVControlInfo&, bool, int& popupResult) {
  // Set even though nothing is shown, so the caller does not read a stale result.
  popupResult = 0;
  return false;
}

bool TKRVNamedObject::ShowDefaultWrongMessage(TKRVControlInfo&, bool, int& popupResult) {
  popupResult = 0;
  return false;
}

bool TKRVNamedObject::ShowRightMessage(TKRVControlInfo&) { return false; }
void TKRVNamedObject::Finish(TKRVControlInfo&) {}
void TKRVNamedObject::ImportValue(TKRVProblem&) {}
xml::Element TKRVNamedObject::SaveState(xml::Element) { return {}; }
void TKRVNamedObject::LoadState(const xml::Element&) {}
void TKRVNamedObject::ObjectNameChanged(const QString&, const QString&) {}

bool TKRVNamedObject::HasProperty(const QString& property) { return property.isEmpty(); }

void TKRVNamedObject::GetProperty(const QString& property, Variant& value) {
  if (!property.isEmpty())
    throw KrvError(QStringLiteral("%1 is not a property of object %2.").arg(property, name_));
  // The empty property stands for the object itself and yields its reference, "~x" for an object
  // named x.
  value = Variant(GetReference());
}

// Built on the virtual GetProperty, so a kind that overrides that one gets matching text here, and
// its errors pass through.
QString TKRVNamedObject::GetPropertyText(const QString& property) {
  Variant value;
  GetProperty(property, value);
  return value.toText();
}

// Carries the property's text, so a number from GetProperty arrives here as a string unless the
// kind overrides this.
void TKRVNamedObject::GetPropertyValue(const QString& property, Variant& value) {
  value = Variant(GetPropertyText(property));
}

QWidget* TKRVNamedObject::GetWinControl(TKRVControlInfo& info) { return info.control; }

void TKRVNamedObject::GetMarkerOffset(QWidget* control, int& offset, bool& found) {
  found = control != nullptr;
  // Integer division: a control 25 pixels high gives 12.
  offset = control ? control->height() / 2 : 0;
}

bool TKRVNamedObject::IsOutputObject() { return false; }

QImage TKRVNamedObject::PaintToBitmap(TKRVControlInfo& info) {
  if (QWidget* control = info.control) {
    QImage image = NewPicture(control->size());
    // White first, so parts the control does not paint do not show undefined pixels.
    image.fill(Qt::white);
    control->render(&image);
    return image;
  }
  // A record without a size gives a null image, which callers must expect.
  if (info.width <= 0 || info.height <= 0) return {};
  QImage image = NewPicture(QSize(info.width, info.height));
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(Qt::red);
  // A one-pixel outline covers one pixel more than the size given, so a 40 by 20 image needs 39 by
  // 19 to keep its right and bottom edges inside.
  painter.drawRect(0, 0, info.width - 1, info.height - 1);
  painter.drawLine(0, 0, info.width, info.height);
  painter.drawLine(0, info.height, info.width, 0);
  return image;
}

// Leaving counts as finishing unless a kind separates the two; an overridden Finish is reached
// from here.
void TKRVNamedObject::FinishOnLeave(TKRVControlInfo& info) { Finish(info); }
void TKRVNamedObject::AddFormats(QStringList&) {}

}  // namespace krv
