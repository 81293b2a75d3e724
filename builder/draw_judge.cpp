#include "builder/draw_judge.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QStringList>

#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"

namespace krv {

namespace {

// The names the object reads as "~name", in the order first met.
QStringList ReadNames(TKRVNamedObject& object) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  object.SaveToStream(buffer);
  QStringList names;
  static const QRegularExpression reference(QStringLiteral("~([A-Za-z_][A-Za-z0-9_]*)"));
  for (const QRegularExpressionMatch& match : reference.globalMatch(QString::fromUtf8(bytes)))
    if (!names.contains(match.captured(1), Qt::CaseInsensitive)) names << match.captured(1);
  return names;
}

}  // namespace

QString FaultsOverDraws(TKRVProblem& problem, const QString& name, TKRVNamedObject& work, int draws,
                        const std::function<QString(TKRVNamedObject&)>& fault) {
  TKRVProblem copy;
  copy.LoadFromBytes(problem.SaveToBytes());
  TKRVNamedObject* object = copy.FindObject(name);
  if (!object) return {};
  object->Assign(work);
  const QStringList names = ReadNames(*object);
  if (names.isEmpty()) return {};  // the same in every draw: the current draw judged it
  QStringList faults, firstValues;
  QList<int> counts;
  for (int draw = 0; draw < draws; ++draw) {
    copy.ObjectManager().GenerateNewValues();
    const QString met = fault(*object);
    if (met.isEmpty()) continue;
    const qsizetype known = faults.indexOf(met);
    if (known >= 0) {
      ++counts[known];
      continue;
    }
    QStringList values;
    for (const QString& name : names) {
      if (!copy.FindObject(name)) continue;
      values << name + QStringLiteral(" = ") + copy.ExpandText(u'~' + name);
    }
    faults << met;
    counts << 1;
    firstValues << values.join(QStringLiteral(", "));
  }
  QStringList lines;
  for (qsizetype i = 0; i < faults.size(); ++i)
    lines << QStringLiteral("In %1 of %2 draws, as when %3:\n%4").arg(counts[i]).arg(draws).arg(firstValues[i], faults[i]);
  return lines.join(QStringLiteral("\n"));
}

}  // namespace krv
