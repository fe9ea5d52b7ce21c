#pragma once
#include <fstream>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/net/sandbox/SandboxServer.h"

// A back end of the test's on 127.0.0.1, and the shipped services file pointed at it.
struct SandboxServices {
    std::unique_ptr<ls::SandboxServer> server;
    // The services file to write; a test may change it after Start.
    nlohmann::json services;

    // The remote documents: interstitials every 20 s, `progression` added to those, and `app`. The
    // connection dialog is off by default: the machine running the tests may have no network route.
    static nlohmann::json Remote(const nlohmann::json& progression = nlohmann::json::object(),
                                 const nlohmann::json& app = {{"internetdialogue", false}}) {
        nlohmann::json p = {{"AdTime", "20"}, {"AdType", "1"}, {"Mission_Mod", "2"}};
        p.update(progression);
        return {{"app", app}, {"progression", p}};
    }
    // A test creative of each of `formats`; the full-screen ones last `seconds`.
    static nlohmann::json Creatives(std::initializer_list<const char*> formats, int seconds = 3) {
        struct Look {
            const char *format, *title, *colour;
            bool fullScreen;
            double revenue;
        };
        static const Look looks[] = {
            {"AppOpen", "Welcome back", "#1f6feb", false, 0.004},
            {"Banner", "Test banner", "#2da44e", false, 0.001},
            {"SqaureBanner", "Test square", "#bf8700", false, 0.001},
            {"Interstitial", "Test interstitial", "#cf222e", true, 0.01},
            {"Rewarded", "Test rewarded video", "#8250df", true, 0.02},
        };
        nlohmann::json out = nlohmann::json::array();
        for (const std::string f : formats)
            for (const Look& l : looks)
                if (f == l.format)
                    out.push_back({{"format", l.format},
                                   {"title", l.title},
                                   {"colour", l.colour},
                                   {"duration", l.fullScreen ? seconds : 0},
                                   {"revenue", l.revenue}});
        return out;
    }

    // Starts the server and points every endpoint of the shipped services at it, with short timeouts.
    void Start(const ls::SandboxServer::Options& options) {
        server = std::make_unique<ls::SandboxServer>(options);
        services = nlohmann::json::parse(std::ifstream(std::string(LONGSHOT_CONTENT_DIR) + "/services.json"));
        for (const char* s : {"event", "progression", "attribution", "app"})
            services["analytics"][s] = server->BaseUrl() + "/analytics/" + s;
        services["adServer"] = server->BaseUrl() + "/ads";
        services["remoteConfig"] = server->BaseUrl() + "/remote/app";
        services["progressionRemoteConfig"] = server->BaseUrl() + "/remote/progression";
        services["timeouts"] = {{"connectMs", 500}, {"totalMs", 1500}};
    }
    void Write(const std::string& file) const { std::ofstream(file) << services.dump(); }
};
