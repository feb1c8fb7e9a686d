/*
 * Flattens the base's and the class's own entries into one list, with an index by name.
 */
#include "property/PropertyStructSchema.h"

PropertyStructSchema::PropertyStructSchema(QList<Entry> ownEntries, const PropertyStructSchema* base)
    : m_base(base)
    , m_ownEntries(std::move(ownEntries))
{
    // Base entries come first and keep their positions: base {a, b} with own {c} puts c at 2.
    if (m_base)
        m_entries = m_base->m_entries;
    m_entries.append(m_ownEntries);
    m_names.reserve(m_entries.size());
    for (int i = 0; i < int(m_entries.size()); ++i) {
        Q_ASSERT_X(!m_index.contains(m_entries.at(i).name), "PropertyStructSchema", "duplicate field name");
        m_index.insert(m_entries.at(i).name, i);
        m_names.append(m_entries.at(i).name);
    }
}
