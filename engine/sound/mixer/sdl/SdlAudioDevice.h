#pragma once

#include <SDL2/SDL_audio.h>

#include "sound/mixer/iAudioDevice.h"

namespace TZ2
{
// The default output device of SDL2's audio subsystem (the driver named by
// SDL_AUDIODRIVER, if set): signed 16-bit stereo, 1024-frame buffers.
class SdlAudioDevice : public iAudioDevice
{
public:
    ~SdlAudioDevice() override;

    bool Open(int rate, FillFunction fill) override;
    void Close() override;
    bool IsRealTime() const override { return true; }

private:
    static void SDLCALL Callback(void* user, Uint8* stream, int bytes);

    FillFunction m_Fill;
    SDL_AudioDeviceID m_Device = 0;
};
} // namespace TZ2
