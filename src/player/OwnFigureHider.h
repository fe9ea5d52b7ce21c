#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ls {

class MeshRenderer;

// While the scope is raised the player looks through its lens: the own figure and rifle, still between
// the camera and the scope's place as the camera glides there, are not drawn, or they would show in the
// lens for the first frames of every aim. Hides only what it found drawn, and gives back exactly that.
class OwnFigureHider : public Component {
    LS_COMPONENT(OwnFigureHider)
public:
    Ref<GameObject> Scope;   // the scope overlay: the figure is hidden while it is shown
    Ref<GameObject> Figure;  // the player's figure

    void LateUpdate() override;
    bool Hidden() const { return !hidden_.empty(); }

private:
    std::vector<Ref<MeshRenderer>> hidden_;
};

}  // namespace ls
