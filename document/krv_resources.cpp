/*
 * Keeps named picture strips in three lists and cuts single faces out of them. The constructor
 * enters the fixed names with no pictures; SetStrip supplies a picture later, and until then Face
 * gives a null pixmap. The static Face goes through the module registered in instance, which the
 * constructor sets and the destructor clears.
 */
#include "document/krv_resources.h"

#include <QStringList>

namespace krv {

namespace {
TKRVResources* instance = nullptr;

const QStringList& popupCategories() {
  static const QStringList names{"More Info", "Data Table", "Figure", "Graph/Chart", "Reference", "Definition"};
  return names;
}

std::vector<TKRVImageStrip> stripsNamed(const QStringList& names) {
  std::vector<TKRVImageStrip> strips;
  for (const QString& name : names) strips.push_back({name, {}});
  return strips;
}
}  // namespace

TKRVResources::TKRVResources()
    : images_(stripsNamed({"CheckAnswerSize", "ContinueSize", "BackToExSize", "multchoicebuttonsMAD2.bmp",
                           "GraphButtons", "New Zoom Button", "SDGrapher", "SDGrapher", "Create or Edit Graph"})),
      popupImages_(stripsNamed({"popup icons", "detourlink"})) {
  instance = this;
}

TKRVResources::~TKRVResources() {
  // A module made later has taken the place over, and the end of an older one must not clear it.
  if (instance == this) instance = nullptr;
}

TKRVResources* TKRVResources::Instance() { return instance; }

int TKRVImageStrip::FaceCount() const {
  if (Strip.isNull()) return 0;
  // A strip 70 wide with faces of 16 has 4 faces; the last 6 columns belong to none.
  return FaceWidth > 0 ? Strip.width() / FaceWidth : 1;
}

QPixmap TKRVImageStrip::Face(int index) const {
  if (index < 0 || index >= FaceCount()) return {};
  if (FaceWidth <= 0) return Strip;
  return Strip.copy(index * FaceWidth, 0, FaceWidth, Strip.height());
}

TKRVImageStrip* TKRVResources::FindStrip(const QString& name) {
  for (auto* list : {&images_, &popupImages_, &playerImages_})
    for (TKRVImageStrip& strip : *list)
      if (strip.Name == name) return &strip;
  return nullptr;
}

void TKRVResources::SetStrip(const QString& name, const QPixmap& picture, int faceWidth) {
  TKRVImageStrip* strip = FindStrip(name);
  // Adding to the vector may move its strips, so pointers FindStrip gave earlier into
  // playerImages_ may no longer hold.
  if (!strip) strip = &playerImages_.emplace_back(TKRVImageStrip{name, {}});
  strip->Strip = picture;
  strip->FaceWidth = faceWidth;
}

QPixmap TKRVResources::Face(const QString& name, int index) {
  TKRVImageStrip* strip = instance ? instance->FindStrip(name) : nullptr;
  return strip ? strip->Face(index) : QPixmap();
}

int TKRVResources::PopupCategoryCount() const { return static_cast<int>(popupCategories().size()); }

QString TKRVResources::PopupCategory(int index) const {
  return index >= 0 && index < PopupCategoryCount() ? popupCategories().at(index) : QString();
}

}  // namespace krv
