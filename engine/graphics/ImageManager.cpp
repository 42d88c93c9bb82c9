/*
 * Registers image data in two lists, one of them exempt from flushing, and applies flush, restore
 * and texture destruction to what is still alive. Bulk operations first turn the weak entries into
 * strong references under the mutex and then act on that snapshot, so nothing in it dies midway.
 * Expired entries are skipped but stay listed until they are removed by address.
 */
#include "graphics/ImageManager.h"

#include "core/TaskManager.h"
#include "graphics/ImageData.h"
#include "platform/MutexLock.h"

namespace TZ2
{
ImageManager::ImageManager(std::shared_ptr<TaskManager> taskManager)
    : m_VectorAccessMutex(Mutex::Create("ImageManager::m_VectorAccessMutex")), m_TaskManager(taskManager)
{
}

// The mutex and the lists still exist here, since members are destroyed after the destructor body.
ImageManager::~ImageManager() { FlushAllImageDatas(); }

void ImageManager::AddImageData(const std::shared_ptr<ImageData>& data, bool neverFlush)
{
    MutexLock lock(m_VectorAccessMutex.get());
    // The raw address is kept beside the weak reference because lock() yields nothing once the
    // data is being destroyed, and removal must still find the entry.
    Entry entry{data, data.get()};
    (neverFlush ? m_NeverFlush : m_Flushable).push_back(entry);
}

void ImageManager::RemoveImageData(ImageData* data)
{
    MutexLock lock(m_VectorAccessMutex.get());
    if (!RemoveFrom(m_NeverFlush, data))
        RemoveFrom(m_Flushable, data);
}

bool ImageManager::RemoveFrom(EntryList& list, const ImageData* data)
{
    // Stops at the first match, so data added twice needs two removals.
    for (Entry* it = list.begin(); it != list.end(); ++it)
    {
        if (it->identity == data)
        {
            list.erase(it, it + 1);
            return true;
        }
    }
    return false;
}

void ImageManager::CollectLive(const EntryList& list, TZVector<std::shared_ptr<ImageData>>& out)
{
    for (const Entry& entry : list)
    {
        if (std::shared_ptr<ImageData> data = entry.data.lock())
            out.push_back(data);
    }
}

uint64_t ImageManager::GetCurrentTime() const
{
    std::shared_ptr<TaskManager> taskManager = m_TaskManager.lock();
    return taskManager ? taskManager->GetCurrentTime() : 0;
}

void ImageManager::OnUpdate(int)
{
    std::shared_ptr<TaskManager> taskManager = m_TaskManager.lock();
    if (!taskManager)
        return;
    const uint64_t now = taskManager->GetCurrentTime();
    TZVector<std::shared_ptr<ImageData>> live;
    {
        MutexLock lock(m_VectorAccessMutex.get());
        CollectLive(m_Flushable, live);
        // With a last use at 1000, data stays at 1500 and is flushed at 1501.
        for (const std::shared_ptr<ImageData>& data : live)
        {
            // Strictly earlier than now - 500, written without the subtraction that would wrap near 0.
            if (!data->IsFlushed() && data->GetLastUseTime() + FLUSH_AFTER_MS < now)
                data->Flush();
        }
    }
}

void ImageManager::FlushAllImageDatas()
{
    // Declared ahead of the lock, so on return the mutex is released first and these references
    // afterwards.
    TZVector<std::shared_ptr<ImageData>> live;
    MutexLock lock(m_VectorAccessMutex.get());
    CollectLive(m_Flushable, live);
    for (const std::shared_ptr<ImageData>& data : live)
        data->Flush();
}

void ImageManager::RestoreAllImageDatas()
{
    TZVector<std::shared_ptr<ImageData>> live;
    MutexLock lock(m_VectorAccessMutex.get());
    CollectLive(m_Flushable, live);
    for (const std::shared_ptr<ImageData>& data : live)
        data->Restore();
}

void ImageManager::DestroyTextures()
{
    TZVector<std::shared_ptr<ImageData>> live;
    {
        MutexLock lock(m_VectorAccessMutex.get());
        CollectLive(m_NeverFlush, live);
        CollectLive(m_Flushable, live);
    }
    for (const std::shared_ptr<ImageData>& data : live)
        data->DestroyTexture();
}
} // namespace TZ2
