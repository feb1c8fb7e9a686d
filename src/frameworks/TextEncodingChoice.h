#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class IFrameworkInfo;
class QByteArray;

// The text encoding of a framework whose translation files may be in one of
// several encodings (the configuration enumeration "encoding"), as the bytes
// of the files suggest. Only UTF-8 is recognised by its bytes: any byte
// sequence is valid ISO-8859-1, but text in another encoding is seldom valid
// multi-byte UTF-8.
class TextEncodingChoice
{
    Q_DECLARE_TR_FUNCTIONS(TextEncodingChoice)

public:
    // The keys of the framework's "encoding" enumeration; empty without one.
    explicit TextEncodingChoice(const IFrameworkInfo* framework);

    bool hasChoice() const { return !m_encodings.isEmpty(); }

    // The encoding for a new project's files: UTF-8 when every file is valid
    // UTF-8 and one holds multi-byte sequences, else defaultEncoding. Files
    // that are UTF-8 while the choice is another encoding are added to
    // utf8Files. Paths that are no readable files are skipped.
    QString proposedEncoding(const QStringList& paths, const QString& defaultEncoding,
                             QStringList* utf8Files) const;

    // The warning for a file whose bytes do not suit the chosen encoding: it
    // is not valid in it, or it is valid multi-byte UTF-8 read as another
    // encoding. Names the file and the encoding to choose; empty when the
    // encoding suits or no other one is offered.
    QString mismatchWarning(const QString& path, const QByteArray& bytes, const QString& encoding) const;

private:
    QStringList m_encodings;
};
