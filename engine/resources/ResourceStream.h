#pragma once

#include <memory>
#include <string>

#include "resources/ResourceObject.h"

namespace TZ2
{
class SharedFactory;
class SoundStream;

// The resource kind "Stream": a piece of music and its sync points. Loading
// only checks the file and reads the sync points; the sound manager opens the
// stream when it plays it.
class ResourceStream : public ResourceObject
{
public:
    ResourceStream();
    ResourceStream(const std::string& file, const std::string& syncPointsFile);
    ~ResourceStream() override;

    void SetProperties(PropertyNode* node) override;
    void Setup(const LuaVar& table) override;
    void Load(ResourceManager* manager) override;
    std::shared_ptr<BaseObject> GetResource() override;
    void FreeResource() override;
    std::string ToString() const override;

    const std::shared_ptr<SoundStream>& GetStream() const { return m_Stream; }
    const std::string& GetSyncPointsFile() const { return m_SyncPointsFile; }
    float GetVolume() const { return m_Volume; }
    float GetPanning() const { return m_Panning; }

    static std::shared_ptr<SharedFactory> Factory();

private:
    std::shared_ptr<SoundStream> m_Stream;
    std::string m_SyncPointsFile;
    float m_Volume;
    float m_Panning;
};
} // namespace TZ2
