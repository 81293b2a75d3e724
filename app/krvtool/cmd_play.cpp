// krvtool play FILE [--seed N] [--answer NAME=TEXT]... [--press WORD]...: plays an
// exercise in the problem panel as the builder's preview does, headless, and prints
// what the student would see after each step of the script.
#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <deque>
#include <memory>

#include "document/frame_panel_widget.h"
#include "document/named_object.h"
#include "document/problem.h"
#include "host/library_startup.h"
#include "krvtool/command.h"
#include "krvtool/play_answers.h"
#include "platform/errors.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/face_button.h"
#include "platform/ui/scripted_presenter.h"
#include "player/popup_correct.h"
#include "player/popup_msg.h"
#include "player/problem_panel_base.h"

namespace krv::tool {

namespace {

const char* const Usage = "usage: krvtool play FILE [--seed N] [--answer NAME=TEXT]... [--press WORD]...";

// The panel's commands; "more", "close" and "help" press the open popup's buttons.
const QStringList PanelWords{"check",    "continue",  "startover",    "similar", "done",   "reload",
                             "showanswer", "checktest", "sampleanswer", "print",   "restart"};
const QStringList PopupWords{"more", "close", "help"};

struct ScriptStep {
  bool answer = false;  // --answer NAME=TEXT, else --press WORD
  QString name;         // the object name, or the word
  QString text;
};

struct PlayScript {
  QString file;
  std::optional<std::uint64_t> seed;
  std::deque<ScriptStep> steps;
};

// Reads the arguments; false for anything it does not understand.
bool ParseScript(const QStringList& args, PlayScript& script) {
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--seed" && hasValue) {
      bool ok = false;
      script.seed = args[++i].toULongLong(&ok);
      if (!ok) return false;
    } else if (arg == "--answer" && hasValue) {
      const QString& value = args[++i];
      const qsizetype equals = value.indexOf(u'=');
      if (equals <= 0) return false;
      script.steps.push_back({true, value.left(equals), value.mid(equals + 1)});
    } else if (arg == "--press" && hasValue) {
      const QString word = args[++i].toLower();
      if (!PanelWords.contains(word) && !PopupWords.contains(word)) return false;
      script.steps.push_back({false, word, {}});
    } else if (script.file.isEmpty() && !arg.startsWith("--")) {
      script.file = arg;
    } else {
      return false;
    }
  }
  return !script.file.isEmpty();
}

// A paragraph's plain text: text items as they stand, a control item as the text of
// its object's property.
QString ItemText(TKRVProblem& problem, const rt::Item& item) {
  if (!item.asControl()) return item.text;
  TKRVNamedObject* object = problem.FindObject(item.text);
  if (!object) return item.text;
  const qsizetype dot = item.text.lastIndexOf(u'.');
  return object->GetPropertyText(dot < 0 ? QString() : item.text.mid(dot + 1));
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
    if (auto* popup = dynamic_cast<TfrmPopupMsg*>(&window)) PrintPopup(*popup, false);
    ScriptedPresenter::announceWindow(window, text);
  }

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
    rt::RichDoc& document = popup.FramePanel()->View()->document();
    QString line;
    bool open = false;
    for (int i = printedItems_; i < document.count(); ++i) {
      const rt::Item& item = document.item(i);
      if (item.newParagraph && open) printLine(out_, QStringLiteral("| ") + line);
      if (item.newParagraph || !open) line.clear();
      open = true;
      line += ItemText(popup.Problem(), item);
    }
    if (open) printLine(out_, QStringLiteral("| ") + line);
    printedItems_ = document.count();
  }

  std::ostream& out_;
  std::deque<ScriptStep>& steps_;
  QPointer<TfrmPopupMsg> printedPopup_;
  int printedItems_ = 0;
};

class Player {
 public:
  Player(std::ostream& out, PlayScript& script, QByteArray bytes)
      : out_(out), script_(script), bytes_(std::move(bytes)), presenter_(out, script.steps), scope_(presenter_) {
    // As the builder's preview: test mode exactly when the exercise has an essay.
    TKRVProblem probe;
    probe.LoadFromBytes(bytes_);
    testMode_ = probe.HasEssay();
    panel_.reset(TKRVProblemPanelBase::Create());
    panel_->SetPreviewMode(true);
    panel_->OnReload = [this](TKRVProblemPanelBase&) { Load(); };
    panel_->OnDone = [](TKRVProblemPanelBase&) {};
    panel_->show();
  }

  void Load() {
    QBuffer buffer(&bytes_);
    buffer.open(QIODevice::ReadOnly);
    panel_->LoadFromStream(buffer, testMode_, -1, -1, false);
  }

  // Runs the script; a step that cannot run raises.
  void Run() {
    printLine(out_, QStringLiteral("load"));
    Load();
    Report();
    while (!script_.steps.empty()) {
      const ScriptStep step = script_.steps.front();
      script_.steps.pop_front();
      if (step.answer) {
        printLine(out_, QStringLiteral("answer ") + step.name + u'=' + step.text);
        TypeAnswer(panel_->Problem(), step.name, step.text);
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
    if (PopupWords.contains(word)) {
      auto* popup = dynamic_cast<TfrmPopupMsg*>(panel.Problem().PopupForm());
      if (!popup) throw KrvError(QStringLiteral("No popup is open for \"%1\"").arg(word));
      presenter_.PressPopup(*popup, word);
      return;
    }
    if (word == "check" || word == "continue") panel.CheckAnswer();
    else if (word == "startover") panel.StartOver();
    else if (word == "similar") panel.SimilarExercise();
    else if (word == "done") panel.Done();
    else if (word == "reload") panel.Reload();
    else if (word == "showanswer") panel.ShowAnswer();
    else if (word == "checktest") panel.CheckAnswerInTest();
    else if (word == "sampleanswer") panel.ShowSampleAnswer();
    else if (word == "print") panel.LearningAid(QStringLiteral("print"));
    else if (word == "restart") panel.RestartDisplay();
  }

  // Lets posted work (a detour's reveal, closed popups) run, then prints the state.
  void Report() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    panel_->UpdateStatus(status_, nullptr);
    printLine(out_, QStringLiteral("state %1").arg(panel_->Problem().ExerciseState()));
    printLine(out_, QStringLiteral("status ") + status_.text());
  }

  std::ostream& out_;
  PlayScript& script_;
  QByteArray bytes_;
  PlayPresenter presenter_;
  ui::PresenterScope scope_;
  bool testMode_ = false;
  std::unique_ptr<TKRVProblemPanelBase> panel_;
  QLabel status_;
};

int RunPlay(CommandContext& c) {
  PlayScript script;
  if (!ParseScript(c.args, script)) {
    printLine(c.err, QString::fromLatin1(Usage));
    return 2;
  }
  QFile file(script.file);
  if (!file.open(QIODevice::ReadOnly)) throw KrvError(QStringLiteral("Cannot open ") + script.file);
  const QByteArray bytes = file.readAll();
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    throw KrvError("krvtool play needs a widget application");
  const LibraryStartup startup(script.seed ? script.seed : c.seed);
  Player player(c.out, script, bytes);
  player.Run();
  return 0;
}

}  // namespace

}  // namespace krv::tool

KRV_TOOL_COMMAND("play",
                 "play FILE [--seed N] [--answer NAME=TEXT]... [--press WORD]...  play an exercise from a script "
                 "(words: check continue startover similar done reload showanswer checktest sampleanswer print "
                 "restart more close help)",
                 krv::tool::RunPlay)
