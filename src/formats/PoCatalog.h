#pragma once

#include "formats/PoEntry.h"
#include "formats/PoHeader.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// One PO or POT file in memory: the header (empty when the file has none), the
// other entries in file order, the obsolete ("#~") blocks as raw lines with the
// comment lines that stood before them, the lines after the last of them, and
// the display width the file's
// strings were wrapped at (-1: not wrapped, so the writer does not wrap).
// A plain value; copies share nothing observable.
class PoCatalog
{
public:
    PoHeader& header() { return m_header; }
    const PoHeader& header() const { return m_header; }
    QString charset() const { return m_header.charset(); }
    void setCharset(const QString& name) { m_header.setCharset(name); }
    // Where the header stood in its file: before the entry at
    // headerEntryPosition(), after headerBlockPosition() obsolete blocks
    // (both 0: first). Gettext tools take a header anywhere in a file; the
    // writer puts it first unless it keeps this place.
    void setHeaderPlace(qsizetype entryPosition, qsizetype blockPosition);
    qsizetype headerEntryPosition() const { return m_headerEntryPosition; }
    qsizetype headerBlockPosition() const { return m_headerBlockPosition; }

    qsizetype entryCount() const { return m_entries.size(); }
    PoEntry& entry(qsizetype index) { return m_entries[index]; }
    const PoEntry& entry(qsizetype index) const { return m_entries.at(index); }
    const QList<PoEntry>& entries() const { return m_entries; }
    void addEntry(const PoEntry& entry) { m_entries.append(entry); }
    void addEntry(PoEntry&& entry) { m_entries.append(std::move(entry)); }
    void reserveEntries(qsizetype count) { m_entries.reserve(count); }

    qsizetype obsoleteBlockCount() const { return m_obsoleteBlocks.size(); }
    const QStringList& obsoleteBlock(qsizetype index) const { return m_obsoleteBlocks.at(index); }
    // leadingLines: the blank lines before the block in its file (fromFile);
    // a block built in memory is written after one empty line. position: the
    // index of the entry the block stood before in its file, so that a save
    // writes it there again; -1 puts it after every entry, new ones included.
    void addObsoleteBlock(const QStringList& lines, const QStringList& leadingLines = QStringList(),
                          bool fromFile = false, qsizetype position = -1);
    const QStringList& obsoleteLeadingLines(qsizetype index) const { return m_obsoleteLeading.at(index); }
    bool isObsoleteBlockFromFile(qsizetype index) const { return m_obsoleteFromFile.at(index); }
    qsizetype obsoleteBlockPosition(qsizetype index) const { return m_obsoletePositions.at(index); }
    // Blocks that stand before the entry at entryCount() (after the last one
    // read) move to -1, so that entries added later come before them, as
    // the gettext tools keep obsolete entries at a file's end.
    void placeTrailingObsoleteBlocksLast();
    void removeObsoleteBlock(qsizetype index);

    // The lines after the last entry or block of a file read, written back
    // as they stood; none for a catalog built in memory.
    bool hasTrailingLines() const { return m_hasTrailingLines; }
    const QStringList& trailingLines() const { return m_trailingLines; }
    void setTrailingLines(const QStringList& lines);

    int wrapWidth() const { return m_wrapWidth; }
    void setWrapWidth(int width) { m_wrapWidth = width; }

    void clear();

private:
    PoHeader m_header;
    qsizetype m_headerEntryPosition = 0;
    qsizetype m_headerBlockPosition = 0;
    QList<PoEntry> m_entries;
    QList<QStringList> m_obsoleteBlocks;
    QList<QStringList> m_obsoleteLeading;
    QList<bool> m_obsoleteFromFile;
    QList<qsizetype> m_obsoletePositions;
    QStringList m_trailingLines;
    bool m_hasTrailingLines = false;
    int m_wrapWidth = -1;
};
