#pragma once

// Whether this is a developer build (configured with QUARRIX_DEV): the main
// menu then keeps its debug-menu button, which opens the developer launch
// screen.
namespace DeveloperBuild
{
bool IsOn();

// Tests answer for the build: 0 or 1; -1 gives the build's own answer back.
void SetForTesting(int answer);
} // namespace DeveloperBuild
