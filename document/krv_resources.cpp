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
  if (instance == this) instance = nullptr;
}

TKRVResources* TKRVResources::Instance() { return instance; }

int TKRVResources::PopupCategoryCount() const { return static_cast<int>(popupCategories().size()); }

QString TKRVResources::PopupCategory(int index) const {
  return index >= 0 && index < PopupCategoryCount() ? popupCategories().at(index) : QString();
}

}  // namespace krv
