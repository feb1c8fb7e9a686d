#pragma once

#include <QString>

// A consistency check the online service has started. A default job (empty
// id, no time) is what a failed start leaves.
struct ConsistencyCheckJob
{
    QString jobId;
    // Seconds; a start reply that names none counts as 30.
    int estimatedExecutionTime = 0;
};
