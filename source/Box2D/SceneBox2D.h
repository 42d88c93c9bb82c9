#pragma once

#include <memory>
#include <string>

#include "Box2D/World.h"
#include "Box2D/WorldLoader.h"
#include "Box2D/WorldObject.h"
#include "Box2D/iWorldScene.h"
#include "core/SmartPtr.h"
#include "scenes/SceneQuarrix.h"

// The base of a scene that runs a physics world. It reads the world settings
// ("WORLD_INFO" of the basic properties), makes the World, hangs it under its
// child "NODE_WORLD" (which decides where the bodies draw), has a WorldLoader
// build the playfield from the world description files, and lets the subclass
// place further objects from the templates. Hiding the scene takes the world
// down: its bodies leave it and are released, so no visit leaves a world behind.
class SceneBox2D : public SceneQuarrix, public iWorldScene
{
public:
    // Bound to the application's scene manager, which must exist.
    SceneBox2D();
    ~SceneBox2D() override;

    // The world settings, the world, then the playfield of the top world file.
    virtual void BuildUpScene();
    // Every body leaves the world and is released; the loader and the world node go.
    virtual void CleanUpScene();
    // Once per physics step, after the bodies' steps and before Box2D's.
    void Step(float seconds) override;

    // Fills the world settings from "WORLD_INFO": a vector of vectors of
    // named values, later ones winning. Absent keys keep their values; a
    // value out of range is skipped with a line on stderr.
    void LoadWorldDefaults();

    // An object of the template at (x, y) pixels, angle 0, named by the
    // template id and a random number that no body of the world has yet.
    WorldObject* CreateObject(std::string templateId, float x, float y);
    // The object as named, with its angle (radians) and construction order.
    // Both give null, with a line, for an object the world does not hold; the
    // world's node keeps the ones it holds.
    WorldObject* CreateObject(const std::string& name, std::string templateId, float x, float y, float angle,
                              int order);

    World* GetWorld() const { return m_World.get(); }
    TZ2::GameNode* GetWorldNode() const { return m_WorldNode.get(); }
    WorldLoader* GetWorldLoader() const { return m_WorldLoader.get(); }

    // ---- Scene ----
    void SetProperties(TZ2::PropertyNode* node) override;
    // Physics scenes take nothing from a table.
    void Setup(const TZ2::LuaVar& table) override;
    void OnShow() override;
    // CleanUpScene, then the base's hide (the scene leaves the scene manager).
    void OnHide() override;
    // Finds "NODE_WORLD" in the whole subtree; a subclass calls this first,
    // then BuildUpScene.
    void OnInitialize() override;
    // The scene lets go of the world.
    void OnDeactivate() override;

protected:
    TZ2::SmartPtr<World> m_World;
    TZ2::SmartPtr<TZ2::GameNode> m_WorldNode;
    std::shared_ptr<WorldLoader> m_WorldLoader;

private:
    // The world under the world node (or the scene) is cleared and unlinked.
    void TakeDownWorld();
    // The object when the world's node holds it, else null.
    WorldObject* Held(const TZ2::SmartPtr<WorldObject>& object, const std::string& name) const;
};
