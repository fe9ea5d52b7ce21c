/*
 * Makes a button's clicks play through whichever Audio_Manager is current at the time.
 */
#include "audio/Audio_OnClick.h"

#include "audio/Audio_Manager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

namespace ls {

void Audio_OnClick::Start() {
    Button* button = gameObject()->GetComponent<Button>();
    if (button == nullptr) return;
    // Copied, so the listener does not refer to this component.
    const ClickType kind = ClickSoundTypeIs;
    button->AddListener([kind] {
        if (Audio_Manager::instance) Audio_Manager::instance->OnClickSound(kind);
    });
}

}  // namespace ls
