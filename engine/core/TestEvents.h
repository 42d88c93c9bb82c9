#pragma once

#include <string>

namespace TZ2
{
// Lines for the end-to-end test scripts, which drive the program from outside
// and wait on what it reports instead of on the clock. With the environment
// variable QUARRIX_TEST_EVENTS set to anything but "" or "0", each event is
// one line "event: <text>" on standard output, written at once; otherwise
// nothing is written. Callers test TestEventsOn() first, so that a normal run
// builds no text.
bool TestEventsOn();
void TestEvent(const std::string& text);
} // namespace TZ2
