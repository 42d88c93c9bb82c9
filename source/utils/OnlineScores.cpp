/*
 * Answers one yes-or-no question afresh at each call, from the live application, the player's
 * setting and the string table; nothing is stored.
 */
#include "utils/OnlineScores.h"

#include "framework/Application.h"
#include "io/BasicProperties.h"
#include "io/GameSettings.h"

using namespace TZ2;

namespace
{
const char* const SERVICE_ADDRESS_KEYS[] = {"HIGHSCORE_SUBMIT_URL", "HIGHSCORE_REQUEST_URL", "HIGHSCORE_INFO_URL"};
} // namespace

bool OnlineScoresInUse()
{
    if (!g_App || !g_App->m_GameSettings || !g_App->m_BasicProperties)
        return false;
    if (!g_App->m_GameSettings->UseOnlineHighscores())
        return false;
    BasicProperties& strings = *g_App->m_BasicProperties;
    // One missing or empty address is enough for a no.
    for (const char* key : SERVICE_ADDRESS_KEYS)
        if (!strings.HasString(key) || strings.GetString(key).empty())
            return false;
    return true;
}
