#pragma once

#include "frameworks/yaml/YamlBlockDocument.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The YAML modules' writer for a file it writes whole, on the native read
// of the file as it stands: the entries the file holds keep their keys as
// written and their places, new IDs follow their siblings, and every text
// is spelled by the module (Rails plural forms shaped as the module shapes
// them). The fallback where YamlFileRecord cannot edit in place.
// A plain function on values; the caller's thread.
class YamlWholeFileWriter
{
public:
    // What a save gets from the module: the IDs (nested keys or one key
    // with the delimiter, as the format says) and their texts.
    struct Options
    {
        bool rails = false;
        QString format;
        QString language;
        // How the module's writer spells a new key and a new or changed
        // text (its lines, the further ones indented by indent).
        std::function<QString(const QString&)> spellKey;
        std::function<QStringList(const QString&, int)> spellValue;
        // The plural categories of a language; nullopt for one unknown.
        std::function<std::optional<QStringList>(const QString&)> pluralCategories;
    };
    // The saved file, or nullopt where the save takes the modules' general
    // writer (list indexes it cannot write as items, a file left with no texts).
    // document must be a read without keys given twice.
    static std::optional<QString> save(const YamlBlockDocument& document, const QList<QStringList>& idPaths,
                                       const QStringList& texts, const Options& options);
};
