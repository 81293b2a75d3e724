#include "graph/free_parts.h"

#include <QPointer>

#include "graph/graph_part.h"

namespace krv {

void FreeParts(const std::vector<TQXGraphPart*>& parts) {
  std::vector<QPointer<QObject>> held(parts.begin(), parts.end());
  for (const QPointer<QObject>& part : held) delete part.data();
}

}  // namespace krv
