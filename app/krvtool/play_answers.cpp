#include "krvtool/play_answers.h"

#include "answers/input_field_controls.h"
#include "document/control_info.h"
#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "platform/errors.h"

namespace krv::tool {

namespace {

// An answer field takes formula markup.
void TypeIntoField(QWidget& control, TKRVNamedObject& object, const QString& part, const QString& text) {
  auto* editor = dynamic_cast<TKRVEqEditorField*>(&control);
  if (!editor || !part.isEmpty()) throw KrvError(QStringLiteral("%1 takes no part \"%2\"").arg(object.Name(), part));
  editor->SetText(text);
}

}  // namespace

const std::vector<PlayAnswerKind>& playAnswerKinds() {
  static const std::vector<PlayAnswerKind> kinds{
      {ObjectKind::InputField, TypeIntoField},
  };
  return kinds;
}

void TypeAnswer(TKRVProblem& problem, const QString& name, const QString& text) {
  const qsizetype dot = name.indexOf(u'.');
  const QString objectName = dot < 0 ? name : name.left(dot);
  const QString part = dot < 0 ? QString() : name.mid(dot + 1);
  TKRVObjectManager& objects = problem.ObjectManager();
  for (int i = 0; i < objects.ControlCount(); ++i) {
    TKRVControlInfo& record = *objects.Controls(i);
    if (!record.object || !record.control || !record.property.isEmpty()) continue;
    if (record.object->Name().compare(objectName, Qt::CaseInsensitive) != 0) continue;
    for (const PlayAnswerKind& kind : playAnswerKinds()) {
      if (ObjectIs(*record.object, kind.kind)) {
        kind.type(*record.control, *record.object, part, text);
        return;
      }
    }
    throw KrvError(QStringLiteral("krvtool play cannot type into %1 (%2)").arg(objectName, record.object->Tag()));
  }
  throw KrvError(QStringLiteral("No answer control named \"%1\" is shown").arg(objectName));
}

}  // namespace krv::tool
