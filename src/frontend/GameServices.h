#pragma once
#include <filesystem>

#include "platform/net/ServicesConfig.h"

namespace ls {

class Engine;

// Reads the services file and installs the network (with the in-process sandbox when the file names it)
// and the analytics transport on DATA/analytics.db. Throws ContentError for a bad services file. When the
// network cannot start, the game runs without it: events stay in the outbox for a later run. Returns what
// the file said, for the parts of the game that read it (the web links).
ServicesConfig InstallServices(Engine& engine, const std::filesystem::path& servicesFile,
                               const std::filesystem::path& dataDir);

}  // namespace ls
