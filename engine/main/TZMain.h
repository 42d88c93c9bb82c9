#pragma once

// The program's own entry, supplied by each executable that links the engine's
// main: it creates the application, publishes it as g_App, runs it, releases
// it, and answers 0 when the frame loop ran and 1 when start-up ended early.
int TZMain();
