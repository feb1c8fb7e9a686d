#pragma once

#include <QCoreApplication>
#include <QString>
#include <QUrl>

// Which language codes have a downloadable spell-checker dictionary: the
// built-in list ":/dictionaries.json" (code -> package name), read once per
// process by the first instance and shared by all. Codes are looked up
// exactly as written: "de-DE" has a package, "de" has none. GUI thread only.
class DictionaryList
{
    Q_DECLARE_TR_FUNCTIONS(DictionaryList)

public:
    // An unreadable resource is fatal; invalid JSON leaves the list empty and
    // the next instance tries again.
    DictionaryList();

    bool hasDictionary(const QString& code) const;
    // The package of the code; empty when it has none.
    QString packageName(const QString& code) const;
    // The package's archive address; empty when the code has no package.
    QUrl downloadUrl(const QString& code) const;
};
