#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QVarLengthArray>

#include <vector>

class Property;
class PropertyStruct;

// The field names and item tags of a read, one copy of each. A project file
// repeats a few dozen names for every ID and language: each name is looked
// up by its bytes or its text once per occurrence and from then on is a
// number, so no string is made for it and a struct's field is found through
// a cache per struct class rather than by hashing the name again.
//
// The names are kept as long as the object lives; one reader, one thread.
class InternedNames
{
public:
    // The id of the name whose UTF-8 bytes these are; ids count from 0.
    int idOf(QByteArrayView utf8);
    // The id of the name. Asked again with the very same string (a reader's
    // own shared copy of a tag name), it costs a comparison of addresses.
    int idOf(const QString& name);
    const QString& name(int id) const { return m_names.at(id); }

    // What property->findProperty(name(id)) gives.
    Property* findField(PropertyStruct* property, int id);

private:
    int add(const QString& name);

    QHash<QByteArray, int> m_byBytes;
    QHash<QString, int> m_byName;
    QList<QString> m_names;
    // The strings last asked by idOf(const QString&), held so that their
    // storage, which identifies them, cannot be freed and reused meanwhile.
    struct Recent {
        QString name;
        int id = -1;
    };
    static constexpr int recentSize = 64;
    QVarLengthArray<Recent, recentSize> m_recent;
    int m_nextRecent = 0;
    // Per name id: the field index for each struct schema met with it.
    struct FieldIndex {
        const void* schema = nullptr;
        int index = -1;
    };
    std::vector<QVarLengthArray<FieldIndex, 2>> m_fields;
};
