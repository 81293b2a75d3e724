#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace krv {

class TdmATResources;
class TdmOXA;
class TfrmAXController;
class TKRVResources;

// Every subsystem registers its object kinds and services; one list for every
// program. Runs once; later calls do nothing.
void registerSubsystems();

// What a program does at start-up once its application object (TQXApplication in the
// player) exists: United States number and date formats, the global objects in their
// order, the random generator seeded (from the clock unless a seed is given) and every
// subsystem registered. The global objects live as long as this.
class LibraryStartup {
 public:
  explicit LibraryStartup(std::optional<std::uint64_t> seed = {});
  ~LibraryStartup();
  LibraryStartup(const LibraryStartup&) = delete;
  LibraryStartup& operator=(const LibraryStartup&) = delete;

 private:
  std::unique_ptr<TfrmAXController> controller_;
  std::unique_ptr<TdmOXA> oxa_;
  std::unique_ptr<TKRVResources> resources_;
  std::unique_ptr<TdmATResources> atResources_;
};

}  // namespace krv
