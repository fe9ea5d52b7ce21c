#pragma once
#include "mission/content/ContentData.h"

namespace ls {

class LevelDataHandler;

// Builds a map scene from its content: the lighting, the "LevelArea" with every piece (hidden until a level
// is activated), the "Layouts" with one hidden LevelDataSet per layout and its points, and the
// "LevelDataHandler" that activates one of them.
class MapSceneBuilder {
public:
    struct Testing {
        bool on = false;
        int index = 0;
    };
    static LevelDataHandler* Build(const MapData& map, const Testing& testing);
};

}  // namespace ls
