/*
 * Holds what a parsed or built catalog consists of. An obsolete block is spread over four parallel
 * lists, so one index must name the same block in all of them, and adding or removing touches all
 * four.
 */
#include "formats/PoCatalog.h"

void PoCatalog::clear()
{
    m_header.clear();
    m_headerEntryPosition = 0;
    m_headerBlockPosition = 0;
    m_entries.clear();
    m_obsoleteBlocks.clear();
    m_obsoleteLeading.clear();
    m_obsoleteFromFile.clear();
    m_obsoletePositions.clear();
    m_trailingLines.clear();
    m_hasTrailingLines = false;
    m_wrapWidth = -1;
}

void PoCatalog::setHeaderPlace(qsizetype entryPosition, qsizetype blockPosition)
{
    m_headerEntryPosition = entryPosition;
    m_headerBlockPosition = blockPosition;
}

void PoCatalog::addObsoleteBlock(const QStringList& lines, const QStringList& leadingLines, bool fromFile,
                                 qsizetype position)
{
    m_obsoleteBlocks.append(lines);
    m_obsoleteLeading.append(leadingLines);
    m_obsoleteFromFile.append(fromFile);
    m_obsoletePositions.append(position);
}

void PoCatalog::placeTrailingObsoleteBlocksLast()
{
    for (qsizetype& position : m_obsoletePositions) {
        if (position >= m_entries.size())
            position = -1;
    }
}

void PoCatalog::removeObsoleteBlock(qsizetype index)
{
    m_obsoleteBlocks.removeAt(index);
    // The header's place counts the blocks before it: with a count of 2, removing block 0 or 1
    // leaves 1, while removing block 2 changes nothing.
    if (index < m_headerBlockPosition)
        --m_headerBlockPosition;
    m_obsoleteLeading.removeAt(index);
    m_obsoleteFromFile.removeAt(index);
    m_obsoletePositions.removeAt(index);
}

void PoCatalog::setTrailingLines(const QStringList& lines)
{
    m_trailingLines = lines;
    // Set even for an empty list, so hasTrailingLines() tells "set to nothing" from "not set".
    m_hasTrailingLines = true;
}
