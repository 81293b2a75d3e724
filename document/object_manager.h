#pragma once

#include <QStringList>

#include "document/verbatim_part.h"
#include "platform/rtl/name_value_list.h"

namespace krv {

// Stand-in for the registry of exercise objects (the "objects" element): keeps
// the object elements as read and writes them back unchanged.
class TKRVObjectManager : public TKRVVerbatimPart {
 public:
  using TKRVVerbatimPart::TKRVVerbatimPart;

  // The distinct kinds of the objects present (their element names), sorted
  // without regard to letter case: the "objects" meta entry.
  QStringList ObjectKinds() const;
  // Lets every object add its own meta entries; the kept elements add none.
  void AddMetaEntries(rtl::NameValueList&) const {}
};

}  // namespace krv
