#include "builder/draw_judge.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <numeric>

#include "document/named_object.h"
#include "document/problem.h"
#include "document/trial_draws.h"

namespace krv {

namespace {

constexpr qsizetype kFaultsTold = 3;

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
  TrialDraws trial(problem);
  TKRVNamedObject* object = trial.Copy().FindObject(name);
  if (!object) return {};
  object->Assign(work);
  const QStringList names = ReadNames(*object);
  if (names.isEmpty()) return {};  // the same in every draw: the current draw judged it
  QStringList faults, firstValues;
  QList<int> counts;
  trial.Draw(draws, [&](TKRVProblem& copy) {
    const QString met = fault(*object);
    if (met.isEmpty()) return;
    const qsizetype known = faults.indexOf(met);
    if (known >= 0) {
      ++counts[known];
      return;
    }
    QStringList values;
    for (const QString& name : names) {
      if (!copy.FindObject(name)) continue;
      values << name + QStringLiteral(" = ") + copy.ExpandText(u'~' + name);
    }
    faults << met;
    counts << 1;
    firstValues << values.join(QStringLiteral(", "));
  });
  // The faults met most often first; past a few, the rest are counted, so the message
  // stays short enough to read in a box.
  QList<qsizetype> order(faults.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&counts](qsizetype a, qsizetype b) { return counts[a] > counts[b]; });
  QStringList lines;
  int untold = 0;
  for (qsizetype shown = 0; shown < order.size(); ++shown) {
    const qsizetype i = order[shown];
    if (shown < kFaultsTold)
      lines << QStringLiteral("In %1 of %2 draws, as when %3:\n%4").arg(counts[i]).arg(draws).arg(firstValues[i], faults[i]);
    else
      untold += counts[i];
  }
  if (untold > 0) lines << QStringLiteral("In %1 more of the %2 draws it fails with other values.").arg(untold).arg(draws);
  return lines.join(QStringLiteral("\n"));
}

}  // namespace krv
