/*
 * Redirects the XDG data and config variables to scratch folders named after the running test,
 * then builds the global application, its factories and the Lua state on top of them. The
 * variables change before the application is constructed, so a lookup made from then on sees the
 * scratch folders. TearDown releases settings, application and Lua state in that order, then puts
 * the variables back. The path helpers build on m_Data, so they give useful paths only after
 * SetUp.
 */
#pragma once

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "framework/Application.h"
#include "io/Cipher.h"
#include "io/HighScoreEntry.h"
#include "main/QuarrixPlayer.h"
#include "math/Random.h"
#include "script/LuaState.h"
#include "support/TestSupport.h"

// Fresh saved-data and preferences folders per test, and an application whose
// object factory knows the game's profile and score entry, with a Lua state
// and a seeded random generator. Settings are left to each test.
class SaveFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Parameterized test names contain slashes: Suite/3 would become a nested folder, so it
        // turns into Suite_3.
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_Data = TestSupport::MakeScratchDir("game-data-" + name);
        m_Config = TestSupport::MakeScratchDir("game-config-" + name);
        Remember("XDG_DATA_HOME", m_PreviousData, m_Data);
        Remember("XDG_CONFIG_HOME", m_PreviousConfig, m_Config);
        // The fixed seed makes random draws repeatable from run to run.
        TZ2::Random::CreateInstance(20240611);
        TZ2::g_App = std::make_shared<TZ2::Application>("properties/application.xml");
        TZ2::g_App->m_GameId = "quarrix";
        TZ2::g_App->m_ObjectFactory = std::make_shared<TZ2::ObjectFactory>();
        TZ2::g_App->m_ObjectFactory->SetSharedFactory("HighScoreEntry",
                                                      std::make_shared<TZ2::HighScoreEntry::_Factory>());
        TZ2::g_App->m_ObjectFactory->SetSharedFactory("QuarrixPlayer", QuarrixPlayer::Factory());
        TZ2::g_App->m_ObjectFactory->SetSharedFactory("QuarrixScore", QuarrixScoreEntry::Factory());
        // Fixture and application share ownership, so the state outlives the reset of g_App and is
        // released by the fixture afterwards.
        m_Lua = TZ2::LuaState::Create();
        TZ2::g_App->m_Lua = m_Lua;
    }

    void TearDown() override
    {
        // Settings hold values of the Lua state: they go first.
        if (TZ2::g_App)
            TZ2::g_App->m_GameSettings.reset();
        TZ2::g_App.reset();
        m_Lua.reset();
        setenv("XDG_DATA_HOME", m_PreviousData.c_str(), 1);
        setenv("XDG_CONFIG_HOME", m_PreviousConfig.c_str(), 1);
    }

    std::string SavedPath() const { return m_Data + "/Quillmoor/quarrix"; }
    std::string ListPath() const { return SavedPath() + "/players/players.plrs.!"; }
    std::string ScoresPath() const { return SavedPath() + "/players/scores.xml.!"; }

    static std::string ReadBytes(const std::string& path) { return TestSupport::ReadBytes(path); }
    static void WriteBytes(const std::string& path, const std::string& bytes) { TestSupport::WriteBytes(path, bytes); }
    static std::string Scrambled(const std::string& bytes) { return TestSupport::Scrambled(bytes); }

    std::shared_ptr<TZ2::LuaState> m_Lua;
    std::string m_Data;
    std::string m_Config;

private:
    static void Remember(const char* variable, std::string& previous, const std::string& value)
    {
        // An unset variable gives null here and is kept as an empty string, which the XDG rules
        // treat like unset. The copy is taken before setenv, which may invalidate the pointer.
        const char* old = std::getenv(variable);
        previous = old ? old : "";
        setenv(variable, value.c_str(), 1);
    }

    std::string m_PreviousData;
    std::string m_PreviousConfig;
};
