#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "bench/player_bench.h"

namespace krv::bench {

// An exercise of at least `minimumSize` bytes as an author builds one: variables,
// answer fields and steps of prose shown one after the other in the question frame,
// and an empty feedback window. Without `fields` the steps hold their prose alone.
inline QByteArray authoredExercise(qsizetype minimumSize, bool fields = true) {
  QByteArray objects;
  QByteArray steps;
  QByteArray controller;
  for (int i = 1; objects.size() + steps.size() + controller.size() < minimumSize; ++i) {
    const QByteArray n = QByteArray::number(i);
    objects += "<var name=\"V" + n + "\" type=\"int\"><constraint><limits><limit type=\"ge\">2</limit>"
               "<limit type=\"le\">9</limit></limits></constraint></var><field name=\"S" + n +
               "\" format=\"#\" rule=\"anyform\"><solution><expr>~V" + n + "*2</expr></solution></field>";
    steps += "<step name=\"Q" + n + "\"><rvxml><document stringtags=\"0\">" + prose(i) + prose(i + 1) +
             (fields ? "<control name=\"S" + n + "\" br=\"0\"/>" : QByteArray()) + "</document></rvxml></step>";
    controller += "<display step=\"Q" + n + "\"/>";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<krv version=\"1.0\"><objects>" + objects +
         "</objects><windows><window name=\"Question\">" + steps +
         "</window><window name=\"Feedback\"/></windows><layout type=\"full\"><frame window=\"Question\"/>"
         "</layout><controller>" + controller + "</controller></krv>";
}

// Writes authoredExercise(minimumSize, fields) to `path`; false when it cannot.
inline bool writeAuthoredExercise(const QString& path, qsizetype minimumSize, QByteArray& bytes, bool fields = true) {
  bytes = authoredExercise(minimumSize, fields);
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace krv::bench
