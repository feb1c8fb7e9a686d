#pragma once

class QString;

// Optional receiver of status texts from long-running searches. Called on the
// thread that runs the search; the reporter is not owned by the caller.
class IProgressReporter
{
public:
    virtual void reportStatus(const QString& status) = 0;
    virtual ~IProgressReporter() = default;
};
