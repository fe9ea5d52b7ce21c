/*
 * Holds a set of planned faults keyed by path prefix and decides which one, if any, hits a
 * request. FromJson checks a plan strictly and builds the rules, Next picks the rule for a path
 * and uses up its count, and ToJson writes the rules back with the counts as they stand now.
 * Nothing here locks, so a caller with several threads has to guard Next and ToJson itself.
 */
#include "platform/net/sandbox/FaultPlan.h"

#include <stdexcept>

namespace ls {

namespace {

struct KindName {
    FaultPlan::Kind kind;
    const char* name;
};
// Used in both directions, by FromJson to read a name and by ToJson to write it, so a new kind
// needs an entry here.
constexpr KindName kKinds[] = {
    {FaultPlan::Kind::None, "none"},     {FaultPlan::Kind::NoFill, "nofill"},
    {FaultPlan::Kind::Status, "status"}, {FaultPlan::Kind::Delay, "delay"},
    {FaultPlan::Kind::Silent, "silent"}, {FaultPlan::Kind::Malformed, "malformed"},
    {FaultPlan::Kind::Reset, "reset"},
};

[[noreturn]] void Bad(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + ": " + what);
}

long long WholeNumber(const nlohmann::json& j, const std::string& where, long long lo, long long hi) {
    if (!j.is_number_integer() && !j.is_number_unsigned()) Bad(where, "must be a whole number");
    // Compared while still unsigned, because a value beyond long long would turn negative in the
    // conversion: 18446744073709551615 would become -1.
    if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(hi))
        Bad(where, "must be from " + std::to_string(lo) + " to " + std::to_string(hi));
    const long long v = j.get<long long>();
    if (v < lo || v > hi) Bad(where, "must be from " + std::to_string(lo) + " to " + std::to_string(hi));
    return v;
}

}  // namespace

// The result is built in a local, so a bad plan throws before any existing plan is touched. An
// empty object is valid and gives a plan without faults.
FaultPlan FaultPlan::FromJson(const nlohmann::json& plan) {
    FaultPlan out;
    if (!plan.is_object()) Bad("plan", "must be an object");
    for (const auto& [key, value] : plan.items()) {
        if (key != "routes") Bad(key, "unknown field");
        if (!value.is_object()) Bad("routes", "must be an object of route: fault");
        for (const auto& [route, rule] : value.items()) {
            const std::string where = "routes." + route;
            // The leading slash also guarantees that a route is never empty, which Next relies on
            // when it looks at the last character.
            if (route.empty() || route[0] != '/') Bad(where, "a route is a path starting with /");
            if (!rule.is_object()) Bad(where, "must be an object");
            Rule r;
            bool hasKind = false;
            for (const auto& [field, v] : rule.items()) {
                const std::string at = where + "." + field;
                if (field == "fault") {
                    if (!v.is_string()) Bad(at, "must be a string");
                    const std::string name = v.get<std::string>();
                    bool found = false;
                    for (const KindName& k : kKinds)
                        if (name == k.name) r.fault.kind = k.kind, found = true;
                    if (!found)
                        Bad(at, "unknown fault (none, nofill, status, delay, silent, malformed, reset)");
                    hasKind = true;
                } else if (field == "status") {
                    r.fault.status = static_cast<int>(WholeNumber(v, at, 100, 599));
                } else if (field == "ms") {
                    r.fault.ms = static_cast<int>(WholeNumber(v, at, 0, 600000));
                } else if (field == "count") {
                    r.remaining = WholeNumber(v, at, 0, 1000000000);
                } else {
                    Bad(at, "unknown field");
                }
            }
            if (!hasKind) Bad(where + ".fault", "missing");
            out.rules_[route] = r;
        }
    }
    return out;
}

// With rules for "/ads" and "/ads/primary", a request to "/ads/primary/Banner" takes the second.
// The longest match decides even when its count is used up: the request then gets no fault and
// does not fall back to the shorter route.
FaultPlan::Fault FaultPlan::Next(const std::string& path) {
    Rule* best = nullptr;
    size_t bestLength = 0;
    for (auto& [route, rule] : rules_) {
        if (path.compare(0, route.size(), route) != 0) continue;
        // "/ads" matches "/ads/x" but not "/adsx".
        if (path.size() > route.size() && route.back() != '/' && path[route.size()] != '/') continue;
        if (!best || route.size() > bestLength) best = &rule, bestLength = route.size();
    }
    if (!best || best->remaining == 0) return {};
    // A count of 3 goes 3, 2, 1, 0 over three faulty requests and the fourth works; -1 is never
    // counted down.
    if (best->remaining > 0) --best->remaining;
    return best->fault;
}

nlohmann::json FaultPlan::ToJson() const {
    nlohmann::json routes = nlohmann::json::object();
    for (const auto& [route, rule] : rules_) {
        nlohmann::json r;
        for (const KindName& k : kKinds)
            if (k.kind == rule.fault.kind) r["fault"] = k.name;
        if (rule.fault.kind == Kind::Status) r["status"] = rule.fault.status;
        if (rule.fault.kind == Kind::Delay) r["ms"] = rule.fault.ms;
        // This is what is left of the count, so reading the output back continues the plan instead
        // of restarting it.
        if (rule.remaining >= 0) r["count"] = rule.remaining;
        routes[route] = r;
    }
    return {{"routes", routes}};
}

}  // namespace ls
