/*
 * Attaches the quit action once on Awake, if a button is assigned.
 */
#include "frontend/ExitMenuHandler.h"

#include "platform/app/Application.h"
#include "platform/ui/Button.h"

namespace ls {

void ExitMenuHandler::Awake() {
    if (Button* b = ExitYesBtn.get()) b->AddListener([] { Application::Quit(); });
}

}  // namespace ls
