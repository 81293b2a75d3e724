#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/string_utils.h"
#include "document/element.h"
#include "document/question_types.h"
#include "document/xml_format.h"
#include "platform/rtl/color.h"
#include "platform/rtl/name_value_list.h"

class QIODevice;

namespace krv {

class TKRVController;
class TKRVLayoutManager;
class TKRVModelManager;
class TKRVObjectManager;
class TKRVWindowManager;
namespace rt {
struct StyleSheet;
}

// Problem types, in the order of their keywords.
enum { ptExercise, ptGuided, ptSample, ptSocratic };
// Currencies, in the order of their keywords.
enum { ctDollar, ctPound, ctEuro, ctYen };

const QStringList& ProblemTypeWords();   // "exercise", "guided", "sample", "socratic"
const QStringList& CurrencyWords();      // "dollar", "pound", "euro", "yen"
const QStringList& ProblemExtensions();  // "krvex", "krvgs", "krvsp", "krvso"

// The in-memory exercise: root of all document parts. It reads and writes the
// exercise XML (root "krv"): the root attributes, meta entries and tool buttons
// itself, the rest through its sub-parts. Reading is lenient and records what it
// could not take in the parse log.
class TKRVProblem : public TKRVElement {
 public:
  TKRVProblem();
  ~TKRVProblem() override;

  // Empties the document for a new load; keeps the problem type, currency and
  // unroll flag.
  void Clear();

  // Loading replaces the document's content. A root other than "krv" (any case)
  // logs "[Error] KRV is not a valid format" and throws TKRVParseException; text
  // that is not XML throws xml::ParseError. In both cases the document is left
  // cleared.
  void LoadFromFile(const QString& fileName);
  void LoadFromStream(QIODevice& stream);
  void LoadFromBytes(const QByteArray& bytes);

  // Writes through the attached pretty-printer, else the plain writer. A file is
  // replaced only once the whole text has been written.
  void SaveToFile(const QString& fileName);
  void SaveToStream(QIODevice& stream);
  QByteArray SaveToBytes();

  void ReadXML(const xml::Element& root) override;
  void WriteXML(xml::Element root) override;

  // Parse log helpers.
  void AddWarning(const QString& text);
  [[noreturn]] void ParseError(const QString& text);
  // Logs a node that a reader does not take; comments and text are ignored.
  void LogStrayNode(const xml::Node& node);

  // Element dictionary: the only way a registered part changes its name.
  void RenameElement(TKRVElement& part, const QString& newName);
  TKRVElement* FindElement(const QString& name) const;

  // Broadcasts to the sub-parts.
  void ElementNameChanged(const QString& oldName, const QString& newName) override;
  void ImportFrom(TKRVProblem& other) override;
  void ObjectNameChanged(const QString& oldName, const QString& newName) override;
  void ElementDeleted(const QString& name) override;
  void ClearUndo() override;

  // The style sheet of all the exercise's rich text. Until a host hands one over,
  // the default sheet of TKRVFactory is created when first needed, so that a
  // document loaded without a host keeps its author styles.
  rt::StyleSheet& StyleSheet();
  // The same sheet, for views that share it.
  const std::shared_ptr<rt::StyleSheet>& SharedStyleSheet();
  // Keeps a copy of `sheet` in place of the current one.
  void SetStyleSheet(const rt::StyleSheet& sheet);
  // Normalises the names of `sheet` (a view's), or of the document's own sheet.
  void NormalizeStyleNames(rt::StyleSheet* sheet = nullptr);
  void RemoveExtraStyles();
  // The "styles" element: the author styles of the sheet.
  void ReadStyles(const xml::Element& element);
  void WriteStyles(xml::Element element);

  TKRVWindowManager& WindowManager() { return *windowManager_; }
  TKRVLayoutManager& LayoutManager() { return *layoutManager_; }
  TKRVController& Controller() { return *controller_; }
  TKRVObjectManager& ObjectManager() { return *objectManager_; }
  TKRVModelManager& ModelManager() { return *modelManager_; }

  // Root attributes.
  const QString& Version() const { return version_; }
  int ProblemType() const { return problemType_; }
  void SetProblemType(int type);
  int Currency() const { return currency_; }
  void SetCurrency(int currency);
  bool Unroll() const { return unroll_; }
  void SetUnroll(bool unroll) { unroll_ = unroll; }

  // Meta entries (all but "problemtype", which is the problem type).
  rtl::NameValueList& Meta() { return meta_; }
  const rtl::NameValueList& Meta() const { return meta_; }

  const QStringList& ToolButtonNames() const { return toolButtonNames_; }
  void SetToolButtonNames(const QStringList& names) { toolButtonNames_ = names; }
  bool ShowToolButtons() const { return showToolButtons_; }
  void SetShowToolButtons(bool show) { showToolButtons_ = show; }

  const TKRVQuestionTypes& QuestionTypes() const { return questionTypes_; }
  void SetQuestionTypes(const TKRVQuestionTypes& types) { questionTypes_ = types; }
  QString GetQTypeText() const;
  void SetQTypeText(const QString& text);

  // From the "atversion" meta entry.
  const VersionQuad& AuthoringVersion() const { return authoringVersion_; }
  bool SymbolicVarsAsEquations() const { return symbolicVarsAsEquations_; }
  bool OlderAuthoringTool() const { return olderAuthoringTool_; }

  // Alternate versions: index -1 is none; mode 3 when "useiv" fixes the index.
  int VersionIndex() const { return versionIndex_; }
  int VersionMode() const { return versionMode_; }
  void SetVersionMode(int mode) { versionMode_ = mode; }

  // Kept for the settings; DTDs are never read.
  const QString& DTDPath() const { return dtdPath_; }
  void SetDTDPath(const QString& path) { dtdPath_ = path; }

  // Flags set by the builder's editing surface.
  bool Authoring() const { return authoring_; }
  void SetAuthoring(bool authoring) { authoring_ = authoring; }
  bool BuilderOwned() const { return builderOwned_; }
  void SetBuilderOwned(bool owned) { builderOwned_ = owned; }
  bool ShowNames() const { return showNames_; }
  void SetShowNames(bool show) { showNames_ = show; }

  // Colours read by frames and answer controls.
  rtl::Color FinishedColor() const { return finishedColor_; }
  rtl::Color HighlightColor() const { return highlightColor_; }
  rtl::Color NormalFrameColor() const { return normalFrameColor_; }
  bool UseBorderColor() const { return useBorderColor_; }
  rtl::Color WrongMarkColor() const { return wrongMarkColor_; }
  rtl::Color ObjectColor() const { return objectColor_; }
  rtl::Color ExtraAnswerColor() const { return extraAnswerColor_; }
  int ArrowMarkerOffset() const { return 6; }
  int PointBase() const { return 100; }
  double SocraticPointMultiplier() const { return socraticPointMultiplier_; }

  // The pretty-printer used when saving; none writes with the plain writer.
  void SetXMLFormat(std::optional<TXMLFormat> format) { xmlFormat_ = std::move(format); }

  // Lines of the activity log (kept over clearing when the builder owns the document).
  QStringList& ActivityLog() { return activityLog_; }
  // Adds the time, a tab and the message to the activity log (an empty message adds
  // an empty line); `separate` puts an empty line first.
  void Log(const QString& message, bool separate = false);

 private:
  friend class TKRVElement;
  void UnregisterElement(TKRVElement& part);
  void InitParts();
  void DestroyParts();
  void ReadMeta(const xml::Element& element);
  void ReadToolButtons(const xml::Element& element);
  void WriteMeta(xml::Element root);
  void CheckAuthoringVersion();

  QString version_;
  int problemType_ = ptExercise;
  int currency_ = ctDollar;
  bool unroll_ = false;
  rtl::NameValueList meta_;
  QStringList toolButtonNames_;
  bool showToolButtons_ = true;
  TKRVQuestionTypes questionTypes_;
  VersionQuad authoringVersion_{0, 0, 0, 0};
  bool symbolicVarsAsEquations_ = true;
  bool olderAuthoringTool_ = false;
  // Where the file had its "problemtype" entry among the stored ones (-1: none),
  // so that writing puts it back there and a second save gives the same bytes.
  int problemTypeMetaPosition_ = -1;
  int versionIndex_ = -1;
  int versionMode_ = 0;
  QString dtdPath_;
  bool authoring_ = false;
  bool builderOwned_ = false;
  bool showNames_ = false;
  bool reviewLoaded_ = false;
  double socraticPointMultiplier_ = 1.0;

  rtl::Color finishedColor_ = rtl::RGB(217, 226, 241);
  rtl::Color highlightColor_ = rtl::RGB(51, 102, 204);
  rtl::Color normalFrameColor_ = rtl::clSilver;
  bool useBorderColor_ = true;
  rtl::Color wrongMarkColor_ = rtl::RGB(191, 35, 36);
  rtl::Color objectColor_ = rtl::RGB(210, 230, 255);
  rtl::Color extraAnswerColor_ = rtl::RGB(250, 210, 250);

  std::optional<TXMLFormat> xmlFormat_;
  QStringList activityLog_;
  QHash<QString, TKRVElement*> elements_;  // case-folded name -> part

  std::unique_ptr<TKRVWindowManager> windowManager_;
  std::unique_ptr<TKRVLayoutManager> layoutManager_;
  std::unique_ptr<TKRVController> controller_;
  std::unique_ptr<TKRVObjectManager> objectManager_;
  std::unique_ptr<TKRVModelManager> modelManager_;
  std::shared_ptr<rt::StyleSheet> styleSheet_;
};

}  // namespace krv
