// The authored content files, through the content loader. The first byte picks the file the rest of
// the input replaces; the other files stay as shipped, so a map or mission list is checked against
// real neighbours.
#include <string>

#include "FuzzSupport.h"
#include "mission/content/ContentError.h"
#include "mission/content/ContentLoader.h"

namespace {

// The order is tied to the case numbers in the switch below: a first byte of 7 gives 7 % 5 = 2,
// which is maps/river.json. A new entry needs its own case, or it falls into the missions branch.
const char* const kFiles[] = {"figures.json", "shop.json", "maps/river.json", "maps/town.json",
                              "missions.json"};

struct Shipped {
    std::filesystem::path root;
    ls::ContentSet content;
    Shipped() {
        ls::fuzz::QuietLog();
        root = ls::fuzz::ScratchDir() / "content";
        std::filesystem::copy(LONGSHOT_CONTENT_DIR, root, std::filesystem::copy_options::recursive);
        // Loaded before any input overwrites a file, so this copy keeps the shipped values for the
        // whole run.
        content = ls::ContentLoader::LoadAll(root);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Shipped shipped;
    if (size == 0) return 0;
    const std::string relative = kFiles[data[0] % std::size(kFiles)];
    const std::filesystem::path file = shipped.root / relative;
    ls::fuzz::WriteFile(file, data + 1, size - 1);
    // Taken from the copy in memory, because an earlier input may still lie in figures.json on
    // disk.
    const int bossPresets = static_cast<int>(shipped.content.figures.boss.presets.size());
    try {
        switch (data[0] % std::size(kFiles)) {
            case 0:
                ls::ContentLoader::LoadFigures(shipped.root);
                break;
            case 1:
                ls::ContentLoader::LoadShop(shipped.root);
                break;
            case 2:
            case 3: {
                const ls::MapData map = ls::ContentLoader::LoadMap(shipped.root, relative, bossPresets);
                // A map that loads must also get through the shot count for each of its layouts;
                // an exception other than ContentError escapes and stops the run.
                for (const ls::LayoutData& layout : map.layouts) ls::ContentLoader::ShotsToWin(layout);
                break;
            }
            default:
                // Reached with index 4 only. Both maps come from memory for the same reason as the
                // preset count.
                ls::ContentLoader::LoadMissions(shipped.root, shipped.content.river, shipped.content.town);
                break;
        }
    } catch (const ls::ContentError& e) {
        const std::string line = e.what();
        if (line.find('\n') != std::string::npos) ls::fuzz::Violated("a message of more than one line");
        if (line.find(relative) == std::string::npos)
            ls::fuzz::Violated("a message that names no file: " + line);
    }
    return 0;
}
