#include "services/consistency/ConsistencyCheckService.h"

#include "services/consistency/ConsistencyCheckRequest.h"

#include <QTimer>

ConsistencyCheckService::ConsistencyCheckService()
{
    qRegisterMetaType<ConsistencyCheckResultList>("ConsistencyCheckResultList");
}

ConsistencyCheckService::~ConsistencyCheckService() = default;

QString ConsistencyCheckService::registryName()
{
    return QStringLiteral("ProjectUiActions::ConsistencyCheckService");
}

void ConsistencyCheckService::startCheck(const ConsistencyCheckRequest& request)
{
    Q_UNUSED(request)
    // Callers connect after starting, so even this answer waits for the loop;
    // bound to the service, it is dropped when the service goes first.
    QTimer::singleShot(0, this, [this] {
        emit checkFailed(tr("The online consistency-check service is not available in this version."));
    });
}

void ConsistencyCheckService::abort()
{
}
