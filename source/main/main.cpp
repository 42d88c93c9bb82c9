#include <memory>

#include "main/QuarrixApp.h"
#include "main/TZMain.h"

int TZMain()
{
    auto app = std::make_shared<QuarrixApp>();
    TZ2::g_App = app;
    app->Run();
    // A start-up that ended early is a failure, not a clean exit.
    const int status = app->StartupCompleted() ? 0 : 1;
    TZ2::g_App.reset();
    app.reset();
    return status;
}
