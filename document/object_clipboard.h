#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace krv {

namespace xml {
class Element;
}

class TKRVNamedObject;
class TKRVProblem;

// The "objects" element that copied exercise text carries on the clipboard: the
// objects its control items name (`references`, "name" or "name.property"), the
// objects they name in turn, however indirectly (variables, arrays, a cursor's
// graph, a collection's members, a formula's answer boxes), each as it writes
// itself, and the feedback steps their messages show. Empty when the references
// name no object.
QString CarriedObjectsXml(TKRVProblem& problem, const QStringList& references);

// The objects carried by clipboard text being pasted, and what they became in the
// exercise it is pasted into. A placed object (and an answer box of a formula)
// becomes one new copy per paste, under its own name where that is free and a new
// one where not, whichever exercise it came from, and never an object of the
// exercise that happens to bear its name; cut and pasted within its exercise it
// moves and keeps its name. What it names otherwise (a variable, a graph, a
// collection's member) is the exercise's own when the text came from this exercise
// or the exercise holds one of that name written alike; otherwise it is copied as
// well. Every copy's links, and the feedback steps that come as copies with it,
// name the copies.
class TKRVCarriedObjects {
 public:
  // Takes what the clipboard's root element carries; none when it carries nothing.
  void Read(const xml::Element& rvxml);
  void Clear();
  bool Carries(const QString& reference) const;
  // Whether the object is shared by the items that name it rather than copied.
  bool Shares(const QString& reference) const;
  // The reference ("name" or "name.property") to put in the pasted control item;
  // the reference as it was when the object could not be made.
  QString Paste(TKRVProblem& problem, const QString& reference);
  // Pasted text with its "~" references to the objects that came in under other
  // names renamed.
  QString RetargetedText(TKRVProblem& problem, const QString& text) const;

 private:
  struct Carried {
    QString name;
    QString tag;
    QString element;
    bool needed = false;  // named by what is carried, shared where the exercise has it
  };
  struct CarriedStep {
    QString name;
    QString owner;  // the carried object whose messages show it
    QString content;
  };
  const Carried* Find(const QString& name) const;
  // Makes what the paste brings, once per paste.
  void BringIn(TKRVProblem& problem);
  bool TakesOwn(TKRVProblem& problem, const Carried& carried) const;
  QString NameFor(TKRVProblem& problem, const Carried& carried) const;
  void BringSteps(TKRVProblem& problem, const QSet<QString>& copied);
  // The carried text with the references to the carried objects that came in under
  // other names renamed, and the steps it shows named as they came in.
  QString Retargeted(TKRVProblem& problem, const QString& text) const;

  QString source_;
  std::vector<Carried> carried_;
  std::vector<CarriedStep> steps_;
  bool broughtIn_ = false;
  // Carried name (lower case) -> the name of the object in the exercise, where they differ.
  QHash<QString, QString> renamed_;
  // The same for the carried steps.
  QHash<QString, QString> renamedSteps_;
};

// After `object` went out of the text (`removed`) or came back: what a paste brought
// along with it and nothing else uses goes with it, and comes back with it.
void FollowRemoval(TKRVProblem& problem, TKRVNamedObject& object, bool removed);

}  // namespace krv
