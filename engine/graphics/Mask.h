#pragma once

#include <memory>
#include <string>

#include "graphics/MaskData.h"
#include "resources/ResourceObject.h"

namespace TZ2
{
class ImageFrame;
class SharedFactory;

// A one-channel picture for per-pixel hit tests and the mask pixel
// operations: loaded from its own PNG as a resource ("alphamask", "bitmask",
// "colorlut"), built by an image resource that names a mask, or built from the
// alpha of a frame. A bit mask keeps one bit per pixel: solid where the alpha
// reaches the threshold.
class Mask : public ResourceObject
{
public:
    Mask();
    Mask(const std::string& file, eMaskType type, float threshold);
    // Built at once from the frame's alpha; it counts as loaded only when the
    // frame's pixels could be read.
    Mask(const std::shared_ptr<ImageFrame>& frame, eMaskType type, float threshold);
    ~Mask() override;

    // After the resource's own keys: "alphamask", "bitmask", "colorlut" (each
    // sets the file and the kind; the last given wins), "hitmaskthreshold".
    void SetProperties(PropertyNode* node) override;
    void Setup(const LuaVar& table) override;
    void Load(ResourceManager* manager) override;
    std::shared_ptr<BaseObject> GetResource() override;
    void FreeResource() override;
    std::string ToString() const override;

    // Packs 8-bit data to one bit per pixel; other data stays as it is.
    void ToBitMask();
    // The bit of pixel (x, y) of a packed mask; 0 outside it.
    int GetBit(int x, int y) const;
    // The address of pixel (x, y) for pixels of type T; null without data.
    template <class T>
    T* GetData(int x, int y) const
    {
        if (!m_Data)
            return nullptr;
        return reinterpret_cast<T*>(m_Data->GetData()) + (static_cast<std::ptrdiff_t>(y) * m_Data->GetWidth() + x);
    }
    // Keeps the first frame of a grid of frameCount frames in the given
    // columns; 8- and 32-bit data only.
    void Crop(int frameCount, int columns);

    MaskData* GetMaskData() const { return m_Data.get(); }
    int GetWidth() const { return m_Data ? m_Data->GetWidth() : 0; }
    int GetHeight() const { return m_Data ? m_Data->GetHeight() : 0; }
    eMaskType GetType() const { return m_Type; }
    float GetThreshold() const { return m_Threshold; }
    // Counts at the next ToBitMask.
    void SetThreshold(float threshold) { m_Threshold = threshold; }

    // Registered under "Mask": a default mask set up from the description.
    static std::shared_ptr<SharedFactory> Factory();

private:
    void SetFileAndType(const std::string& file, eMaskType type);

    std::unique_ptr<MaskData> m_Data;
    eMaskType m_Type;
    float m_Threshold;
};
} // namespace TZ2
