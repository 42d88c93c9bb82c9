#pragma once

#include <memory>
#include <string>

#include "core/ObjectFactory.h"
#include "framework/Scene.h"

// The demo's only scene. Its button sends "OPEN_DIALOG", which opens the demo
// dialog; the dialog's OK button closes it again.
class DemoScene : public TZ2::Scene
{
public:
    explicit DemoScene(std::shared_ptr<TZ2::SceneManager> sceneManager);

    // Builds scenes over the scene manager the application has when the scene
    // is built, as scenes are made only after the "scenemanager" command.
    static std::shared_ptr<TZ2::Factory> Factory();

    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;

protected:
    // Starts the background particles, which loop for the whole run.
    void OnInitialize() override;
};
