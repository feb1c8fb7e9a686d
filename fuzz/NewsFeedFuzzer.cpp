// Reads arbitrary bytes as a reply of the message feed. A reply that is no
// JSON is quoted in the log by a short excerpt; a feed yields only notices
// with a text and a known type.
#include "core/GSettingsBase.h"
#include "core/StringTools.h"
#include "services/help/IssuesFromWebpageReceiver.h"

#include "FuzzSupport.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cstdint>
#include <cstdlib>

namespace {

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        FuzzSupport::initialize();
        qInstallMessageHandler(dropMessage);
        // Split tests look up stored treatments; nothing reaches the user's settings.
        GSettingsBase::setInMemoryMode(true);
        return true;
    }();
    Q_UNUSED(ready);
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        if (excerpt(QString::fromUtf8(body)).size() > 83)
            std::abort();
        return 0;
    }
    for (const WebHelpItem& item : IssuesFromWebpageReceiver::parseFeed(document)) {
        if (!item.isValid() || item.text().isEmpty() || !item.isRemote())
            std::abort();
        if (item.type() != GHelpItem::Info && item.type() != GHelpItem::Warning)
            std::abort();
    }
    return 0;
}
