#pragma once

// Whether online scores count as on: the player allows them (the setting
// "onlinescores") and the data names all three service addresses. A data set
// without a score service thus never sends or asks for anything, whatever the
// setting says.
bool OnlineScoresInUse();
