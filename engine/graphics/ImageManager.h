#pragma once

#include <cstdint>
#include <memory>

#include "core/TZVector.h"
#include "core/iTask.h"
#include "platform/Mutex.h"

namespace TZ2
{
class ImageData;
class TaskManager;

// Keeps track of image data by last use and, once per frame, marks registered
// data that was not drawn for half a second as flushed. Its lists are guarded
// by a mutex, because image data may be released on the loader thread.
class ImageManager : public iTask
{
public:
    explicit ImageManager(std::shared_ptr<TaskManager> taskManager);
    ~ImageManager() override;
    ImageManager(const ImageManager&) = delete;
    ImageManager& operator=(const ImageManager&) = delete;

    void AddImageData(const std::shared_ptr<ImageData>& data, bool neverFlush);
    // Called by image data as it is destroyed: matched by address, not by a live reference.
    void RemoveImageData(ImageData* data);

    // Milliseconds of the task manager's frame clock; 0 without a task manager.
    uint64_t GetCurrentTime() const;

    void OnUpdate(int elapsedMs) override;
    void FlushAllImageDatas();
    void RestoreAllImageDatas();
    void DestroyTextures();

    // Data unused for longer than this is flushed.
    static const uint64_t FLUSH_AFTER_MS = 500;

private:
    struct Entry
    {
        std::weak_ptr<ImageData> data;
        const ImageData* identity;
    };
    typedef TZVector<Entry> EntryList;

    // The live entries of a list; the caller releases them outside the mutex,
    // because a release may destroy the data, which removes itself.
    static void CollectLive(const EntryList& list, TZVector<std::shared_ptr<ImageData>>& out);
    static bool RemoveFrom(EntryList& list, const ImageData* data);

    std::unique_ptr<Mutex> m_VectorAccessMutex;
    EntryList m_NeverFlush;
    EntryList m_Flushable;
    std::weak_ptr<TaskManager> m_TaskManager;
};
} // namespace TZ2
