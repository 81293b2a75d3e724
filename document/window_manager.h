#pragma once

#include <memory>
#include <vector>

#include "document/verbatim_part.h"
#include "document/window.h"

namespace krv {

// Stand-in for the part that holds the exercise windows and their steps (the
// "windows" element): keeps the element as read and writes it back unchanged.
// Every "window" child with a name not yet taken in the document becomes a
// registered TKRVWindow of that name.
class TKRVWindowManager : public TKRVVerbatimPart {
 public:
  using TKRVVerbatimPart::TKRVVerbatimPart;
  ~TKRVWindowManager() override;

  void ReadXML(const xml::Element& element) override;
  // Orders each window's steps by the display actions; kept text has no order to mend.
  void SortSteps() {}

  int WindowCount() const { return static_cast<int>(windows_.size()); }
  TKRVWindow& Windows(int index) { return *windows_.at(index); }

 private:
  std::vector<std::unique_ptr<TKRVWindow>> windows_;
};

}  // namespace krv
