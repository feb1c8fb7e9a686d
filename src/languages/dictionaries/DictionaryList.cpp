/*
 * Looks up spell-checker packages by language code in one JSON object that the whole process
 * shares, and turns a package name into a download address.
 */
#include "languages/dictionaries/DictionaryList.h"

#include "core/Error.h"
#include "core/FileTools.h"
#include "core/GLogStream.h"
#include "core/UrlProvider.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonObject& sharedList()
{
    static QJsonObject list;
    return list;
}

} // namespace

DictionaryList::DictionaryList()
{
    if (!sharedList().isEmpty())
        return;
    try {
        const QByteArray bytes = FileTools::readFile(QStringLiteral(":/dictionaries.json"), true);
        // Invalid JSON gives a null document whose object is empty, so the constructor's emptiness
        // test lets the next instance parse again.
        sharedList() = QJsonDocument::fromJson(bytes).object();
    } catch (const Error&) {
        G_LOG_CAT(GLogLevels::Fatal, QStringLiteral("DictionaryList::DictionaryList")) << "Failed to load dictionary list";
    }
}

bool DictionaryList::hasDictionary(const QString& code) const
{
    return sharedList().contains(code);
}

QString DictionaryList::packageName(const QString& code) const
{
    return sharedList().value(code).toString();
}

QUrl DictionaryList::downloadUrl(const QString& code) const
{
    // Keeps an unknown code from reaching UrlProvider with an empty package name.
    if (!hasDictionary(code))
        return QUrl();
    return UrlProvider().dictionaryDownloadUrl(packageName(code));
}
