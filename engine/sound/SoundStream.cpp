#include "sound/SoundStream.h"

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

bool SoundStream::ParseSyncPoints(std::string* error)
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
        if (const std::shared_ptr<PropertyValue> value = node->GetValue(PROP_VALUE))
        {
            // An offset before the start of the music can never be reached.
            const int offset = value->ToInt();
            if (offset < 0)
            {
                m_SyncPoints.clear();
                if (error)
                    *error = "out of range: sync point " + std::to_string(offset);
                return false;
            }
            m_SyncPoints.push_back(offset);
        }
    }
    return true;
}
} // namespace TZ2
