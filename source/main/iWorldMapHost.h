#pragma once

// What the avatar asks of the world map it walks on.
class iWorldMapHost
{
public:
    virtual ~iWorldMapHost() = default;

    // Shows or hides the click-to-play marker at the button of that land index (0 to 7).
    virtual void ShowClickToPlay(int landIndex, bool show) = 0;
};
