#pragma once
#include <cstdint>
#include <string>

namespace ls {

// A round trip to an address, timed by a TCP connect: an ICMP echo needs privileges a game does not
// have. The connect runs without blocking; `isDone` polls it. Only a numeric IPv4 address is taken, so
// no name lookup can stall the caller.
class Ping {
public:
    Ping(const std::string& address, int port);
    ~Ping();
    Ping(const Ping&) = delete;
    Ping& operator=(const Ping&) = delete;

    // True once the connect succeeded or failed.
    bool isDone();
    bool isDoneConst() const { return done_; }
    // Milliseconds of the round trip; -1 while running or when the connect failed.
    int time() const { return time_; }
    bool failed() const { return failed_; }
    const std::string& ip() const { return address_; }

private:
    std::string address_;
    int fd_ = -1;
    int64_t startNs_ = 0;
    int time_ = -1;
    // The connect's own outcome; the caller learns it at its next isDone().
    bool finished_ = false, liveFailed_ = false;
    int liveTime_ = -1;
    bool done_ = false;
    bool failed_ = false;
    bool PollSocket();
    void Finish(bool ok);
};

}  // namespace ls
