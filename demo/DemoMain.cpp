/*
 * Runs the demo application and returns 0 only if start-up completed, releasing both pointers to
 * it before returning.
 */
#include <memory>

#include "DemoApp.h"
#include "main/TZMain.h"

int TZMain()
{
    auto app = std::make_shared<DemoApp>("properties/application.xml");
    app->m_InstalledDataFolder = QUARRIX_INSTALLED_DATA;
    TZ2::g_App = app;
    app->Run();
    const int status = app->StartupCompleted() ? 0 : 1;
    TZ2::g_App.reset();
    app.reset();
    return status;
}
