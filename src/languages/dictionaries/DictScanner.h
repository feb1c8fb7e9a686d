#pragma once

#include "languages/SonnetLoader.h"

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QStringList>

class QDomElement;

// Reads the spell-checker dictionaries that "dictionaries.xcu" manifests
// declare below a list of folders. One scanner serves one scan. Names are
// compared exactly as the manifests write them, prefixes included; locale
// codes are used as written. The errors it throws are Error with the message
// alone (no file name, line -1).
class DictScanner
{
    Q_DECLARE_TR_FUNCTIONS(DictScanner)

public:
    DictScanner() = default;
    virtual ~DictScanner();

    // Every manifest below the folders, the first folder's before the second's;
    // a later registration of a code replaces an earlier one, so later folders
    // take precedence. A bad manifest is reported as a Qt warning
    // ("path: message") and the scan goes on; missing folders add nothing.
    QMap<QString, Sonnet::DictFiles> scan(const QStringList& folders);

    // Reads one manifest into the map. Throws Error when it cannot be read or
    // has the wrong structure; entries read before a bad one stay registered.
    void parseManifest(const QString& path);
    // One entry of a manifest's dictionary list. Throws Error.
    void parseDictionaryNode(const QDomElement& node, const QString& manifestPath);
    // The text of a prop element's value; empty without one.
    static QString propertyValue(const QDomElement& prop);
    // Checks one entry and registers its files under each of its locales;
    // files that are not there are logged and skipped. Throws Error when the
    // locations do not name an .aff and a .dic file, in this order.
    void addDictionary(const QString& locales, const QString& locations, const QString& manifestPath);

    const QMap<QString, Sonnet::DictFiles>& dictionaries() const { return m_dictionaries; }

private:
    QMap<QString, Sonnet::DictFiles> m_dictionaries;
};
