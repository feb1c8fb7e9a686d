#pragma once

#include <QMetaType>
#include <QString>

// A file or folder path, kept exactly as given: separators, case and trailing
// slashes are not normalised. A type of its own so that visitors, editors and
// signals can tell a path from ordinary text. Registered with the meta-type
// system as "GFileName".
class GFileName
{
public:
    GFileName();
    // Implicit, so a path string can be passed wherever a file name is taken.
    GFileName(const QString& path);

    QString toString() const { return m_path; }
    explicit operator QString() const { return m_path; }
    bool isEmpty() const { return m_path.isEmpty(); }

    // Case-sensitive, as the text compares.
    friend bool operator==(const GFileName& a, const GFileName& b) { return a.m_path == b.m_path; }
    friend bool operator!=(const GFileName& a, const GFileName& b) { return !(a == b); }

    // The id under which the type is registered.
    static int metaTypeId();

private:
    QString m_path;
};

Q_DECLARE_METATYPE(GFileName)
