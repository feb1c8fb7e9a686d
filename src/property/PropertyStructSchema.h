#pragma once

#include <QFlags>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Property;
class PropertyStructStatic;

enum class PropertyFieldFlag {
    // The value comes from the translation files or follows from the tree, so
    // the text form of the project file leaves the field out.
    Transient = 1,
};
Q_DECLARE_FLAGS(PropertyFieldFlags, PropertyFieldFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(PropertyFieldFlags)

// The fields of one static struct class, built once per class and kept until
// the process ends. A derived class's schema starts with its base's entries;
// names are unique across both.
class PropertyStructSchema
{
public:
    struct Entry {
        QString name;
        PropertyFieldFlags flags;
        // The field inside an object of the class (or of a subclass).
        std::function<Property*(PropertyStructStatic*)> accessor;
    };

    // base is null for a class without a base schema and must outlive this one.
    explicit PropertyStructSchema(QList<Entry> ownEntries, const PropertyStructSchema* base = nullptr);

    const PropertyStructSchema* base() const { return m_base; }
    const QList<Entry>& ownEntries() const { return m_ownEntries; }
    const QList<Entry>& entries() const { return m_entries; }
    const QStringList& names() const { return m_names; }
    // The position in entries(), -1 when absent.
    int indexOf(const QString& name) const { return m_index.value(name, -1); }

private:
    Q_DISABLE_COPY_MOVE(PropertyStructSchema)

    const PropertyStructSchema* const m_base;
    const QList<Entry> m_ownEntries;
    QList<Entry> m_entries;
    QHash<QString, int> m_index;
    QStringList m_names;
};

// The entry of a data member of type F (a property class) in the struct class S.
template <typename S, typename F>
PropertyStructSchema::Entry field(F S::*member, const QString& name, PropertyFieldFlags flags = {})
{
    return PropertyStructSchema::Entry{
        name, flags, [member](PropertyStructStatic* object) -> Property* { return &(static_cast<S*>(object)->*member); }};
}
