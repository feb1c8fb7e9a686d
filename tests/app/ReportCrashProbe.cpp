// Builds the framework application with the arguments it is given and ends
// with status 0 once the constructor has returned: the test of the crash
// relaunch sees status 1 when the constructor ended the process itself.
#include "app/GApplication.h"
#include "core/BuiltInResources.h"

namespace {

class ProbeApplication : public GApplication
{
public:
    using GApplication::GApplication;
    void showFeedbackDialog() override {}

protected:
    void showPreferences() override {}
    void updateCheck() override {}
};

} // namespace

int main(int argc, char** argv)
{
    registerBuiltInResources();
    ProbeApplication app(argc, argv, "VerbatrixProbe", "VerbatrixTests", QStringLiteral("vx"), false);
    return app.windowCount();
}
