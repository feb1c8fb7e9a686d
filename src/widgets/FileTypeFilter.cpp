/*
 * Keeps the ordered list of extensions and the descriptions keyed by them in step, filling and
 * clearing both together.
 */
#include "widgets/FileTypeFilter.h"

FileTypeFilter::FileTypeFilter(const QString& extension, const QString& description)
{
    add(extension, description);
}

void FileTypeFilter::add(const QString& extension, const QString& description)
{
    m_extensions.append(extension);
    m_descriptions.insert(extension, description);
}

void FileTypeFilter::clear()
{
    m_extensions.clear();
    m_descriptions.clear();
}
