/*
 * Puts HTTP answers on the same path in recording and replay. Send files the callback under
 * channel and number, and the network's reply is only collected in arrived_. Poll passes the
 * collected batch through Outside and then runs the callbacks that still wait.
 */
#include "platform/replay/RecordedHttpClient.h"

#include "platform/replay/Outside.h"

namespace ls {

RecordedHttpClient::~RecordedHttpClient() {
    // The network's callbacks hold `this`, and the shared client may outlive this object.
    CancelAll();
}

HttpClient::RequestId RecordedHttpClient::Send(HttpRequest request, Callback done) {
    const RequestId id = ++next_;
    Key key{Recording::Channel(request), 0};
    // Numbers start at 1 per channel and are not reused after a cancel, so later requests keep
    // their recorded numbers.
    key.second = ++sent_[key.first];
    Waiting w{id, 0, std::move(done)};
    if (network_)
        w.network = network_->Send(std::move(request), [this, key](const HttpResponse& r) {
            arrived_.push_back({key.first, key.second, r});
        });
    keys_[id] = key;
    waiting_[key] = std::move(w);
    return id;
}

void RecordedHttpClient::Cancel(RequestId id) {
    auto k = keys_.find(id);
    if (k == keys_.end()) return;
    if (auto w = waiting_.find(k->second); w != waiting_.end()) {
        if (network_) network_->Cancel(w->second.network);
        waiting_.erase(w);
    }
    // Remembered because an answer may already be collected or recorded; Poll then drops it
    // without a fault.
    cancelled_.insert(k->second);
    keys_.erase(k);
}

void RecordedHttpClient::CancelAll() {
    if (network_) network_->CancelAll();
    for (auto& [key, w] : waiting_) cancelled_.insert(key);
    waiting_.clear();
    keys_.clear();
    arrived_.clear();
}

size_t RecordedHttpClient::Poll() {
    const Outside::Value v = Outside::Read(Outside::kNet, [this] {
        if (network_) network_->Poll();
        Outside::Value answers;  // null: nothing arrived
        if (!arrived_.empty()) answers = Recording::AnswersValue(arrived_);
        arrived_.clear();
        return answers;
    });
    std::vector<Recording::Answer> answers;
    if (!Recording::AnswersFrom(v, answers)) return 0;
    size_t ran = 0;
    for (Recording::Answer& a : answers) {
        const Key key{a.channel, a.request};
        auto w = waiting_.find(key);
        if (w == waiting_.end()) {
            // One that an earlier answer's callback cancelled gets nothing, as it did when recorded.
            if (!cancelled_.count(key))
                Outside::NoteFault("an answer to request " + std::to_string(a.request) + " of " + a.channel +
                                   ", which this run has not sent");
            continue;
        }
        // The callback is moved out and the entries erased before it runs, because it may call
        // Send or Cancel and change these maps.
        Callback done = std::move(w->second.done);
        keys_.erase(w->second.id);
        waiting_.erase(w);
        if (done) done(a.response);
        ++ran;
    }
    return ran;
}

}  // namespace ls
