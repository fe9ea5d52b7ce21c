#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/ads/AdFillSource.h"
#include "platform/core/Engine.h"

// An ad server in-process: answers at the next frame start from a per-unit script, else with the default.
// Keeps a log of every request, with the frame time it was made at.
struct ScriptedFillSource : ls::AdFillSource {
    struct Request {
        ls::AdUnitFormat format;
        std::string unit;
        double time;
    };
    struct Shared {
        std::string startError;
        bool silentStart = false;
        std::map<std::string, std::deque<Fill>> script;
        Fill fallback = ls::AdFill{};
        bool silent = false;  // nothing ever answers
        std::vector<Request> log;
    };

    explicit ScriptedFillSource(std::shared_ptr<Shared> s) : shared(std::move(s)) {}

    std::shared_ptr<Shared> shared;
    std::vector<std::function<void()>> due;

    void Start(const std::string&, std::function<void(const std::string&)> done) override {
        if (shared->silentStart) return;
        due.push_back([this, done] { done(shared->startError); });
    }
    void RequestFill(ls::AdUnitFormat format, const std::string& unit,
                     std::function<void(Fill)> done) override {
        shared->log.push_back({format, unit, ls::Engine::Get().unscaledTime()});
        if (shared->silent) return;
        Fill answer = shared->fallback;
        auto it = shared->script.find(unit);
        if (it != shared->script.end() && !it->second.empty()) {
            answer = it->second.front();
            it->second.pop_front();
        }
        due.push_back([done, answer] { done(answer); });
    }
    void CancelAll() override { due.clear(); }
    void Poll() override {
        std::vector<std::function<void()>> now;
        now.swap(due);
        for (auto& f : now) f();
    }

    static Fill NoFill() { return ls::AdError{204, "No fill", "{}"}; }
};
