/*
 * Loads the exercise document from XML, saves it and tells its parts when names change or go. A
 * load clears the document and makes its managers anew, so pointers into the old ones do not
 * outlive it. The children of the root are then handed to the managers while the text is still
 * being parsed; if an object read child by child fails, the whole text is read again from a tree.
 * Both ways share the readers of the root and its children, one parse log, and the stores of
 * content no reader took, which a save writes back.
 */
#include "document/problem.h"

#include <QFile>
#include <QIODevice>
#include <QWidget>

#include "core/string_utils.h"
#include "document/controller.h"
#include "document/layout_manager.h"
#include "document/model_manager.h"
#include "document/object_manager.h"
#include "document/parse_problems.h"
#include "document/style_factory.h"
#include "document/styles_xml.h"
#include "document/window_manager.h"
#include "document/xml_readers.h"
#include "platform/errors.h"
#include "platform/rtl/convert.h"
#include "platform/richtext/style_sheet.h"
#include "platform/rtl/string_list.h"
#include "platform/whole_file.h"
#include "platform/xml/document.h"
#include "platform/xml/unread_parts.h"
#include "platform/xml/writer.h"

namespace krv {

namespace {

const QStringList& DefaultToolButtonNames() {
  static const QStringList names{"over", "mnum", "super", "abs", "sqrt", "nroot", "sub", "pair"};
  return names;
}

// Works on its own copy, so the caller's text keeps its carriage returns: a meta value "a", CR,
// LF, "b" is written with the LF alone.
QString withoutCarriageReturns(QString text) { return text.remove(u'\r'); }

}  // namespace

// The place of a word is the value of its problem type: place 3, "socratic", is ptSocratic.
// SetProblemType takes the size of this list as its upper bound, so a new word needs its enum
// value at the same place.
const QStringList& ProblemTypeWords() {
  static const QStringList words{"exercise", "guided", "sample", "socratic"};
  return words;
}

const QStringList& CurrencyWords() {
  static const QStringList words{"dollar", "pound", "euro", "yen"};
  return words;
}

const QStringList& ProblemExtensions() {
  static const QStringList extensions{"krvex", "krvgs", "krvsp", "krvso"};
  return extensions;
}

TKRVProblem::TKRVProblem() : TKRVElement(nullptr) {
  log_ = std::make_unique<QStringList>();
  InitParts();
}

// The windows are held through QPointer, which turns null when a window was destroyed elsewhere,
// and deleting null does nothing.
TKRVProblem::~TKRVProblem() {
  delete popupForm_.data();
  delete interactionWindow_.data();
  DestroyParts();
}

// Also runs from InitParts, so it must bear being called with no parts made yet. The current step
// is a plain pointer into the window manager's steps and is dropped before they go.
void TKRVProblem::DestroyParts() {
  currentStep_ = nullptr;
  // Parts unregister their names as they go; an empty dictionary makes that moot.
  elements_.clear();
  windowManager_.reset();
  layoutManager_.reset();
  controller_.reset();
  objectManager_.reset();
  modelManager_.reset();
}

void TKRVProblem::InitParts() {
  DestroyParts();
  windowManager_ = std::make_unique<TKRVWindowManager>(this);
  layoutManager_ = std::make_unique<TKRVLayoutManager>(this);
  controller_ = std::make_unique<TKRVController>(this);
  objectManager_ = std::make_unique<TKRVObjectManager>(this);
  // The counter goes up and is not reset, so an object lookup made before the objects were
  // replaced can tell that it no longer holds.
  ObjectNamesMoved();
  modelManager_ = std::make_unique<TKRVModelManager>(this);
  meta_.clear();
  toolButtonNames_ = DefaultToolButtonNames();
  showToolButtons_ = true;
  toolButtonsKept_ = {};
  groupPoints_.clear();
  socraticPointMultiplier_ = 1.0;
}

// Leaves the version mode, the stray element counts and the parse log alone; StartLoading resets
// those. Charged socratic points are emptied only when the type the document has at this moment is
// socratic.
void TKRVProblem::Clear() {
  if (!builderOwned_) activityLog_.Clear();
  InitParts();
  RemoveExtraStyles();
  problemTypeMetaPosition_ = -1;
  versionIndex_ = -1;
  questionTypes_.reset();
  siCommaChar_ = u' ';
  keywords_ = {};
  unknownChildren_ = {};
  if (problemType_ == ptSocratic) socPoints_.clear();
}

// The file is opened before anything is cleared, so a file that cannot be opened leaves the
// present document as it was.
void TKRVProblem::LoadFromFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw KrvError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  LoadFromStream(file);
}

// The stream is read to its end first; LoadFromBytes clears the document only after that.
void TKRVProblem::LoadFromStream(QIODevice& stream) { LoadFromBytes(ReadStreamWhole(stream)); }

namespace {

// A reading as the text is parsed that cannot go on: an object read child by child
// failed, which leaves no whole element to keep as written.
struct ReadWholeInstead {};

// Runs `read`; a failure becomes ReadWholeInstead.
template <typename Read>
auto WholeOnFailure(Read read) {
  try {
    return read();
  } catch (...) {
    // The cause is dropped here, since LoadFromBytes needs only this type to start over; the
    // second reading goes through the same content from a tree.
    throw ReadWholeInstead{};
  }
}

}  // namespace

// Reads the root's children as they are parsed: the "objects" element child by child,
// and within it an object of a kind read child by child (a figure) one child at a time.
class TKRVProblem::StreamedReading : public xml::StreamReader {
 public:
  explicit StreamedReading(TKRVProblem& problem) : problem_(problem) {}

  // True takes the element apart, its children following one by one; false leaves it to arrive
  // whole in Child. For a figure inside "objects" inside the root, depth_ goes from 0 to 1, 2 and
  // 3, and the figure's children are read at 3. Elements below that come whole. depth_ goes up
  // only when the element is opened.
  bool Open(const xml::Element& element) override {
    switch (depth_) {
      case 0:
        problem_.ReadRoot(element);
        rootChildren_ = std::make_unique<UnreadPartsScope>(element, KeptParts::Children);
        rootChildren_->FollowTrail(trail_);
        break;
      case 1:
        if (!SameXmlName(element.name(), "objects")) return false;
        // ReadRootChild does this for the other children of the root, but it does not see an
        // "objects" element that is opened here, so its attributes and its place in the trail are
        // seen to now.
        UnreadPartsScope::KeepUnreadAttributesOf(element);
        trail_.Passed(element);
        break;
      case 2:
        // Null means a kind that is not read child by child; the object then reaches Child at
        // depth 2 and is read whole by ReadObject.
        object_ = WholeOnFailure([&] { return problem_.objectManager_->OpenObject(element); });
        if (!object_) return false;
        break;
      default: return false;
    }
    ++depth_;
    return true;
  }

  // Only failures inside an opened object, at depth 3, lead to a second reading. A failure at
  // depth 1 or 2 leaves the parse with its own exception. Between the objects, nodes that are not
  // elements are passed over without a log line.
  void Child(const xml::Node& node) override {
    if (depth_ == 1) {
      problem_.ReadRootChild(node, trail_);
    } else if (depth_ == 2) {
      if (const xml::Element element = node.toElement(); !element.isNull()) problem_.objectManager_->ReadObject(element);
    } else {
      WholeOnFailure([&] { object_->ReadChild(node); });
    }
    // The node is freed once handed on.
    UnreadPartsScope::ChildrenFreed();
  }

  // Runs with depth_ still counting the closing element. At 3 the object's reader is ended before
  // the next object can open; at 1 the root is done, so its unread children are stored and the
  // stray counts told; at 2 there is only the count to lower.
  void Closed(const xml::Element&) override {
    if (depth_ == 3) object_.reset();
    if (depth_ == 1) {
      problem_.unknownChildren_.KeepUnread(rootChildren_->Take());
      rootChildren_.reset();
      problem_.SayStrayCounts();
    }
    --depth_;
  }

  void Refused() override { refused_ = true; }
  // The root, "objects" and an object read child by child take elements only.
  bool TakesBlankText() const override { return false; }
  // The text was refused after part of it was read.
  bool WasRefused() const { return refused_; }
  // Closes the object being read child by child: done before the objects it reads into
  // are freed, since closing it still speaks to its object.
  void Abandon() { object_.reset(); }

 private:
  TKRVProblem& problem_;
  int depth_ = 0;  // the opened elements: the root, "objects", an object
  // The root's children are freed as they are read: the trail tells what each followed.
  std::unique_ptr<UnreadPartsScope> rootChildren_;
  SiblingTrail trail_;
  // Set only while depth_ is 3.
  std::unique_ptr<ChildReader> object_;
  bool refused_ = false;
};

// ReadWhole starts with StartLoading, which frees the parts read so far and empties the log, so
// neither objects nor parse problems of the first attempt show up twice.
void TKRVProblem::LoadFromBytes(const QByteArray& bytes) {
  try {
    ReadStreamed(bytes);
  } catch (const ReadWholeInstead&) {
    // Read again from a tree, in which the object that failed is kept as written.
    ReadWhole(bytes);
  }
}

// Must come before any reading: it empties the parts through Clear and then resets what Clear
// leaves alone.
void TKRVProblem::StartLoading() {
  Clear();
  strayElements_ = {};
  reviewLoaded_ = false;
  versionMode_ = 0;
  log_->clear();
}

// What a reading sets outside the parts that StartLoading empties: put back when the text
// is refused, so that nothing of it is kept.
struct TKRVProblem::SettingsBeforeReading {
  explicit SettingsBeforeReading(TKRVProblem& problem)
      : version(problem.version_),
        problemType(problem.problemType_),
        currency(problem.currency_),
        unroll(problem.unroll_),
        authoringVersion(problem.authoringVersion_),
        symbolicVarsAsEquations(problem.symbolicVarsAsEquations_),
        olderAuthoringTool(problem.olderAuthoringTool_),
        styles(problem.StyleSheet()) {}

  void PutBack(TKRVProblem& problem) const {
    problem.version_ = version;
    problem.problemType_ = problemType;
    problem.currency_ = currency;
    problem.unroll_ = unroll;
    problem.authoringVersion_ = authoringVersion;
    problem.symbolicVarsAsEquations_ = symbolicVarsAsEquations;
    problem.olderAuthoringTool_ = olderAuthoringTool;
    // Assigned into the sheet in place. SetStyleSheet would make a new one, and views sharing the
    // present sheet would go on with the refused styles.
    problem.StyleSheet() = styles;
  }

  QString version;
  int problemType;
  int currency;
  bool unroll;
  VersionQuad authoringVersion;
  bool symbolicVarsAsEquations;
  bool olderAuthoringTool;
  rt::StyleSheet styles;
};

// The settings are noted after StartLoading, so the styles put back are those left once the extra
// ones were removed. On a refusal the order matters: the object reader goes first, as it still
// speaks to its object, then StartLoading frees the objects, then the settings return. Other
// failures, among them the request to read again, skip that cleanup and are passed on.
void TKRVProblem::ReadStreamed(const QByteArray& bytes) {
  StartLoading();
  const SettingsBeforeReading before(*this);
  ParseProblems problems;
  StreamedReading reading(*this);
  try {
    const KeywordWarningScope keywordWarnings([this](const QString& text) { AddWarning(text); });
    xml::Document::parseStreamed(bytes, problems.Handler(), reading);
    // Done once the whole text is read; a reading that fails does not get here.
    windowManager_->SortSteps();
  } catch (...) {
    if (reading.WasRefused()) {
      reading.Abandon();
      StartLoading();
      before.PutBack(*this);
    }
    // Must follow the cleanup above, since StartLoading empties the log and would take these lines
    // with it.
    LogParseProblems(problems);
    throw;
  }
  LogParseProblems(problems);
}

// LogBefore sets the lines of log_ aside while ValidationError appends to that same log, which is
// how the parser's problems end up in front.
void TKRVProblem::LogParseProblems(const ParseProblems& problems) {
  problems.LogBefore(*log_, [this](const QString& message, const QString& related) { ValidationError(message, related); });
}

// The text is parsed to its end before any of it is read, so the parser's problems go straight to
// the log and stand first anyway. Text the parser throws on leaves the document as StartLoading
// made it.
void TKRVProblem::ReadWhole(const QByteArray& bytes) {
  StartLoading();
  const xml::Document document = xml::Document::parse(
      bytes, [this](const QString& message, const QString& related) { ValidationError(message, related); });
  ReadXML(document.documentElement());
}

namespace {

// The text the saves write, handed to `write` a block at a time: the plain writer's blocks,
// or the pretty-printer's text in one.
void WriteBlocks(TKRVProblem& problem, std::optional<TXMLFormat>& format, const xml::BlockWriter& write) {
  xml::Document document;
  document.deferContent();
  problem.WriteXML(document.createDocumentElement(QStringLiteral("krv")));
  if (format) {
    write(format->ToBytes(document));
  } else {
    xml::writeDocument(document, write);
  }
}

}  // namespace

// The text goes to the file, or the stream, as it is written: it is never held whole.
void TKRVProblem::SaveToFile(const QString& fileName) {
  SaveFileWhole(fileName, [this](const xml::BlockWriter& write) { WriteBlocks(*this, xmlFormat_, write); });
}

void TKRVProblem::SaveToStream(QIODevice& stream) {
  WriteBlocks(*this, xmlFormat_, [&](QByteArrayView block) {
    // A short write counts as a failure just as -1 does. Blocks written before it stay in the
    // stream.
    if (stream.write(block.data(), block.size()) != block.size()) throw KrvError(QStringLiteral("Stream write error"));
  });
}

QByteArray TKRVProblem::SaveToBytes() {
  QByteArray bytes;
  WriteBlocks(*this, xmlFormat_, [&](QByteArrayView block) { bytes.append(block); });
  return bytes;
}

// Does over a finished tree what StreamedReading does during the parse, so a step added to one
// belongs in the other. The scope for unread children is open before the loop, because the
// children are kept while it runs, and its content is taken after the last one.
void TKRVProblem::ReadXML(const xml::Element& root) {
  const KeywordWarningScope keywordWarnings([this](const QString& text) { AddWarning(text); });
  ReadRoot(root);
  UnreadPartsScope children(root, KeptParts::Children);
  SiblingTrail trail;
  children.FollowTrail(trail);
  for (xml::Node node = root.firstChild(); node; node = node.nextSibling()) ReadRootChild(node, trail);
  unknownChildren_.KeepUnread(children.Take());
  SayStrayCounts();
  windowManager_->SortSteps();
}

// ParseError does not return, so the lines below it can count on a root named "krv". A missing
// root is refused the same way. The attributes left unread go to keywords_, from which WriteXML
// puts them back on the root.
void TKRVProblem::ReadRoot(const xml::Element& root) {
  if (root.isNull() || !SameXmlName(root.name(), "krv")) ParseError(QStringLiteral("KRV is not a valid format"));
  // Its children are read after it.
  UnreadPartsScope scope(root, KeptParts::OwnAttributes);
  version_ = root.attribute(u"version");
  currency_ = keywords_.Read(u"currency", root.attribute(u"currency"), CurrencyWords(), ctDollar);
  unroll_ = XmlStrToBool(root.attribute(u"unroll"), false);
  keywords_.KeepUnread(scope.Take());
}

void TKRVProblem::ReadRootChild(const xml::Node& node, SiblingTrail& trail) {
  const xml::Element element = node.toElement();
  if (element.isNull()) {
    LogStrayNode(node);
    return;
  }
  ReadRootElement(element, trail);
  UnreadPartsScope::KeepUnreadAttributes(element);
  // Moved on only after the child is read: an unknown child is kept with the trail still at the
  // sibling before it, which is where it belongs on saving. Comments and text do not move the
  // trail.
  trail.Passed(element);
}

void TKRVProblem::ReadRootElement(const xml::Element& element, const SiblingTrail& trail) {
  const QString tag = element.name();
  if (SameXmlName(tag, "windows")) {
    windowManager_->ReadXML(element);
  } else if (SameXmlName(tag, "layout")) {
    layoutManager_->ReadXML(element);
  } else if (SameXmlName(tag, "controller")) {
    controller_->ReadXML(element);
  } else if (SameXmlName(tag, "objects")) {
    objectManager_->ReadXML(element);
  } else if (SameXmlName(tag, "meta")) {
    ReadMeta(element);
  } else if (SameXmlName(tag, "toolbuttons")) {
    ReadToolButtons(element);
  } else if (SameXmlName(tag, "styles")) {
    ReadStyles(element);
  } else {
    // The first of each tag is logged, the rest counted.
    if (strayElements_.Add(tag)) LogStrayNode(element);
    UnreadPartsScope::KeepChild(element, trail, KeptChildLine::AlreadyLogged);
  }
}

void TKRVProblem::SayStrayCounts() {
  for (const QString& line : strayElements_.TakeRepeatedLines(QStringLiteral("krv"))) AddWarning(line);
}

// An entry with an empty name or value is dropped. "problemtype" is not stored among the entries;
// only its place is noted. With "title" read before it, meta_ holds one entry and the place is 1,
// where WriteMeta inserts it again.
void TKRVProblem::ReadMeta(const xml::Element& element) {
  UnreadPartsScope::KeepChildren(element);
  const QString name = element.attribute(u"name");
  const QString value = element.attribute(u"value");
  if (name.isEmpty() || value.isEmpty()) return;
  if (SameXmlName(name, "problemtype")) {
    problemType_ = keywords_.Read(u"problemtype", value, ProblemTypeWords(), ptExercise);
    problemTypeMetaPosition_ = meta_.count();
    return;
  }
  meta_.setValue(name, value);
  if (SameXmlName(name, "atversion")) {
    authoringVersion_ = StrToVersionQuad(value);
    if (!builderOwned_) symbolicVarsAsEquations_ = CompareVersionQuads(authoringVersion_, {4, 0, 0, 0}) >= 0;
    CheckAuthoringVersion();
  } else if (SameXmlName(name, "qtype")) {
    // Several "qtype" entries add up, whereas SetQTypeText replaces the whole set.
    questionTypes_ |= QuestionTypesFromText(value);
  } else if (SameXmlName(name, "useiv")) {
    // A value that is not a whole number leaves the version to be drawn as usual
    // rather than making the whole exercise unreadable.
    if (const std::optional<int> index = rtl::TryStrToInt(value)) {
      versionIndex_ = *index;
      versionMode_ = 3;
    } else {
      versionIndex_ = -1;
    }
  } else if (SameXmlName(name, "attype")) {
    CheckAuthoringVersion();
  }
}

void TKRVProblem::CheckAuthoringVersion() {
  if (!authoring_) return;
  const QString tool = meta_.value(QStringLiteral("attype"));
  if (SameXmlName(tool, "OXA") || SameXmlName(tool, "YRT"))
    olderAuthoringTool_ = CompareVersionQuads(authoringVersion_, {1, 4, 0, 0}) < 0;
}

void TKRVProblem::ReadToolButtons(const xml::Element& element) {
  UnreadPartsScope::KeepChildren(element);
  // Replaces the default names set by InitParts rather than adding to them; a document without
  // this element keeps the defaults.
  toolButtonNames_ = rtl::SplitCommaText(element.attribute(u"names"));
  toolButtonsKept_.KeepUnread(UnreadPartsScope::Read(
      element, [&] { showToolButtons_ = XmlStrToBool(element.attribute(u"show"), true); }));
}

// The reference is good until SetStyleSheet puts another sheet in place; whoever must keep the
// sheet longer should hold the pointer from SharedStyleSheet.
rt::StyleSheet& TKRVProblem::StyleSheet() { return *SharedStyleSheet(); }

const std::shared_ptr<rt::StyleSheet>& TKRVProblem::SharedStyleSheet() {
  if (!styleSheet_) styleSheet_ = std::make_shared<rt::StyleSheet>(TKRVFactory::Instance().CreateStyleSheet());
  return styleSheet_;
}

void TKRVProblem::SetStyleSheet(const rt::StyleSheet& sheet) { styleSheet_ = std::make_shared<rt::StyleSheet>(sheet); }

void TKRVProblem::NormalizeStyleNames(rt::StyleSheet* sheet) {
  // The krv:: is required here and in the style methods below, because inside the class the
  // members of the same names hide the namespace's functions.
  krv::NormalizeStyleNames(sheet ? *sheet : StyleSheet());
}

void TKRVProblem::RemoveExtraStyles() { krv::RemoveExtraStyles(StyleSheet()); }

void TKRVProblem::ReadStyles(const xml::Element& element) { krv::ReadStyles(StyleSheet(), element); }

void TKRVProblem::WriteStyles(xml::Element element) { krv::WriteStyles(StyleSheet(), element); }

// The version written is the fixed "1.0", not the one read. Unread attributes and children come
// last, when the elements the kept children followed have been written.
void TKRVProblem::WriteXML(xml::Element root) {
  root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
  keywords_.Write(root, u"currency", CurrencyWords(), currency_, ctDollar);
  if (unroll_) root.setAttribute(QStringLiteral("unroll"), QStringLiteral("1"));
  WriteMeta(root);
  xml::Element toolButtons = root.appendElement(QStringLiteral("toolbuttons"));
  toolButtons.setAttribute(QStringLiteral("names"), rtl::CommaText(toolButtonNames_));
  if (!showToolButtons_) {
    toolButtons.setAttribute(QStringLiteral("show"), QStringLiteral("0"));
  } else if (toolButtonsKept_.KeepsUnread()) {
    // Left out, "show" would stand for the kept text that read as hidden.
    toolButtons.setAttribute(QStringLiteral("show"), QStringLiteral("1"));
  }
  toolButtonsKept_.WriteUnread(toolButtons);
  WriteStyles(root.appendElement(QStringLiteral("styles")));
  objectManager_->WriteXML(root.appendElement(QStringLiteral("objects")));
  windowManager_->WriteXML(root.appendElement(QStringLiteral("windows")));
  layoutManager_->WriteXML(root.appendElement(QStringLiteral("layout")));
  controller_->WriteXML(root.appendElement(QStringLiteral("controller")));
  keywords_.WriteUnread(root);
  unknownChildren_.WriteUnread(root);
}

// Changes meta_ itself, not a copy: "url." entries are gone after a save, and "problemtype" is
// then among the entries, so a second save finds it and updates it in place.
void TKRVProblem::WriteMeta(xml::Element root) {
  // Runs backwards so that a removal does not shift entries still to be visited.
  for (int i = meta_.count() - 1; i >= 0; --i) {
    if (!meta_.at(i).name.startsWith(QStringLiteral("url."), Qt::CaseInsensitive)) continue;
    meta_.remove(i);
    // Only an entry that stood before "problemtype" moves its place. With "url.a" and "title"
    // ahead of it the place is 2; removing "url.a" makes it 1, still right after "title".
    if (i < problemTypeMetaPosition_) --problemTypeMetaPosition_;
  }
  const QString problemType = keywords_.Text(u"problemtype", ProblemTypeWords(), problemType_);
  if (meta_.indexOfName(QStringLiteral("problemtype")) < 0 && problemTypeMetaPosition_ >= 0) {
    meta_.insert(problemTypeMetaPosition_, QStringLiteral("problemtype"), problemType);
  } else {
    meta_.setValue(QStringLiteral("problemtype"), problemType);
  }
  if (problemType_ == ptSocratic) meta_.setValue(QStringLiteral("notest"), QStringLiteral("yes"));
  meta_.setValue(QStringLiteral("objects"), rtl::CommaText(objectManager_->WrittenObjectKinds()));
  meta_.setValue(QStringLiteral("currency"), keywords_.Text(u"currency", CurrencyWords(), currency_));
  meta_.setValue(QStringLiteral("qtype"), GetQTypeText());
  // Must run before the loop, which writes just what meta_ holds by then.
  objectManager_->GatherMetaEntries();
  for (const rtl::NameValueList::Entry& entry : meta_.entries()) {
    xml::Element meta = root.appendElement(QStringLiteral("meta"));
    meta.setAttribute(QStringLiteral("name"), entry.name);
    meta.setAttribute(QStringLiteral("value"), withoutCarriageReturns(entry.value));
  }
}

void TKRVProblem::AddWarning(const QString& text) { log_->append(QStringLiteral("[Warning] ") + text); }

void TKRVProblem::ParseError(const QString& text) {
  log_->append(QStringLiteral("[Error] ") + text);
  throw TKRVParseException(text);
}

void TKRVProblem::LogStrayNode(const xml::Node& node) {
  switch (node.kind()) {
    case xml::NodeKind::Comment:
    case xml::NodeKind::Text:
    case xml::NodeKind::CData:
      return;
    case xml::NodeKind::Element:
      log_->append(QStringLiteral("[Unknown Element]"));
      log_->append(LoggedXml(node));
      return;
    default:
      log_->append(QStringLiteral("Unknown Node] ") + LoggedXml(node));
      return;
  }
}

// Names that differ only in letter case count as the same, so renaming "Step1" to "STEP1" leaves
// "Step1". A taken name throws before anything has changed. The old entry is removed while the
// part still bears its old name, as UnregisterElement looks it up by that. The other parts are
// told only of a change from one name to another, not when a part gets its first name or loses it.
void TKRVProblem::RenameElement(TKRVElement& part, const QString& newName) {
  const QString oldName = part.name_;
  if (newName.compare(oldName, Qt::CaseInsensitive) == 0) return;
  if (elements_.contains(newName.toCaseFolded()))
    throw KrvError(QStringLiteral("Element with name %1 already exists.").arg(newName));
  UnregisterElement(part);
  part.name_ = newName;
  if (!newName.isEmpty()) elements_.insert(newName.toCaseFolded(), &part);
  if (!oldName.isEmpty() && !newName.isEmpty()) ElementNameChanged(oldName, newName);
}

void TKRVProblem::UnregisterElement(TKRVElement& part) {
  const auto found = elements_.constFind(part.name_.toCaseFolded());
  // The entry is erased only if it points to this part, so a part whose name is filed for another
  // does not take that one out.
  if (found != elements_.constEnd() && *found == &part) elements_.erase(found);
}

// Letter case does not matter, as names are filed case-folded. Null when no part has the name.
TKRVElement* TKRVProblem::FindElement(const QString& name) const { return elements_.value(name.toCaseFolded()); }

void TKRVProblem::ElementNameChanged(const QString& oldName, const QString& newName) {
  windowManager_->ElementNameChanged(oldName, newName);
  layoutManager_->ElementNameChanged(oldName, newName);
  controller_->ElementNameChanged(oldName, newName);
  objectManager_->ElementNameChanged(oldName, newName);
}

// Brings over objects first, then windows; the layout, controller and model managers are not asked
// to import.
void TKRVProblem::ImportFrom(TKRVProblem& other) {
  objectManager_->ImportFrom(other);
  windowManager_->ImportFrom(other);
}

// Object names are told to the windows and the objects only, unlike element names, which the
// layout and controller hear of too.
void TKRVProblem::ObjectNameChanged(const QString& oldName, const QString& newName) {
  windowManager_->ObjectNameChanged(oldName, newName);
  objectManager_->ObjectNameChanged(oldName, newName);
}

void TKRVProblem::ElementDeleted(const QString& name) {
  windowManager_->ElementDeleted(name);
  layoutManager_->ElementDeleted(name);
  controller_->ElementDeleted(name);
  objectManager_->ElementDeleted(name);
}

void TKRVProblem::ElementsDeleted(const QStringList& names) {
  // What a name's going does to a step (its detour forgets it) does not depend on
  // the other names, so each step hears all of them at once.
  windowManager_->ElementsDeleted(names);
  for (const QString& name : names) {
    layoutManager_->ElementDeleted(name);
    controller_->ElementDeleted(name);
    objectManager_->ElementDeleted(name);
  }
}

void TKRVProblem::ClearUndo() {
  windowManager_->ClearUndo();
  layoutManager_->ClearUndo();
  controller_->ClearUndo();
  objectManager_->ClearUndo();
}

// A type outside 0 to 3 is ignored. Forgetting the kept keyword lets a save write the word of the
// new type instead of text kept from the file; SetCurrency does the same.
void TKRVProblem::SetProblemType(int type) {
  if (type < 0 || type >= ProblemTypeWords().size()) return;
  problemType_ = type;
  keywords_.Forget(u"problemtype");
}

void TKRVProblem::SetCurrency(int currency) {
  if (currency < 0 || currency >= CurrencyWords().size()) return;
  currency_ = currency;
  keywords_.Forget(u"currency");
}

QString TKRVProblem::GetQTypeText() const { return QuestionTypesToText(questionTypes_); }

void TKRVProblem::SetQTypeText(const QString& text) { questionTypes_ = QuestionTypesFromText(text); }

}  // namespace krv
