// The sandbox server's data file (--data FILE, content/sandbox.json): the remote-configuration documents
// it serves and the ad fills it hands out. A file it accepts must serve: every creative is a fill with the
// fields the ad networks read.
#include <stdexcept>

#include "FuzzSupport.h"
#include "platform/net/sandbox/SandboxServer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file = (ls::fuzz::QuietLog(), ls::fuzz::ScratchDir() / "sandbox.json");
    ls::fuzz::WriteFile(file, data, size);
    ls::SandboxServer::Options options;
    try {
        ls::SandboxServer::LoadData(file, options);
    } catch (const std::runtime_error& e) {
        if (std::string(e.what()).rfind(file.string() + ": ", 0) != 0)
            ls::fuzz::Violated(std::string("a message that names no file: ") + e.what());
        return 0;
    }
    if (!options.remote.is_object()) ls::fuzz::Violated("accepted remote documents that are no object");
    for (const auto& [name, doc] : options.remote.items())
        if (!doc.is_object()) ls::fuzz::Violated("accepted remote." + name + " that is no object");
    for (const nlohmann::json& c : options.creatives) {
        if (!c.is_object() || !c["format"].is_string() || !c["title"].is_string() ||
            !c["colour"].is_string() || !c["duration"].is_number() || !c["revenue"].is_number())
            ls::fuzz::Violated("accepted a creative that is no fill: " + c.dump());
    }
    return 0;
}
