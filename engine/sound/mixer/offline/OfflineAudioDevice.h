#pragma once

#include "sound/mixer/iAudioDevice.h"

namespace TZ2
{
// No device: the mixer produces sound only when its owner calls Mix, and
// streams are decoded on demand, so the output is the same on every run.
class OfflineAudioDevice : public iAudioDevice
{
public:
    bool Open(int, FillFunction) override { return true; }
    void Close() override {}
    bool IsRealTime() const override { return false; }
};
} // namespace TZ2
