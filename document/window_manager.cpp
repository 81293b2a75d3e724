#include "document/window_manager.h"

#include "document/problem.h"

namespace krv {

TKRVWindowManager::~TKRVWindowManager() = default;

void TKRVWindowManager::ReadXML(const xml::Element& element) {
  TKRVVerbatimPart::ReadXML(element);
  TKRVProblem* problem = Problem();
  for (const xml::Element& child : element.childElements()) {
    if (child.name().compare(QLatin1String("window"), Qt::CaseInsensitive) != 0) continue;
    const QString name = child.attribute(u"name");
    // A nameless or repeated window is kept as text but cannot be found by name.
    if (name.isEmpty() || (problem && problem->FindElement(name))) continue;
    windows_.push_back(std::make_unique<TKRVWindow>(this));
    windows_.back()->SetName(name);
  }
}

}  // namespace krv
