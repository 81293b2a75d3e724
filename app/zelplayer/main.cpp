// zelplayer: creates the player control as a container would, loads its property bag
// and prints its events. With --screenshot it runs unattended: every message box is
// printed and answered, and once the control is idle it is grabbed to a PNG.
#include <QCommandLineParser>
#include <QTimer>
#include <iostream>

#include "document/math_client.h"
#include "host/builder_active_form.h"
#include "host/library_startup.h"
#include "host/player_window.h"
#include "host/qx_application.h"
#include "platform/ui/qt_presenter.h"
#include "platform/ui/scripted_presenter.h"

namespace {

// Prints each box to the error output as it is answered.
class PrintingPresenter : public krv::ui::ScriptedPresenter {
 public:
  krv::ui::Answer message(krv::ui::MessageKind kind, const QString& caption, const QString& text,
                          krv::ui::Buttons buttons) override {
    const krv::ui::Answer answer = ScriptedPresenter::message(kind, caption, text, buttons);
    std::cerr << krv::ui::describe(records().last()).toStdString() << std::endl;
    if (kind == krv::ui::MessageKind::Error) errorShown = true;
    return answer;
  }
  bool errorShown = false;
};

}  // namespace

int main(int argc, char** argv) {
  krv::TQXApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Plays an exercise in the player control."));
  parser.addHelpOption();
  parser.addOptions({
      {QStringLiteral("standalone"), QStringLiteral("Use the stand-alone file commands.")},
      {QStringLiteral("source"), QStringLiteral("The exercise to open."), QStringLiteral("FILE|URL")},
      {QStringLiteral("screenshot"), QStringLiteral("Grab the control to a PNG once idle, then quit."),
       QStringLiteral("PNG")},
      {QStringLiteral("seed"), QStringLiteral("Seed the random generator."), QStringLiteral("N")},
      {QStringLiteral("math-server"), QStringLiteral("The math server's address."), QStringLiteral("URL")},
  });
  parser.process(app);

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
  PrintingPresenter scripted;
  krv::ui::QtPresenter interactive;
  krv::ui::PresenterScope presenterScope(screenshot.isEmpty() ? static_cast<krv::ui::Presenter&>(interactive)
                                                              : scripted);

  krv::PlayerWindow window(std::cout);
  window.show();
  window.Open(parser.value("source"), parser.isSet("standalone"));
  if (screenshot.isEmpty()) return app.exec();

  int result = 0;
  QObject::connect(&app, &krv::TQXApplication::idle, &window, [&] {
    if (!window.Control().grab().save(screenshot, "PNG")) {
      std::cerr << "zelplayer: could not write " << screenshot.toStdString() << "\n";
      result = 1;
    }
    app.quit();
  }, Qt::SingleShotConnection);
  const int code = app.exec();
  return code != 0 ? code : (result != 0 || scripted.errorShown ? 1 : 0);
}
