#include <gtest/gtest.h>

#include "framework/Application.h"

using namespace TZ2;

TEST(Application, StartsWithNoServicesUntitledAndRunning)
{
    EXPECT_FALSE(g_App);
    g_App = std::make_shared<Application>("properties/application.xml");
    EXPECT_EQ(g_App->m_GameId, "<untitled>");
    EXPECT_EQ(g_App->m_ManifestPath, "properties/application.xml");
    EXPECT_TRUE(g_App->m_Running);
    EXPECT_TRUE(g_App->m_Fullscreen);
    EXPECT_FALSE(g_App->m_WideScreenContent);
    EXPECT_FALSE(g_App->m_GameWindow);
    EXPECT_FALSE(g_App->m_Lua);
    EXPECT_FALSE(g_App->m_ResourceManager);
    EXPECT_FALSE(g_App->m_FileArchive);
    g_App.reset();
}
