#pragma once

#include "core/TaskManager.h"

namespace TZ2
{
// The task manager the application runs: frames start at least the minimum
// frame time apart (it sleeps for the rest) and no frame hands its tasks more
// than MAX_DELTA milliseconds, so a stall advances animations by that at most.
class TaskManagerTimed : public TaskManager
{
public:
    void UpdateTasks() override;

    static const int64_t MAX_DELTA = 100;
};
} // namespace TZ2
