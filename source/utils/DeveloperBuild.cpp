/*
 * Answers whether this is a developer build, with a run-time override on top of the compiled-in
 * default.
 */
#include "utils/DeveloperBuild.h"

namespace
{
#ifdef QUARRIX_DEV
const bool BUILT_FOR_DEVELOPERS = true;
#else
const bool BUILT_FOR_DEVELOPERS = false;
#endif

// Negative means no override.
int g_Answer = -1;
} // namespace

namespace DeveloperBuild
{
bool IsOn() { return g_Answer < 0 ? BUILT_FOR_DEVELOPERS : g_Answer != 0; }

void SetForTesting(int answer) { g_Answer = answer; }
} // namespace DeveloperBuild
