#include "services/help/GHelpItemProvider.h"

GHelpItemProvider::GHelpItemProvider()
    : QObject(nullptr)
{
    // Lists of items travel through queued connections too.
    qRegisterMetaType<GHelpItem>();
    qRegisterMetaType<QList<GHelpItem>>();
}

GHelpItemProvider::~GHelpItemProvider() = default;
