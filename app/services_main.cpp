// longshot-services: the sandbox services server on its own.
//
//   longshot-services [--port P] [--plan FILE] [--db FILE] [--data FILE]
//
// Listens on 127.0.0.1:P (0 or absent: any free port), prints "listening on http://127.0.0.1:PORT" and
// serves until SIGINT or SIGTERM.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>

#include "platform/net/sandbox/SandboxServer.h"

namespace {

// Returns the exit code 2 so that a caller can print the reason and leave main in one statement.
int Usage(const std::string& why) {
    std::cerr << "longshot-services: " << why << "\n"
              << "usage: longshot-services [--port P] [--plan FILE] [--db FILE] [--data FILE]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    ls::SandboxServer::Options options;
    options.db = "sandbox.db";
    std::string plan, data = std::string(LONGSHOT_CONTENT_DIR) + "/sandbox.json";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The comma drops the 2 from Usage, so asking for help exits with 0.
        if (a == "--help" || a == "-h") return Usage("the sandbox services server on 127.0.0.1"), 0;
        // Every remaining option takes a value, so this comes before the name is looked at: a last
        // word that is unknown is also reported as needing one.
        if (i + 1 >= argc) return Usage(a + " needs a value");
        const std::string v = argv[++i];
        if (a == "--port") {
            char* end = nullptr;
            const long port = std::strtol(v.c_str(), &end, 10);
            // strtol stops at the first character it cannot use, so "80x" leaves *end at 'x' and
            // is refused. An empty value would otherwise pass as 0, and a number too big for long
            // comes back clamped, outside the range.
            if (v.empty() || *end || port < 0 || port > 65535)
                return Usage("--port: '" + v + "' is not a port");
            options.port = static_cast<int>(port);
        } else if (a == "--plan") {
            plan = v;
        } else if (a == "--db") {
            options.db = v;
        } else if (a == "--data") {
            data = v;
        } else {
            return Usage("unknown option '" + a + "'");
        }
    }

    // Blocked before any thread starts, so only sigwait below sees them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    try {
        ls::SandboxServer::LoadData(data, options);
        if (!plan.empty()) {
            options.plan = ls::SandboxServer::ReadJsonFile(plan);
            try {
                // The parsed result is dropped: this only makes a bad plan throw here, where the
                // file's name can be put before the message.
                ls::FaultPlan::FromJson(options.plan);
            } catch (const std::exception& e) {
                throw std::runtime_error(plan + ": " + e.what());
            }
        }
        ls::SandboxServer server(std::move(options));
        std::printf("listening on %s\n", server.BaseUrl().c_str());
        // Output to a pipe is buffered, and sigwait blocks next, so without the flush a parent
        // process might not see the address.
        std::fflush(stdout);
        int signal = 0;
        sigwait(&stop, &signal);
        server.Stop();
    } catch (const std::exception& e) {
        std::cerr << "longshot-services: " << e.what() << '\n';
        return 4;
    }
    return 0;
}
