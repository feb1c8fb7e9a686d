/*
 * Turns one format definition into a record of flags and a fallback name, checking the type of
 * each value.
 */
#include "model/FileFormat.h"

#include <QMetaType>

namespace {

bool flagOr(const QVariantMap& flags, const QString& key, bool fallback)
{
    // A missing key gives an invalid QVariant, which is no Bool, so it takes the fallback just as
    // the text "true" or the number 1 does.
    const QVariant value = flags.value(key);
    return value.typeId() == QMetaType::Bool ? value.toBool() : fallback;
}

} // namespace

FileFormat::FileFormat()
    : m_name(QStringLiteral("default"))
{
}

FileFormat::FileFormat(const QString& name, const QVariantMap& definition)
    : m_name(name)
{
    const QVariantMap flags = definition.value(QStringLiteral("flags")).toMap();
    // These fallbacks differ from the member initialisers: an entry without flags is flat, while
    // the default constructor gives a tree format.
    m_nestedKeys = flagOr(flags, QStringLiteral("nested-keys"), false);
    m_splitJoinKeys = flagOr(flags, QStringLiteral("split-join-keys"), false);
    m_displayTextInTreeview = flagOr(flags, QStringLiteral("display-text-in-treeview"), false);
    m_addRemoveRenameConcepts = flagOr(flags, QStringLiteral("add-remove-rename-concepts"), true);
    const QVariant fallback = definition.value(QStringLiteral("list-fallback-format"));
    if (fallback.typeId() == QMetaType::QString)
        m_listFallbackFormat = fallback.toString();
}
