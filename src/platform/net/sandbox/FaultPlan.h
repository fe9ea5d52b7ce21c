#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace ls {

// What the sandbox server does wrong on purpose, per route. A route is a path prefix ("/analytics",
// "/ads/primary/Interstitial", "/remote/app"); the longest prefix that matches a request decides.
//
//   {"routes": {"/analytics": {"fault": "status", "status": 500},
//               "/ads":       {"fault": "nofill", "count": 3}}}
//
// Faults: "none", "nofill" (ads only; elsewhere a 404), "status" (answer with `status`), "delay" (answer
// normally after `ms`), "silent" (never answer), "malformed" (a 200 with a broken body), "reset" (the
// connection is reset). With `count` a fault hits only the first `count` matching requests, after which
// the route works: a fill only after N failures is {"fault": "nofill", "count": N}.
class FaultPlan {
public:
    enum class Kind { None, NoFill, Status, Delay, Silent, Malformed, Reset };
    struct Fault {
        Kind kind = Kind::None;
        int status = 500;
        int ms = 0;
    };

    // Throws std::runtime_error naming the field and the fault.
    static FaultPlan FromJson(const nlohmann::json& plan);
    FaultPlan() = default;

    // The fault for a request to `path`, counting it against the route's `count`. The server calls it
    // under its own lock.
    Fault Next(const std::string& path);
    nlohmann::json ToJson() const;

private:
    struct Rule {
        Fault fault;
        long long remaining = -1;  // -1: every request
    };
    std::map<std::string, Rule> rules_;
};

}  // namespace ls
