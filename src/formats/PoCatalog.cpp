#include "formats/PoCatalog.h"

void PoCatalog::clear()
{
    m_header.clear();
    m_entries.clear();
    m_obsoleteBlocks.clear();
    m_wrapWidth = -1;
}
