// The drawing grapher's model: settings, lists, XML, student state and the environment
// in which its rules and edit objects evaluate.
#include "graph/sd_grapher.h"

#include <cmath>

#include "answers/answer_parts.h"
#include "core/number_mask.h"
#include "document/control_info.h"
#include "document/problem.h"
#include "document/xml_readers.h"
#include "expr/reference_nodes.h"
#include "graph/drawn_objects_text.h"
#include "graph/edit_objects_xml.h"
#include "graph/edit_object_kinds.h"
#include "graph/graph_factory.h"
#include "graph/graph_manager.h"
#include "graph/xy_graph_control.h"
#include "graph/xy_graph_link.h"
#include "platform/errors.h"
#include "platform/rtl/string_list.h"
#include "platform/xml/node.h"
#include "platform/xml/unread_parts.h"

namespace krv {

namespace {

// A false flag leaves no attribute, which suits only settings that read back as false when
// missing. IgnoreDuplicates reads back as true, so WriteXML handles it separately.
void SetFlag(xml::Element& element, const char* name, bool value) {
  if (value) element.setAttribute(QString::fromLatin1(name), QStringLiteral("1"));
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The first match in list order wins, so a later item whose name differs only in case is never
// found. The list keeps ownership of the result.
template <class T>
T* FindNamed(const std::vector<std::unique_ptr<T>>& list, const QString& name) {
  for (const auto& item : list)
    if (SameName(item->Name, name)) return item.get();
  return nullptr;
}

}  // namespace

// Serves twice: split at the commas it gives the default buttons, and WriteXML compares against it
// to leave out an unchanged list.
const QString TKRVSDGrapher::kDefaultToolButtons = QStringLiteral("line,parabup,parabside,circle,region,style");

TKRVSDGrapher::TKRVSDGrapher() : TKRVInputObject(ObjectKind::SDGrapher, QStringLiteral("sdgrapher")) {
  SetDefaultToolButtons();
}

TKRVSDGrapher::~TKRVSDGrapher() = default;

void TKRVSDGrapher::SetDefaultToolButtons() { ToolButtons = kDefaultToolButtons.split(u','); }

// ---- lists

const std::vector<TKRVSDObject*>& TKRVSDGrapher::RequiredView() const {
  // An engaged but empty active list means that the filter let nothing through; only a disengaged
  // one falls back to the full list.
  return activeRequired_ ? *activeRequired_ : allRequired_;
}

const std::vector<TKRVSDRule*>& TKRVSDGrapher::RuleView() const { return activeRules_ ? *activeRules_ : allRules_; }

int TKRVSDGrapher::GetRequiredCount() const { return static_cast<int>(RequiredView().size()); }
// A negative index turns into a huge size_t, so at() throws for it just as for one past the end.
TKRVSDObject* TKRVSDGrapher::GetRequired(int i) { return RequiredView().at(static_cast<size_t>(i)); }
int TKRVSDGrapher::GetRuleCount() const { return static_cast<int>(RuleView().size()); }
TKRVSDRule* TKRVSDGrapher::GetRule(int i) { return RuleView().at(static_cast<size_t>(i)); }

TKRVSDObject* TKRVSDGrapher::AddRequiredObject(std::unique_ptr<TKRVSDObject> object, int index) {
  // The filter goes first because its list is a selection of raw pointers that would not include
  // the new object, and because `index` counts in the full list.
  SetActiveFilter(false);
  // With three objects, -1 and 7 both give 3 and append, while 1 inserts before the second object.
  const size_t at = index < 0 || index > static_cast<int>(required_.size()) ? required_.size() : static_cast<size_t>(index);
  TKRVSDObject* added = required_.insert(required_.begin() + static_cast<std::ptrdiff_t>(at), std::move(object))->get();
  // allRequired_ mirrors required_ position for position; the delete methods use one index for
  // both, so each insertion must go to the same place in both.
  allRequired_.insert(allRequired_.begin() + static_cast<std::ptrdiff_t>(at), added);
  return added;
}

TKRVSDRule* TKRVSDGrapher::AddRule(std::unique_ptr<TKRVSDRule> rule, int index) {
  // Works as AddRequiredObject does: filter off, index outside the list appends, and the owning
  // and raw lists stay parallel.
  SetActiveFilter(false);
  const size_t at = index < 0 || index > static_cast<int>(rules_.size()) ? rules_.size() : static_cast<size_t>(index);
  TKRVSDRule* added = rules_.insert(rules_.begin() + static_cast<std::ptrdiff_t>(at), std::move(rule))->get();
  allRules_.insert(allRules_.begin() + static_cast<std::ptrdiff_t>(at), added);
  return added;
}

void TKRVSDGrapher::DeleteRequiredObject(int i) {
  // With the filter off, `i` counts in the full list. It must be an existing position.
  SetActiveFilter(false);
  // The raw pointer leaves before the owning list destroys the object, so the view holds no
  // dangling entry.
  allRequired_.erase(allRequired_.begin() + i);
  required_.erase(required_.begin() + i);
}

void TKRVSDGrapher::DeleteRule(int i) {
  SetActiveFilter(false);
  // bestFailingRule_ only borrows the rule, so it has to be dropped before the rule is destroyed.
  // at() also throws for a bad index before either list has changed.
  if (bestFailingRule_ == rules_.at(static_cast<size_t>(i)).get()) bestFailingRule_ = nullptr;
  allRules_.erase(allRules_.begin() + i);
  rules_.erase(rules_.begin() + i);
}

// Searches the filtered view, so while a filter is in force a required object whose active
// condition failed is not found.
TKRVSDObject* TKRVSDGrapher::FindRequired(const QString& name) {
  for (TKRVSDObject* object : RequiredView())
    if (SameName(object->Name, name)) return object;
  return nullptr;
}

TKRVXYGraphEditObject* TKRVSDGrapher::FindGraphPlot(const QString& name) const { return FindNamed(graphPlots_, name); }

void TKRVSDGrapher::ReadObjects(const xml::Element& element, TKRVEditObjectList& list, UnreadObjects* unread) {
  ReadEditObjects(element, this, list, unread);
}

QString TKRVSDGrapher::DrawnText() const { return DrawnObjectsText(drawn_); }

void TKRVSDGrapher::SetDrawnText(const QString& text) {
  // The text is read completely before the assignment, so an error leaves the old drawing in
  // place. currentList_ points at the vector itself, not at its elements, and stays valid.
  drawn_ = ReadDrawnObjectsText(text, this);
  SetEmpty(drawn_.empty());
}

// The result borrows the objects; it is usable only while `list` still holds them.
TKRVEditObjectRefs TKRVSDGrapher::Refs(const TKRVEditObjectList& list) {
  TKRVEditObjectRefs refs;
  refs.reserve(list.size());
  for (const auto& object : list) refs.push_back(object.get());
  return refs;
}

// ---- the graph

XYGraphLink* TKRVSDGrapher::GetGraph() const {
  // A graph set directly wins over the name, which lets a grapher without a problem measure on
  // one.
  if (directGraph_) return directGraph_;
  if (!Problem() || GraphName.trimmed().isEmpty()) return nullptr;
  // An object of that name that is not an XY graph gives null, the same as a missing one.
  return dynamic_cast<XYGraphLink*>(Problem()->FindObject(GraphName.trimmed()));
}

TKRVXYGraphControl* TKRVSDGrapher::GetGraphControl() const {
  XYGraphLink* graph = GetGraph();
  return graph ? graph->ActiveControl() : nullptr;
}

QWidget* TKRVSDGrapher::GraphControl() const { return GetGraphControl(); }

bool TKRVSDGrapher::GraphActive() const {
  // An open Graph Window counts as active by itself, even without a placed control or after the
  // grapher is done.
  return GraphWindowOpen || (GetGraphControl() && !Done());
}

void TKRVSDGrapher::TakeDrawingFromControl() {
  TKRVXYGraphControl* control = GetGraphControl();
  // Without a control, or when the exercise takes no input, drawn_ keeps what it had instead of
  // being emptied.
  if (control && Problem() && Problem()->AcceptsInput()) CollectDrawnObjects(control->GraphManager(), drawn_);
}

// ---- the environment of rules and edit objects

void TKRVSDGrapher::BindExpressionHandlers(TKRVExpression& expression, bool rejectObjects) {
  // The handlers capture this grapher, so a bound expression must not outlive it; the cached
  // conditions are members and meet that.
  expression.SetOnInputValue([this](const TKRVExprObject& node, const QString& name, const Variant& args,
                                    const QString& property) { return ResolveReference(node, name, args, property); });
  // The two variants differ only in how a named object is checked: refused outright, or looked up
  // by ValidateReference.
  if (rejectObjects) {
    expression.SetOnNamedObject([this](const TKRVExprObject& node, const QString& name, int count,
                                       const QString& property) { RejectReference(node, name, count, property); });
  } else {
    expression.SetOnNamedObject([this](const TKRVExprObject& node, const QString& name, int count,
                                       const QString& property) { ValidateReference(node, name, count, property); });
  }
}

TKRVExpression& TKRVSDGrapher::ConditionExpression(const QString& condition) {
  // The lookup creates an empty slot for a new text, which is filled below. The returned reference
  // stays good until SetProblem clears the map.
  std::unique_ptr<TKRVExpression>& expression = conditions_[condition];
  if (!expression) {
    expression = std::make_unique<TKRVExpression>(TKRVExpression::CreateDefault(Problem()));
    // The handlers go in before the text, so that they are in place whenever SetText meets a
    // reference.
    BindExpressionHandlers(*expression, false);
    expression->SetText(condition);
  }
  return *expression;
}

bool TKRVSDGrapher::ConditionValue(const QString& condition) { return ConditionExpression(condition).Evaluate().toBool(); }

double TKRVSDGrapher::EvaluateCoordinate(const QString& text) {
  // During a check, a coordinate text is evaluated once and its number reused: if three objects
  // use "a+1", the first call computes it and the other two find it here. Outside a check only the
  // parsed expression is kept, and each call evaluates it again.
  if (checkValues_) {
    auto known = checkValues_->find(text);
    if (known != checkValues_->end()) return known->second;
  }
  std::unique_ptr<TKRVExpression>& expression = coordinates_[text];
  if (!expression) {
    expression = std::make_unique<TKRVExpression>(TKRVExpression::CreateDefault(Problem()));
    expression->SetText(text);
  }
  const double value = expression->Evaluate().toDouble();
  // Stored only after a successful evaluation, so a text that throws leaves no value behind.
  if (checkValues_) checkValues_->emplace(text, value);
  return value;
}

EditObjectRanges TKRVSDGrapher::AxisRanges() {
  // A check works on ranges measured once; otherwise each call asks the graph afresh, so a changed
  // range shows at once.
  if (checkRanges_) return *checkRanges_;
  EditObjectRanges ranges;
  if (XYGraphLink* graph = GetGraph()) {
    ranges.HasGraph = true;
    graph->EvaluateXRange(ranges.XMin, ranges.XMax);
    graph->EvaluateYRange(ranges.YMin, ranges.YMax);
  }
  return ranges;
}

TKRVXYGraphEditObject* TKRVSDGrapher::FindObject(const QString& name) {
  // Objects of the current list come before the author's plots, so a drawn object hides a plot of
  // the same name.
  if (TKRVXYGraphEditObject* object = FindNamed(*currentList_, name)) return object;
  return FindGraphPlot(name);
}

EditObjectContext* TKRVSDGrapher::FindGrapher(const QString& name) {
  if (!Problem()) return nullptr;
  // An object of that name that is not a drawing grapher gives null, as a missing one does.
  return dynamic_cast<TKRVSDGrapher*>(Problem()->FindObject(name));
}

Variant TKRVSDGrapher::ResolveReference(const TKRVExprObject& node, const QString& name, const Variant& arguments,
                                        const QString& property) {
  // A reference without a property stands for the object itself: "@A" evaluates to the text "@A",
  // without checking that A exists.
  if (property.isEmpty()) return Variant(u'@' + name);
  // A numeric name such as "3" is offered to the event first, as index 3. When the event returns
  // false or throws, the name "3" goes through the ordinary lookup like any other.
  if (OnIndexReference) {
    bool isNumber = false;
    const int index = name.trimmed().toInt(&isNumber);
    if (isNumber) {
      try {
        Variant value;
        if (OnIndexReference(node, index, value, property)) return value;
      } catch (const std::exception&) {
        // The ordinary lookup answers instead.
      }
    }
  }
  TKRVXYGraphEditObject* object = FindObject(name);
  if (!object) throw KrvError(QStringLiteral("Object <%1> not found in SDGrapher <%2>.").arg(name, Name()));
  Variant result;
  object->GetProperty(property, arguments, result);
  // GetProperty reports through `result`; one left empty is treated as an unknown property and
  // becomes an error naming the whole reference.
  if (result.isEmpty())
    throw KrvError(QStringLiteral("Error get result of <%1>.  Property does not exist").arg(node.GetText(true)));
  return result;
}

void TKRVSDGrapher::ValidateReference(const TKRVExprObject& node, const QString& name, int argCount,
                                      const QString& property) {
  // Takes the same numeric route as ResolveReference, so a reference the event can answer also
  // passes validation. The value is thrown away; only the true return counts.
  if (OnIndexReference) {
    bool isNumber = false;
    const int index = name.trimmed().toInt(&isNumber);
    if (isNumber) {
      try {
        Variant value;
        if (OnIndexReference(node, index, value, property)) return;
      } catch (const std::exception&) {
        // Validated as an ordinary name below.
      }
    }
  }
  ValidateName(name, argCount, property);
}

void TKRVSDGrapher::ValidateName(const QString& name, int argCount, const QString& property) {
  // "G1:A" is passed on to grapher G1, which validates "A" against its own objects. Only the first
  // colon splits, so the rest may hold another one and is split again there.
  const qsizetype colon = name.indexOf(u':');
  if (colon >= 0) {
    const QString grapherName = name.left(colon);
    auto* grapher = Problem() ? dynamic_cast<TKRVSDGrapher*>(Problem()->FindObject(grapherName)) : nullptr;
    if (!grapher) throw KrvError(QStringLiteral("Reference to SDGrapher <%1> not found.").arg(grapherName));
    grapher->ValidateName(name.mid(colon + 1), argCount, property);
    return;
  }
  // Validation must work before the student has drawn anything. A required object therefore gets a
  // temporary edit object of its kind, which only answers whether the property exists and is
  // destroyed on return.
  std::unique_ptr<TKRVXYGraphEditObject> standIn;
  TKRVXYGraphEditObject* object = nullptr;
  // Required names come before the plots, matching FindObject, where drawn objects come first.
  if (TKRVSDObject* required = FindRequired(name)) {
    standIn = CreateEditObject(SDKindEditType(required->Kind), this);
    standIn->Name = required->Name;
    object = standIn.get();
  } else {
    object = FindGraphPlot(name);
  }
  if (!object) throw KrvError(QStringLiteral("Object <%1> not found in list of available objects.").arg(name));
  // A bare reference passes once its name is known.
  if (!property.trimmed().isEmpty()) object->ValidateProperty(property, argCount);
}

void TKRVSDGrapher::RejectReference(const TKRVExprObject&, const QString& name, int, const QString&) {
  throw KrvError(QStringLiteral("Object reference <%1> is not allowed in the context.").arg(name));
}

// ---- what the document and the builder ask

TKRVRequiredObject TKRVSDGrapher::GetRequired(int index) const {
  // The index counts in the filtered view, like GetRequiredCount, so the two agree while a filter
  // is in force.
  const TKRVSDObject& object = *RequiredView().at(static_cast<size_t>(index));
  return {object.Name, SDKindKeywords().value(object.Kind), object.RequireLabel, object.Label};
}

TKRVGrapherRule TKRVSDGrapher::GetRule(int index) const {
  const TKRVSDRule& rule = *RuleView().at(static_cast<size_t>(index));
  return {rule.GetCondition(), rule.Message.GetStepsCommaText()};
}

QString TKRVSDGrapher::GetStatusHint() {
  // The texts below have a rising priority: the default invitation, then the chosen tool's
  // instruction, then the selection text, each replacing the one before. An open window gives no
  // hint.
  if (GraphWindowOpen) return {};
  QString hint = QStringLiteral("To pop up your graph, click the Click to enlarge graph button.");
  if (TKRVXYGraphControl* control = GetGraphControl()) {
    TGraphManager& manager = control->GraphManager();
    if (manager.ToolCode() != 0) hint = manager.GetInstruction();
    if (manager.GetSelected())
      hint = QStringLiteral("An object is selected.  Delete it or move it with keyboard arrow keys or by dragging.");
  }
  return hint;
}

QString TKRVSDGrapher::DrawingGrapherInstruction(TKRVControlInfo& info) {
  // Only the control placed without a property gets the hint; one placed for a named property gets
  // an empty text.
  return info.property.isEmpty() ? GetStatusHint() : QString();
}

// The student's drawing and the author's answer use the same text form, so the two can be compared
// or read back alike.
void TKRVSDGrapher::GetResponse(Variant& value) { value = Variant(DrawnObjectsText(drawn_)); }
void TKRVSDGrapher::GetOutput(Variant& value) { value = Variant(DrawnObjectsText(answer_)); }

std::unique_ptr<TKRVMessage> TKRVSDGrapher::CreateMessage() {
  std::unique_ptr<TKRVMessage> message = TKRVInputObject::CreateMessage();
  // Conditions in the message are evaluated by this grapher, so that their references reach its
  // objects. The message holds a pointer to the grapher and must not be evaluated after it is
  // gone.
  message->EvaluateCondition = [this](TKRVProblem&, const QString& condition) { return ConditionValue(condition); };
  return message;
}

void TKRVSDGrapher::SetProblem(TKRVProblem* problem) {
  TKRVInputObject::SetProblem(problem);
  // Goes through the owning lists, not the filtered views, so that objects and rules filtered out
  // at the moment also learn of the new problem.
  for (const auto& object : required_) object->ActiveCondition.SetProblem(problem);
  for (const auto& rule : rules_) {
    rule->ActiveCondition.SetProblem(problem);
    rule->Message.SetProblem(problem);
  }
  // The cached expressions were created for the former problem; kept, they would go on evaluating
  // against it.
  coordinates_.clear();
  conditions_.clear();
}

// ---- XML

void TKRVSDGrapher::ReadXML(const xml::Element& element) {
  TKRVInputObject::ReadXML(element);
  GraphName = element.attribute(u"graph");
  ClearGraph = XmlStrToBool(element.attribute(u"clear"), false);
  SampleAnswer = XmlStrToBool(element.attribute(u"sampleanswer"), false);
  SnapMode = Keywords.Read(u"snap", element.attribute(u"snap"), SDSnapKeywords(), 0);
  SnapX = XmlStrToFloat(element.attribute(u"snapx"), 0);
  SnapY = XmlStrToFloat(element.attribute(u"snapy"), 0);
  FormulaLabels = XmlStrToBool(element.attribute(u"formulalabels"), false);
  HidePointValues = XmlStrToBool(element.attribute(u"hidepointvalues"), false);
  // A missing attribute means true, unlike the other flags, and WriteXML matches this by writing
  // only "0".
  IgnoreDuplicates = XmlStrToBool(element.attribute(u"ignoreduplicates"), true);
  IgnoreStrict = XmlStrToBool(element.attribute(u"ignorestrict"), false);
  ToolButtons = rtl::SplitCommaText(element.attribute(u"toolbuttons"));
  // Covers both a missing and an empty attribute.
  if (ToolButtons.isEmpty()) SetDefaultToolButtons();
  // The raw text is kept beside the code, so a tool name that reads as 0 is still written back
  // unchanged.
  DefaultToolText = element.attribute(u"defaulttool");
  DefaultTool = XmlStrToIndex(DefaultToolText, GraphToolKeywords(), 0);
  SetActiveFilter(false);

  // A grapher without a problem counts as being played, not authored.
  const bool player = !Problem() || !Problem()->Authoring();
  // Children are added to the lists and do not replace them, so reading into a used grapher needs
  // Clear first.
  for (const xml::Element& child : element.childElements()) {
    const QString tag = child.name();
    if (SameXmlName(tag, "reqobject")) {
      auto object = std::make_unique<TKRVSDObject>(*this);
      object->Name = child.attribute(u"name");
      object->Kind = object->Keywords.Read(u"type", child.attribute(u"type"), SDKindKeywords(), sdkLine);
      object->RequireLabel = XmlStrToBool(child.attribute(u"requirelabel"), false);
      object->Dashed = XmlStrToBool(child.attribute(u"dashed"), false);
      object->ShowPoints = XmlStrToBool(child.attribute(u"showpoints"), false);
      object->Label = child.attribute(u"label");
      object->ActiveCondition.SetText(child.attribute(u"activecondition"));
      UnreadPartsScope::KeepChildren(child);
      // Appending keeps the document's order, which is what the indexes of the required objects
      // refer to.
      AddRequiredObject(std::move(object));
    } else if (SameXmlName(tag, "rule")) {
      auto rule = std::make_unique<TKRVSDRule>(*this);
      rule->Message.LoadFromXML(child);
      rule->ActiveCondition.SetText(child.attribute(u"activecondition"));
      AddRule(std::move(rule));
    } else if (SameXmlName(tag, "answer")) {
      ReadObjects(child, answer_, &unreadAnswer_);
    } else if (SameXmlName(tag, "prepopulatedobjects")) {
      ReadObjects(child, prepopulated_, &unreadPrepopulated_);
      // The same element is read a second time, so that the student's drawing starts with copies
      // of its own. Unknown objects are collected only by the first reading; otherwise they would
      // be written back twice. While authoring, drawn_ stays without them.
      if (player) {
        ReadObjects(child, drawn_);
        // The student may add to the drawing but not delete the author's objects from it.
        for (const auto& object : drawn_) object->Undeletable = true;
      }
    } else if (SameXmlName(tag, "label")) {
      const QString label = child.attribute(u"value").trimmed();
      if (!label.isEmpty()) Labels.append(label);
    } else {
      // A child is kept for writing back only when neither this loop nor the answer parts read it.
      if (!TKRVAnswerParts::ReadsChild(child.name())) UnreadPartsScope::KeepChild(child);
    }
  }
}

void TKRVSDGrapher::WriteXML(xml::Element element) {
  TKRVInputObject::WriteXML(element);
  if (!GraphName.trimmed().isEmpty()) element.setAttribute(QStringLiteral("graph"), GraphName);
  SetFlag(element, "clear", ClearGraph);
  SetFlag(element, "sampleanswer", SampleAnswer);
  Keywords.Write(element, u"snap", SDSnapKeywords(), SnapMode, 0);
  // A missing step reads back as 0, so one within 1e-12 of zero is left out: 0.25 is written,
  // 1e-13 is not.
  if (std::abs(SnapX) > 1e-12) element.setAttribute(QStringLiteral("snapx"), FormatSignificant(6, SnapX));
  if (std::abs(SnapY) > 1e-12) element.setAttribute(QStringLiteral("snapy"), FormatSignificant(6, SnapY));
  SetFlag(element, "formulalabels", FormulaLabels);
  SetFlag(element, "hidepointvalues", HidePointValues);
  if (!IgnoreDuplicates) element.setAttribute(QStringLiteral("ignoreduplicates"), QStringLiteral("0"));
  SetFlag(element, "ignorestrict", IgnoreStrict);
  const QString tools = rtl::CommaText(ToolButtons);
  // The comparison ignores case but not order: "circle,line" is written, the default list is not.
  // An empty list is left out too and so reads back as the default.
  if (!ToolButtons.isEmpty() && !SameName(tools, kDefaultToolButtons))
    element.setAttribute(QStringLiteral("toolbuttons"), tools);
  element.setAttribute(QStringLiteral("defaulttool"), DefaultToolText);
  SetActiveFilter(false);

  // Walks the owning list, so every required object is written whatever its active condition says.
  for (const auto& object : required_) {
    xml::Element child = element.appendElement(QStringLiteral("reqobject"));
    child.setAttribute(QStringLiteral("name"), object->Name);
    object->Keywords.Write(child, u"type", SDKindKeywords(), object->Kind);
    SetFlag(child, "requirelabel", object->RequireLabel);
    SetFlag(child, "dashed", object->Dashed);
    SetFlag(child, "showpoints", object->ShowPoints);
    if (!object->Label.trimmed().isEmpty()) child.setAttribute(QStringLiteral("label"), object->Label.trimmed());
    child.setAttribute(QStringLiteral("activecondition"), object->ActiveCondition.Text().trimmed());
  }
  for (const auto& rule : rules_) {
    // A rule with a blank condition is not written, so it is gone after saving and reading again.
    if (rule->GetCondition().trimmed().isEmpty()) continue;
    xml::Element child = element.appendElement(QStringLiteral("rule"));
    rule->Message.SaveToXML(child);
    child.setAttribute(QStringLiteral("activecondition"), rule->ActiveCondition.Text().trimmed());
  }
  auto writeObjects = [&element](const char* tag, const TKRVEditObjectList& list, const UnreadObjects& unread) {
    // The holder element is needed even without known objects when there are unread ones to put
    // back.
    if (list.empty() && unread.IsEmpty()) return;
    xml::Element holder = element.appendElement(QString::fromLatin1(tag));
    WriteEditObjects(holder, list, unread);
  };
  writeObjects("answer", answer_, unreadAnswer_);
  writeObjects("prepopulatedobjects", prepopulated_, unreadPrepopulated_);
  for (const QString& label : Labels) {
    if (label.trimmed().isEmpty()) continue;
    element.appendElement(QStringLiteral("label")).setAttribute(QStringLiteral("value"), label);
  }
}

void TKRVSDGrapher::Clear() {
  TKRVInputObject::Clear();
  // The filtered lists and bestFailingRule_ point into the lists emptied below, so they are
  // dropped first.
  SetActiveFilter(false);
  bestFailingRule_ = nullptr;
  // Only the lists are emptied here; settings such as GraphName and SnapMode stay until ReadXML
  // sets them again.
  drawn_.clear();
  prepopulated_.clear();
  required_.clear();
  allRequired_.clear();
  rules_.clear();
  allRules_.clear();
  answer_.clear();
  unreadAnswer_.Clear();
  unreadPrepopulated_.Clear();
  Labels.clear();
  graphPlots_.clear();
}

void TKRVSDGrapher::Reset() {
  TKRVInputObject::Reset();
  // Only the student's drawing goes; required objects, rules, answer and pre-drawn objects stay.
  // The pre-drawn ones are not copied back into the drawing here.
  drawn_.clear();
}

// ---- student state

xml::Element TKRVSDGrapher::SaveState(xml::Element node) {
  // LoadState takes this same element back and reads its "object" children. An empty drawing still
  // gives a "data" element.
  xml::Element data = node.appendElement(QStringLiteral("data"));
  for (const auto& object : drawn_) {
    xml::Element child = data.appendElement(QStringLiteral("object"));
    object->SaveToXML(child);
  }
  return data;
}

void TKRVSDGrapher::LoadState(const xml::Element& data) {
  // The saved drawing replaces the present one, including the pre-drawn copies ReadXML put there;
  // those were saved with the drawing.
  drawn_.clear();
  try {
    ReadObjects(data, drawn_);
  } catch (const std::exception&) {
    // A damaged state keeps what was read before the fault.
  }
  // Set even when the state held no objects or was damaged, unlike SetDrawnText, which goes by
  // whether the drawing is empty.
  SetResponded(true);
}

void TKRVSDGrapher::StoreResponse(TKRVControlInfo&) {
  // The plots are gathered on every call, while the drawing is taken only if a control exists and
  // input is accepted. Rules can name objects of both lists.
  CollectGraphPlots();
  TakeDrawingFromControl();
}

}  // namespace krv
