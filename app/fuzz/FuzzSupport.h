#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// What every fuzz target shares. A target catches only the failures its parser promises (a named error
// of its own kind); anything else that escapes, a sanitizer report or a hang stops the fuzzer, which keeps
// the input that did it.
namespace ls::fuzz {

// Silences the game's log (it would fill the terminal at thousands of runs a second).
void QuietLog();

// A folder of this process's own under the temp folder, made once and removed at exit.
const std::filesystem::path& ScratchDir();

void WriteFile(const std::filesystem::path& file, const uint8_t* data, size_t size);

// Empties `dir` without removing it.
void ClearDir(const std::filesystem::path& dir);

// Stops the run with a message; libFuzzer counts the abort as a crash and saves the input.
[[noreturn]] void Violated(const std::string& what);

}  // namespace ls::fuzz
