#pragma once

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <memory>

#include "bench/bench_application.h"
#include "bench/bench_engine.h"
#include "player/problem_panel_base.h"

namespace krv::bench {

// The widget application the player's windows need, made once.
inline QApplication& playerApplication() {
  return benchApplication("bench_player");
}

// A paragraph of ordinary exercise prose with a reference to variable `n`.
inline QByteArray prose(int n) {
  return "<text>A rectangle is </text><control name=\"V" + QByteArray::number(n % 20 + 1) +
         "\" br=\"0\"/><text br=\"0\"> cm wide and its length is two more than its width. Write its area as a "
         "product of the two sides, expand the product and give the area for the width shown.</text>";
}

// An exercise: 20 variables, `fields` answer fields S1.. (answer i) in step Q1 with
// `paragraphs` paragraphs, a wrong-answer message of two rich-text steps, and
// `extraSteps` further steps of the same text in a feedback window.
inline QByteArray playerExercise(int fields, int paragraphs, int extraSteps) {
  QByteArray objects;
  for (int i = 1; i <= 20; ++i)
    objects += "<var name=\"V" + QByteArray::number(i) +
               "\" type=\"int\"><constraint><limits><limit type=\"ge\">2</limit><limit type=\"le\">9</limit>"
               "</limits></constraint></var>";
  QByteArray question;
  for (int i = 1; i <= fields; ++i) {
    const QByteArray n = QByteArray::number(i);
    objects += "<field name=\"S" + n + "\" format=\"#\" maxtries=\"3\" rule=\"anyform\"><solution><expr>" + n +
               "</expr></solution></field>";
  }
  for (int i = 0; i < paragraphs; ++i) {
    question += prose(i);
    if (i < fields) question += "<control name=\"S" + QByteArray::number(i + 1) + "\" br=\"0\"/>";
  }
  QByteArray feedback = "<step name=\"W1\"><rvxml><document>" + prose(1) + prose(2) +
                        "</document></rvxml></step><step name=\"W2\"><rvxml><document>" + prose(3) + prose(4) +
                        "</document></rvxml></step>";
  for (int i = 0; i < extraSteps; ++i)
    feedback += "<step name=\"F" + QByteArray::number(i) + "\"><rvxml><document>" + prose(i) + prose(i + 1) +
                prose(i + 2) + "</document></rvxml></step>";
  return "<krv><objects>" + objects +
         "</objects><windows><window name=\"Question\"><step name=\"Q1\"><msgwrong cw=\"60\"><display "
         "step=\"W1\"/><display step=\"W2\"/></msgwrong><rvxml><document>" +
         question + "</document></rvxml></step></window><window name=\"Feedback\">" + feedback +
         "</window></windows><layout type=\"full\"><frame window=\"Question\"/></layout><controller><display "
         "step=\"Q1\"/></controller></krv>";
}

// A guided exercise of `steps` steps shown one after the other in one window, each of
// two paragraphs and a field S<i> whose answer is i.
inline QByteArray guidedExercise(int steps) {
  QByteArray objects;
  QByteArray windowSteps;
  QByteArray controller;
  for (int i = 1; i <= 20; ++i) objects += "<var name=\"V" + QByteArray::number(i) + "\" type=\"int\"/>";
  for (int i = 1; i <= steps; ++i) {
    const QByteArray n = QByteArray::number(i);
    objects += "<field name=\"S" + n + "\" format=\"#\" rule=\"anyform\"><solution><expr>" + n +
               "</expr></solution></field>";
    windowSteps += "<step name=\"Q" + n + "\"><rvxml><document>" + prose(i) + prose(i + 1) + "<control name=\"S" +
                   n + "\" br=\"0\"/></document></rvxml></step>";
    controller += "<display step=\"Q" + n + "\"/>";
  }
  return "<krv><objects>" + objects + "</objects><windows><window name=\"Question\">" + windowSteps +
         "</window></windows><layout type=\"full\"><frame window=\"Question\"/></layout><controller>" + controller +
         "</controller></krv>";
}

// The problem panel as the builder's preview makes it, shown, at a working size.
inline std::unique_ptr<TKRVProblemPanelBase> previewPanel() {
  playerApplication();
  registerEngineOnce();
  std::unique_ptr<TKRVProblemPanelBase> panel(TKRVProblemPanelBase::Create());
  panel->SetPreviewMode(true);
  panel->resize(800, 600);
  panel->show();
  return panel;
}

inline void loadInto(TKRVProblemPanelBase& panel, const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  panel.LoadFromStream(buffer, false, -1, -1, false);
}

// Runs what closing popups left to do.
inline void settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace krv::bench
