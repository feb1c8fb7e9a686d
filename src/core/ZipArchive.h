#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Reads the members of a zip archive held in memory (PKWARE APPNOTE 6.3:
// the central directory, stored and deflated members), inflating each with
// a hard limit: a member never takes more memory than the caller allows,
// whatever its headers declare or its data holds. Qt's reader grows its
// buffer without bound on data that does not end where it should.
// A plain value; any thread.
class ZipArchive
{
public:
    struct Member {
        QString path;
        qint64 size = 0; // as the central directory declares it
        quint32 crc = 0;
        bool isFile = false;
    };

    // False (and no members) when the bytes hold no readable central
    // directory, or one that names a member twice: which of the two a name
    // stands for differs between readers, so neither is trusted.
    bool open(const QByteArray& archive);
    const QList<Member>& members() const { return m_members; }

    enum class Status { Ok, Missing, TooLarge, Damaged };
    // The member's bytes, inflated to at most maxBytes; anything else than
    // Ok leaves data empty. Damaged: an unknown method, data that does not
    // inflate, or a size or CRC-32 other than declared.
    Status read(const QString& path, qint64 maxBytes, QByteArray& data) const;

private:
    struct Entry {
        Member member;
        quint16 method = 0;
        qint64 compressedSize = 0;
        qint64 localHeaderOffset = 0;
    };

    QByteArray m_archive;
    QList<Member> m_members;
    QList<Entry> m_entries;
};
