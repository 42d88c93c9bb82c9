#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/Application.h"

class DialogQuarrix;

namespace TZ2
{
class Factory;
class SharedFactory;
} // namespace TZ2

// One entry of the game's factory name table: the name data uses for a class
// and how its factory is made. An entry whose class has not landed yet has no
// maker and is not registered.
struct GameFactoryEntry
{
    const char* m_Name;
    // Objects handed out in shared pointers rather than game nodes.
    bool m_Shared;
    std::shared_ptr<TZ2::Factory> (*m_MakeFactory)();
    std::shared_ptr<TZ2::SharedFactory> (*m_MakeSharedFactory)();

    bool IsPending() const { return !m_MakeFactory && !m_MakeSharedFactory; }
};

// The rows of the game's factory name table, as many as the table has.
struct GameFactoryTable
{
    const GameFactoryEntry* m_Begin;
    const GameFactoryEntry* m_End;

    const GameFactoryEntry* begin() const { return m_Begin; }
    const GameFactoryEntry* end() const { return m_End; }
    size_t size() const { return static_cast<size_t>(m_End - m_Begin); }
};

// The game's application: the engine's application made into this game. It
// registers the game's classes, installs the game's settings, creates the
// first scene, sets the frame rate, runs the game's start-up scripts and owns
// the quit question that every game scene asks on a close request.
class QuarrixApp : public TZ2::Application
{
public:
    // The quit question's escape hatch: a close request later than this after
    // the question opened quits without asking.
    static const uint32_t QUIT_GRACE_MS = 3000;
    // How long the question waits for the section it is drawn with.
    static const uint32_t DEFAULT_SECTION_WAIT_MS = 5000;

    QuarrixApp();
    ~QuarrixApp() override;

    // The engine's names first, then the game's table.
    void RegisterObjectFactories() override;
    // Also ends the start-up, with one line, when the data folder lacks the
    // folders without which no screen shows: its fonts and its pictures.
    void DetermineWorkingDirectory() override;
    // Sound manager, frame time and start-up scripts.
    void InitializeBeforeMainLoop() override;
    void CreateScenes() override;
    // The game has no cheats of its own.
    void AddCheats() override;
    void RemoveInstances() override;
    // A QuarrixGameSettings, published to scripts as tzn.settings.
    void CreateGameSettings() override;
    // A command marked "onlydev" is skipped, then the engine decides.
    bool CheckAllowedBoolean(TZ2::PropertyNode* node) override;

    // Answers a close request while a game scene is current: the quit
    // question, or, where it cannot be shown and used, the end of the game
    // (the saves follow the loop).
    void ShowQuitMessage();
    // The quit question's "No": the question fades out.
    virtual void OnQuitNo(DialogQuarrix* dialog);

    // The table in registration order.
    static GameFactoryTable GetFactoryTable();

    // 0 while no quit question is pending; a time on the millisecond clock otherwise.
    uint32_t GetQuitDeadline() const { return m_QuitDeadline; }

private:
    // Ends the loop with a line saying why the question was not asked.
    void QuitWithoutAsking(const std::string& why);

    uint32_t m_QuitDeadline;
};
