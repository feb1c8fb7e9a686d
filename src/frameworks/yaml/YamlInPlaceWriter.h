#pragma once

#include "frameworks/yaml/YamlFileRecord.h"

#include <QList>

#include <memory>

// The edit of a YamlFileRecord in place: the lines of the changed entries
// written anew in their own style (YamlScalarSpelling), every other line
// copied. The contract is YamlFileRecord::edited()'s, which calls it.
// GUI thread only, as the record.
class YamlInPlaceWriter
{
public:
    static std::shared_ptr<YamlFileRecord> edited(const YamlFileRecord& record,
                                                  const QList<YamlFileRecord::Change>& changes);
};
