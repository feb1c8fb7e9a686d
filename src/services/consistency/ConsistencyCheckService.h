#pragma once

#include "services/consistency/ConsistencyCheckResultList.h"

#include <QObject>
#include <QString>

struct ConsistencyCheckRequest;

// The client of one consistency-check run. Every answer comes through the
// event loop, never inside the call that asked: after startCheck, possibly
// estimatedExecutionTime, then exactly one of resultAvailable, checkFailed
// or checkAborted (the last only after abort). This build has no online
// client: startCheck answers with checkFailed. Made without a parent; the
// caller owns it and destroys it when the run ends, which drops pending
// answers. GUI thread only.
class ConsistencyCheckService : public QObject
{
    Q_OBJECT

public:
    ConsistencyCheckService();
    ~ConsistencyCheckService() override;

    // The registry name under which the run command looks its service up.
    static QString registryName();

    virtual void startCheck(const ConsistencyCheckRequest& request);
    // Asks the service to stop what runs; checkAborted follows once it has.
    // Nothing happens when nothing runs.
    virtual void abort();

signals:
    void estimatedExecutionTime(int seconds);
    void resultAvailable(const ConsistencyCheckResultList& result);
    void checkFailed(const QString& errorMessage);
    void checkAborted();
};
