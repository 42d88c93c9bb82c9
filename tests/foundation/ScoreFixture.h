/*
 * Gives each score test its own surroundings: a scratch data folder, a seeded random generator and
 * a global application with an object factory, a Lua state and game settings. SetUp builds them in
 * the order they depend on each other, and TearDown takes them apart with the settings ahead of
 * the Lua state. The path and byte helpers let a test read or replace the scores file below that
 * folder.
 */
#pragma once

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "foundation/ScoreEntryStandIn.h"
#include "framework/Application.h"
#include "io/Cipher.h"
#include "io/GameSettings.h"
#include "io/HighScoreEntry.h"
#include "math/Random.h"
#include "script/LuaState.h"
#include "support/TestSupport.h"

// A fresh saved-data folder per test and an application with the object
// factory that builds score entries, settings that allow online scores and a
// seeded random generator.
class ScoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* previous = std::getenv("XDG_DATA_HOME");
        // An unset variable is kept as an empty string, which TearDown sets again; the XDG rules
        // treat empty like unset.
        m_PreviousData = previous ? previous : "";
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Parameterised tests have names such as "Case/0"; the slash would split the folder name,
        // so it becomes "Case_0".
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_Data = TestSupport::MakeScratchDir("scores-" + name);
        setenv("XDG_DATA_HOME", m_Data.c_str(), 1);
        // A fixed seed repeats the same draws in each run.
        TZ2::Random::CreateInstance(20240611);
        TZ2::g_App = std::make_shared<TZ2::Application>("properties/application.xml");
        TZ2::g_App->m_GameId = "quarrix";
        TZ2::g_App->m_ObjectFactory = std::make_shared<TZ2::ObjectFactory>();
        TZ2::g_App->m_ObjectFactory->SetSharedFactory("HighScoreEntry",
                                                      std::make_shared<TZ2::HighScoreEntry::_Factory>());
        TZ2::g_App->m_ObjectFactory->SetSharedFactory("QuarrixScore", StandIn::QuarrixScoreEntry::Factory());
        m_Lua = TZ2::LuaState::Create();
        TZ2::g_App->m_Lua = m_Lua;
        // The settings are built on the Lua state, so it has to exist by now.
        TZ2::g_App->m_GameSettings = std::make_shared<TZ2::GameSettings>(TZ2::g_App->m_Lua);
    }

    void TearDown() override
    {
        // Settings hold values of the Lua state: they go first.
        if (TZ2::g_App)
            TZ2::g_App->m_GameSettings.reset();
        TZ2::g_App.reset();
        // The application held this state too; the fixture's own pointer goes after it.
        m_Lua.reset();
        setenv("XDG_DATA_HOME", m_PreviousData.c_str(), 1);
    }

    void AllowOnlineScores(bool allow) { TZ2::g_App->m_GameSettings->Set("onlinescores", allow); }

    std::string ScoresPath() const { return m_Data + "/Quillmoor/quarrix/players/scores.xml.!"; }

    static std::string ReadBytes(const std::string& path) { return TestSupport::ReadBytes(path); }
    static void WriteBytes(const std::string& path, const std::string& bytes) { TestSupport::WriteBytes(path, bytes); }
    static std::string Scrambled(const std::string& bytes) { return TestSupport::Scrambled(bytes); }

    std::shared_ptr<TZ2::LuaState> m_Lua;
    std::string m_Data;
    std::string m_PreviousData;
};
