#pragma once

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QRegularExpression>
#include <QString>
#include <vector>

#include "document/controller.h"
#include "document/frame_host_widget.h"
#include "document/frame_panel_widget.h"
#include "document/layout_manager.h"
#include "document/named_object.h"
#include "document/problem.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"

namespace krv::test {

inline QString Compact(QString text) { return text.replace(QRegularExpression(">\\s+<"), "><").trimmed(); }

// An exercise holding only the objects.
inline QByteArray ExerciseOf(const QString& objects) {
  return ("<?xml version=\"1.0\"?><krv version=\"1.0\"><objects>" + objects + "</objects></krv>").toUtf8();
}

// An int variable that always takes the value.
inline QString FixedVariable(const QString& name, int value) {
  return QStringLiteral("<var name=\"%1\" type=\"int\"><constraint><limits><limit type=\"ge\">%2</limit>"
                        "<limit type=\"le\">%2</limit></limits></constraint></var>")
      .arg(name)
      .arg(value);
}

// The object's element as SaveToStream writes it, without declaration or blanks between tags.
inline QString WrittenElement(TKRVNamedObject& object) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  object.SaveToStream(buffer);
  QString text = QString::fromUtf8(bytes);
  text.remove(QRegularExpression("<\\?xml[^>]*\\?>"));
  return Compact(text);
}

// Writes build/test-artifacts/NAME.png: the graph's picture with the window beside it.
inline bool SavePictureBeside(const QImage& graph, QWidget& window, const QString& name) {
  const QImage shown = window.grab().toImage();
  QImage picture(graph.width() + shown.width() + 10, std::max(graph.height(), shown.height()), QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.drawImage(0, 0, graph);
  painter.drawImage(graph.width() + 10, 0, shown);
  painter.end();
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  return picture.save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/%1.png").arg(name));
}

// The loaded exercise shown in frames as the player shows it: its first step displayed.
struct ShownExercise {
  explicit ShownExercise(TKRVProblem& problem, QSize size = {700, 700}) {
    host.resize(size);
    problem.LayoutManager().BuildPanels(host);
    problem.Controller().Rewind();
    for (int i = 0; i < 10 && !problem.Controller().Advance(); ++i) {
    }
  }
  rt::RichView& View() { return *host.Panels().at(0)->View(); }
  // The controls of the first frame's items, in text order.
  std::vector<QWidget*> Controls() {
    std::vector<QWidget*> controls;
    View().document().forEachControlItem([&](rt::ControlItem& item) {
      controls.push_back(item.widget());
      return true;
    });
    return controls;
  }

  TKRVFrameHostWidget host;
};

}  // namespace krv::test
