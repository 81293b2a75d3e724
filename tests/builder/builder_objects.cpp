#include "builder_objects.h"

namespace krv {

namespace {

const char kEditingExercise[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0">
  <objects>%1</objects>
  <windows>
    <window name="Question"><step name="Q1"><rvxml><document stringtags="0"><text>%2</text></document></rvxml></step></window>
    <window name="Feedback"/>
  </windows>
  <layout type="full"><frame window="Question"/></layout>
  <controller><display step="Q1"/></controller>
</krv>
)";

constexpr int kKindCount = static_cast<int>(ObjectKind::TrueFalse) + 1;

}  // namespace

QByteArray EditingExercise(const QString& objects, const QString& text) {
  return QString::fromLatin1(kEditingExercise).arg(objects, text).toUtf8();
}

KeptRegistrations::KeptRegistrations() {
  for (int i = 0; i < kKindCount; ++i) {
    factories_.push_back(ObjectFactoryOf(static_cast<ObjectKind>(i)));
    dialogs_.push_back(ObjectDialogOf(static_cast<ObjectKind>(i)));
  }
}

KeptRegistrations::~KeptRegistrations() {
  for (int i = 0; i < kKindCount; ++i) {
    RegisterObjectFactory(static_cast<ObjectKind>(i), factories_[i]);
    RegisterObjectDialog(static_cast<ObjectKind>(i), dialogs_[i]);
  }
}

QByteArray ObjectsExercise(const QByteArray& objects) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<krv version=\"1.0\"><objects>" + objects + "</objects></krv>";
}

}  // namespace krv
