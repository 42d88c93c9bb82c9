#include "resources/ResourceStream.h"

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "io/AbstractProperty.h"
#include "io/FileUtils.h"
#include "io/PropertyNode.h"
#include "platform/Platform.h"
#include "script/LuaVar.h"
#include "sound/SoundStream.h"
#include "sound/mixer/ByteSource.h"
#include "sound/mixer/iAudioDecoder.h"

namespace TZ2
{
namespace
{
// Volumes above 1 are allowed as gains; far beyond is a data mistake.
constexpr double MAX_VOLUME = 16.0;
} // namespace

namespace
{
// The mixer opens streams by name relative to the working folder: look there.
bool ExistsInWorkFolder(const std::string& file) { return !file.empty() && FileExists(GetWorkPath() + "/" + file); }
} // namespace

ResourceStream::ResourceStream() : m_Volume(1.0f), m_Panning(0.0f) {}

ResourceStream::ResourceStream(const std::string& file, const std::string& syncPointsFile)
    : ResourceObject(file), m_SyncPointsFile(syncPointsFile), m_Volume(1.0f), m_Panning(0.0f)
{
    m_Units = 80;
}

ResourceStream::~ResourceStream() = default;

void ResourceStream::SetProperties(PropertyNode* node)
{
    ResourceObject::SetProperties(node);
    if (!node)
        return;
    if (node->HasProperty(PROP_SYNCPOINTS_FILE))
        m_SyncPointsFile = node->GetPropString(PROP_SYNCPOINTS_FILE);
    if (node->HasProperty(PROP_VOLUME))
        m_Volume = AbstractProperty::AsFloat(node->GetProp(PROP_VOLUME));
    if (node->HasProperty(PROP_PANNING))
        m_Panning = AbstractProperty::AsFloat(node->GetProp(PROP_PANNING));
}

void ResourceStream::Setup(const LuaVar& table)
{
    ResourceObject::Setup(table);
    table.QueryKey(PROP_LUA_SYNCPOINTS_FILE, m_SyncPointsFile);
    table.QueryKey(PROP_VOLUME, m_Volume);
    table.QueryKey(PROP_PANNING, m_Panning);
}

void ResourceStream::Load(ResourceManager*)
{
    m_Stream = std::make_shared<SoundStream>();
    if (!CheckRange(PROP_VOLUME, m_Volume, 0.0, MAX_VOLUME) || !CheckRange(PROP_PANNING, m_Panning, -1.0, 1.0))
    {
        SetError(RESOURCE_ERROR_INVALID_FORMAT, m_RangeError);
        return SetFinished();
    }
    // An empty name would name the folder itself, which exists.
    if (!ExistsInWorkFolder(m_File))
    {
        SetError(RESOURCE_ERROR_FILE_NOT_FOUND);
        return SetFinished();
    }
    // Opened once here, so that a file the mixer cannot play says so when its
    // section loads, not in silence when it should play; the length bounds
    // the sync points.
    std::unique_ptr<iAudioDecoder> decoder = iAudioDecoder::Open(FileSource::Open(GetWorkPath() + "/" + m_File));
    if (!decoder)
    {
        SetError(RESOURCE_ERROR_INVALID_FORMAT, AudioDecodeErrorText());
        return SetFinished();
    }
    // A cut file still plays as far as it goes.
    const std::string damage = decoder->GetDamage();
    if (!damage.empty())
        Platform::OutputDebugString("Stream" + (GetId().empty() ? std::string() : " \"" + GetId() + "\"") + " (file \"" +
                                    m_File + "\"): " + damage + "; it plays " + std::to_string(decoder->GetLength()) +
                                    " frames\n");
    m_Stream->m_FileName = m_File;
    m_Stream->m_BaseVolume = m_Volume;
    m_Stream->m_Panning = m_Panning;
    // Music without its sync points still plays, and says why it has none.
    const std::string stream = "Stream" + (GetId().empty() ? std::string() : " \"" + GetId() + "\"") + " (file \"" +
                               m_File + "\"): its sync points \"" + m_SyncPointsFile + "\" ";
    if (!m_SyncPointsFile.empty() && !ExistsInWorkFolder(m_SyncPointsFile))
        Platform::OutputDebugString(stream + "are missing; it plays without them\n");
    else if (!m_SyncPointsFile.empty() && GetFileSize(GetWorkPath() + "/" + m_SyncPointsFile) == 0)
        Platform::OutputDebugString(stream + "are empty; it plays without them\n");
    else if (ExistsInWorkFolder(m_SyncPointsFile))
    {
        m_Stream->m_SyncPointsFileName = m_SyncPointsFile;
        std::string why;
        if (!m_Stream->ParseSyncPoints(&why, decoder->GetLength()))
            SetError(RESOURCE_ERROR_SUB_RESOURCE, "sync points \"" + m_SyncPointsFile + "\": " + why);
    }
    SetFinished();
}

std::shared_ptr<BaseObject> ResourceStream::GetResource() { return m_Stream; }

void ResourceStream::FreeResource()
{
    ResourceObject::FreeResource();
    m_Stream.reset();
}

std::string ResourceStream::ToString() const
{
    return ResourceObject::ToString() + " Object: " + (m_Stream ? "not 0" : "NULL") + "; SyncPoints: \"" +
           m_SyncPointsFile + "\"";
}

std::shared_ptr<SharedFactory> ResourceStream::Factory()
{
    return std::make_shared<ObjectSharedFactory<ResourceStream>>();
}
} // namespace TZ2
