#pragma once

#include <memory>
#include <string>

#include "resources/ResourceObject.h"

namespace TZ2
{
class SharedFactory;
class Sound;

// The resource kind "Sound": a sample decoded into the mixer, with the volume,
// panning and pitch every play of it is multiplied by.
class ResourceSound : public ResourceObject
{
public:
    ResourceSound();
    ResourceSound(const std::string& file, float volume, float panning, float pitch);
    ~ResourceSound() override;

    void SetProperties(PropertyNode* node) override;
    void Setup(const LuaVar& table) override;
    // The sound stays after a failure; it then plays nothing.
    void Load(ResourceManager* manager) override;
    std::shared_ptr<BaseObject> GetResource() override;
    void FreeResource() override;
    std::string ToString() const override;

    const std::shared_ptr<Sound>& GetSound() const { return m_Sound; }
    float GetVolume() const { return m_Volume; }
    float GetPanning() const { return m_Panning; }
    float GetPitch() const { return m_Pitch; }

    static std::shared_ptr<SharedFactory> Factory();

private:
    std::shared_ptr<Sound> m_Sound;
    float m_Volume;
    float m_Panning;
    float m_Pitch;
};
} // namespace TZ2
