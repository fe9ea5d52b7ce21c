/*
 * Carries a logged line to an in-memory history with its markup, to stderr in ANSI colour or plain
 * text, and to a log file in plain text. The logging calls meet in Emit, which holds one mutex
 * while it writes to all three, so lines from different threads do not interleave. ToAnsi and
 * StripMarkup share one markup walker and differ in what they do when it reports a tag.
 */
#include "platform/core/Debug.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <mutex>

namespace ls {

namespace {
struct LogState {
    std::mutex mu;
    std::ofstream file;
    bool echo = true;
    bool keepHistory = true;
    int tty = -1;  // unknown
    std::vector<std::string> history;
};
// Built on first use, so a line logged from another file's static initialiser finds the state
// ready.
LogState& State() {
    static LogState s;
    return s;
}

// The match is exact and case-sensitive; another name, such as "Red", gives code 39, the
// terminal's default text colour.
const char* AnsiFor(std::string_view colour) {
    if (colour == "green") return "\x1b[32m";
    if (colour == "red") return "\x1b[31m";
    if (colour == "yellow") return "\x1b[33m";
    if (colour == "blue") return "\x1b[34m";
    if (colour == "cyan") return "\x1b[36m";
    if (colour == "magenta") return "\x1b[35m";
    if (colour == "white") return "\x1b[37m";
    if (colour == "black") return "\x1b[30m";
    return "\x1b[39m";
}

// Walks the markup, calling onText for text runs and onTag for <color=...> (open) and </color> (close).
template <class Text, class Tag>
void Walk(std::string_view s, Text onText, Tag onTag) {
    size_t i = 0;
    while (i < s.size()) {
        // A '<' that starts no known tag falls through to onText, so "a<b" comes out whole.
        if (s[i] == '<') {
            if (s.substr(i, 7) == "<color=") {
                const size_t end = s.find('>', i);
                // A colour tag with no '>' is passed on as text, character by character.
                if (end != std::string_view::npos) {
                    // For "<color=red>" at i = 0, end is 10 and the name is the 10 - 0 - 7 = 3
                    // characters from index 7.
                    std::string_view c = s.substr(i + 7, end - i - 7);
                    if (!c.empty() && (c.front() == '"' || c.front() == '\'')) c = c.substr(1, c.size() - 2);
                    onTag(true, c);
                    i = end + 1;
                    continue;
                }
            } else if (s.substr(i, 8) == "</color>") {
                onTag(false, {});
                i += 8;
                continue;
            } else if (s.substr(i, 3) == "<b>" || s.substr(i, 3) == "<i>") {
                i += 3;
                continue;
            } else if (s.substr(i, 4) == "</b>" || s.substr(i, 4) == "</i>") {
                i += 4;
                continue;
            }
        }
        onText(s[i]);
        ++i;
    }
}

bool HasMarkup(std::string_view s) {
    return s.find("<color=") != std::string_view::npos;
}

void Emit(std::string_view line) {
    LogState& st = State();
    std::lock_guard<std::mutex> lock(st.mu);
    if (st.keepHistory) {
        st.history.emplace_back(line);
        if (st.history.size() > 20000) st.history.erase(st.history.begin(), st.history.begin() + 10000);
    }
    if (st.echo) {
        // Asked once, at the first echoed line, and remembered from then on.
        if (st.tty < 0) st.tty = isatty(STDERR_FILENO) ? 1 : 0;
        const std::string out = st.tty ? Debug::ToAnsi(line) : Debug::StripMarkup(line);
        std::fprintf(stderr, "%s\n", out.c_str());
    }
    if (st.file.is_open()) {
        st.file << Debug::StripMarkup(line) << '\n';
        st.file.flush();
    }
}
}  // namespace

void Debug::Log(std::string_view line) {
    Emit(line);
}

void Debug::LogWarning(std::string_view line) {
    Emit(HasMarkup(line) ? std::string(line) : "<color=yellow>" + std::string(line) + "</color>");
}

void Debug::LogError(std::string_view line) {
    Emit(HasMarkup(line) ? std::string(line) : "<color=red>" + std::string(line) + "</color>");
}

void Debug::SetLogFile(const std::filesystem::path& file) {
    LogState& st = State();
    std::lock_guard<std::mutex> lock(st.mu);
    if (st.file.is_open()) st.file.close();
    if (file.empty()) return;
    std::error_code ec;
    // A failure here is not reported: the open below then fails too, and Emit skips a file that is
    // not open.
    std::filesystem::create_directories(file.parent_path(), ec);
    st.file.open(file, std::ios::app);
}

void Debug::SetEchoToStderr(bool echo) {
    State().echo = echo;
}

void Debug::SetKeepHistory(bool keep) {
    std::lock_guard<std::mutex> lock(State().mu);
    State().keepHistory = keep;
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    if (!keep) std::vector<std::string>().swap(State().history);
}
bool Debug::KeepsHistory() {
    return State().keepHistory;
}

const std::vector<std::string>& Debug::History() {
    return State().history;
}
void Debug::ClearHistory() {
    std::lock_guard<std::mutex> lock(State().mu);
    State().history.clear();
}
bool Debug::HistoryContains(std::string_view fragment) {
    std::lock_guard<std::mutex> lock(State().mu);
    for (auto& l : State().history)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

std::string Debug::StripMarkup(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    Walk(
        line, [&](char c) { out.push_back(c); }, [](bool, std::string_view) {});
    return out;
}

std::string Debug::ToAnsi(std::string_view line) {
    std::string out;
    std::vector<std::string_view> stack;
    Walk(
        line, [&](char c) { out.push_back(c); },
        [&](bool open, std::string_view c) {
            if (open) {
                stack.push_back(c);
                out += AnsiFor(c);
            } else {
                // A stray closing tag finds the stack empty and just emits a reset.
                if (!stack.empty()) stack.pop_back();
                // Closing an inner colour returns to the outer one: red, then blue nested in it,
                // gives 31, 34, 31 and at the last close 0.
                out += stack.empty() ? "\x1b[0m" : AnsiFor(stack.back());
            }
        });
    // Without this an unclosed colour would run on into the terminal's next lines.
    if (!stack.empty()) out += "\x1b[0m";
    return out;
}

}  // namespace ls
