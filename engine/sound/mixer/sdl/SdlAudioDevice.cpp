/*
 * Plays the mixer's output through SDL, which calls back for each buffer it needs. Open stores the
 * fill function and starts the device; the callback forwards to that function until Close has shut
 * the device down. Each successful Open holds one reference to SDL's audio subsystem, which Close
 * releases.
 */
#include "sound/mixer/sdl/SdlAudioDevice.h"

#include <SDL2/SDL.h>

#include "platform/Platform.h"

namespace TZ2
{
namespace
{
const int BUFFER_FRAMES = 1024;
const int BYTES_PER_FRAME = 4;
} // namespace

SdlAudioDevice::~SdlAudioDevice() { Close(); }

bool SdlAudioDevice::Open(int rate, FillFunction fill)
{
    // Reopening drops the earlier device first, so m_Fill is not replaced under a running
    // callback.
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        Platform::OutputDebugStringFormat("No audio: %s\n", SDL_GetError());
        return false;
    }
    m_Fill = std::move(fill);

    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = BUFFER_FRAMES;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    // No changes allowed: SDL converts to whatever the hardware takes.
    SDL_AudioSpec have;
    m_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_Device == 0)
    {
        Platform::OutputDebugStringFormat("No audio device: %s\n", SDL_GetError());
        m_Fill = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens devices paused; callbacks begin here, when m_Fill is already set.
    SDL_PauseAudioDevice(m_Device, 0);
    return true;
}

void SdlAudioDevice::Close()
{
    if (m_Device == 0)
        return;
    // Waits for a running callback to return.
    SDL_CloseAudioDevice(m_Device);
    m_Device = 0;
    m_Fill = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SDLCALL SdlAudioDevice::Callback(void* user, Uint8* stream, int bytes)
{
    SdlAudioDevice* self = static_cast<SdlAudioDevice*>(user);
    // SDL counts bytes, the mixer frames: 4096 bytes are 1024 frames.
    self->m_Fill(reinterpret_cast<int16_t*>(stream), bytes / BYTES_PER_FRAME);
}
} // namespace TZ2
