#include <memory>

#include "main/QuarrixApp.h"
#include "main/TZMain.h"

int TZMain()
{
    auto app = std::make_shared<QuarrixApp>();
    app->m_InstalledDataFolder = QUARRIX_INSTALLED_DATA;
    TZ2::g_App = app;
    app->Run();
    // A start-up that ended early, or a game that could not go on, is a
    // failure, not a clean exit.
    const int status = app->GetExitStatus();
    TZ2::g_App.reset();
    app.reset();
    return status;
}
