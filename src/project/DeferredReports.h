#pragma once

#include "model/IErrorReporter.h"

#include <QtGlobal>

// Keeps the reports of one load or save step together, and ends the deferral
// also when the step throws, so the reporter never stays collecting. A null
// reporter is allowed and does nothing.
class DeferredReports
{
public:
    explicit DeferredReports(IErrorReporter* reporter)
        : m_reporter(reporter)
    {
        if (m_reporter)
            m_reporter->beginDeferring();
    }
    ~DeferredReports()
    {
        if (m_reporter)
            m_reporter->endDeferring();
    }

private:
    Q_DISABLE_COPY_MOVE(DeferredReports)
    IErrorReporter* m_reporter;
};
