#pragma once

#include <QMetaType>
#include <QString>

// One element of an enumeration: the label shown to the user, the key written
// to files and compared in code, and an ordinal chosen by whoever builds the
// enumeration (-1 when the element was made from label and key alone).
// Copies take all three fields; equality compares label and key only, so an
// element read back from a file by its key matches whatever ordinal it has.
class PropertyEnumElement
{
public:
    PropertyEnumElement() = default;
    PropertyEnumElement(const QString& label, const QString& key)
        : m_label(label)
        , m_key(key)
    {
    }
    PropertyEnumElement(const QString& label, const QString& key, int value)
        : m_label(label)
        , m_key(key)
        , m_value(value)
    {
    }

    QString label() const { return m_label; }
    QString key() const { return m_key; }
    int value() const { return m_value; }

    friend bool operator==(const PropertyEnumElement& a, const PropertyEnumElement& b)
    {
        return a.m_label == b.m_label && a.m_key == b.m_key;
    }
    friend bool operator!=(const PropertyEnumElement& a, const PropertyEnumElement& b) { return !(a == b); }

private:
    QString m_label;
    QString m_key;
    int m_value = -1;
};

Q_DECLARE_METATYPE(PropertyEnumElement)
