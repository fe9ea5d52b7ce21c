#include <gtest/gtest.h>

#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"
#include "platform/video/MeshRenderer.h"
#include "player/OwnFigureHider.h"

using namespace ls;

namespace {

// A figure of two drawn parts, one of them switched off by someone else, and a scope to raise.
struct OwnFigureHiderTest : ::testing::Test {
    HeadlessEngine engine;
    GameObject* scope = nullptr;
    MeshRenderer* body = nullptr;
    MeshRenderer* hat = nullptr;  // off before the scope is raised, and stays so
    MeshRenderer* gun = nullptr;  // on an inactive child: hidden and given back all the same
    void SetUp() override {
        GameObject* figure = GameObject::Create("Figure");
        body = GameObject::Create("Body", &figure->transform())->AddComponent<MeshRenderer>();
        hat = GameObject::Create("Hat", &figure->transform())->AddComponent<MeshRenderer>();
        hat->SetEnabled(false);
        GameObject* spare = GameObject::Create("Gun_1", &figure->transform());
        gun = spare->AddComponent<MeshRenderer>();
        spare->SetActive(false);
        scope = GameObject::Create("Scope");
        scope->SetActive(false);
        auto* hider = GameObject::Create("Hider")->AddComponent<OwnFigureHider>();
        hider->Scope = scope;
        hider->Figure = figure;
        engine.Step();
    }
};

TEST_F(OwnFigureHiderTest, TheFigureIsDrawnExactlyAsBeforeOnceTheScopeIsDown) {
    EXPECT_TRUE(body->enabled());
    scope->SetActive(true);
    engine.Step();
    EXPECT_FALSE(body->enabled());
    EXPECT_FALSE(gun->enabled()) << "a gun shown later must not appear in the lens";
    EXPECT_FALSE(hat->enabled());
    scope->SetActive(false);
    engine.Step();
    EXPECT_TRUE(body->enabled());
    EXPECT_TRUE(gun->enabled());
    EXPECT_FALSE(hat->enabled()) << "what someone else switched off stays off";
    for (int i = 0; i < 2; ++i) {  // and again, each time the scope is raised
        scope->SetActive(true);
        engine.Step();
        EXPECT_FALSE(body->enabled());
        scope->SetActive(false);
        engine.Step();
        EXPECT_TRUE(body->enabled());
    }
}

}  // namespace
