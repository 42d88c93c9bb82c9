#pragma once

#include <string>

#include "framework/Application.h"

// The engine demo: the engine's application with one scene class of its own,
// run entirely from the data set in data/demo/.
class DemoApp : public TZ2::Application
{
public:
    explicit DemoApp(const std::string& manifestPath);

    // The engine's names, and "DemoScene".
    void RegisterObjectFactories() override;
    void CreateScenes() override;
    // The demo opens windowed unless the player chose full screen before.
    void CreateGameSettings() override;
};
