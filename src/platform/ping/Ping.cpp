/*
 * Times a nonblocking TCP connect and gives out the result through Outside. The constructor starts
 * the connect, PollSocket looks for its end, and Finish stores the live outcome and closes the
 * socket. The fields callers see change only in isDone, once Outside hands it a finished result.
 */
#include "platform/ping/Ping.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/replay/Outside.h"

namespace ls {

namespace {
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

Ping::Ping(const std::string& address, int port) : address_(address) {
    if (Outside::Replaying()) return;  // the round trip comes from the recording
    startNs_ = NowNs();
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    if (port <= 0 || port > 65535 || inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) {
        Finish(false);
        return;
    }
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        Finish(false);
        return;
    }
    if (connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0)
        Finish(true);
    else if (errno != EINPROGRESS)
        Finish(false);
}

Ping::~Ping() {
    if (fd_ >= 0) close(fd_);
}

bool Ping::isDone() {
    if (done_) return true;
    // The outcome reaches the caller through Outside, so a replay sees it at the same poll.
    const Outside::Value v = Outside::Read(Outside::kPing, [this]() -> Outside::Value {
        // Null stands for "still running"; isDone takes nothing but an object as a result.
        if (!PollSocket()) return nullptr;
        return {{"ms", liveTime_}, {"failed", liveFailed_}};
    });
    if (!v.is_object()) return false;
    done_ = true;
    time_ = v.value("ms", -1);
    failed_ = v.value("failed", true);
    return true;
}

bool Ping::PollSocket() {
    if (finished_) return true;
    // A connecting socket turns writable when the attempt ends, well or badly, and SO_ERROR then
    // tells which. The timeout of 0 keeps the poll from waiting.
    pollfd p{fd_, POLLOUT, 0};
    if (poll(&p, 1, 0) <= 0) return false;
    int err = 0;
    socklen_t len = sizeof err;
    getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
    Finish(err == 0);
    return true;
}

void Ping::Finish(bool ok) {
    finished_ = true;
    liveFailed_ = !ok;
    // Whole milliseconds, rounded down: 12,900,000 ns gives 12. A connect under 1 ms gives 0, so
    // failure needs -1.
    liveTime_ = ok ? static_cast<int>((NowNs() - startNs_) / 1000000) : -1;
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

}  // namespace ls
