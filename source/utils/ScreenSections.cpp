/*
 * Unloads resource sections by name: it goes over the sections the resource manager knows and
 * passes by the start-up sections, the ones the caller keeps and those with nothing loaded yet.
 */
#include "utils/ScreenSections.h"

#include <algorithm>
#include <memory>

#include "resources/ResourceManager.h"
#include "resources/ResourceSection.h"
#include "utils/Services.h"

using namespace TZ2;

namespace ScreenSections
{
namespace
{
bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}
} // namespace

void LetGoOfAllBut(const std::vector<std::string>& kept)
{
    ResourceManager* resources = Resources();
    if (!resources || !g_App)
        return;
    const std::vector<std::string>& startup = g_App->GetStartupSections();
    for (const std::string& name : resources->GetSectionNames())
    {
        // Both lists are matched by exact name, so a misspelt name in kept protects nothing.
        if (Contains(startup, name) || Contains(kept, name))
            continue;
        // One only queued is left to whoever asked for it.
        std::shared_ptr<ResourceSection> section = resources->GetSection(name);
        if (section && section->GetUnitsLoaded() > 0)
            resources->UnloadSection(name);
    }
}
} // namespace ScreenSections
