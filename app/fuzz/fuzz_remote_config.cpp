// Remote-configuration documents as the app's remote values apply them: any JSON value, of any shape,
// with any types in its fields. Bytes that are not JSON are a failed fetch, which the start-up handles
// with an empty document.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "ads/InternetConnectivity.h"
#include "ads/RemoteValues.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/core/GameObject.h"
#include "platform/settings/SettingsStore.h"

namespace {

struct World {
    ls::HeadlessEngine engine;
    ls::RemoteValues* rv = nullptr;
    ls::InternetConnectivity* check = nullptr;
    World() {
        ls::fuzz::QuietLog();
        engine.SetSettings(ls::SettingsStore::OpenInMemory());
        engine.BeginBuild();
        ls::GameObject* g = ls::GameObject::Create("AdSystems");
        rv = g->AddComponent<ls::RemoteValues>();
        check = g->AddComponent<ls::InternetConnectivity>();
        engine.EndBuild();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    nlohmann::json doc = nlohmann::json::parse(reinterpret_cast<const char*>(data),
                                               reinterpret_cast<const char*>(data) + size, nullptr, false);
    if (doc.is_discarded()) doc = nlohmann::json::object();
    world.rv->ApplyRemoteSettings(doc);
    if (!world.rv->RemoteSettingsApplied) ls::fuzz::Violated("the document was not applied");
    return 0;
}
