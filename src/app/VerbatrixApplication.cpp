#include "app/VerbatrixApplication.h"

VerbatrixApplication::VerbatrixApplication(int& argc, char** argv)
    : GApplication(argc, argv, "Verbatrix", VERBATRIX_ORGANIZATION)
{
}

VerbatrixApplication::~VerbatrixApplication() = default;

VerbatrixApplication* VerbatrixApplication::instance()
{
    return qobject_cast<VerbatrixApplication*>(QCoreApplication::instance());
}
