#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/LuaFixture.h"
#include "framework/Application.h"
#include "io/FileUtils.h"
#include "io/PreferencesFile.h"
#include "support/TestSupport.h"

// A fresh config folder and an application with a game id per test, so the
// preferences file of each test starts out missing.
class PreferencesFixture : public LuaFixture
{
protected:
    void SetUp() override
    {
        LuaFixture::SetUp();
        const char* previous = std::getenv("XDG_CONFIG_HOME");
        m_PreviousConfig = previous ? previous : "";
        m_Config = TestSupport::MakeScratchDir(std::string("prefs-") +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        setenv("XDG_CONFIG_HOME", m_Config.c_str(), 1);
        TZ2::g_App = std::make_shared<TZ2::Application>("properties/application.xml");
        TZ2::g_App->m_GameId = "Quarrix Test";
    }

    void TearDown() override
    {
        TZ2::g_App.reset();
        setenv("XDG_CONFIG_HOME", m_PreviousConfig.c_str(), 1);
        LuaFixture::TearDown();
    }

    std::string PrefsPath() const { return m_Config + "/Quarrix Test/preferences.xml"; }

    std::string ReadPrefsText() const
    {
        std::ifstream in(PrefsPath(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void WritePrefsText(const std::string& text) const
    {
        TZ2::CreatePath(m_Config + "/Quarrix Test");
        std::ofstream(PrefsPath(), std::ios::binary) << text;
    }

    // What the store holds now, read back from disk.
    TZ2::PreferencesFile Stored() const
    {
        TZ2::PreferencesFile file(PrefsPath());
        EXPECT_EQ(file.Load(), TZ2::PreferencesFile::PREFLOAD_LOADED);
        return file;
    }

    // The stored top-level string, or "<missing>" / "<not a string>".
    std::string StoredString(const std::string& key) const
    {
        TZ2::PreferencesFile file = Stored();
        const TZ2::PreferenceValue* value = file.Find(key);
        if (!value)
            return "<missing>";
        return value->IsString() ? value->GetText() : "<not a string>";
    }

    std::string m_Config;
    std::string m_PreviousConfig;
};
