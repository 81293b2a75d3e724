// krvtool render: draws to a PNG what an exercise shows, one command for every input
// form. FILE whose root is "figure" draws a stand-alone figure; FILE --object NAME
// draws the control an exercise places for the object. Each form can print its
// geometry as numbers with --dump.
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <iostream>

#include "document/control_info.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "figure/figure.h"
#include "figure/figure_control.h"
#include "figure/figure_dump.h"
#include "host/library_startup.h"
#include "krvtool/command.h"
#include "platform/errors.h"
#include "platform/xml/document.h"
#include "platform/xml/node.h"
#include "player/problem_panel.h"

namespace krv::tool {

namespace {

constexpr const char* Usage =
    "usage: krvtool render FILE [--object NAME] [--seed N] [--dump] [OUT.png]";

constexpr const char* Help =
    "krvtool render FILE [--object NAME] [--seed N] [--dump] [OUT.png]\n"
    "\n"
    "Draws to a PNG what an exercise shows:\n"
    "  render FILE --object NAME   the control the exercise FILE places for object NAME\n"
    "                              (a figure), as the player shows it\n"
    "  render FILE                 a stand-alone figure file (root \"figure\"), at its size\n"
    "\n"
    "Options:\n"
    "  --seed N   repeatable random values of the exercise's variables\n"
    "  --dump     print the geometry: \"control W H\", then per figure element, back to front,\n"
    "             \"element TAG NAME points=X,Y;...\" in window pixels\n"
    "  OUT.png    the picture (default: FILE's base name + \".png\" in the current folder)\n"
    "\n"
    "Exit 0 when drawn, 1 when FILE cannot be read or the object is not placed, 2 for bad usage.";

struct RenderRequest {
  QString file;
  QString object;
  QString out;
  std::optional<std::uint64_t> seed;
  bool dump = false;
};

// A positional argument ending in ".png" (any case) is OUT, any other FILE.
bool ParseRequest(const QStringList& args, RenderRequest& request, CommandContext& c) {
  for (int i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--object" && hasValue) {
      request.object = args[++i];
    } else if (arg == "--seed" && hasValue) {
      bool ok = false;
      request.seed = args[++i].toULongLong(&ok);
      if (!ok) return false;
    } else if (arg == "--dump") {
      request.dump = true;
    } else if (arg.startsWith("--")) {
      printLine(c.err, QStringLiteral("krvtool render: %1 is not an option of this form").arg(arg));
      return false;
    } else if (arg.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
      request.out = arg;
    } else if (request.file.isEmpty()) {
      request.file = arg;
    } else {
      return false;
    }
  }
  if (request.file.isEmpty()) {
    printLine(c.err, QStringLiteral("krvtool render: a FILE is needed (bare graphs are not drawn yet)"));
    return false;
  }
  if (request.out.isEmpty()) request.out = QFileInfo(request.file).completeBaseName() + QStringLiteral(".png");
  if (!request.seed) request.seed = c.seed;
  return true;
}

void WritePicture(const QImage& picture, const QString& path, CommandContext& c) {
  if (!picture.save(path, "PNG")) throw KrvError(QStringLiteral("Cannot write ") + path);
  printLine(c.out, QStringLiteral("wrote ") + path);
}

void DumpControl(QWidget& control, CommandContext& c) {
  printLine(c.out, QStringLiteral("control %1 %2").arg(control.width()).arg(control.height()));
}

QImage PictureOf(QWidget& control) {
  if (auto* image = dynamic_cast<fig::TImage32*>(&control)) return image->Composite();
  return control.grab().toImage();
}

// --- the forms

int RenderFigureFile(const RenderRequest& request, CommandContext& c) {
  fig::TKRVFigure figure;
  figure.LoadFromFile(request.file);
  fig::TFigureControl control;
  figure.UpdateControl(control);
  if (request.dump) {
    DumpControl(control, c);
    for (const QString& line : fig::DumpFigureElements(figure, control.ViewPort())) printLine(c.out, line);
  }
  WritePicture(control.Composite(), request.out, c);
  return 0;
}

int RenderPlacedObject(const RenderRequest& request, const QByteArray& bytes, CommandContext& c) {
  auto panel = std::unique_ptr<TKRVProblemPanel>(TKRVProblemPanelBase::Create<TKRVProblemPanel>());
  panel->SetPreviewMode(true);
  panel->show();
  QByteArray data = bytes;
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  panel->LoadFromStream(buffer, false, -1, -1, false);
  QCoreApplication::processEvents();
  TKRVObjectManager& manager = panel->Problem().ObjectManager();
  for (int i = 0; i < manager.ControlCount(); ++i) {
    const TKRVControlInfo* info = manager.Controls(i);
    if (!info->object || info->object->Name().compare(request.object, Qt::CaseInsensitive) != 0) continue;
    if (!info->control) continue;
    QWidget& control = *info->control;
    if (request.dump) {
      DumpControl(control, c);
      auto* figure = dynamic_cast<fig::TKRVFigure*>(info->object);
      auto* figureControl = dynamic_cast<fig::TFigureControl*>(&control);
      if (figure && figureControl)
        for (const QString& line : fig::DumpFigureElements(*figure, figureControl->ViewPort())) printLine(c.out, line);
    }
    WritePicture(PictureOf(control), request.out, c);
    return 0;
  }
  printLine(c.err, QStringLiteral("krvtool render: no control is placed for %1").arg(request.object));
  return 1;
}

int RunRender(CommandContext& c) {
  RenderRequest request;
  if (!ParseRequest(c.args, request, c)) {
    printLine(c.err, QString::fromLatin1(Usage));
    return 2;
  }
  QFile file(request.file);
  if (!file.open(QIODevice::ReadOnly)) throw KrvError(QStringLiteral("Cannot open ") + request.file);
  const QByteArray bytes = file.readAll();
  const LibraryStartup startup(request.seed);
  if (!request.object.isEmpty()) return RenderPlacedObject(request, bytes, c);
  const xml::Document document = xml::Document::parse(bytes);
  if (document.documentElement().name().compare(u"figure", Qt::CaseInsensitive) == 0)
    return RenderFigureFile(request, c);
  printLine(c.err, QStringLiteral("krvtool render: %1 is not a figure file; name the object with --object NAME")
                       .arg(request.file));
  return 2;
}

}  // namespace

}  // namespace krv::tool

KRV_TOOL_COMMAND("render", "render FILE [--object NAME] [--seed N] [--dump] [OUT.png]  draw a placed control or a figure file to PNG",
                 krv::tool::RunRender, krv::tool::Help)
