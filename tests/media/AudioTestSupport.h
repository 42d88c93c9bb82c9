#pragma once

// Fixtures and measurements shared by the mixer tests: sound files made with
// sox and oggenc, offline mixing, zero crossings and RMS.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sound/mixer/AudioMixer.h"
#include "support/TestSupport.h"

namespace AudioTest
{
// RMS of a sine made by Tone: sox's synth peaks at 0.705 of full scale (at 44.1 kHz).
const double TONE_RMS = 0.705 * 32767 / std::sqrt(2.0);
// Effects that set the peak to -6 dB at any rate, and the RMS that gives.
const char* const HALF_SCALE = "gain -n -6";
const double HALF_SCALE_RMS = 0.5012 * 32767 / std::sqrt(2.0);

inline bool Run(const std::string& command)
{
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command;
    return status == 0;
}

// A sine made by sox in dir; always 16-bit unless bits says otherwise.
inline std::string Tone(const std::string& dir, const std::string& name, double seconds, int frequency,
                        int rate = 44100, int channels = 1, int bits = 16, const std::string& effects = "")
{
    const std::string path = dir + "/" + name + ".wav";
    std::ostringstream command;
    command << "sox -n -r " << rate << " -c " << channels << " -b " << bits << " '" << path << "' synth "
            << seconds << " sine " << frequency << " " << effects;
    Run(command.str());
    return path;
}

// The WAV file encoded by oggenc next to it.
inline std::string Ogg(const std::string& wav)
{
    const std::string path = wav.substr(0, wav.size() - 4) + ".ogg";
    Run("oggenc -Q -q 4 -o '" + path + "' '" + wav + "'");
    return path;
}

inline std::vector<char> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh folder named after the running test.
inline std::string ScratchDir()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    return TestSupport::MakeScratchDir(name);
}

// frames stereo frames from an offline mixer, in device-sized blocks.
inline std::vector<int16_t> MixFrames(TZ2::AudioMixer& mixer, int frames)
{
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    for (int done = 0; done < frames; done += 1024)
    {
        const int n = std::min(1024, frames - done);
        mixer.Mix(&out[2 * static_cast<size_t>(done)], n);
    }
    return out;
}

// Sign changes on one side (0 left, 1 right) of stereo frames [begin, end).
inline int ZeroCrossings(const std::vector<int16_t>& stereo, int side, size_t begin, size_t end)
{
    int crossings = 0;
    for (size_t i = begin + 1; i < end; ++i)
        if ((stereo[2 * i + side] >= 0) != (stereo[2 * (i - 1) + side] >= 0))
            ++crossings;
    return crossings;
}

// The tone's frequency over frames [begin, end) of a 44.1 kHz mix.
inline double Frequency(const std::vector<int16_t>& stereo, int side, size_t begin, size_t end)
{
    return ZeroCrossings(stereo, side, begin, end) / 2.0 / ((end - begin) / 44100.0);
}

inline double Rms(const std::vector<int16_t>& stereo, int side, size_t begin, size_t end)
{
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += double(stereo[2 * i + side]) * stereo[2 * i + side];
    return end > begin ? std::sqrt(sum / double(end - begin)) : 0.0;
}

// Sets an environment variable for a scope and puts the old value back.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::string& value) : m_Name(name)
    {
        if (const char* old = std::getenv(name))
        {
            m_Had = true;
            m_Old = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_Had)
            setenv(m_Name, m_Old.c_str(), 1);
        else
            unsetenv(m_Name);
    }

private:
    const char* m_Name;
    bool m_Had = false;
    std::string m_Old;
};
} // namespace AudioTest
