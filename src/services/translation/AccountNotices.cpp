/*
 * Two independent builders of status-line HTML with no shared state; text from the service is
 * escaped before it enters the markup.
 */
#include "services/translation/AccountNotices.h"

#include "core/GLogStream.h"
#include "services/translation/AccountInfo.h"
#include "services/translation/VerbatrixOnlineAdapter.h"

#include <QUrl>

QString creditLimitNotice(const AccountInfo& info)
{
    QString link;
    const QUrl url(info.increaseQuotaLink, QUrl::StrictMode);
    if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty()) {
        QString encoded = QString::fromLatin1(url.toEncoded(QUrl::FullyEncoded));
        // The href stands in single quotes, which toHtmlEscaped leaves alone, so a raw one in the
        // URL would end the attribute early.
        encoded.replace(QLatin1Char('\''), QStringLiteral("%27"));
        link = QStringLiteral(" <a href='%1'>Get more translations...</a>").arg(encoded.toHtmlEscaped());
    } else {
        G_LOG(GLogLevels::Warning) << "increase-quota link refused:" << info.increaseQuotaLink;
    }
    // The link goes in last: a further arg call after it could take its own escapes, such as %27,
    // for placeholders.
    return QStringLiteral("<div style='color:red'>%1 characters have been translated.<br/>Translation limit "
                          "reached.%2</div>")
        .arg(info.quotaUsed)
        .arg(link);
}

QString serviceErrorNotice(const QString& message)
{
    // Not an error of the user's or the service's: this build has none.
    if (message == VerbatrixOnlineAdapter::unavailableServiceText())
        return QStringLiteral("<div>%1</div>").arg(message.toHtmlEscaped());
    return QStringLiteral("<div style='color:red'>Error: %1</div>").arg(message.toHtmlEscaped());
}
