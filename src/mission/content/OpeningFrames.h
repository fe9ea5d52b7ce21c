#pragma once
#include <vector>

#include "mission/content/ContentData.h"

namespace ls {

// Turns a window or door piece (MapPiece::opening) into the pieces that show it: a frame proud of the
// wall and, in front of it, for a window a darker lower pane and an upper pane tinted by the sky, split
// by a transom; for a door the leaf with a handle over a step. An opening looks out along its
// own +Z; the pieces keep its name as a prefix ("Window0_Frame"), its group, tag and layer, and have no
// colliders.
struct OpeningFrames {
    // `sky`: the colour the upper panes lean to. Anything that is not an opening comes back as it is.
    static std::vector<MapPiece> Dress(const MapPiece& opening, const Color& sky);
};

}  // namespace ls
