/*
 * Gives an engine its headless modules as part of its construction.
 */
#include "platform/app/HeadlessEngine.h"

#include "platform/app/ModuleInstaller.h"

namespace ls {

HeadlessEngine::HeadlessEngine() {
    ModuleInstaller::InstallHeadless(*this);
}

}  // namespace ls
