#pragma once
#include "platform/core/Engine.h"

namespace ls {

// An engine with the headless modules installed, as the headless runner has them: for tests, benchmarks
// and tools that build scenes in-process.
class HeadlessEngine : public Engine {
public:
    HeadlessEngine();
};

}  // namespace ls
