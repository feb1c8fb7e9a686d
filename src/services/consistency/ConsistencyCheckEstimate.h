#pragma once

#include <QString>

// What the online service expects a consistency check to cost.
struct ConsistencyCheckEstimate
{
    // Translation credits.
    int estimatedQuota = 0;
    // Empty when the service has nothing to warn about.
    QString warning;
};
