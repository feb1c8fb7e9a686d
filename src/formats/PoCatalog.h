#pragma once

#include "formats/PoEntry.h"
#include "formats/PoHeader.h"

#include <QList>
#include <QString>
#include <QStringList>

// One PO or POT file in memory: the header (empty when the file has none), the
// other entries in file order, the obsolete ("#~") blocks as raw lines with the
// comment lines that stood before them, and the display width the file's
// strings were wrapped at (-1: not wrapped, so the writer does not wrap).
// A plain value; copies share nothing observable.
class PoCatalog
{
public:
    PoHeader& header() { return m_header; }
    const PoHeader& header() const { return m_header; }
    QString charset() const { return m_header.charset(); }
    void setCharset(const QString& name) { m_header.setCharset(name); }

    qsizetype entryCount() const { return m_entries.size(); }
    PoEntry& entry(qsizetype index) { return m_entries[index]; }
    const PoEntry& entry(qsizetype index) const { return m_entries.at(index); }
    const QList<PoEntry>& entries() const { return m_entries; }
    void addEntry(const PoEntry& entry) { m_entries.append(entry); }

    qsizetype obsoleteBlockCount() const { return m_obsoleteBlocks.size(); }
    const QStringList& obsoleteBlock(qsizetype index) const { return m_obsoleteBlocks.at(index); }
    void addObsoleteBlock(const QStringList& lines) { m_obsoleteBlocks.append(lines); }

    int wrapWidth() const { return m_wrapWidth; }
    void setWrapWidth(int width) { m_wrapWidth = width; }

    void clear();

private:
    PoHeader m_header;
    QList<PoEntry> m_entries;
    QList<QStringList> m_obsoleteBlocks;
    int m_wrapWidth = -1;
};
