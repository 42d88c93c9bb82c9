/*
 * Decodes a sample file into a Sound made with the volume, panning and pitch from the constructor,
 * a property node or a Lua table. Load creates the Sound, checks the ranges, looks for the file
 * and then decodes; the first step that fails decides the error. The Sound stays available through
 * GetResource until FreeResource drops it.
 */
#include "resources/ResourceSound.h"

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "core/Utils.h"
#include "io/AbstractProperty.h"
#include "io/FileUtils.h"
#include "io/PropertyNode.h"
#include "script/LuaVar.h"
#include "sound/Sound.h"
#include "sound/mixer/iAudioDecoder.h"

namespace TZ2
{
namespace
{
// The mixer's mode of a sample that plays once.
const unsigned SAMPLE_MODE = 1;
// Volumes above 1 are allowed as gains; far beyond is a data mistake. The pitch
// scales the sample rate, so it must be above 0.
constexpr double MAX_VOLUME = 16.0;
constexpr double MIN_PITCH = 0.001;
constexpr double MAX_PITCH = 1000.0;

// Leaves out untouched when the key is absent, so the constructor's value stands.
void ReadFloat(const PropertyNode& node, const char* key, float& out)
{
    if (node.HasProperty(key))
        out = AbstractProperty::AsFloat(node.GetProp(key));
}
} // namespace

ResourceSound::ResourceSound() : m_Volume(1.0f), m_Panning(1.0f), m_Pitch(1.0f) {}

ResourceSound::ResourceSound(const std::string& file, float volume, float panning, float pitch)
    : ResourceObject(file), m_Volume(volume), m_Panning(panning), m_Pitch(pitch)
{
    m_Units = 80;
}

ResourceSound::~ResourceSound() = default;

void ResourceSound::SetProperties(PropertyNode* node)
{
    ResourceObject::SetProperties(node);
    if (!node)
        return;
    ReadFloat(*node, PROP_VOLUME, m_Volume);
    ReadFloat(*node, PROP_PANNING, m_Panning);
    ReadFloat(*node, PROP_PITCH, m_Pitch);
}

void ResourceSound::Setup(const LuaVar& table)
{
    ResourceObject::Setup(table);
    table.QueryKey(PROP_VOLUME, m_Volume);
    table.QueryKey(PROP_PANNING, m_Panning);
    table.QueryKey(PROP_PITCH, m_Pitch);
}

void ResourceSound::Load(ResourceManager*)
{
    m_Sound = std::make_shared<Sound>(m_Volume, m_Panning, m_Pitch);
    // Checked here rather than on reading, so values given to the constructor are covered too. The
    // checks stop at the first misfit: a volume of 20 exceeds 16, so the load fails with the
    // volume as its reason and the file is not opened.
    if (!CheckRange(PROP_VOLUME, m_Volume, 0.0, MAX_VOLUME) || !CheckRange(PROP_PANNING, m_Panning, -1.0, 1.0) ||
        !CheckRange(PROP_PITCH, m_Pitch, MIN_PITCH, MAX_PITCH))
    {
        SetError(RESOURCE_ERROR_INVALID_FORMAT, m_RangeError);
    }
    else if (!FileExists(m_File))
    {
        SetError(RESOURCE_ERROR_FILE_NOT_FOUND);
    }
    else
    {
        ArchiveFlags flags = m_ArchiveType;
        // The text outlives a single decode; cleared first, it cannot blame this file for the
        // failure of an earlier one.
        AudioDecodeErrorText().clear();
        if (m_Sound->LoadSample(m_File, flags, SAMPLE_MODE) < 0)
            SetError(RESOURCE_ERROR_UNSPECIFIED, AudioDecodeErrorText());
    }
    // Comes after any SetError, because this call writes out the failure.
    SetFinished();
}

std::shared_ptr<BaseObject> ResourceSound::GetResource() { return m_Sound; }

void ResourceSound::FreeResource()
{
    ResourceObject::FreeResource();
    // Drops this resource's reference only; whoever took the Sound from GetResource keeps it
    // alive.
    m_Sound.reset();
}

std::string ResourceSound::ToString() const
{
    // "NULL" means not loaded yet or freed. A failed load still leaves a Sound, so a length here
    // does not prove that decoding worked.
    const std::string object = m_Sound ? Utils::Printf("%d ms", m_Sound->GetLength()) : std::string("NULL");
    return ResourceObject::ToString() + Utils::Printf(" Object: %s; Volume: %.1f; ", object.c_str(), m_Volume);
}

std::shared_ptr<SharedFactory> ResourceSound::Factory()
{
    return std::make_shared<ObjectSharedFactory<ResourceSound>>();
}
} // namespace TZ2
