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

bool SoundStream::ParseSyncPoints()
{
    PropertyStore store(m_SyncPointsFileName);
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
            m_SyncPoints.push_back(value->ToInt());
    }
    return true;
}
} // namespace TZ2
