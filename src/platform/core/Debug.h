#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ls {

// The game's debug log. Lines may carry "<color=NAME>...</color>" markup: a terminal shows it in colour,
// the log file gets the plain text.
class Debug {
public:
    enum class Level { Info, Warning, Error };

    static void Log(std::string_view line);
    // Adds yellow markup unless the line carries its own.
    static void LogWarning(std::string_view line);
    // Adds red markup unless the line carries its own.
    static void LogError(std::string_view line);

    // Where lines go besides stderr. An empty path closes the file.
    static void SetLogFile(const std::filesystem::path& file);
    static void SetEchoToStderr(bool echo);

    // Every line logged since the last ClearHistory(), markup kept; tests read it. A run of the game
    // turns it off, or every restart would leave its lines behind in memory.
    static void SetKeepHistory(bool keep);
    static bool KeepsHistory();
    static const std::vector<std::string>& History();
    static void ClearHistory();
    static bool HistoryContains(std::string_view fragment);

    // Markup removed: "<color=red>x</color>" -> "x".
    static std::string StripMarkup(std::string_view line);
    // Markup turned into ANSI colour codes.
    static std::string ToAnsi(std::string_view line);
};

}  // namespace ls
