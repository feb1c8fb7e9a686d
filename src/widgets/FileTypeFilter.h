#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The file types a file chooser offers: extensions in the order given, each
// with its leading dot (".csv"), and a readable description per extension.
// The first extension is the default suffix of a save chooser. A plain value:
// copy and move take both members.
class FileTypeFilter
{
public:
    FileTypeFilter() = default;
    FileTypeFilter(const QString& extension, const QString& description);

    // Appends the extension also when it is already listed; the description
    // replaces an earlier one of the same extension.
    void add(const QString& extension, const QString& description);
    void clear();

    const QStringList& extensions() const { return m_extensions; }
    // The empty text for an extension without a description.
    QString description(const QString& extension) const { return m_descriptions.value(extension); }
    bool isEmpty() const { return m_extensions.isEmpty(); }

private:
    QStringList m_extensions;
    QHash<QString, QString> m_descriptions;
};
