#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace krv {

namespace xml {
class Element;
}

class TKRVProblem;

// The "objects" element that copied exercise text carries on the clipboard: the
// objects its control items name (`references`, "name" or "name.property"), and the
// variables and arrays they refer to, however indirectly, each as it writes itself.
// Empty when the references name no object.
QString CarriedObjectsXml(TKRVProblem& problem, const QStringList& references);

// The objects carried by clipboard text being pasted, and what they became in the
// exercise it is pasted into. A placed object becomes a new copy under a free name
// at every control item that names it, whichever exercise it came from, and never
// an object of the exercise that happens to bear its name. A variable or array is
// the exercise's own when the text came from this exercise or the exercise holds
// one of that name written alike; otherwise it is copied (under its name when that
// is free), and what refers to it is pointed at the copy.
class TKRVCarriedObjects {
 public:
  // Takes what the clipboard's root element carries; none when it carries nothing.
  void Read(const xml::Element& rvxml);
  void Clear();
  bool Carries(const QString& reference) const;
  // Whether the object is a variable or array, shared by the items that name it rather
  // than copied at each.
  bool Shares(const QString& reference) const;
  // The reference ("name" or "name.property") to put in the pasted control item;
  // the reference as it was when the object could not be made.
  QString Paste(TKRVProblem& problem, const QString& reference);

 private:
  struct Carried {
    QString name;
    QString tag;
    QString element;
    bool needed = false;  // a variable or array: shared, not copied at each item
  };
  const Carried* Find(const QString& name) const;
  // Brings in the variables and arrays once per paste.
  void BringNeeded(TKRVProblem& problem);
  // The carried text with its references to the carried variables and arrays that
  // came in under other names renamed.
  QString Retargeted(TKRVProblem& problem, const QString& element) const;

  QString source_;
  std::vector<Carried> carried_;
  bool neededIn_ = false;
  // Carried name (lower case) -> the name of the variable in the exercise, where they differ.
  QHash<QString, QString> renamed_;
};

}  // namespace krv
