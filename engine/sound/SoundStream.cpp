#include "sound/SoundStream.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/Keywords.h"
#include "io/PropertyNode.h"
#include "io/PropertyStore.h"
#include "io/PropertyValue.h"
#include "io/PropertyVector.h"
#include "sound/mixer/AudioMixer.h"

namespace TZ2
{
SoundStream::SoundStream(AudioStream* stream) : m_Stream(stream) {}

SoundStream::~SoundStream()
{
    if (m_Stream)
        GetAudioMixer().CloseStream(m_Stream);
}

bool SoundStream::ParseSyncPoints(std::string* error, int64_t length)
{
    PropertyStore store(m_SyncPointsFileName);
    // A file that is no store says so itself and leaves the music without points.
    store.Load();
    const std::shared_ptr<PropertyVector> points = store.GetVector(PROP_VEC_SYNC_POINTS);
    if (!points)
        return true;
    for (int i = 0; i < points->GetCount(); ++i)
    {
        const std::shared_ptr<PropertyNode> node = points->GetNode(i);
        if (!node)
            continue;
        const std::shared_ptr<PropertyValue> value = node->GetValue(PROP_VALUE);
        if (!value)
            continue;
        // An offset before the start or past the end of the music can never
        // be reached, and one that is no number is a mistake.
        const std::string text = value->GetValueText();
        char* end = nullptr;
        errno = 0;
        const long long offset = std::strtoll(text.c_str(), &end, 10);
        while (end && std::isspace(static_cast<unsigned char>(*end)))
            ++end;
        std::string why;
        if (text.empty() || end == text.c_str() || *end != '\0' || errno == ERANGE)
            why = "not a number: sync point \"" + text + "\"";
        else if (offset < 0 || offset > INT_MAX || (length >= 0 && offset > length))
            why = "out of range: sync point " + text +
                  (length >= 0 ? " (the music has " + std::to_string(length) + " frames)" : std::string());
        if (!why.empty())
        {
            m_SyncPoints.clear();
            if (error)
                *error = why;
            return false;
        }
        m_SyncPoints.push_back(static_cast<int>(offset));
    }
    return true;
}
} // namespace TZ2
