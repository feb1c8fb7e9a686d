#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The PHP translation files most projects have, read without the script
// engine: `<?php`, comments, and `return` of an array (short or array())
// whose items are 'key' => 'text' or 'key' => array, with single-quoted
// strings and double-quoted ones that hold no `$` and no backslash. read()
// refuses everything else (other statements, keyless items, numbers,
// heredoc, concatenation, a closing tag), and the module then reads the
// file with its PHP parser, so a file in this subset reads here exactly as
// that parser reads it.
//
// A plain value class; no thread affinity.
class PhpArrayReader
{
public:
    struct Leaf
    {
        QStringList keys;
        QString text;
        bool emptyArray = false; // an empty array, whose text is ""
    };

    // False, leaving the reader empty, when text is outside the subset.
    bool read(const QString& text);

    // The leaves in file order. Of items that give one key twice the later
    // stays, in its own place, as the module's reader keeps it.
    const QList<Leaf>& leaves() const { return m_leaves; }
    // The top-level keys in file order, and whether an array is below each.
    const QStringList& rootKeys() const { return m_rootKeys; }
    const QList<bool>& rootCollections() const { return m_rootCollections; }

private:
    struct Item
    {
        QString key;
        QString text;
        bool isArray = false;
        QList<Item> children;
    };
    bool skipSpace();
    bool readString(QString& value);
    bool readArray(QList<Item>& items);
    void collect(const QList<Item>& items, const QStringList& keys);

    QString m_text;
    qsizetype m_pos = 0;
    QList<Leaf> m_leaves;
    QStringList m_rootKeys;
    QList<bool> m_rootCollections;
};
