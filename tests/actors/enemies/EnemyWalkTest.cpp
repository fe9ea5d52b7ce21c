#include <gtest/gtest.h>

#include <cmath>

#include "actors/enemies/EnemyAi.h"
#include "actors/enemies/FigureMissionFixture.h"

using namespace ls;

namespace {

using EnemyWalk = FigureMission;

struct Arrival {
    int index;
    double at;          // game seconds
    float headingOff;   // degrees between the enemy's rotation and the point's heading
    double pause = -1;  // seconds until it walked on
};

// Steps until the walker has stood at `count` points; records where and when each stop began.
template <class Walker>
std::vector<Arrival> WalkStops(Engine& engine, Walker* w, const std::vector<Ref<GameObject>>& pts,
                               int count) {
    std::vector<Arrival> stops;
    bool wasMoving = true;
    for (int frame = 0; frame < 60 * 120 && static_cast<int>(stops.size()) < count; ++frame) {
        engine.Step();
        if (!wasMoving && w->IsMoving && !stops.empty()) stops.back().pause = engine.time() - stops.back().at;
        if (wasMoving && !w->IsMoving && w->MoveIndex >= 0) {
            const GameObject* p = pts[static_cast<size_t>(w->MoveIndex)].get();
            stops.push_back({w->MoveIndex, engine.time(),
                             Quat::Angle(w->transform().rotation(), p->transform().rotation())});
            EXPECT_LE(Vec::Distance(w->transform().position(), p->transform().position()), 0.2f);
        }
        wasMoving = w->IsMoving;
    }
    return stops;
}

TEST_F(EnemyWalk, FollowsAClosedRouteTurningToEachHeadingAndPausingThreeOrFourSeconds) {
    EnemyAi* e = Spawn<EnemyAi>(EnemyPrefab(), {0, 0, 20});
    e->MoveRotationSpeed = 4.0f;
    const auto pts = Route({{4, 0, 20}, {4, 0, 24}, {0, 0, 24}, {0, 0, 20}}, {90, 0, 270, 180});
    e->EnemyMoveSetup(pts);
    EXPECT_EQ(e->MoveIndex, 0);
    EXPECT_TRUE(e->CanMove);
    EXPECT_TRUE(Debug::HistoryContains("Enemy Move Loop Started"));
    const std::vector<Arrival> stops = WalkStops(engine, e, pts, 6);
    ASSERT_EQ(stops.size(), 6u);
    const int expected[] = {0, 1, 2, 3, 0, 1};  // back to the first point after the last
    for (size_t i = 0; i < stops.size(); ++i) {
        EXPECT_EQ(stops[i].index, expected[i]) << i;
        EXPECT_LT(stops[i].headingOff, 3.0f) << "turned to the heading of point " << stops[i].index;
    }
    // Each side is 4 units: about 3.8 s at 1 unit per second (arrival at 0.2); the pause adds 3 or 4.
    for (size_t i = 1; i < stops.size(); ++i) {
        const double pause = stops[i - 1].pause;
        EXPECT_TRUE(std::abs(pause - 3.0) < 0.05 || std::abs(pause - 4.0) < 0.05) << pause;
        const double walk = stops[i].at - stops[i - 1].at - pause;
        EXPECT_GT(walk, 3.7) << i;
        EXPECT_LT(walk, 3.9) << i;
    }
    EXPECT_TRUE(e->myAnimator->Bools().count("Move"));
}

TEST_F(EnemyWalk, APointWithinArrivalDistanceCountsAsReached) {
    EnemyAi* e = Spawn<EnemyAi>(EnemyPrefab(), {0, 0, 20});
    const auto pts = Route({{0.2f, 0, 20}, {0, 0, 26}}, {0, 0});
    e->EnemyMoveSetup(pts);
    Run(2.9);
    EXPECT_EQ(e->transform().position(), glm::vec3(0, 0, 20));
    EXPECT_FALSE(e->IsMoving);
    EXPECT_FALSE(e->myAnimator->GetBool("Move"));
    EXPECT_EQ(e->MoveIndex, 0);
    Run(1.2);  // 3 or 4 s at the point, then the next one
    EXPECT_EQ(e->MoveIndex, 1);
    EXPECT_TRUE(e->IsMoving);
}

TEST_F(EnemyWalk, BadRoutesNeitherWalkNorReadPastTheList) {
    // An empty route is no route.
    EnemyAi* still = Spawn<EnemyAi>(EnemyPrefab(), {0, 0, 20});
    still->EnemyMoveSetup({});
    EXPECT_EQ(still->MoveIndex, -1);
    EXPECT_FALSE(Debug::HistoryContains("Enemy Move Loop Started"));

    // A point removed from the scene is passed over.
    EnemyAi* e = Spawn<EnemyAi>(EnemyPrefab(), {10, 0, 20});
    auto pts = Route({{10, 0, 23}, {14, 0, 20}}, {0, 0});
    e->EnemyMoveSetup(pts);
    Destroy(pts[0].get());
    Run(5.0);
    EXPECT_EQ(e->MoveIndex, 1);
    Run(3.0);
    EXPECT_GT(e->transform().position().x, 11.0f);
    Run(20.0);  // wraps over the missing point again without harm
    EXPECT_GE(e->MoveIndex, 0);
    EXPECT_LT(e->MoveIndex, 2);
}

TEST_F(EnemyWalk, TheRoutineEndsWithItsFigure) {
    EnemyAi* e = Spawn<EnemyAi>(EnemyPrefab(), {0, 0, 20});
    e->EnemyMoveSetup(Route({{0, 0, 30}}, {0}));
    Run(0.5);
    const size_t before = engine.RoutineCount();
    Ref<GameObject> figure = e->gameObject();
    Destroy(figure.get());
    Frames(2);
    EXPECT_FALSE(figure);
    EXPECT_LT(engine.RoutineCount(), before);
    Run(1.0);  // nothing left to touch the figure
}

TEST_F(EnemyWalk, DeathEndsTheWalk) {
    EnemyAi* e = Spawn<EnemyAi>(EnemyPrefab(), {0, 0, 20});
    e->EnemyMoveSetup(Route({{0, 0, 30}}, {0}));
    Run(0.5);
    Part(e, "Torso")->GetDamage(false);
    Frames(3);
    EXPECT_TRUE(Debug::HistoryContains("Enemy Died Move Loop Ended"));
}

}  // namespace
