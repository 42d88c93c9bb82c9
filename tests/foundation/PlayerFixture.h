/*
 * Gives player tests a scratch data folder and a global application to run in. SetUp points
 * XDG_DATA_HOME at the folder before it builds the application, and TearDown drops the application
 * before it restores the variable. The helpers reach the stored files directly, past the manager.
 */
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/PlayerStandIn.h"
#include "framework/Application.h"
#include "io/Cipher.h"
#include "io/PlayerManager.h"
#include "support/TestSupport.h"

// A fresh saved-data folder and an application with a game id per test.
class PlayerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* previous = std::getenv("XDG_DATA_HOME");
        // Copied, because the setenv below may invalidate the text that getenv points to.
        m_PreviousData = previous ? previous : "";
        m_Data = TestSupport::MakeScratchDir(std::string("players-") +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        setenv("XDG_DATA_HOME", m_Data.c_str(), 1);
        TZ2::g_App = std::make_shared<TZ2::Application>("properties/application.xml");
        TZ2::g_App->m_GameId = "quarrix";
        TZ2::g_App->m_ObjectFactory = std::make_shared<TZ2::ObjectFactory>();
        // This name is also the element name of a profile in the list file.
        TZ2::g_App->m_ObjectFactory->SetSharedFactory("QuarrixPlayer", StandIn::QuarrixPlayer::Factory());
    }

    void TearDown() override
    {
        TZ2::g_App.reset();
        setenv("XDG_DATA_HOME", m_PreviousData.c_str(), 1);
    }

    std::string SavedPath() const { return m_Data + "/Quillmoor/quarrix"; }
    // The ending ".!" marks a scrambled file; managers built with false leave it out.
    std::string ListPath() const { return SavedPath() + "/players/players.plrs.!"; }

    static std::string ReadBytes(const std::string& path) { return TestSupport::ReadBytes(path); }
    static void WriteBytes(const std::string& path, const std::string& bytes) { TestSupport::WriteBytes(path, bytes); }
    // Scrambling twice gives the input back, so this serves both directions.
    static std::string Unscrambled(const std::string& bytes) { return TestSupport::Scrambled(bytes); }

    static std::vector<std::string> Names(const TZ2::PlayerManager& manager)
    {
        std::vector<std::string> names;
        for (const auto& player : manager.GetPlayers())
            names.push_back(player->GetName());
        return names;
    }

    std::string m_Data;
    std::string m_PreviousData;
};
