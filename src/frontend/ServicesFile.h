#pragma once
#include <filesystem>
#include <string>

#include "mission/content/ContentError.h"
#include "platform/net/ServicesConfig.h"

namespace ls {

// Reads and checks the services file (content/services.json, or the one given with --services). Throws
// ContentError with one line naming the file, the field and the fault; keys and unit identifiers are
// never echoed, other values only cut to a readable length.
ServicesConfig LoadServicesFile(const std::filesystem::path& file, const std::string& displayName);
ServicesConfig ParseServicesText(const std::string& text, const std::string& displayName);

}  // namespace ls
