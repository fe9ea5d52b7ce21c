/*
 * Builds the legend in one pass from the detector's colours: a panel, its title and one row with a
 * dot and a label per table entry. The colours are copied at that moment, so they must be set
 * before the call, and later changes do not show.
 */
#include "player/DotLegend.h"

#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "player/EnemyDetectionSystem.h"

namespace ls {

GameObject* DotLegend::Build(GameObject* parent, const EnemyDetectionSystem& d) {
    using Ui::Anchor;
    constexpr float kRow = 26.0f, kTitle = 28.0f, kWidth = 256.0f;
    // 28 + 26 * 4 + 10 = 142: the title, the rows and a margin, so the panel grows with kRows.
    const float height = kTitle + kRow * kRows + 10.0f;
    // At the left, a little below the middle: beside the raised scope's lens, and over the ground near the
    // post rather than the street when the scope is down.
    Image* panel =
        Ui::Panel(parent, "DotLegend", Color(0, 0, 0, 0.55f), Anchor::Left(), {16, -70}, {kWidth, height});
    panel->cornerRadius = 8.0f;
    // Touches have to pass through the legend to what lies beneath, so the texts and dots below
    // turn this off too.
    panel->raycastTarget = false;
    GameObject* p = panel->gameObject();
    Text* title = Ui::Label(p, "Title", "THE DOT ON", 17, Anchor::TopLeft(), {14, -4}, {kWidth - 20, kTitle},
                            Color(1, 1, 1, 0.8f));
    title->alignment = Text::Align::Left;
    title->raycastTarget = false;
    const struct {
        const char* name;
        const char* text;
        Color colour;
    } rows[kRows] = {
        {"Enemy", "ENEMY: SHOOT", d.EnemyColor},
        {"Civilian", "CIVILIAN: HOLD FIRE", d.CiviColor},
        {"Lock", "LOCK: SHOOT TO FREE", d.TrapColor},
        {"Barrel", "BARREL: EXPLODES", d.ExplosiveColor},
    };
    for (int i = 0; i < kRows; ++i) {
        // Counts down from the panel's top: the first row is at -32, the fourth at -110, ending at
        // -136 within the height of 142.
        const float y = -(kTitle + kRow * static_cast<float>(i) + 4.0f);
        GameObject* row =
            Ui::Node(p, std::string(rows[i].name) + "Row", Anchor::TopLeft(), {0, y}, {kWidth, kRow});
        Image* dot = Ui::Panel(row, "Dot", rows[i].colour, Anchor::Left(), {16, 0}, {14, 14});
        dot->cornerRadius = 7.0f;
        dot->raycastTarget = false;
        Text* label = Ui::Label(row, "Label", rows[i].text, 16, Anchor::Left(), {40, 0}, {kWidth - 44, kRow});
        label->alignment = Text::Align::Left;
        label->raycastTarget = false;
    }
    return p;
}

}  // namespace ls
