#pragma once

#include <cstdint>
#include <functional>

namespace TZ2
{
// Where the mixer's output goes. Back ends: sdl/ (the sound card through SDL2)
// and offline/ (no device; the owner calls AudioMixer::Mix itself).
class iAudioDevice
{
public:
    // Fills frames stereo frames of signed 16-bit samples.
    typedef std::function<void(int16_t* out, int frames)> FillFunction;

    virtual ~iAudioDevice() = default;

    // Starts pulling frames at rate through fill; false when no output opens.
    virtual bool Open(int rate, FillFunction fill) = 0;
    // Stops pulling; when it returns, fill is no longer running or called.
    virtual void Close() = 0;
    // A real-time device must never wait for a stream's decoder; an offline
    // one decodes on demand so that its output does not depend on timing.
    virtual bool IsRealTime() const = 0;
};
} // namespace TZ2
