#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Box2D/Ball.h"
#include "Box2D/Body.h"
#include "Box2D/ContactPoint.h"
#include "Box2D/ShapeDef.h"
#include "Box2D/World.h"
#include "Box2D/iBallCollisionHandler.h"
#include "Box2D/iWorldScene.h"
#include "core/SmartPtr.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"

// A scene that handles ball contacts by writing them down ("wall BALL
// BUCKET_1") and counts its physics steps; a test may hook the peg and
// bucket handlers to act inside Box2D's step.
class RecordingScene : public TZ2::Scene, public iBallCollisionHandler, public iWorldScene
{
public:
    explicit RecordingScene(std::shared_ptr<TZ2::SceneManager> manager) : TZ2::Scene(manager) {}

    void OnBallWallCollision(Ball* ball, Body* body) override { Note("wall", ball, body); }
    void OnBallBucketCollision(Ball* ball, Body* body) override
    {
        Note("bucket", ball, body);
        if (onBucket)
            onBucket(ball, body);
    }
    void OnBallPegCollision(Ball* ball, Body* body, const ContactPoint* point) override
    {
        Note("peg", ball, body);
        lastPoint = point ? *point : ContactPoint();
        if (onPeg)
            onPeg(ball, body);
    }
    void OnBallRevolvingPegCollision(Ball* ball, Body* body) override { Note("revolving", ball, body); }
    void OnBallSpinBarCollision(Ball* ball, Body* body) override { Note("spinbar", ball, body); }
    void Step(float) override { ++steps; }

    std::vector<std::string> calls;
    ContactPoint lastPoint;
    int steps = 0;
    std::function<void(Ball*, Body*)> onPeg;
    std::function<void(Ball*, Body*)> onBucket;

private:
    void Note(const char* what, Ball* ball, Body* body)
    {
        calls.push_back(std::string(what) + " " + ball->GetName() + " " + body->GetName());
    }
};

// A small world with gravity (0, 10) m/s², stepped by hand: the world
// defaults set for real time (17 ms steps of 0.017 s) and no speed limit to
// speak of; a scene manager whose current main scene is a RecordingScene,
// which is also the world's scene; diagnostics collected. Bodies are filled
// through their definitions (no world files here) and entered with InitWorld.
class PhysicsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Fixture values in pixels; friction 0, restitution 0.
    static std::shared_ptr<ShapeDef> Circle(float radius, float density = 1.0f);
    static std::shared_ptr<ShapeDef> Box(float width, float height, float density = 0.0f);

    // A T named so at (x, y) pixels with the shapes, entered into the world.
    template <class T>
    TZ2::SmartPtr<T> Add(const std::string& name, float x, float y,
                         std::initializer_list<std::shared_ptr<ShapeDef>> shapes)
    {
        TZ2::SmartPtr<T> body(new T(name));
        body->GetBodyDef().position.Set(x * 0.01f, y * 0.01f);
        for (const std::shared_ptr<ShapeDef>& shape : shapes)
            body->AddShapeDef(shape);
        body->InitWorld(m_World.get(), nullptr);
        return body;
    }

    // Whole 17 ms frames.
    void Steps(int count);
    // Whether a diagnostic line contains the text.
    bool Said(const std::string& text) const;

    TZ2::SmartPtr<World> m_World;
    TZ2::SmartPtr<RecordingScene> m_Scene;
    std::shared_ptr<TZ2::SceneManager> m_Manager;

private:
    struct Saved;
    std::shared_ptr<Saved> m_Saved;
};
