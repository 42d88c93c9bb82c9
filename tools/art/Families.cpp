/*
 * Ties element names to drawing code: FindFamily compares a name with each entry of one table, and
 * DrawDescription uses it to pick the draw function for each picture, in the description's order.
 * A family left out of the table cannot be found.
 */
#include "Families.h"

namespace Art
{
namespace
{
// Holds addresses only, so it does not depend on the order in which the families are initialised.
const Family* const g_Families[] = {&g_Blocks,  &g_Overlay, &g_Panel,      &g_Button,
                                    &g_Switch,  &g_Icons,   &g_Background, &g_Splash,
                                    &g_Outline, &g_Plate,      &g_Boss, &g_Cards,
                                    &g_Shade,
                                    &g_Avatar,
                                    &g_Wedge,   &g_Disc,    &g_Labels,
                                    &g_Badge,   &g_AppIcon};
}

const Family* FindFamily(const std::string& name)
{
    for (const Family* family : g_Families)
        if (name == family->name)
            return family;
    return nullptr;
}

bool IsHelperElement(const std::string& name)
{
    return name == "palette" || name == "blocktypes" || name == "costume";
}

void DrawDescription(const Description& description, const std::string& dataFolder)
{
    for (const Picture& picture : description.pictures)
        FindFamily(picture.kind)->draw(description, picture, dataFolder);
}
} // namespace Art
