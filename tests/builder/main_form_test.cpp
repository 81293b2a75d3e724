#include "builder/main_form.h"

#include <functional>
#include "builder/dialog_parts.h"
#include "builder/problem_edit_popups.h"
#include "builder/values_list.h"
#include "platform/ui/edit_grid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <set>
#include <gtest/gtest.h>

#include "answers/mult_choice.h"
#include "answers/mult_choice_control.h"
#include "builder/preview.h"
#include "player/problem_panel.h"
#include "platform/ui/face_button.h"
#include "builder/problem_edit.h"
#include "builder_objects.h"
#include "document/control_info.h"
#include "document/controller.h"
#include "document/krv_rich_view_edit.h"
#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "platform/xml/document.h"
#include "support/error_of.h"
#include "document/step.h"
#include "document/window.h"
#include "document/window_manager.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rich_edit.h"
#include "platform/richtext/table_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/style_sheet.h"
#include "platform/rtl/color.h"
#include "platform/settings/settings.h"
#include "platform/ui/scripted_presenter.h"
#include "platform/ui/shift_side.h"
#include "support/file_size_limit.h"

namespace krv {
namespace {

const QString kExamples = QStringLiteral(KRV_SOURCE_DIR "/examples/");

const char kExercise[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0">
  <objects>%1</objects>
  <windows>
    <window name="Question"><step name="Q1"><rvxml><document stringtags="0"><text>Q</text>%2</document></rvxml></step></window>
    <window name="Answer"><step name="A1"><rvxml><document stringtags="0"><text>A</text></document></rvxml></step></window>
    <window name="Feedback"/>
  </windows>
  <layout type="topbottom"><frame window="Question"/><frame window="Answer"/></layout>
  <controller><display step="Q1"/><display step="A1"/></controller>
</krv>
)";

using test::FileSizeLimit;

class MainFormTest : public ExerciseObjectsTest {
 protected:
  void SetUp() override {
    Settings::setConfigFolder(config_.path());
    form_ = std::make_unique<TfrmMain>();
    form_->OnDownloadFile = [this](const QString& name) {
      asked_ << name;
      if (name.startsWith("oxatemplates/")) return kExamples + name;
      return name;
    };
    form_->OnHostAction = [this](TfrmMain&, const QString& name, const QString& argument) {
      raised_ << name + '|' + argument;
    };
    form_->KeyboardState = [this] { return modifiers_; };
  }
  void TearDown() override {
    form_.reset();
    Settings::setConfigFolder({});
  }

  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  QString Exercise(const QString& objects, const QString& text = {}) {
    return Write("exercise.krvex", QString::fromLatin1(kExercise).arg(objects, text).toUtf8());
  }
  // Opens the file as Open does (stand-alone) or as the host does.
  void OpenFile(const QString& path) {
    if (form_->StandAlone()) {
      presenter_.answerFile(path);
      form_->Open();
    } else {
      form_->OpenFromSource(path, false);
    }
    ASSERT_NE(form_->Problem(), nullptr);
  }
  void Edit() { form_->Problem()->Meta().setValue("edited", "1"); }
  QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void Trigger(const char* name) {
    QAction* action = form_->Action(QString::fromLatin1(name));
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
  }

  QTemporaryDir config_;
  QTemporaryDir dir_;
  ui::ScriptedPresenter presenter_;
  ui::PresenterScope scope_{presenter_};
  std::unique_ptr<TfrmMain> form_;
  QStringList asked_;
  QStringList raised_;
  Qt::KeyboardModifiers modifiers_ = Qt::NoModifier;
};

TEST_F(MainFormTest, HostedCommandsAreRaisedToTheContainer) {
  EXPECT_EQ(TagDisplayNames().count("xygraph=Graph"), 1);
  EXPECT_FALSE(form_->ToolBar("tbrFile")->isVisibleTo(form_.get()));
  OpenFile(kExamples + "sample.krvex");
  Trigger("mniFileNew");
  Trigger("mniHelpAbout");
  EXPECT_EQ(raised_, (QStringList{"new|", "about|" + TfrmMain::GetVersion()}));
  EXPECT_FALSE(form_->ShowTutorials());
  form_->SetShowTutorials(true);
  EXPECT_TRUE(form_->ShowTutorials());

  raised_.clear();
  Edit();
  Trigger("actFileSave");
  presenter_.answer(ui::Answer::Yes);
  Trigger("actFileExit");
  EXPECT_EQ(raised_, (QStringList{"save|", "save|"})) << "Yes to the question saves and does not exit";
  EXPECT_EQ(presenter_.messages().last().text, "Your exercise has changed. Do you want to save it?");
  raised_.clear();
  presenter_.answer(ui::Answer::No);
  Trigger("actFileExit");
  presenter_.answer(ui::Answer::Cancel);
  Trigger("actFileExit");
  EXPECT_EQ(raised_, QStringList{"exit|"});
}

TEST_F(MainFormTest, MissingAnswersAreWarnedAboutBeforeSaving) {
  form_->SetStandAlone(true);
  for (const bool trueFalse : {false, true}) {
    const QString path = Exercise(trueFalse ? QString() : QStringLiteral(R"(<field name="S1"/>)"),
                                  trueFalse ? QString() : QStringLiteral(R"(<control name="S1"/>)"));
    OpenFile(path);
    if (trueFalse) {
      auto* question = dynamic_cast<TKRVMultChoice*>(form_->Problem()->NewTrueFalse());
      ASSERT_NE(question, nullptr);
      for (int i = 0; i < question->AnswerCount(); ++i) question->GetAnswer(i).SetCorrect(false);
      ASSERT_TRUE(form_->Surface()->InsertObjectReference(question->Name(), form_->Surface()->FrameEditors().last()));
    }
    const QByteArray before = Bytes(path);
    presenter_.clear();
    presenter_.answer(ui::Answer::No);
    Trigger("actFileSave");
    ASSERT_FALSE(presenter_.messages().isEmpty());
    EXPECT_EQ(presenter_.messages().first().text,
              QString(trueFalse ? "One or more True/False interactions do not have a correct answer."
                                : "One or more Short Answer interactions do not have a defined answer.") +
                  "\r\n\r\nDo you want to save anyway?");
    EXPECT_EQ(Bytes(path), before);
    EXPECT_FALSE(form_->Saved());
  }
}

// Rows: an empty choice, an XY cursor whose graph no text shows, and a sound exercise x
// opening it and previewing it. The builder says what the student could not answer.
TEST_F(MainFormTest, AnswerFaultsAreSaidOnOpeningAndAtEachPreview) {
  form_->SetStandAlone(true);
  const struct {
    const char* objects;
    const char* text;
    const char* said;  // empty: nothing
  } rows[] = {
      {R"(<multchoice name="M1"><answer correct="1"><rvxml><document stringtags="0"><text>yes</text></document></rvxml></answer><answer/></multchoice>)",
       R"(<control name="M1"/>)", "M1: choice B is empty"},
      {R"(<xygraph name="X1"><xaxis min="-5" max="5"/><yaxis min="-5" max="5"/></xygraph><xycursor name="XC1" graph="X1"><points><pt x="2" y="3"/></points></xycursor>)",
       R"(<control name="XC1"/>)", "XC1 cannot be answered: its graph X1 is shown in no text"},
      {R"(<xygraph name="X1"><xaxis min="-5" max="5"/><yaxis min="-5" max="5"/></xygraph><xycursor name="XC1" graph="X1"><points><pt x="2" y="3"/></points></xycursor>)",
       R"(<control name="X1"/><control name="XC1"/>)", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.said);
    presenter_.clear();
    OpenFile(Exercise(QString::fromLatin1(row.objects), QString::fromLatin1(row.text)));
    const auto said = [&] {
      for (const auto& message : presenter_.messages()) {
        if (message.text.contains(QString::fromLatin1(row.said))) return true;
      }
      return false;
    };
    const auto warnings = [&] {
      int count = 0;
      for (const auto& message : presenter_.messages()) count += message.messageKind == ui::MessageKind::Warning;
      return count;
    };
    EXPECT_EQ(said(), *row.said != 0);
    EXPECT_EQ(warnings(), *row.said != 0 ? 1 : 0);
    presenter_.clear();
    Trigger("actPreview");
    EXPECT_EQ(said(), *row.said != 0);
    EXPECT_EQ(warnings(), *row.said != 0 ? 1 : 0);
  }
}

// A file found not well-formed part way through opens nothing: the message holds the
// parser's problems and its error, and nothing the reading logged before the fault.
TEST_F(MainFormTest, AFileRefusedPartWayOpensNothingAndSaysWhy) {
  form_->SetStandAlone(true);
  const QByteArray start = "<krv xmlns:p=\"not absolute\"><p:x/><foo/><objects><var name=\"K\" type=\"int\"/>";
  for (const QByteArray& bytes : {QByteArray("<krv<objects/></krv>"),
                                  start + "<figure name=\"F\"><rectangle name=\"R\"/>\n<line></figure>",
                                  start + "<figure name=\"F\"/></objects>\n<foo></krv>"}) {
    QStringList lines;
    try {
      xml::Document::parse(bytes, [&](const QString& message, const QString& related) {
        lines << "[Validate Error] " + message << related;
      });
    } catch (const xml::ParseError& e) {
      lines << QStringLiteral("Cannot open file \"%1\". %2").arg(dir_.filePath("broken.krvex"), e.message());
    }
    const QString path = Write("broken.krvex", bytes);
    presenter_.answerFile(path);
    EXPECT_EQ(errorOf([&] { form_->Open(); }), lines.join(u'\n').toStdString()) << bytes.toStdString();
    EXPECT_EQ(form_->Problem(), nullptr);
  }
}

TEST_F(MainFormTest, StandAloneSaveAsksAndWritesAndSaveAsChecksTheType) {
  form_->SetStandAlone(true);
  const QString path = Write("sample.krvex", Bytes(kExamples + "sample.krvex"));
  OpenFile(path);
  Edit();
  presenter_.clear();
  presenter_.answer(ui::Answer::Yes);
  Trigger("actFileSave");
  EXPECT_EQ(presenter_.messages().first().text, "Are you sure you want to save this problem to file " + path);
  EXPECT_TRUE(form_->Saved());
  EXPECT_TRUE(Bytes(path).contains("name=\"edited\""));
  EXPECT_TRUE(Bytes(path).contains(R"(<meta name="attype" value="OXA"/>)"));
  EXPECT_FALSE(form_->IsModified());

  // Save As a sample problem: Cancel writes nothing and keeps the former name.
  const QString sample = dir_.filePath("x.krvsp");
  presenter_.clear();
  presenter_.answerFile(sample);
  presenter_.answer(ui::Answer::Cancel);
  Trigger("actFileSaveAs");
  EXPECT_EQ(presenter_.messages().last().text,
            "You are saving your file as a Sample Problem.  Do you want to change the problem type?");
  EXPECT_FALSE(QFile::exists(sample));
  presenter_.answerFile({});
  Trigger("actFileSaveAs");
  ASSERT_FALSE(presenter_.records().isEmpty());
  EXPECT_EQ(presenter_.records().last().kind, ui::ScriptedPresenter::Kind::SaveFile);

  presenter_.answerFile(sample);
  presenter_.answer(ui::Answer::Yes);
  Trigger("actFileSaveAs");
  EXPECT_EQ(form_->Problem()->ProblemType(), 2);
  EXPECT_TRUE(QFile::exists(sample));
  EXPECT_EQ(form_->CurrentFileName(), sample);

  // Another extension asks nothing; an existing file asks first.
  const QString text = dir_.filePath("x.txt");
  presenter_.clear();
  presenter_.answerFile(text);
  Trigger("actFileSaveAs");
  EXPECT_TRUE(presenter_.messages().isEmpty());
  EXPECT_TRUE(QFile::exists(text));
  const QByteArray kept = Bytes(text);
  Edit();
  form_->Problem()->Meta().setValue("edited", "2");
  presenter_.answerFile(text);
  presenter_.answer(ui::Answer::No);
  Trigger("actFileSaveAs");
  EXPECT_EQ(presenter_.messages().last().text, "Do you want to overwrite file " + text + "?");
  EXPECT_EQ(Bytes(text), kept);
}

TEST_F(MainFormTest, HostedSaveWithControlAndRightShiftWritesLocally) {
  const QString path = Write("sample.krvex", Bytes(kExamples + "sample.krvex"));
  form_->OnDownloadFile = [](const QString& name) { return name; };
  OpenFile(path);
  // A downloaded exercise has no file name: the local save asks for one.
  modifiers_ = Qt::ControlModifier | Qt::ShiftModifier;
  ui::ShiftSide::Instance().NotePress(62, 0xffe2);  // the right Shift key
  const QString local = dir_.filePath("local.krvex");
  presenter_.answerFile(local);
  Trigger("actFileSave");
  EXPECT_TRUE(raised_.isEmpty());
  EXPECT_TRUE(QFile::exists(local));
  presenter_.answer(ui::Answer::Yes);
  Trigger("actFileSave");
  EXPECT_EQ(presenter_.messages().last().text, "Are you sure you want to save this problem to file " + local);
  modifiers_ = Qt::NoModifier;
}

TEST_F(MainFormTest, AFailedSaveKeepsTheOldFileAndStaysModified) {
  form_->SetStandAlone(true);
  QDir(dir_.path()).mkdir("locked");
  const QString path = Write("locked/sample.krvex", Bytes(kExamples + "sample.krvex"));
  OpenFile(path);
  const QStringList recent = form_->RecentFiles();
  Edit();

  // Save As into a folder that does not exist.
  presenter_.clear();
  presenter_.answerFile(dir_.filePath("missing/other.krvex"));
  Trigger("actFileSaveAs");
  ASSERT_FALSE(presenter_.messages().isEmpty());
  EXPECT_EQ(presenter_.messages().last().messageKind, ui::MessageKind::Error);
  EXPECT_TRUE(form_->IsModified());
  EXPECT_FALSE(form_->Saved());
  EXPECT_EQ(form_->CurrentFileName(), path);
  EXPECT_EQ(form_->RecentFiles(), recent);

  // Save over the file while no file may grow past 64 bytes: the write fails, for any user.
  presenter_.clear();
  presenter_.answer(ui::Answer::Yes);
  {
    FileSizeLimit limit(64);
    Trigger("actFileSave");
  }
  ASSERT_FALSE(presenter_.messages().isEmpty());
  EXPECT_EQ(presenter_.messages().last().messageKind, ui::MessageKind::Error);
  EXPECT_TRUE(presenter_.messages().last().text.endsWith("File too large")) << presenter_.messages().last().text.toStdString();
  EXPECT_EQ(Bytes(path), Bytes(kExamples + "sample.krvex"));
  EXPECT_TRUE(form_->IsModified());
  EXPECT_EQ(form_->RecentFiles(), recent);
  presenter_.clear();
  presenter_.answer(ui::Answer::Cancel);
  Trigger("mniFileClose");
  ASSERT_FALSE(presenter_.messages().isEmpty());
  EXPECT_EQ(presenter_.messages().first().text, "Your exercise has changed. Do you want to save it?");
  EXPECT_NE(form_->Problem(), nullptr);
}

// Whether closing asks does not hang on the clock: a save that fails after one that
// held leaves nothing changed, however much later it comes.
TEST_F(MainFormTest, AFailedSaveAfterAGoodOneLeavesNothingToAskAbout) {
  form_->SetStandAlone(true);
  const QString path = Write("sample.krvex", Bytes(kExamples + "sample.krvex"));
  OpenFile(path);
  Edit();
  presenter_.answer(ui::Answer::Yes);
  Trigger("actFileSave");
  ASSERT_FALSE(form_->IsModified());
  // As when a second or more has passed since that save.
  form_->Problem()->Meta().setValue(QStringLiteral("saved"), QStringLiteral("1/1/2000 9:00:00 AM"));
  form_->TakeSnapshot();
  const std::function<void()> failures[] = {
      [&] {  // Save As into a folder that does not exist
        presenter_.answerFile(dir_.filePath("missing/other.krvex"));
        Trigger("actFileSaveAs");
      },
      [&] {  // Save over the file while no file may grow past 64 bytes
        presenter_.answer(ui::Answer::Yes);
        FileSizeLimit limit(64);
        Trigger("actFileSave");
      },
  };
  for (const auto& fail : failures) {
    presenter_.clear();
    fail();
    ASSERT_FALSE(presenter_.messages().isEmpty());
    EXPECT_EQ(presenter_.messages().last().messageKind, ui::MessageKind::Error);
    EXPECT_FALSE(form_->IsModified());
  }
  presenter_.clear();
  Trigger("mniFileClose");
  EXPECT_TRUE(presenter_.messages().isEmpty());
}

TEST_F(MainFormTest, APackageIsNeverWrittenOver) {
  form_->SetStandAlone(true);
  const QString package = Write("package.zip", Bytes(kExamples + "package.zip"));
  OpenFile(package);
  const QByteArray before = Bytes(package);
  Edit();
  presenter_.clear();
  presenter_.answerFile({});  // Save runs Save As, which the author cancels
  Trigger("actFileSave");
  ASSERT_FALSE(presenter_.records().isEmpty());
  EXPECT_EQ(presenter_.records().first().kind, ui::ScriptedPresenter::Kind::SaveFile);
  EXPECT_EQ(Bytes(package), before);
}

TEST_F(MainFormTest, StampMetaMarksTheToolAndTheFormat) {
  OpenFile(kExamples + "variables-30.krvex");
  form_->Problem()->Meta().setValue("format", "");
  const QString xml = form_->GetXMLSource();
  EXPECT_TRUE(xml.contains(R"(<meta name="attype" value="OXA"/>)"));
  EXPECT_TRUE(xml.contains(R"(<meta name="saved")"));
  EXPECT_TRUE(xml.contains(R"(<meta name="format" value="algorithmic"/>)"));
  form_->Problem()->Meta().setValue("format", "static");
  EXPECT_TRUE(form_->GetXMLSource().contains(R"(<meta name="format" value="static"/>)"));
}

TEST_F(MainFormTest, NewFromATemplateAndTheRecentList) {
  form_->SetStandAlone(true);
  Trigger("mniNewTemplate0");
  EXPECT_EQ(asked_, QStringList{"oxatemplates/full.krvex"});
  ASSERT_NE(form_->Problem(), nullptr);
  EXPECT_FALSE(form_->Problem()->Meta().value("created").isEmpty());
  EXPECT_TRUE(form_->CurrentFileName().isEmpty());
  presenter_.clear();
  Trigger("mniFileClose");
  EXPECT_TRUE(presenter_.messages().isEmpty());
  EXPECT_EQ(form_->Problem(), nullptr);

  const QString path = Write("first.krvex", Bytes(kExamples + "sample.krvex"));
  OpenFile(path);
  EXPECT_EQ(form_->RecentFiles().value(0), path);
  form_.reset();
  TfrmMain second;
  second.SetStandAlone(true);
  EXPECT_EQ(second.RecentFiles().value(0), path);
  QMenu* recent = second.findChild<QMenu*>("mniFileMRU");
  ASSERT_NE(recent, nullptr);
  ASSERT_FALSE(recent->actions().isEmpty());
  EXPECT_EQ(recent->actions().first()->text(), "first.krvex");

  // Hosted, the list is not written.
  Settings(QStringLiteral("Software\\Corvantech\\OXA")).eraseSection("MRU");
  {
    TfrmMain hosted;
    hosted.OnDownloadFile = [](const QString& name) { return name; };
    hosted.OpenFromSource(path, false);
  }
  EXPECT_TRUE(Settings(QStringLiteral("Software\\Corvantech\\OXA")).valueNames("MRU").isEmpty());
}

TEST_F(MainFormTest, ObjectButtonsFollowTheCaretAndTheValuesDropDownListsVariables) {
  const QString path = Exercise(R"(<var name="V1" type="int"><constraint><limits><limit type="ge">5</limit><limit type="le">5</limit></limits></constraint></var><var name="V2" type="int"><constraint><limits><limit type="ge">~Nope</limit></limits></constraint></var>)");
  form_->OnDownloadFile = [](const QString& name) { return name; };
  EXPECT_FALSE(form_->Action("actFileSave")->isEnabled());
  EXPECT_FALSE(form_->Action("actPreview")->isEnabled());
  form_->show();
  form_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  OpenFile(path);
  const QList<TKRVRichViewEdit*> editors = form_->Surface()->FrameEditors();
  ASSERT_EQ(editors.size(), 2);
  editors.first()->setFocus();
  form_->UpdateActions();
  for (const char* name : {"btnShortAnswer", "btnMultChoice", "btnTrueFalse", "btnEssay", "actInsertWeblink"})
    EXPECT_FALSE(form_->Action(name)->isEnabled()) << name;
  for (const char* name : {"btnFormula", "btnGraph", "actFileSave", "actPreview"})
    EXPECT_TRUE(form_->Action(name)->isEnabled()) << name;
  editors.last()->setFocus();
  form_->UpdateActions();
  for (const char* name : {"btnShortAnswer", "btnMultChoice", "btnTrueFalse", "btnEssay", "actInsertWeblink"})
    EXPECT_TRUE(form_->Action(name)->isEnabled()) << name;

  form_->FillVariablesMenu();
  QStringList captions;
  for (QAction* item : form_->VariablesMenu()->actions()) captions << (item->isSeparator() ? "-" : item->text());
  EXPECT_EQ(captions, (QStringList{"Add New Algorithmic Value", "Manage/View Algorithmic Values", "-", "V1 = 5",
                                   "V2 - ERROR!"}));
  form_->VariablesMenu()->actions().last()->trigger();
  bool placed = false;
  editors.last()->document().forEachControlItem([&](rt::ControlItem& item) {
    placed = placed || item.text == "V2";
    return true;
  });
  EXPECT_TRUE(placed);

  // The style combo shows the caret's text style and applies one.
  editors.last()->applyTextStyle(2);
  form_->UpdateActions();
  EXPECT_EQ(form_->StyleCombo()->currentText(), "Superscript");
  form_->StyleCombo()->activated(1);
  EXPECT_EQ(editors.last()->currentTextStyle(), 1);

  form_->CloseAll();
  form_->UpdateActions();
  EXPECT_FALSE(form_->Action("actFileSave")->isEnabled());
  EXPECT_FALSE(form_->Action("actFileSaveAs")->isEnabled());
  EXPECT_FALSE(form_->Action("actPreview")->isEnabled());
}

// The values list, the selection conversions and the surface's feedback menu reach
// the open exercise through the main window.
TEST_F(MainFormTest, ValuesListAndConversionsActOnTheOpenExercise) {
  const QString path = Exercise(R"(<var name="V1" type="int"><constraint><limits><limit type="ge">5</limit><limit type="le">5</limit></limits></constraint></var>)");
  form_->OnDownloadFile = [](const QString& name) { return name; };
  for (const char* name : {"actVarList", "actConvertToVariable", "actConvertToFormula"})
    EXPECT_FALSE(form_->Action(name)->isEnabled()) << name;
  OpenFile(path);
  form_->UpdateActions();
  for (const char* name : {"actVarList", "actConvertToVariable", "actConvertToFormula"})
    EXPECT_TRUE(form_->Action(name)->isEnabled()) << name;

  QStringList listed;
  presenter_.answerDialog([&](QDialog& dialog) {
    auto* list = dynamic_cast<TfrmVarListMgr*>(&dialog);
    for (int row = 0; list && list->VariableAt(row); ++row) listed << list->gridVars->CellText(row, TfrmVarListMgr::colName);
    return int(QDialog::Rejected);
  });
  Trigger("actVarList");
  EXPECT_EQ(listed, QStringList{"V1"});

  // The feedback menu takes the main window's Format, Table and Insert menus.
  TdmProblemEdit& popups = form_->Surface()->Popups();
  popups.popEditFeedbackPopup();
  for (QMenu* menu : {popups.mniFormat, popups.mniTable, popups.mniInsert}) EXPECT_FALSE(menu->isEmpty());
}

// Escape typed in the exercise text, or in the surface around it, leaves the surface
// open with the typing in it.
TEST_F(MainFormTest, EscapeNeverClosesTheEditingSurface) {
  form_->OnDownloadFile = [](const QString& name) { return name; };
  form_->show();
  form_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  OpenFile(Exercise({}));
  TfrmProblemEdit* surface = form_->Surface();
  TKRVRichViewEdit* editor = surface->FrameEditors().first();
  editor->setFocus();
  QTest::keyClicks(editor, "typed");
  QTest::keyClick(editor, Qt::Key_Escape);
  QTest::keyClick(surface, Qt::Key_Escape);
  EXPECT_TRUE(surface->isVisible());
  EXPECT_EQ(form_->Surface(), surface);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_TRUE(form_->IsModified());
  QTest::keyClicks(editor, "!");
  EXPECT_NE(form_->GetXMLSource().indexOf("typed!"), -1);
}

// Saving with Ctrl+S leaves the keyboard in the text: what the author types next is kept.
TEST_F(MainFormTest, TypingAfterSavingGoesOnIntoTheText) {
  form_->SetStandAlone(true);
  const QString path = Exercise({});
  form_->show();
  form_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  OpenFile(path);
  TKRVRichViewEdit* editor = form_->Surface()->FrameEditors().first();
  editor->setFocus();
  QTest::keyClicks(editor, "saved");
  presenter_.answer(ui::Answer::Yes);
  QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(form_->Saved());
  EXPECT_TRUE(Bytes(path).contains("saved"));
  EXPECT_EQ(QApplication::focusWidget(), editor);
  QTest::keyClicks(QApplication::focusWidget(), " more");
  EXPECT_NE(form_->GetXMLSource().indexOf("saved more"), -1);
}

// A choice's label reads whole ("A." with its period) on the builder's surface as in the
// player, and fitting it changes nothing the file holds: opened and saved without an
// edit, the exercise is written as it was read. Rows: the builder's surface and the
// preview x the exercise as opened and after an edit of a choice's text.
TEST_F(MainFormTest, ChoiceLabelsReadWholeInTheBuilderAsInThePlayer) {
  const QString path = QStringLiteral(KRV_SOURCE_DIR "/tests/roads/data/cursors_and_controls.krvex");
  OpenFile(path);
  const QByteArray opened = form_->Problem()->SaveToBytes();
  form_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  EXPECT_EQ(form_->Problem()->SaveToBytes(), opened);
  EXPECT_FALSE(form_->IsModified());
  EXPECT_FALSE(form_->IsModified());
  const auto expectWhole = [](TKRVProblem& problem, const char* where) {
    int lists = 0;
    TKRVObjectManager& manager = problem.ObjectManager();
    for (int i = 0; i < manager.ControlCount(); ++i) {
      auto* list = dynamic_cast<TKRVMCControl*>(manager.Controls(i)->control.data());
      if (!list) continue;
      ++lists;
      for (int p = 0; p < list->AnswerPanelCount(); ++p) {
        const ui::FaceButton& label = *list->GetAnswerPanel(p).LabelButton();
        EXPECT_GE(label.width(), label.sizeHint().width()) << where << ": " << label.text().toStdString() << " is cut";
      }
    }
    EXPECT_GT(lists, 0) << where;
  };
  const auto expectWholeInBuilderAndPreview = [&](const char* when) {
    SCOPED_TRACE(when);
    expectWhole(*form_->Problem(), "builder");
    TfrmPreview preview;
    preview.LoadProblem(*form_->Problem());
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    expectWhole(preview.Panel().Problem(), "preview");
  };
  expectWholeInBuilderAndPreview("as opened");
  TKRVMCControl* list = nullptr;
  TKRVObjectManager& manager = form_->Problem()->ObjectManager();
  for (int i = 0; i < manager.ControlCount() && !list; ++i)
    list = dynamic_cast<TKRVMCControl*>(manager.Controls(i)->control.data());
  ASSERT_NE(list, nullptr);
  rt::RichView* choice = list->GetAnswerPanel(0).Editor();
  ASSERT_NE(choice, nullptr);
  choice->setFocus();
  QTest::keyClick(choice, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(choice, " and more");
  form_->Surface()->FrameEditors().first()->setFocus();
  EXPECT_TRUE(form_->Problem()->SaveToBytes().contains("and more"));
  expectWholeInBuilderAndPreview("after an edit");
}

// Steps of one window that the surface edits as one text are named to the author once
// per opening, while closing without saving still keeps them apart.
TEST_F(MainFormTest, MergedStepsAreToldOncePerOpening) {
  const QString path = Write("steps.krvex", R"(<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0"><objects/><windows>
  <window name="Question">
    <step name="Ask"><rvxml><document stringtags="0"><text>Ask</text></document></rvxml></step>
    <step name="Hint"><rvxml><document stringtags="0"><text>Hint</text></document></rvxml></step>
    <step name="Review"><rvxml><document stringtags="0"><text>Review</text></document></rvxml></step>
  </window>
  <window name="Other"><step name="O1"><rvxml><document stringtags="0"><text>O</text></document></rvxml></step></window>
  <window name="Feedback"/>
</windows><layout type="topbottom"><frame window="Question"/><frame window="Other"/></layout>
<controller><display step="Ask"/><display step="Hint"/><display step="Review"/><display step="O1"/></controller></krv>
)");
  form_->OnDownloadFile = [](const QString& name) { return name; };
  for (int opening = 0; opening < 2; ++opening) {
    presenter_.clear();
    OpenFile(path);
    form_->RefreshViews();
    ASSERT_EQ(presenter_.messages().size(), 1);
    EXPECT_EQ(presenter_.messages()[0].text,
              "The steps Ask, Hint, Review of window \"Question\" are edited as one text; saving keeps them as the "
              "one step \"Ask\".\r\n\r\nClose the exercise without saving to keep its steps apart.");
    EXPECT_FALSE(form_->IsModified());
  }
  // The file itself is untouched until the author saves.
  EXPECT_NE(Bytes(path).indexOf("<step name=\"Review\">"), -1);
}

// A long exercise's notice names ten steps of a window and counts the rest, so that its
// box fits on the screen.
TEST_F(MainFormTest, TheMergedStepsNoticeOfALongExerciseStaysShort) {
  QString steps;
  QString displays;
  for (int i = 0; i < 1200; ++i) {
    steps += QString("<step name=\"S%1\"><rvxml><document stringtags=\"0\"><text>t</text></document></rvxml></step>").arg(i);
    displays += QString("<display step=\"S%1\"/>").arg(i);
  }
  const QString path = Write("long.krvgs", ("<krv version=\"1.0\"><meta name=\"problemtype\" value=\"guided\"/><windows>"
                                            "<window name=\"W\">" + steps + "</window></windows><layout type=\"full\">"
                                            "<frame window=\"W\"/></layout><controller>" + displays + "</controller></krv>")
                                               .toUtf8());
  form_->OnDownloadFile = [](const QString& name) { return name; };
  OpenFile(path);
  ASSERT_EQ(presenter_.messages().size(), 1);
  EXPECT_EQ(presenter_.messages()[0].text,
            "The steps S0, S1, S2, S3, S4, S5, S6, S7, S8, S9 and 1190 more of window \"W\" are edited as one text; "
            "saving keeps them as the one step \"S0\".\r\n\r\nClose the exercise without saving to keep its steps apart.");
}

// A step that clears its window does not clear the builder's text of that window: the
// steps before it stay in the text the author edits and saves.
TEST_F(MainFormTest, AClearingStepKeepsTheTextBeforeItInTheBuilder) {
  const QString path = Write("clear.krvgs", R"(<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0"><meta name="problemtype" value="guided"/><objects/><windows>
  <window name="Work">
    <step name="Intro" pause="1"><rvxml><document stringtags="0"><text>Intro text</text></document></rvxml></step>
    <step name="Check" clear="1"><rvxml><document stringtags="0"><text>Check text</text></document></rvxml></step>
  </window>
</windows><layout type="full"><frame window="Work"/></layout>
<controller><display step="Intro"/><display step="Check"/></controller></krv>
)");
  form_->OnDownloadFile = [](const QString& name) { return name; };
  OpenFile(path);
  ASSERT_EQ(presenter_.messages().size(), 1);
  EXPECT_TRUE(presenter_.messages()[0].text.startsWith("The steps Intro, Check of window \"Work\""))
      << presenter_.messages()[0].text.toStdString();
  const QString saved = form_->GetXMLSource();
  EXPECT_NE(saved.indexOf("Intro text"), -1) << saved.toStdString();
  EXPECT_NE(saved.indexOf("Check text"), -1);

  // The guided-solution example keeps its question's answer field.
  OpenFile(kExamples + "guided.krvgs");
  EXPECT_NE(form_->GetXMLSource().indexOf("<control name=\"S1\""), -1);
}

// Each window's step names, sorted, keyed by the window's name; then the steps the
// controller displays, in order.
std::string StepsOf(TKRVProblem& problem) {
  QStringList lines;
  const TKRVWindowManager& windows = problem.WindowManager();
  for (int i = 0; i < windows.WindowCount(); ++i) {
    QStringList names;
    for (int j = 0; j < windows.GetWindow(i).StepCount(); ++j) names << windows.GetWindow(i).GetStep(j).Name();
    names.sort();
    lines << windows.GetWindow(i).Name() + ": " + names.join(", ");
  }
  QStringList displayed;
  problem.Controller().GetStepNames(displayed);
  lines << "displays: " + displayed.join(", ");
  return lines.join("; ").toStdString();
}

// Whether some frame of the editing surface holds words of the exercise's text.
bool ShowsTextInAFrame(const TfrmProblemEdit& surface) {
  for (TKRVRichViewEdit* editor : surface.FrameEditors()) {
    const rt::RichDoc& text = editor->document();
    for (int i = 0; i < text.count(); ++i) {
      const rt::TextItem* item = text.item(i).asText();
      if (item && !item->text.trimmed().isEmpty()) return true;
    }
  }
  return false;
}

// Counts the paint events of the controls one text view hosts.
class ControlPaints : public QObject {
 public:
  explicit ControlPaints(const rt::RichView& view) : view_(view) { qApp->installEventFilter(this); }
  ~ControlPaints() override { qApp->removeEventFilter(this); }
  int painted() const { return static_cast<int>(painted_.size()); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Paint && widget && view_.hosts(widget)) painted_.insert(widget);
    return false;
  }

 private:
  const rt::RichView& view_;
  std::set<QWidget*> painted_;
};

// A long exercise opened in the builder on the screen shows and paints the controls near
// the screen only, however long it is: the others wait hidden until they come near.
TEST_F(MainFormTest, ALongExerciseShowsOnlyTheControlsNearTheScreen) {
  form_->resize(1024, 768);
  form_->show();
  QApplication::processEvents();
  std::vector<int> shownCounts;
  for (const int steps : {100, 400}) {
    QByteArray objects;
    QByteArray text;
    QByteArray controller;
    for (int i = 1; i <= steps; ++i) {
      const QByteArray n = QByteArray::number(i);
      objects += "<var name=\"V" + n + "\" type=\"int\"><constraint><limits><limit type=\"ge\">2</limit><limit type=\"le\">9</limit>"
                 "</limits></constraint></var><field name=\"S" + n +
                 "\" format=\"#\" rule=\"anyform\"><solution><expr>~V" + n + "*2</expr></solution></field>";
      text += "<step name=\"Q" + n + "\"><rvxml><document stringtags=\"0\"><text>Twice </text><control name=\"V" +
              n + "\" br=\"0\"/><text br=\"0\"> is </text><control name=\"S" + n + "\" br=\"0\"/></document></rvxml></step>";
      controller += "<display step=\"Q" + n + "\"/>";
    }
    const QString path = Write("long.krvex", "<krv version=\"1.0\"><objects>" + objects +
                                                 "</objects><windows><window name=\"Question\">" + text +
                                                 "</window></windows><layout type=\"full\"><frame window=\"Question\"/>"
                                                 "</layout><controller>" + controller + "</controller></krv>");
    OpenFile(path);
    ASSERT_EQ(form_->Surface()->FrameEditors().size(), 1);
    const rt::RichView& view = *form_->Surface()->FrameEditors().front();
    ControlPaints paints(view);
    QApplication::processEvents();
    int hosted = 0;
    int shown = 0;
    for (const QWidget* widget : view.viewport()->findChildren<QWidget*>()) {
      if (view.hosts(widget)) {
        ++hosted;
        shown += widget->isVisible();
      }
    }
    SCOPED_TRACE(steps);
    EXPECT_EQ(hosted, 2 * steps);
    EXPECT_GT(shown, 0);
    EXPECT_LE(shown, 100);
    EXPECT_LE(paints.painted(), shown);
    shownCounts.push_back(shown);
  }
  EXPECT_EQ(shownCounts.front(), shownCounts.back());
}

// Every exercise the examples folder offers opens in the builder with its text in a frame
// and its steps apart, so its preview plays as the player does: the author hears of no merged steps, and
// the text the builder would save has every step of the file. Guided solutions are
// not among them: they show their steps one after another in one window, which the
// builder edits as one text.
TEST_F(MainFormTest, EveryExampleOpensWithItsStepsApart) {
  form_->OnDownloadFile = [](const QString& name) { return name; };
  QDirIterator files(kExamples, {"*.krvex", "*.krvsp", "*.krvso", "*.zip"}, QDir::Files,
                     QDirIterator::Subdirectories);
  int opened = 0;
  while (files.hasNext()) {
    const QString path = files.next();
    SCOPED_TRACE(path.toStdString());
    presenter_.clear();
    OpenFile(path);
    ++opened;
    for (const ui::ScriptedPresenter::Record& message : presenter_.messages())
      EXPECT_FALSE(message.text.contains("edited as one text")) << message.text.toStdString();
    EXPECT_TRUE(form_->Surface()->MergedWindows().isEmpty());
    EXPECT_FALSE(form_->Surface()->FrameEditors().isEmpty()) << "no frame";
    // The layout templates are empty frames to write in; every other example has its text.
    if (!path.contains("/oxatemplates/")) {
      EXPECT_TRUE(ShowsTextInAFrame(*form_->Surface())) << "no frame shows the exercise's text";
    }
    if (path.endsWith(".zip")) continue;  // the package holds sample.krvex, read on its own
    TKRVProblem file;
    file.LoadFromFile(path);
    TKRVProblem saved;
    saved.LoadFromBytes(form_->GetXMLSource().toUtf8());
    EXPECT_EQ(StepsOf(saved), StepsOf(file));
  }
  EXPECT_GE(opened, 30);
}

// Opened and saved in the builder, an exercise keeps its author styles by name and
// every paragraph its style: in edited windows, in merged steps and in steps no editor
// ever showed (the feedback window's).
TEST_F(MainFormTest, OpenAndSaveKeepEveryStyleAndEveryParagraphsStyle) {
  const QString path = Write("styles.krvex", R"(<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0">
  <styles>
    <font name="Red" base="Normal" color="clRed"/>
    <font name="Big" base="Normal" size="16"/>
    <para name="Boxed" base="Normal" borderstyle="single" leftindent="8"/>
    <para name="Wide" base="Normal" spacebefore="12"/>
  </styles>
  <objects/>
  <windows>
    <window name="Question">
      <step name="Q1"><rvxml><document stringtags="0"><text parastyle="Boxed">Boxed one</text><text textstyle="Red" br="0"> red</text></document></rvxml></step>
      <step name="Q2"><rvxml><document stringtags="0"><text parastyle="Wide" textstyle="Big">Wide big</text></document></rvxml></step>
    </window>
    <window name="Answer"><step name="A1"><rvxml><document stringtags="0"><text parastyle="Center">Centred</text></document></rvxml></step></window>
    <window name="Feedback">
      <step name="F1"><rvxml><document stringtags="0"><text parastyle="Boxed">Boxed feedback</text><text parastyle="Wide" textstyle="Red">Wide red feedback</text></document></rvxml></step>
    </window>
  </windows>
  <layout type="topbottom"><frame window="Question"/><frame window="Answer"/></layout>
  <controller><display step="Q1"/><display step="Q2"/><display step="A1"/></controller>
</krv>
)");
  form_->OnDownloadFile = [](const QString& name) { return name; };
  OpenFile(path);
  const QString saved = form_->GetXMLSource();

  TKRVProblem reread;
  reread.LoadFromBytes(saved.toUtf8());
  const rt::StyleSheet& sheet = reread.StyleSheet();
  const int red = sheet.findTextStyle("Red");
  const int big = sheet.findTextStyle("Big");
  const int boxed = sheet.findParaStyle("Boxed");
  const int wide = sheet.findParaStyle("Wide");
  ASSERT_GE(red, 0) << saved.toStdString();
  ASSERT_GE(big, 0);
  ASSERT_GE(boxed, 0);
  ASSERT_GE(wide, 0);
  EXPECT_EQ(sheet.textStyles[red].color, rtl::RGB(255, 0, 0));
  EXPECT_EQ(sheet.textStyles[big].size, 16);
  EXPECT_EQ(sheet.paraStyles[boxed].leftIndent, 8);
  EXPECT_EQ(sheet.paraStyles[wide].spaceBefore, 12);

  // Each paragraph, found by its text in the written steps, has its style by name.
  const auto styleOf = [&](const QString& text) {
    const int at = saved.indexOf(">" + text + "<");
    const int start = saved.lastIndexOf("<text", at);
    return at < 0 || start < 0 ? QString("missing") : saved.mid(start, at - start);
  };
  const std::pair<const char*, const char*> expected[] = {
      {"Boxed one", R"(parastyle="Boxed")"},         {" red", R"(textstyle="Red")"},
      {"Wide big", R"(parastyle="Wide")"},           {"Wide big", R"(textstyle="Big")"},
      {"Centred", R"(parastyle="Center")"},          {"Boxed feedback", R"(parastyle="Boxed")"},
      {"Wide red feedback", R"(parastyle="Wide")"},  {"Wide red feedback", R"(textstyle="Red")"},
  };
  for (const auto& [text, style] : expected)
    EXPECT_TRUE(styleOf(text).contains(style)) << text << ": " << styleOf(text).toStdString();
  // Written again, the exercise reads back as itself.
  EXPECT_EQ(QString::fromUtf8(reread.SaveToBytes()), saved);
}

TEST_F(MainFormTest, AFailedOpenShowsTheLogAndTheMessageAndLeavesNothingOpen) {
  const QString path = Write("broken.krvex", "<notkrv/>");
  form_->OnDownloadFile = [](const QString& name) { return name; };
  EXPECT_THROW(form_->OpenFromSource(path, false), std::exception);
  EXPECT_EQ(form_->Problem(), nullptr);
}

// A file that is no exercise is named once, with what is wrong with it said once.
TEST_F(MainFormTest, OpeningAFileThatIsNoExerciseSaysSoOnceWithItsName) {
  const struct {
    const char* bytes;
    const char* error;
  } cases[] = {
      {"<notkrv/>", "KRV is not a valid format"},
      {"<krv><objects><var name=", "AttValue: \" or ' expected"},
  };
  form_->SetStandAlone(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const QString path = Write("notes.krvex", c.bytes);
    presenter_.clear();
    presenter_.answerFile(path);
    Trigger("actOpen");
    ASSERT_EQ(presenter_.messages().size(), 1);
    const QString shown = presenter_.messages()[0].text;
    EXPECT_EQ(shown.count(c.error), 1) << shown.toStdString();
    EXPECT_TRUE(shown.contains(path)) << shown.toStdString();
    EXPECT_EQ(form_->Problem(), nullptr);
  }
}

TEST_F(MainFormTest, ScreenshotOfTheBuilder) {
  form_->OnDownloadFile = [](const QString& name) { return name; };
  form_->resize(1000, 700);
  OpenFile(kExamples + "sample.krvex");
  form_->show();
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(form_->grab().save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/builder_main.png")));
}

// Tab in the author's text: body text and a step's text type a tab, a choice goes on to
// the next choice and past the last into the text after the choices, a table cell to the
// next cell; Shift+Tab goes back and never types. Wherever the caret is, the focus never
// lands on a tool bar button, where the next Space would press it.
TEST_F(MainFormTest, TabStaysInTheTextAndGoesFromChoiceToChoice) {
  OpenFile(Exercise(
      "<multchoice name=\"M1\"><answer correct=\"1\"><rvxml><document stringtags=\"0\"><text>one</text></document></rvxml></answer>"
      "<answer><rvxml><document stringtags=\"0\"><text>two</text></document></rvxml></answer>"
      "<answer><rvxml><document stringtags=\"0\"><text>three</text></document></rvxml></answer></multchoice>"
      "<fillin name=\"FL1\" correct=\"1\"><choice value=\"red\"/><choice value=\"blue\"/></fillin>",
      "<control name=\"M1\"/><text>after</text><control name=\"FL1\" br=\"0\"/>"
      "<table rows=\"1\" cols=\"2\"><row><cell><text>a</text></cell><cell><text>b</text></cell></row></table>"));
  form_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  QApplication::setActiveWindow(form_.get());
  TKRVMCControl* list = nullptr;
  QWidget* fillIn = nullptr;
  TKRVObjectManager& manager = form_->Problem()->ObjectManager();
  for (int i = 0; i < manager.ControlCount(); ++i) {
    QWidget* control = manager.Controls(i)->control.data();
    if (auto* mc = dynamic_cast<TKRVMCControl*>(control)) list = mc;
    else if (control && manager.Controls(i)->object->Name() == "FL1") fillIn = control;
  }
  ASSERT_NE(list, nullptr);
  ASSERT_NE(fillIn, nullptr);
  const QList<TKRVRichViewEdit*> frames = form_->Surface()->FrameEditors();
  ASSERT_EQ(frames.size(), 2);
  TKRVRichViewEdit& body = *frames[0];
  const auto choice = [&](int k) { return dynamic_cast<rt::RichEdit*>(list->GetAnswerPanel(k).Editor()); };
  const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  };
  // The text beside the choices: the items just before and after the control.
  const auto beside = [&](bool after) {
    const rt::RichDoc& doc = body.document();
    for (int i = 0; i < doc.count(); ++i) {
      if (doc.item(i).asControl() && doc.item(i).asControl()->widget() == list) {
        const int at = i + (after ? 1 : -1);
        return at >= 0 && at < doc.count() ? doc.item(at).text : QString();
      }
    }
    return QString("(no control)");
  };
  const auto onToolBar = [] {
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* w = focus; w; w = w->parentWidget())
      if (qobject_cast<QToolBar*>(w)) return true;
    return false;
  };

  struct Case {
    const char* where;
    std::function<void()> place;  // puts the focus and caret there
    Qt::KeyboardModifiers modifiers;
    std::function<void()> check;  // after the key
  };
  const Case cases[] = {
      {"body text, Tab", [&] { body.setFocus(); body.innermostEditor().setCaret({0, 1}); }, Qt::NoModifier,
       [&] {
         EXPECT_EQ(QApplication::focusWidget(), &body);
         EXPECT_EQ(body.document().item(0).text, "Q\t");
       }},
      {"body text, Shift+Tab", [&] { body.setFocus(); body.innermostEditor().setCaret({0, 1}); }, Qt::ShiftModifier,
       [&] {
         EXPECT_EQ(QApplication::focusWidget(), &body);
         EXPECT_EQ(body.document().item(0).text, "Q\t");  // nothing more typed
       }},
      {"a choice, Tab", [&] { choice(0)->setFocus(); }, Qt::NoModifier,
       [&] { EXPECT_EQ(QApplication::focusWidget(), choice(1)); }},
      {"a choice, Shift+Tab", [&] { choice(2)->setFocus(); }, Qt::ShiftModifier,
       [&] { EXPECT_EQ(QApplication::focusWidget(), choice(1)); }},
      {"the last choice, Tab", [&] { choice(2)->setFocus(); }, Qt::NoModifier,
       [&] {
         EXPECT_EQ(QApplication::focusWidget(), &body);
         QTest::keyClicks(&body, "Z");
         EXPECT_TRUE(beside(true).startsWith("Z")) << beside(true).toStdString();
       }},
      {"the first choice, Shift+Tab", [&] { choice(0)->setFocus(); }, Qt::ShiftModifier,
       [&] {
         EXPECT_EQ(QApplication::focusWidget(), &body);
         QTest::keyClicks(&body, "Y");
         EXPECT_TRUE(beside(false).endsWith("Y")) << beside(false).toStdString();
       }},
      {"a table cell, Tab", [&] {
         body.setFocus();
         for (int i = 0; i < body.document().count(); ++i)
           if (rt::TableItem* table = body.document().item(i).asTable()) ASSERT_TRUE(body.enterCell(table, 0, 0));
       }, Qt::NoModifier,
       [&] { EXPECT_EQ(QApplication::focusWidget(), &body); EXPECT_EQ(body.currentCell().col, 1); }},
      {"a table cell, Shift+Tab", [&] {}, Qt::ShiftModifier,
       [&] { EXPECT_EQ(QApplication::focusWidget(), &body); EXPECT_EQ(body.currentCell().col, 0); }},
      {"a fill-in list, Tab", [&] { fillIn->setFocus(); }, Qt::NoModifier, [&] { EXPECT_FALSE(onToolBar()); }},
      {"a fill-in list, Shift+Tab", [&] { fillIn->setFocus(); }, Qt::ShiftModifier, [&] { EXPECT_FALSE(onToolBar()); }},
      {"a step's text, Tab", [&] { frames[1]->setFocus(); frames[1]->innermostEditor().setCaret({0, 1}); }, Qt::NoModifier,
       [&] {
         EXPECT_EQ(QApplication::focusWidget(), frames[1]);
         EXPECT_EQ(frames[1]->document().item(0).text, "A\t");
       }},
      {"a step's text, Shift+Tab", [&] { frames[1]->setFocus(); }, Qt::ShiftModifier,
       [&] { EXPECT_EQ(QApplication::focusWidget(), frames[1]); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    c.place();
    press(c.modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, c.modifiers);
    c.check();
    EXPECT_FALSE(onToolBar());
  }
  for (QToolBar* bar : form_->findChildren<QToolBar*>()) {
    for (QToolButton* button : bar->findChildren<QToolButton*>())
      EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << button->objectName().toStdString();
  }

  // A feedback message's editor, as the answer dialogs make it.
  TKRVRichViewEdit message;
  HookFeedbackEditor(*form_->Problem(), form_->Surface(), message);
  message.document().appendText("m");
  message.documentChanged();
  message.show();
  QApplication::setActiveWindow(&message);
  message.setFocus();
  message.innermostEditor().setCaret(message.innermostEditor().docEnd());
  press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), &message);
  press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), &message);
  QString typed;
  for (int i = 0; i < message.document().count(); ++i) typed += message.document().item(i).text;
  EXPECT_EQ(typed, "m\t");
}

}  // namespace
}  // namespace krv
