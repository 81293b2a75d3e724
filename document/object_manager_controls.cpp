// The object manager's placed controls: the live controls of the objects that
// exercise text refers to, their records, error labels, hints, refresh and focus.

#include <QImage>
#include <QObject>
#include <QPainter>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>
#include <unordered_set>

#include "document/control_info.h"
#include "document/err_label.h"
#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/step.h"
#include "platform/errors.h"
#include "platform/exception_message.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_edit.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/style_sheet.h"
#include "platform/rtl/color.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"

namespace krv {

namespace {

// The pattern tries CRLF first, so a Windows line end counts as one break. Blank lines are
// dropped: "\r\nwidth=200\r\nheight=50" gives two lines.
QStringList splitDataLines(const QString& data) {
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
  return data.split(lineBreak, Qt::SkipEmptyParts);
}

// The first line whose text before its first '=' equals the key, ignoring case, wins. Later '='
// signs stay in the value, so "name=a=b" gives "a=b". A missing key and an empty value look alike
// to callers that test isEmpty().
QString lineValue(const QStringList& lines, const QString& key) {
  for (const QString& line : lines) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq >= 0 && QStringView(line).left(eq).compare(key, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
  }
  return {};
}

// The value of the key's line as an integer; a value that is not one is reported
// once and gives the default.
int intValue(const QStringList& lines, const QString& key, int fallback) {
  const QString text = lineValue(lines, key).trimmed();
  // A missing or blank value is not an error. Only other text that fails to parse, such as "12px",
  // reaches the message below.
  if (text.isEmpty()) return fallback;
  bool ok = false;
  const int value = text.toInt(&ok);
  if (ok) return value;
  ui::showError(QStringLiteral("Error reading attribute %1: value is not an integer.").arg(key));
  return fallback;
}

// 'S1.output' -> S1.output; a doubled quote inside stands for one.
QString unquoted(const QString& text) {
  // The size test keeps a lone quote from counting as both the opening and the closing one.
  if (text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\''))
    return text.mid(1, text.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
  return text;
}

// "S1.output" gives "output". A backslash after the last dot means the dot belongs to a path
// before the name, so "a.b\S1" has no property.
QString propertyOf(const QString& reference) {
  const qsizetype dot = reference.lastIndexOf(u'.');
  if (dot < 0 || reference.indexOf(u'\\', dot) >= 0) return {};
  return reference.mid(dot + 1);
}

// Drops everything up to the last backslash or colon, then the property: "a\S1.output" gives "S1".
// With neither separator both searches give -1, and the +1 makes the copy start at 0.
QString objectNameOf(const QString& reference) {
  QString name = reference.mid(std::max(reference.lastIndexOf(u'\\'), reference.lastIndexOf(u':')) + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot >= 0) name.truncate(dot);
  return name;
}

// The '=' is part of the prefix, so tag "AB" does not match a line for "ABC". A tag without a line
// is shown as it is.
QString tagDisplayName(const QString& tag) {
  const QString prefix = tag + u'=';
  for (const QString& line : TagDisplayNames()) {
    if (line.startsWith(prefix, Qt::CaseInsensitive)) return line.mid(prefix.size());
  }
  return tag;
}

bool isGraphKind(const TKRVNamedObject& object) {
  return ObjectIs(object, ObjectKind::SDGrapher) || ObjectIs(object, ObjectKind::XYCursor) ||
         ObjectIs(object, ObjectKind::NumberLineCursor);
}

}  // namespace

void TErrLabel::paintEvent(QPaintEvent* event) {
  ui::guarded("Error label", [&] {
    // The temporary painter ends with this statement. That matters because QLabel opens its own
    // painter on the same widget next, and two may not be active at once. The fill has to come
    // first or it would cover the text.
    QPainter(this).fillRect(rect(), background_);
    QLabel::paintEvent(event);
  });
}

// One list for the whole program, built on first use and returned by reference, so what a caller
// puts in it is what the hints read.
QStringList& TagDisplayNames() {
  static QStringList names;
  return names;
}

// Resolves the name for CreateObjectControl. While importSource_ is set, only an object that is
// already here and Common is used directly; otherwise the source manager's object of that name is
// imported.
TKRVNamedObject* TKRVObjectManager::ObjectForControl(const QString& objectName, const QString& property,
                                                     QString& reference) {
  TKRVNamedObject* object = FindObject(objectName);
  if (importSource_ && (!object || !object->Common())) {
    TKRVNamedObject* source = importSource_->ObjectManager().FindObject(objectName);
    object = source ? ImportCommonObject(*source) : nullptr;
    // The imported object's own name goes into the reference, so the caller holds the name the
    // object has here and not the one it was asked for by.
    if (object) reference = property.isEmpty() ? object->Name() : object->Name() + u'.' + property;
  }
  if (object) return object;
  TKRVProblem* problem = Problem();
  // When authoring or previewing, a missing object throws, and CreateObjectControl turns that into
  // a visible label. Elsewhere the null result makes it place nothing.
  if (problem && (problem->Authoring() || problem->PreviewMode()))
    throw KrvError(QStringLiteral("Object %1 does not exist in this problem").arg(objectName));
  return nullptr;
}

// Builds the label shown in place of a control: white with "!ERROR: " when the object exists but
// failed, red with "not found" when there is no object. It gets no parent and no record here; the
// callers see to the record.
QWidget* TKRVObjectManager::NewErrorLabel(rt::RichView& view, const QString& reference, const QString& objectName,
                                          bool hasObject) const {
  const QColor background = hasObject ? Qt::white : Qt::red;
  const QString caption =
      hasObject ? QStringLiteral("!ERROR: ") + reference : reference + QStringLiteral(" not found");
  auto* label = new TErrLabel(caption, objectName, background);
  label->setAutoFillBackground(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, background);
  // The label takes the font and text colour of the view's first text style. A view without styles
  // leaves the label's defaults.
  if (view.styles() && !view.styles()->textStyles.empty()) {
    const rt::TextStyle& style = view.styles()->textStyles.front();
    QFont font = label->font();
    font.setFamily(style.fontName);
    font.setPointSize(style.size);
    label->setFont(font);
    palette.setColor(QPalette::WindowText, rtl::toQColor(style.color));
  }
  label->setPalette(palette);
  const TKRVProblem* problem = const_cast<TKRVObjectManager*>(this)->Problem();
  if (!problem || !problem->PreviewMode()) label->setCursor(Qt::PointingHandCursor);
  return label;
}

// Makes the control for one reference, sizes it and records it. The reference is both input and
// output: an empty one is filled from the data's name line, and an import may rewrite it. Null
// comes back when the object is missing outside authoring and preview; failures that throw with a
// message give an error label instead.
QWidget* TKRVObjectManager::CreateObjectControl(rt::RichView& view, QString& reference, const QString& data) {
  const QStringList lines = splitDataLines(data);
  if (reference.isEmpty()) reference = unquoted(lineValue(lines, QStringLiteral("name")));
  const QString property = propertyOf(reference);
  QString objectName = objectNameOf(reference);
  // During a rename, text that still holds the old name finds the object under its new one. Only
  // the lookup name changes here, not the reference.
  if (!renameOldName_.isEmpty() && objectName.compare(renameOldName_, Qt::CaseInsensitive) == 0)
    objectName = renameNewName_;
  TKRVProblem* problem = Problem();
  const bool authoring = problem && problem->Authoring();

  // Declared outside the try block so that, when CreateControl throws, the code after it still
  // knows the object was found and picks the right kind of label.
  TKRVNamedObject* object = nullptr;
  QWidget* control = nullptr;
  QString error;
  try {
    object = ObjectForControl(objectName, property, reference);
    if (!object) return nullptr;
    control = object->CreateControl(view, lines, property);
    // Caught by the handler just below, so a missing control ends as a label like any other
    // failure.
    if (!control) throw KrvError(QStringLiteral("Object %1 has no control").arg(objectName));
    if (authoring) control->setCursor(Qt::PointingHandCursor);
  } catch (const std::exception& e) {
    error = ExceptionMessage(e);
  } catch (...) {
    error = QStringLiteral("Unknown error");
  }
  if (!error.isEmpty()) control = NewErrorLabel(view, reference, objectName, object != nullptr);

  // Zero means no size was asked for. Each dimension is applied alone: with only "width=200" the
  // control becomes 200 wide and keeps its height. An error label is sized the same way, so it
  // fills the place of the control.
  const int width = intValue(lines, QStringLiteral("width"), 0);
  const int height = intValue(lines, QStringLiteral("height"), 0);
  if (width != 0) control->resize(width, control->height());
  if (height != 0) control->resize(control->width(), height);

  // The record keeps the sizes asked for, zeros included, not the control's actual size;
  // GetControlData writes these values back out.
  TKRVControlInfo& placed = AddControlRecord(*control, object, view, property, width, height, error);

  TKRVStep* step = problem ? problem->CurrentStep() : nullptr;
  // One control that takes part is enough to make the step wait for a check. This code only
  // switches the flag on.
  if (step && object && !step->WaitsForCheck() && object->TakesPart(placed)) step->SetWaitsForCheck(true);
  return control;
}

// Files a record for a control or an error label and ties it to the widget's life. The manager
// owns the record; the record's pointer to the widget is a guarded one that clears when the widget
// is deleted.
TKRVControlInfo& TKRVObjectManager::AddControlRecord(QWidget& control, TKRVNamedObject* object, rt::RichView& view,
                                                     const QString& property, int width, int height,
                                                     const QString& error) {
  TKRVProblem* problem = Problem();
  auto record = std::make_unique<TKRVControlInfo>();
  record->control = &control;
  record->object = object;
  record->step = problem ? problem->CurrentStep() : nullptr;
  record->property = property;
  record->width = width;
  record->height = height;
  record->view = &view;
  record->error = error;
  if (object && qobject_cast<rt::RichEdit*>(&view)) placedInEditors_.insert(object);
  // An author sees a full hint with the object's name and any error. Otherwise the tooltip is
  // touched only when there is an error to show.
  if (problem && problem->Authoring()) UpdateHint(*record);
  else if (!error.isEmpty()) control.setToolTip(error);
  QWidget* watched = &control;
  // With controlWatch_ as context, the connection lasts no longer than that object. The captured
  // pointer serves only as an address to compare, since the widget is already being destroyed when
  // the signal arrives.
  QObject::connect(watched, &QObject::destroyed, controlWatch_.get(), [this, watched] { ControlRemoved(watched); });
  // A control already indexed keeps its first record, the same rule FindControlInfo follows when
  // rebuilding. This must come before the move below, after which record.get() would be null.
  if (recordIndexValid_ && !recordIndex_.contains(&control)) recordIndex_.insert(&control, record.get());
  controls_.push_back(std::move(record));
  ++recordsMade_;
  // The reference survives later growth of the list, because the list holds pointers to separately
  // allocated records.
  return *controls_.back();
}

// Puts an error label in place of a control whose refresh failed. The record must have an object,
// as its name is used without a test.
QWidget* TKRVObjectManager::ShowRefreshError(rt::RichView& view, rt::ControlItem& item, TKRVControlInfo& record,
                                             const QString& message) {
  // The record goes with the control it describes: keep what the label's record needs.
  TKRVNamedObject* object = record.object;
  const QString property = record.property;
  const int width = record.width, height = record.height;
  if (TKRVProblem* problem = Problem())
    problem->Log(QStringLiteral("Error refreshing object %1: %2").arg(object->Name(), message));
  const QString reference = item.text.isEmpty() ? object->Name() : item.text;
  auto* label = static_cast<TErrLabel*>(NewErrorLabel(view, reference, object->Name(), true));
  // Tells RefreshControlItem to try to create the real control again at the next refresh, though
  // the object was there all along.
  label->RetryOnRefresh = true;
  label->setToolTip(message);
  label->adjustSize();
  AddControlRecord(*label, object, view, property, width, height, message);
  item.vShift = 0;
  // Deleting the old control runs ControlRemoved, which outside a removal batch frees the record
  // passed in. The caller has to look the record up again through the returned label.
  delete item.setWidget(label);
  return label;
}

// Drops the records of a control that is going away. A null argument sweeps out the records whose
// guarded pointers have already cleared.
void TKRVObjectManager::ControlRemoved(const QObject* control) {
  if (removalBatches_ > 0 && control) {
    // Its records go when the batch ends, their guarded pointers null by then.
    removalsPending_ = true;
    // The index entry goes at once even though the record waits. A new widget allocated at the
    // same address would otherwise be taken for the old one.
    if (recordIndexValid_) recordIndex_.remove(static_cast<const QWidget*>(control));
    return;
  }
  // A widget announces its end before its guarded pointers clear.
  const auto dead = [control](const std::unique_ptr<TKRVControlInfo>& record) {
    return record->control.isNull() || record->control.data() == control;
  };
  // recordsFreed_ rises once per pass, however many records go; RefreshControlItem only asks
  // whether it changed. The index may still point at freed records, so it is rebuilt on next use.
  if (std::erase_if(controls_, dead) > 0) {
    ++recordsFreed_;
    recordIndexValid_ = false;
  }
  std::erase_if(savedControls_, dead);
}

// Opens a scope in which removals are gathered. Scopes may nest, and the sweep waits for the
// outermost to close: deleting 50 controls inside one walks the record list once instead of 50
// times.
TKRVObjectManager::ControlRemovals::ControlRemovals(TKRVObjectManager& manager) : manager_(manager) {
  ++manager_.removalBatches_;
}

TKRVObjectManager::ControlRemovals::~ControlRemovals() {
  // The count falls on every exit, but only the outermost scope goes on, and only if a removal was
  // put off. With the count at zero, the call below takes the sweeping path.
  if (--manager_.removalBatches_ > 0 || !manager_.removalsPending_) return;
  manager_.removalsPending_ = false;
  manager_.ControlRemoved(nullptr);
}

// Forgets the records; the widgets are not deleted here. The index and the memos hold raw
// pointers, so they are dropped as well, and the next refresh of read controls has to walk the
// whole text.
void TKRVObjectManager::ClearControls() {
  heldForDetour_.clear();
  controls_.clear();
  recordIndexValid_ = false;
  refreshMemos_.clear();
}

void TKRVObjectManager::ClearSavedControls() { savedControls_.clear(); }

// Writes the asked-for size in the form CreateObjectControl reads: 200 by 50 gives
// "\r\nwidth=200\r\nheight=50". Height is written only along with a width. The leading line break
// lets the text follow other data lines.
QString TKRVObjectManager::GetControlData(const QWidget* control) const {
  const TKRVControlInfo* record = FindControlInfo(control);
  QString data;
  if (!record || record->width == 0) return data;
  data = QStringLiteral("\r\nwidth=") + QString::number(record->width);
  if (record->height != 0) data += QStringLiteral("\r\nheight=") + QString::number(record->height);
  return data;
}

TKRVControlInfo* TKRVObjectManager::FindControlInfo(const QWidget* control) const {
  // Records waiting for a batch to end have null controls and are indexed under null in a rebuild;
  // this test keeps them from being found.
  if (!control) return nullptr;
  if (!recordIndexValid_) {
    // The first record of each control, as a walk of the list would find it.
    recordIndex_.clear();
    // Walking backwards makes the earliest record the last inserted, and inserting replaces an
    // existing entry.
    for (auto record = controls_.rbegin(); record != controls_.rend(); ++record)
      recordIndex_.insert((*record)->control.data(), record->get());
    recordIndexValid_ = true;
  }
  const auto found = recordIndex_.constFind(control);
  return found == recordIndex_.constEnd() ? nullptr : found.value();
}

// Builds the author's tooltip. An object S1 whose tag displays as "Field", with property "output"
// and error "bad", gives "Field: S1.output - bad". A web link shows "weblink: " instead of its
// tag, and a record without an object shows just the error.
void TKRVObjectManager::UpdateHint(TKRVControlInfo& record) {
  QString hint;
  if (TKRVNamedObject* object = record.object) {
    hint = object->Tag().isEmpty() ? object->Name() : tagDisplayName(object->Tag()) + QStringLiteral(": ") + object->Name();
    const auto* step = dynamic_cast<const TKRVPopupStepFacts*>(object);
    if (step && step->IsWebLink())
      hint = QStringLiteral("weblink: ") + object->Name();
    if (!record.property.isEmpty()) hint += u'.' + record.property;
    if (!record.error.isEmpty()) hint += QStringLiteral(" - ") + record.error;
  } else {
    hint = record.error;
  }
  if (record.control) record.control->setToolTip(hint);
}

// The error is stored in the record as well, so a later UpdateHint still shows it. An empty error
// clears it.
void TKRVObjectManager::SetControlError(QWidget& control, const QString& error) {
  TKRVControlInfo* record = FindControlInfo(&control);
  if (record) record->error = error;
  const TKRVProblem* problem = Problem();
  if (record && problem && (problem->Authoring() || problem->BuilderOwned()))
    UpdateHint(*record);
  else
    control.setToolTip(error);
}

void SetControlError(TKRVNamedObject& object, QWidget& control, const QString& error) {
  if (TKRVObjectManager* manager = object.ObjectManager())
    manager->SetControlError(control, error);
  else
    control.setToolTip(error);
}

// Refreshes one item, first trying to replace an error label by the real control. The result says
// whether the item must be refreshed again next time even if the text has not changed.
bool TKRVObjectManager::RefreshControlItem(rt::RichView& view, rt::ControlItem& item) {
  // The counters cover the whole manager, so records made or freed deep inside the object's own
  // update are noticed too.
  const std::uint64_t madeBefore = recordsMade_, freedBefore = recordsFreed_;
  QWidget* widget = item.widget();
  bool labelShown = false;
  if (auto* label = dynamic_cast<TErrLabel*>(widget)) {
    const TKRVControlInfo* record = FindControlInfo(label);
    labelShown = record != nullptr;
    const bool objectNowExists = record && !record->object && FindObject(label->ObjectName());
    const bool refreshFailedBefore = record && record->object && label->RetryOnRefresh;
    if (objectNowExists || refreshFailedBefore) {
      // The item keeps its stored reference and data ("S9.output", "width=200"),
      // so the new control is the one the item asked for, sized as it was.
      QString reference = item.text.isEmpty() ? label->ObjectName() : item.text;
      QWidget* replacement = CreateObjectControl(view, reference, item.data);
      // Without a replacement the label and the item's text stay as they were, so a later refresh
      // can try again.
      if (replacement) {
        item.text = reference;
        delete item.setWidget(replacement);
        widget = replacement;
      }
    }
  }
  bool failed = false;
  // Looked up afresh because the widget may have just been replaced. Widgets without a record, or
  // whose object was not found, are left alone.
  if (TKRVControlInfo* record = FindControlInfo(widget); record && record->object) {
    QString error;
    try {
      record->object->UpdateRVItem(view, item);
    } catch (const std::exception& e) {
      error = ExceptionMessage(e);
    } catch (...) {
      error = QStringLiteral("Unknown error");
    }
    failed = !error.isEmpty();
    if (failed) record = FindControlInfo(ShowRefreshError(view, item, *record, error));
    if (record && Problem() && Problem()->Authoring()) UpdateHint(*record);
  }
  return labelShown || failed || recordsMade_ != madeBefore || recordsFreed_ != freedBefore;
}

// A null control refreshes every control item of the view and leaves a memo for the next partial
// refresh; otherwise just the given control is refreshed.
void TKRVObjectManager::RefreshControls(rt::RichView& view, QWidget* control) {
  if (!control) {
    std::vector<rt::ControlItem*> again;
    view.document().forEachControlItem([&](rt::ControlItem& item) {
      if (RefreshControlItem(view, item)) again.push_back(&item);
      return true;
    });
    RememberRefresh(view, std::move(again));
    return;
  }
  if (rt::ControlItem* item = view.controlItemOf(control)) {
    // A label or a record made here is news to what the last whole refresh left.
    if (RefreshControlItem(view, *item)) refreshMemos_.erase(&view);
    return;
  }
  // The control is recorded but is not an item of this view's text, so its object refreshes it
  // directly. The offset is required by the call and its result is not used.
  if (TKRVControlInfo* record = FindControlInfo(control)) {
    int offset = 0;
    if (record->object) record->object->RefreshControl(view, control, offset);
    if (Problem() && Problem()->Authoring()) UpdateHint(*record);
  }
}

// Refreshes only newly read items plus those the last pass left over, provided the text did not
// change in between. With a memo at revision 12, a caller passing 12 gets the short path; passing
// 14 forces a full walk. The check also matters because the memo holds raw item pointers.
void TKRVObjectManager::RefreshReadControls(rt::RichView& view, std::uint64_t revisionBeforeReading,
                                             const std::vector<rt::ControlItem*>& read) {
  const auto memo = refreshMemos_.find(&view);
  if (memo == refreshMemos_.end() || memo->second.revision != revisionBeforeReading) {
    RefreshControls(view, nullptr);
    return;
  }
  // The items the last refresh of the whole text left to refresh again come before
  // the ones just read, as in a walk of the text. Refreshing a choice reads its
  // answers into views that leave memos of their own: the list is taken out first.
  std::vector<rt::ControlItem*> items = std::move(memo->second.again);
  refreshMemos_.erase(memo);
  items.insert(items.end(), read.begin(), read.end());
  std::vector<rt::ControlItem*> again;
  for (rt::ControlItem* item : items) {
    if (RefreshControlItem(view, *item)) again.push_back(item);
  }
  RememberRefresh(view, std::move(again));
}

// Needs no memo: if no other recorded control could belong to this view, the items just read are
// all there is to refresh.
void TKRVObjectManager::RefreshAppendedControls(rt::RichView& view, const std::vector<rt::ControlItem*>& read) {
  if (RecordsBeyond(view, read)) {
    RefreshControls(view, nullptr);
    return;
  }
  std::vector<rt::ControlItem*> again;
  for (rt::ControlItem* item : read) {
    if (RefreshControlItem(view, *item)) again.push_back(item);
  }
  RememberRefresh(view, std::move(again));
}

bool TKRVObjectManager::RecordsBeyond(const rt::RichView& view, const std::vector<rt::ControlItem*>& read) const {
  std::unordered_set<const QWidget*> readControls;
  for (const rt::ControlItem* item : read) readControls.insert(item->widget());
  for (const auto& record : controls_) {
    const QWidget* control = record->control.data();
    // Null controls are only waiting for their removal batch to end.
    if (!control || readControls.count(control)) continue;
    // Not yet in a view, or in this one.
    const rt::RichView* holder = rt::RichView::containing(control);
    if (!holder || holder == &view) return true;
  }
  return false;
}

// The revision is taken after the refresh, so changes the refresh itself made do not make the memo
// stale.
void TKRVObjectManager::RememberRefresh(rt::RichView& view, std::vector<rt::ControlItem*> again) {
  refreshMemos_[&view] = {view.document().revision(), std::move(again)};
}

void TKRVObjectManager::RefreshGraphControls() {
  // The targets are copied first because a refresh can add or remove records, which would upset a
  // loop over controls_. The guarded pointers then skip widgets deleted by an earlier refresh.
  std::vector<std::pair<rt::RichView*, QPointer<QWidget>>> targets;
  for (const auto& record : controls_) {
    if (record->object && record->view && isGraphKind(*record->object)) targets.emplace_back(record->view, record->control);
  }
  for (auto& [view, control] : targets) {
    if (control) RefreshControls(*view, control);
  }
}

// Whether the keys can go to this record's control now: it must be an enabled, visible answer
// control that accepts focus, and the problem's host panel, if there is one, must be visible.
bool TKRVObjectManager::CanFocus(const TKRVControlInfo& record) {
  if (!record.object) return false;
  TKRVControlInfo& info = const_cast<TKRVControlInfo&>(record);
  QWidget* control = record.object->GetWinControl(info);
  if (!control || !control->isEnabled() || !control->isVisible() || !IsAnswerControl(info)) return false;
  // A control that hands the focus on (an essay to its editor) takes it as the receiver can.
  const QWidget* receiver = control->focusProxy() ? control->focusProxy() : control;
  if (receiver->focusPolicy() == Qt::NoFocus) return false;
  QWidget* host = Problem() ? Problem()->HostPanel() : nullptr;
  return !host || host->isVisible();
}

bool TKRVObjectManager::Focused(const TKRVControlInfo& record) {
  // CanFocus comes first because it establishes that the object and its control are not null.
  return CanFocus(record) && record.object->GetWinControl(const_cast<TKRVControlInfo&>(record))->hasFocus();
}

void TKRVObjectManager::Focus(const TKRVControlInfo& record) {
  if (!CanFocus(record)) return;
  record.object->GetWinControl(const_cast<TKRVControlInfo&>(record))->setFocus();
  // Several points may share one graph: the keys go to this object's.
  if (auto* cursor = dynamic_cast<TKRVCursorFacts*>(record.object)) cursor->FocusPoint();
}

QWidget* TKRVObjectManager::FocusedControl() {
  for (const auto& record : controls_) {
    if (Focused(*record)) return record->object->GetWinControl(*record);
  }
  return nullptr;
}

// Searches forward from the record and wraps round, leaving out the starting place: from index 2
// of 4 it tries 3, 0, 1. The order is that of the records, not the layout on screen.
TKRVControlInfo* TKRVObjectManager::NextAnswerControl(const TKRVControlInfo* record) const {
  const int count = ControlCount();
  const auto found = std::find_if(controls_.begin(), controls_.end(), [&](const auto& r) { return r.get() == record; });
  const int start = found == controls_.end() ? 0 : static_cast<int>(found - controls_.begin());
  for (int step = 1; step < count; ++step) {
    TKRVControlInfo& candidate = *controls_[(start + step) % count];
    if (IsAnswerControl(candidate)) return &candidate;
  }
  return nullptr;
}

void TKRVObjectManager::FocusNextControl(QWidget* control) {
  const TKRVControlInfo* next = NextAnswerControl(FindControlInfo(control));
  if (next && next->control) next->control->setFocus();
}

void TKRVObjectManager::FocusedMarkerOffset(QWidget*& control, int& offset, bool& found) {
  // Cleared up front, so a caller sees null, 0 and false when no control has the focus.
  control = nullptr;
  offset = 0;
  found = false;
  for (const auto& record : controls_) {
    if (!Focused(*record)) continue;
    control = record->object->GetWinControl(*record);
    if (control) record->object->GetMarkerOffset(control, offset, found);
    return;
  }
}

void TKRVObjectManager::PaintControl(QWidget* control, QImage& bitmap) {
  TKRVControlInfo* record = FindControlInfo(control);
  // The bitmap is left untouched when the control has no record or no object.
  if (record && record->object) bitmap = record->object->PaintToBitmap(*record);
}

QWidget* TKRVObjectManager::ActiveDrawingGraph() const {
  for (const auto& record : controls_) {
    // The cast gives null for a null object too, so error labels of missing objects are skipped.
    const auto* grapher = dynamic_cast<const TKRVDrawingGrapherFacts*>(record->object);
    if (grapher && grapher->GraphControl() && grapher->GraphActive()) return grapher->GraphControl();
  }
  return nullptr;
}

void TKRVObjectManager::ClosePopupPanels() {
  // Gathered before any is closed, since closing one may delete others or change the record list.
  // Each guarded pointer is tested again just before use.
  std::vector<QPointer<QWidget>> panels;
  for (const auto& record : controls_) {
    if (dynamic_cast<TKRVPopupStepPanelFacts*>(record->control.data())) panels.emplace_back(record->control);
  }
  for (const QPointer<QWidget>& panel : panels) {
    if (panel) dynamic_cast<TKRVPopupStepPanelFacts*>(panel.data())->ClosePopups();
  }
}

}  // namespace krv
