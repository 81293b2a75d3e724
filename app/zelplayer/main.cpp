// zelplayer: creates the player control as a container would, loads its property bag
// and prints its events. With --screenshot it runs unattended: every message box is
// printed and answered, and once the control is idle it is grabbed to a PNG (with
// --preview, the preview window instead).
#include <QCommandLineParser>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <iostream>

#include "builder/main_form.h"
#include "document/math_client.h"
#include "host/builder_active_form.h"
#include "host/library_startup.h"
#include "host/player_window.h"
#include "host/qx_application.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/qt_presenter.h"
#include "platform/ui/scripted_presenter.h"
#include "platform/ui/widget_picture.h"
#include "platform/standard_streams.h"
#include "platform/whole_file.h"

namespace {

// Lets a window lay itself out and paint: a local loop that runs for a moment.
void SettleWindow() {
  QEventLoop loop;
  QTimer::singleShot(300, &loop, &QEventLoop::quit);
  loop.exec();
}

// Grabs the widget to a PNG written whole, so a failed write leaves an older picture as it
// was; says why when it cannot.
bool WriteScreenshot(QWidget& widget, const QString& fileName) {
  try {
    krv::SavePngWhole(fileName, krv::ui::WidgetPicture(widget));
    return true;
  } catch (const std::exception& error) {
    std::cerr << "zelplayer: could not write " << fileName.toStdString() << ": " << error.what() << "\n";
    return false;
  }
}

// Prints each box to the error output as it is answered. The preview it is asked to
// run is shown and grabbed to `previewShot` once idle, then closed.
class PrintingPresenter : public krv::ui::ScriptedPresenter {
 public:
  krv::ui::Answer message(krv::ui::MessageKind kind, const QString& caption, const QString& text,
                          krv::ui::Buttons buttons) override {
    const krv::ui::Answer answer = ScriptedPresenter::message(kind, caption, text, buttons);
    std::cerr << krv::ui::describe(records().last()).toStdString() << std::endl;
    if (kind == krv::ui::MessageKind::Error) errorShown = true;
    return answer;
  }
  int exec(QDialog& dialog) override {
    if (!previewShot.isEmpty() && dialog.objectName() == QLatin1String("frmPreview")) {
      dialog.show();
      SettleWindow();
      shotWritten = WriteScreenshot(dialog, previewShot);
      dialog.hide();
    }
    return ScriptedPresenter::exec(dialog);
  }
  bool errorShown = false;
  QString previewShot;
  bool shotWritten = false;
};

int RunPlayer(int argc, char** argv);

}  // namespace

int main(int argc, char** argv) {
  // Before the application opens its own descriptors (an event descriptor would take a
  // closed standard output's number and the events printed would go into it).
  krv::HoldClosedStandardStreams();
  return krv::CheckStandardStreams("zelplayer", RunPlayer(argc, argv));
}

namespace {

int RunPlayer(int argc, char** argv) {
  krv::TQXApplication app(argc, argv);
  krv::ReportFileSizeLimitAsWriteError();
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Opens an exercise in the builder, as the player control does."));
  const QCommandLineOption help = parser.addHelpOption();
  parser.addOptions({
      {QStringLiteral("standalone"), QStringLiteral("Use the stand-alone file commands.")},
      {QStringLiteral("preview"), QStringLiteral("Run the builder's Preview once the exercise is open.")},
      {QStringLiteral("source"), QStringLiteral("The exercise to open."), QStringLiteral("FILE|URL")},
      {QStringLiteral("screenshot"), QStringLiteral("Grab the control (or the preview) to a PNG once idle, then quit."),
       QStringLiteral("PNG")},
      {QStringLiteral("seed"), QStringLiteral("Seed the random generator."), QStringLiteral("N")},
      {QStringLiteral("math-server"), QStringLiteral("The math server's address."), QStringLiteral("URL")},
  });
  // Parsed here rather than by process(), which prints and leaves the program itself: what
  // it printed would not be checked.
  if (!parser.parse(app.arguments())) {
    std::cerr << "zelplayer: " << parser.errorText().toStdString() << "\n";
    return 2;
  }
  if (parser.isSet(help)) {
    std::cout << parser.helpText().toStdString();
    return 0;
  }

  std::optional<std::uint64_t> seed;
  if (parser.isSet("seed")) {
    bool ok = false;
    seed = parser.value("seed").toULongLong(&ok);
    if (!ok) {
      std::cerr << "zelplayer: --seed needs a whole number\n";
      return 2;
    }
  }
  krv::LibraryStartup startup(seed);
  if (parser.isSet("math-server")) krv::TMathClient::SetDefaultURL(parser.value("math-server"));

  const QString screenshot = parser.value("screenshot");
  const bool preview = parser.isSet("preview");
  PrintingPresenter scripted;
  if (preview) scripted.previewShot = screenshot;
  krv::ui::QtPresenter interactive;
  krv::ui::PresenterScope presenterScope(screenshot.isEmpty() ? static_cast<krv::ui::Presenter&>(interactive)
                                                              : scripted);

  krv::PlayerWindow window(std::cout);
  // A screenshot is the control at its own size; on a screen the window must fit.
  if (screenshot.isEmpty()) window.FitToScreen();
  window.show();
  window.Open(parser.value("source"), parser.isSet("standalone"));
  krv::TfrmMain& builder = window.Control().MainForm();
  if (screenshot.isEmpty()) {
    if (preview) QTimer::singleShot(0, &builder, [&builder] { krv::ui::guarded("Preview", [&] { builder.Preview(); }); });
    return app.exec();
  }

  int result = 0;
  QObject::connect(&app, &krv::TQXApplication::idle, &window, [&] {
    if (preview) {
      krv::ui::guarded("Preview", [&] { builder.Preview(); });
      if (!scripted.shotWritten) result = 1;
    } else if (!WriteScreenshot(window.Control(), screenshot)) {
      result = 1;
    }
    app.quit();
  }, Qt::SingleShotConnection);
  const int code = app.exec();
  return code != 0 ? code : (result != 0 || scripted.errorShown ? 1 : 0);
}

}  // namespace
