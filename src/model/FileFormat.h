#pragma once

#include <QString>
#include <QVariantMap>

// One variant in which a framework writes its translation files, with the
// flags that tell the tree, the editor and the built-in loaders how its IDs
// behave. A plain value record.
class FileFormat
{
public:
    // The format "default": nested and split-join keys, IDs may be added,
    // removed and renamed, no fallback.
    FileFormat();
    // Reads one entry of a definition's "formats" object. Only real booleans
    // count as flags and only a real string as "list-fallback-format"; anything
    // else, "flags" missing included, leaves the flag off (add-remove-rename
    // on) and the fallback empty.
    FileFormat(const QString& name, const QVariantMap& definition);

    const QString& name() const { return m_name; }
    // IDs form a tree: split at the delimiter into folders.
    bool nestedKeys() const { return m_nestedKeys; }
    // The built-in loaders split keys at the delimiter on reading and join them on writing.
    bool splitJoinKeys() const { return m_splitJoinKeys; }
    bool displayTextInTreeview() const { return m_displayTextInTreeview; }
    bool addRemoveRenameConcepts() const { return m_addRemoveRenameConcepts; }
    // The flat format the project switches to when IDs conflict in the tree; empty for none.
    const QString& listFallbackFormat() const { return m_listFallbackFormat; }

    // Neither nested nor split-join keys, whatever the other two flags say.
    bool isFlat() const { return !m_nestedKeys && !m_splitJoinKeys; }

private:
    QString m_name;
    bool m_nestedKeys = true;
    bool m_splitJoinKeys = true;
    bool m_displayTextInTreeview = false;
    bool m_addRemoveRenameConcepts = true;
    QString m_listFallbackFormat;
};
