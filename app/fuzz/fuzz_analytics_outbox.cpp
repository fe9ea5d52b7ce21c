// The analytics outbox opened from whatever bytes lie in analytics.db: a file that is not a usable outbox
// is moved aside and a fresh one started. Either way an event that was committed is there when the file
// is opened again, and a delivered one is gone.
#include <string>

#include "FuzzSupport.h"
#include "platform/analytics/AnalyticsOutbox.h"

namespace {

bool Holds(const ls::AnalyticsOutbox& box, const std::string& id) {
    for (const ls::AnalyticsEvent* e : box.Oldest("event", 1u << 20))
        if (e->id == id) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = [] {
        ls::fuzz::QuietLog();
        std::filesystem::path d = ls::fuzz::ScratchDir() / "outbox";
        std::filesystem::create_directories(d);
        return d;
    }();
    ls::fuzz::ClearDir(dir);
    const std::filesystem::path file = dir / "analytics.db";
    ls::fuzz::WriteFile(file, data, size);

    const std::string id = "fuzz0000000000000000000000000001";
    {
        auto box = ls::AnalyticsOutbox::Open(file);
        // Whatever the file held, it reads as events of known services.
        box->Count();
        box->Dropped("event");
        ls::AnalyticsEvent e;
        e.id = id;
        e.service = "event";
        e.name = "level_start";
        e.params = "{\"level\":1}";
        e.time = 1;
        e.session = "s";
        box->Add(e);
        box->Commit();
        if (box->InMemoryOnly() || box->HasPending()) return 0;
    }
    {
        auto box = ls::AnalyticsOutbox::Open(file);
        if (!Holds(*box, id)) ls::fuzz::Violated("a committed event was lost");
        std::vector<int64_t> seqs;
        for (const ls::AnalyticsEvent* e : box->Oldest("event", 1u << 20)) seqs.push_back(e->seq);
        box->Remove("event", seqs);
        box->Commit();
        if (box->InMemoryOnly() || box->HasPending()) return 0;
    }
    auto box = ls::AnalyticsOutbox::Open(file);
    if (box->Count("event") != 0) ls::fuzz::Violated("a delivered event came back");
    return 0;
}
