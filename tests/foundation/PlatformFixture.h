#pragma once

#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "platform/PlatformBackend.h"
#include "platform/headless/HeadlessPlatform.h"

// Each test gets a fresh headless back end, so settings and queues never leak between tests.
class PlatformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<TZ2::Platform::HeadlessPlatform>();
        m_Headless = backend.get();
        TZ2::Platform::InstallBackend(std::move(backend));
    }

    void TearDown() override { TZ2::Platform::SetSystemEventHandler(nullptr); }

    TZ2::Platform::HeadlessPlatform& Headless() { return *m_Headless; }

private:
    TZ2::Platform::HeadlessPlatform* m_Headless = nullptr;
};
