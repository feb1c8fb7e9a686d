#pragma once

#include <QMetaType>
#include <QString>

// The online account and its credits (characters). A default account allows
// no parallel connection and names no context limit (-1). A plain value.
struct AccountInfo
{
    AccountInfo() = default;
    AccountInfo(qint64 quota, qint64 quotaUsed, const QString& increaseQuotaLink, int maxParallelConnections,
                int maxContextLength)
        : quota(quota)
        , quotaUsed(quotaUsed)
        , increaseQuotaLink(increaseQuotaLink)
        , maxParallelConnections(maxParallelConnections)
        , maxContextLength(maxContextLength)
    {
    }

    bool operator==(const AccountInfo& other) const
    {
        return quota == other.quota && quotaUsed == other.quotaUsed && increaseQuotaLink == other.increaseQuotaLink
            && maxParallelConnections == other.maxParallelConnections && maxContextLength == other.maxContextLength;
    }

    qint64 quota = 0;
    qint64 quotaUsed = 0;
    QString increaseQuotaLink;
    int maxParallelConnections = 0;
    int maxContextLength = -1;
};

Q_DECLARE_METATYPE(AccountInfo)
