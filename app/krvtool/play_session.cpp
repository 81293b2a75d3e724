#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <deque>
#include <memory>

#include "builder/preview.h"
#include "core/random.h"
#include "document/frame_panel_widget.h"
#include "document/named_object.h"
#include "document/problem.h"
#include "document/shown_text_budget.h"
#include "document/value_generation.h"
#include "host/library_startup.h"
#include "krvtool/command.h"
#include "krvtool/play_answers.h"
#include "krvtool/play_session.h"
#include "platform/errors.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/inline_item.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/face_button.h"
#include "platform/ui/scripted_presenter.h"
#include "document/object_manager.h"
#include "document/control_info.h"
#include "player/detour_link_control.h"
#include "player/popup_correct.h"
#include "player/popup_msg.h"
#include "player/popup_step.h"
#include "player/popup_step_panel.h"
#include "player/problem_panel.h"
#include "player/steps_rollover.h"

namespace krv::tool {

namespace {

// The panel's commands; "more", "close" and "help" press the open popup's buttons.
const QStringList PanelWords{"check",    "continue",  "startover",    "similar", "done",   "reload",
                             "showanswer", "checktest", "sampleanswer", "print",   "restart"};
const QStringList PopupWords{"more", "close", "help"};
// The bar button each panel word presses; "restart" has none (the variable window's).
const QHash<QString, QString> BarButtons{
    {"check", "btnCheckAnswer"},        {"continue", "btnContinue"},     {"startover", "btnStartOver"},
    {"similar", "btnSimilarExercise"},  {"done", "btnDone"},             {"reload", "btnReload"},
    {"showanswer", "btnShowAnswer"},    {"checktest", "btnCheckAnswerTest"},
    {"sampleanswer", "btnShowSampleAnswer"}, {"print", "btnPrintQuestion"}};
// "--press click=NAME": a click on the control of the popup step or detour link NAME.
const QString ClickWord = QStringLiteral("click=");

}  // namespace

bool ParseScriptStep(const QStringList& args, qsizetype& i, PlayScript& script, bool& understood) {
  const QString& arg = args[i];
  const bool hasValue = i + 1 < args.size();
  understood = true;
  if (arg == "--answer" && hasValue) {
    const QString& value = args[++i];
    const qsizetype equals = value.indexOf(u'=');
    if (equals <= 0) return understood = false;
    script.steps.push_back({true, value.left(equals), value.mid(equals + 1)});
    return true;
  }
  if (arg == "--press" && hasValue) {
    QString word = args[++i];
    if (word.startsWith(ClickWord, Qt::CaseInsensitive)) {
      if (word.size() == ClickWord.size()) return understood = false;
      script.steps.push_back({false, ClickWord + word.mid(ClickWord.size()), {}});
      return true;
    }
    word = word.toLower();
    if (!PanelWords.contains(word) && !PopupWords.contains(word)) return understood = false;
    script.steps.push_back({false, word, {}});
    return true;
  }
  return false;
}

namespace {

// A paragraph's plain text: text items as they stand, a control item as the text of
// its object's property, a symbol or formula item as its formula markup. The values
// printed share the budget of a display, as the page shows them: past it a value prints
// as the error its control shows.
QString ItemText(TKRVProblem& problem, const rt::Item& item) {
  if (!item.asControl()) return item.asInline() ? item.asInline()->plainText() : item.text;
  TKRVNamedObject* object = problem.FindObject(item.text);
  if (!object) return item.text;
  const qsizetype dot = item.text.lastIndexOf(u'.');
  QString text = object->GetPropertyText(dot < 0 ? QString() : item.text.mid(dot + 1));
  try {
    ChargeShownText(text.size());
  } catch (const TKRVOverBudgetException&) {
    return QStringLiteral("!ERROR");
  }
  return text;
}

// Writes what the player shows: popups as they open, boxes, the correct-answer
// picture. A modal popup takes the popup words that follow in the script.
class PlayPresenter : public ui::ScriptedPresenter {
 public:
  PlayPresenter(std::ostream& out, std::deque<ScriptStep>& steps) : out_(out), steps_(steps) {}

  ui::Answer message(ui::MessageKind kind, const QString& caption, const QString& text,
                     ui::Buttons buttons) override {
    QString shown = text;
    shown.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    printLine(out_, QStringLiteral("box ") + ui::kindName(kind) + u' ' + shown);
    return ScriptedPresenter::message(kind, caption, text, buttons);
  }

  int exec(QDialog& dialog) override {
    if (auto* correct = dynamic_cast<TfrmPopupCorrect*>(&dialog)) {
      printLine(out_, QStringLiteral("correct picture=%1").arg(correct->PictureIndex()));
      return QDialog::Accepted;
    }
    auto* popup = dynamic_cast<TfrmPopupMsg*>(&dialog);
    if (!popup) return ScriptedPresenter::exec(dialog);
    PrintPopup(*popup, true);
    while (!steps_.empty() && !steps_.front().answer && PopupWords.contains(steps_.front().name)) {
      const QString word = steps_.front().name;
      steps_.pop_front();
      printLine(out_, QStringLiteral("press ") + word);
      if (const int result = PressPopup(*popup, word)) return result;
    }
    return TfrmPopupMsg::DoneResult;
  }

  void announceWindow(QWidget& window, const QString& text) override {
    if (auto* popup = dynamic_cast<TfrmPopupMsg*>(&window)) {
      PrintPopup(*popup, false);
      modeless_ = popup;
    }
    ScriptedPresenter::announceWindow(window, text);
  }

  // The modeless message popup shown last (a popup step's), while it is open.
  TfrmPopupMsg* OpenModelessPopup() const { return modeless_ && modeless_->isVisible() ? modeless_.data() : nullptr; }

  // Presses a button of the popup; the result when that closed it, else 0.
  int PressPopup(TfrmPopupMsg& popup, const QString& word) {
    if (word == "more") {
      popup.PressContinue();
      PrintNewParagraphs(popup);
      return 0;
    }
    if (word == "help") {
      if (popup.NeedHelpButton()->isHidden()) return 0;
      popup.PressNeedHelp();
      return TfrmPopupMsg::NeedHelpResult;
    }
    popup.PressDone();
    return TfrmPopupMsg::DoneResult;
  }

 private:
  void PrintPopup(TfrmPopupMsg& popup, bool modal) {
    printLine(out_, QStringLiteral("popup %1 width=%2 banner=%3")
                        .arg(modal ? QStringLiteral("modal") : QStringLiteral("modeless"))
                        .arg(popup.WidthInChars())
                        .arg(popup.BannerName()));
    printedPopup_ = &popup;
    printedItems_ = 0;
    PrintNewParagraphs(popup);
  }

  void PrintNewParagraphs(TfrmPopupMsg& popup) {
    if (printedPopup_ != &popup) printedItems_ = 0;
    printedPopup_ = &popup;
    printedItems_ = PrintParagraphs(popup.FramePanel()->View()->document(), popup.Problem(), printedItems_);
  }

 public:
  // Prints the paragraphs of the document from the item on; gives the item count.
  int PrintParagraphs(const rt::RichDoc& document, TKRVProblem& problem, int from) {
    const ShownTextBudgetScope printed(nullptr);  // the page said so when it was shown
    QString line;
    bool open = false;
    for (int i = from; i < document.count(); ++i) {
      const rt::Item& item = document.item(i);
      if (item.newParagraph && open) printLine(out_, QStringLiteral("| ") + line);
      if (item.newParagraph || !open) line.clear();
      open = true;
      line += ItemText(problem, item);
    }
    if (open) printLine(out_, QStringLiteral("| ") + line);
    return document.count();
  }

 private:
  std::ostream& out_;
  std::deque<ScriptStep>& steps_;
  QPointer<TfrmPopupMsg> printedPopup_;
  int printedItems_ = 0;
  QPointer<TfrmPopupMsg> modeless_;
};

}  // namespace

class PlaySession::Impl {
 public:
  Impl(std::ostream& out, PlayScript& script, QByteArray bytes)
      : out_(out), script_(script), bytes_(std::move(bytes)), presenter_(out, script.steps), scope_(presenter_) {
    // As the builder's preview: test mode exactly when the exercise has an essay, and
    // the exercise played as the document writes it, so that what play and render show
    // is what the preview shows.
    TKRVProblem probe;
    probe.LoadFromBytes(bytes_);
    testMode_ = probe.HasEssay();
    bytes_ = probe.SaveToBytes();
    panel_.reset(TKRVProblemPanelBase::Create<TKRVProblemPanel>());
    SetUpPreviewPanel(*panel_, [this] { Load(); });
    panel_->show();
  }

  void Load() {
    QBuffer buffer(&bytes_);
    buffer.open(QIODevice::ReadOnly);
    panel_->LoadFromStream(buffer, testMode_, -1, -1, false);
  }

  TKRVProblemPanel& Panel() { return *panel_; }

  // Runs the script; a step that cannot run raises.
  void Run() {
    printLine(out_, QStringLiteral("load"));
    ReseedWithGivenSeed();  // as the builder's preview starts its play
    Load();
    Report();
    while (!script_.steps.empty()) {
      const ScriptStep step = script_.steps.front();
      script_.steps.pop_front();
      // The status speaks of the control typed into last, where the student's keys are,
      // as the preview's follows the focus; a press leaves the keys with none.
      typedInto_ = step.answer ? step.name : QString();
      if (step.answer) {
        printLine(out_, QStringLiteral("answer ") + step.name + u'=' + step.text);
        if (TypeAnswer(panel_->Problem(), step.name, step.text))
          panel_->Problem().Changed();  // as the student's typing tells the panel
        else
          printLine(out_, QStringLiteral("locked"));
      } else {
        printLine(out_, QStringLiteral("press ") + step.name);
        Press(step.name);
      }
      Report();
    }
  }

 private:
  void Press(const QString& word) {
    TKRVProblemPanelBase& panel = *panel_;
    if (word.startsWith(ClickWord)) {
      Click(word.mid(ClickWord.size()));
      return;
    }
    if (PopupWords.contains(word)) {
      auto* popup = dynamic_cast<TfrmPopupMsg*>(panel.Problem().PopupForm());
      if (!popup) popup = presenter_.OpenModelessPopup();
      if (!popup) throw KrvError(QStringLiteral("No popup is open for \"%1\"").arg(word));
      presenter_.PressPopup(*popup, word);
      return;
    }
    if (BarButtons.contains(word)) {
      // As the student can: only a button the bar shows and enables.
      auto* button = panel_->findChild<QAbstractButton*>(BarButtons.value(word));
      if (!button || button->isHidden() || !button->isEnabled())
        printLine(out_, QStringLiteral("not offered"));
      else
        button->click();
      return;
    }
    if (word == "restart") panel.RestartDisplay();
  }

  // Clicks the control placed for the popup step or detour link; a hover popup that
  // opens is printed (a message popup prints itself as it is announced).
  void Click(const QString& name) {
    TKRVObjectManager& manager = panel_->Problem().ObjectManager();
    for (int i = 0; i < manager.ControlCount(); ++i) {
      const TKRVControlInfo* info = manager.Controls(i);
      if (!info->object || info->object->Name().compare(name, Qt::CaseInsensitive) != 0 || !info->control) continue;
      if (auto* link = dynamic_cast<TKRVDetourLinkControl*>(info->control.data())) {
        if (link->isHidden()) throw KrvError(QStringLiteral("The detour link %1 is gone").arg(name));
        link->click();
        return;
      }
      if (auto* popupPanel = dynamic_cast<TKRVPopupStepPanel*>(info->control.data())) {
        popupPanel->PopupStep().Click(*popupPanel);
        if (TfrmStepsRollover* rollover = popupPanel->HoverPopup()) {
          printLine(out_, QStringLiteral("hover popup %1x%2").arg(rollover->width()).arg(rollover->height()));
          presenter_.PrintParagraphs(rollover->FramePanel()->View()->document(), panel_->Problem(), 0);
          popupPanel->ClosePopups();
        }
        return;
      }
    }
    throw KrvError(QStringLiteral("No popup step or detour link %1 is placed").arg(name));
  }

  // Lets posted work (a detour's reveal, closed popups) run, then prints the state.
  void Report() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    panel_->UpdateStatus(status_, nullptr, typedInto_.isEmpty() ? nullptr : ShownAnswerControl(panel_->Problem(), typedInto_));
    printLine(out_, QStringLiteral("state %1").arg(panel_->Problem().ExerciseState()));
    printLine(out_, QStringLiteral("status ") + status_.text());
    const QString bar = panel_->BarText();
    printLine(out_, bar.isEmpty() ? QStringLiteral("bar") : QStringLiteral("bar ") + bar);
  }

  std::ostream& out_;
  PlayScript& script_;
  QByteArray bytes_;
  PlayPresenter presenter_;
  ui::PresenterScope scope_;
  bool testMode_ = false;
  std::unique_ptr<TKRVProblemPanel> panel_;
  QLabel status_;
  QString typedInto_;  // the name the last step typed into; empty after a press
};

PlaySession::PlaySession(std::ostream& out, PlayScript& script, QByteArray bytes)
    : impl_(std::make_unique<Impl>(out, script, std::move(bytes))) {}

PlaySession::~PlaySession() = default;

void PlaySession::Run() { impl_->Run(); }

void PrintActivityLog(TKRVProblem& problem, std::ostream& out) {
  for (const QString& line : problem.ActivityLog()) {
    const qsizetype tab = line.indexOf(u'\t');
    printLine(out, tab < 0 ? line : line.mid(tab + 1));
  }
}

TKRVProblemPanel& PlaySession::Panel() { return impl_->Panel(); }

}  // namespace krv::tool
