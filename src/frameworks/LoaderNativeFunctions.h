#pragma once

#include "frameworks/PropertiesDocument.h"
#include "frameworks/json/JsonLayoutDocument.h"
#include "frameworks/yaml/YamlBlockDocument.h"
#include "frameworks/yaml/YamlFileRecord.h"

#include <QJSValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class QJSEngine;

// The native helpers a loader module may call as the script-global
// `fileioNative`: the loops over every line or entry of a large file, which
// cost the script engine more than linear time once its heap is large.
// Each helper either does the whole job exactly as the module's script
// would, or says it cannot (a file outside what it reads), and the module
// takes its script road.
//
// It also holds the entries of a save that the program handed over in one
// batch, for a module that takes them that way (saveTranslationList).
//
// Owned by one LoaderScriptEngine; GUI thread only. Nothing here throws.
class LoaderNativeFunctions : public QObject
{
    Q_OBJECT

public:
    explicit LoaderNativeFunctions(QObject* parent = nullptr);
    ~LoaderNativeFunctions() override;

    // Off, every reader and writer declines (the batch still works), so a
    // test can compare each file's native road with the script road. On by
    // default; process-wide, GUI thread only.
    static void setReadersEnabled(bool enabled);
    // How many files a native reader or writer took so far (process-wide).
    static int filesTaken();
    // How many files the YAML reader refused for their aliases so far, each
    // before any script read of it (process-wide).
    static int filesRefused();
    // How many loaded files the YAML reader declined so far, by reason
    // (process-wide): the files that took a YAML module's script road. The
    // loader counts each file once (countYamlDecline), however often its
    // module asked the reader.
    static QMap<QString, int> yamlDeclines();
    static void countYamlDecline(const QString& reason);

    // The program side of a batched save; the lists run in parallel.
    void setBatch(const QList<QStringList>& idPaths, const QStringList& texts, const QStringList& pluralIds,
                  const QStringList& contexts);
    // The comment and parameters of each entry of the batch (an ARB save of
    // the primary language), which setBatch() keeps; clearBatch() drops them.
    void setBatchMetadata(const JsonLayoutDocument::ArbMetadata& metadata);
    void clearBatch();

    // The script object of a message's parameters that the modules' setMetadata
    // receives: each name holding its attributes.
    static QJSValue parametersToScriptObject(QJSEngine& engine, const QList<ConceptParameter>& parameters);

    // The batch as the script's save driver gets it: segments (every path's
    // segments in a row), counts (the segments of each path), texts,
    // pluralIds, contexts.
    Q_INVOKABLE QVariantMap batch() const;
    // The batch's metadata as setMetadata would get it: for each entry
    // { comment, parameters }; null when the batch carries none.
    Q_INVOKABLE QJSValue batchMetadata();

    // Reads a YAML file in the subset YamlBlockDocument takes
    // and keeps it for deliverYaml. rails: the top level must be one key (the
    // locale) holding a map. A key given twice takes its last value, as
    // the modules' script reader reads it. Gives { ok: false } for anything
    // else; else ok, keyGivenTwiceLine (of the key the script reader warns
    // about, 0 for none), locale (Rails), bodyKeys (the keys below the
    // locale or the top, in file order) and collections (for each body key
    // whether a map is below it).
    Q_INVOKABLE QVariantMap readYaml(const QString& text, bool rails);
    // Hands every text of the file readYaml last read to importer (a
    // TranslationImporterObject) under its ID in the format.
    Q_INVOKABLE void deliverYaml(const QString& format, QObject* importer);
    // Why readYaml declined the file it read last; empty where it took the
    // file or read none since the last call.
    QString takeYamlDecline();
    // The record of the file deliverYaml delivered since the last call, for
    // an edited save of it (text: what the module read); null when none was.
    std::shared_ptr<YamlFileRecord> takeYamlRecord(const QString& text);
    // The save of the batch over existing, as the YAML modules write it, or
    // null where they must write it themselves. spellKey(key) and
    // spellValue(text, indent) spell what is new; pluralCategories(language)
    // gives a language's plural forms or null.
    Q_INVOKABLE QJSValue saveYaml(const QString& existing, bool rails, const QString& format,
                                  const QString& language, const QJSValue& spellKey, const QJSValue& spellValue,
                                  const QJSValue& pluralCategories);

    // Reads a PHP file that returns an array of literal strings
    // (PhpArrayReader). Gives { ok: false } for anything else; else ok,
    // rootKeys and collections (as readYaml), and the leaves in file order:
    // segments, counts (of each leaf's keys), texts and empties (whether a
    // leaf is an empty array).
    Q_INVOKABLE QVariantMap readPhp(const QString& text);

    // Reads a key/value JSON file (JsonLayoutDocument) and keeps it for
    // deliverJson. stringsOnly: every top-level value must be a string.
    // Gives { ok: false } for anything else; else ok, rootKeys and
    // collections (as readYaml).
    Q_INVOKABLE QVariantMap readJson(const QString& text, bool stringsOnly);
    // Hands every text of the file readJson last read to importer (a
    // TranslationImporterObject) under its ID in the format.
    Q_INVOKABLE void deliverJson(const QString& format, const QString& delimiter, QObject* importer);
    // The save of the batch over existing, as the JSON key/value modules
    // write it, or null where they must write it themselves.
    Q_INVOKABLE QJSValue saveJson(const QString& existing, const QString& format, const QString& delimiter,
                                  const QString& indent);
    // Reads an ARB file (JsonLayoutDocument::readArb) and keeps it for
    // deliverArb; false for one the module's script must read.
    Q_INVOKABLE bool readArb(const QString& text);
    // Hands every message of the file readArb last read, with its comment
    // and parameters, to importer.
    Q_INVOKABLE void deliverArb(QObject* importer);
    // The save of the batch (with its metadata, if any) over existing, as
    // the ARB module writes it, or null where it must write it itself.
    Q_INVOKABLE QJSValue saveArb(const QString& existing, const QString& language);
    // The file the last deliverJson() or deliverArb() handed over, for a
    // later save that writes only the edited entries over it; taken once,
    // and dropped by the next read. Null when the script read the file.
    std::shared_ptr<const JsonLayoutDocument> takeDeliveredJson();
    // Reads a .properties file (PropertiesDocument) and keeps it for
    // deliverProperties and propertiesKeys. Takes every file.
    Q_INVOKABLE bool readProperties(const QString& text);
    // The keys of the file readProperties last read, in file order.
    Q_INVOKABLE QStringList propertiesKeys() const;
    // Hands the read errors and a warning at each key given again, then
    // every text under its ID in the format ("flat" splits keys at "."), to
    // importer.
    Q_INVOKABLE void deliverProperties(const QString& format, QObject* importer);
    // The file readProperties last read, once, when it read one since the
    // last call; null otherwise. The loader keeps it as the record of a load.
    std::shared_ptr<const PropertiesDocument> takeReadProperties();
    // The save of the batch over existing, as the module writes it, or null
    // where the module's script must decide (PropertiesDocument::save).
    Q_INVOKABLE QJSValue saveProperties(const QString& existing, const QString& encoding);

private:
    QList<QStringList> m_idPaths;
    QStringList m_texts;
    QStringList m_pluralIds;
    QStringList m_contexts;
    JsonLayoutDocument::ArbMetadata m_metadata;
    bool m_hasMetadata = false;
    YamlBlockDocument m_yaml;
    std::shared_ptr<PropertiesDocument> m_properties = std::make_shared<PropertiesDocument>();
    bool m_propertiesRead = false;
    bool m_yamlRead = false;
    QString m_yamlDecline;
    bool m_rails = false;
    bool m_yamlDelivered = false;
    QString m_deliveredFormat;
    JsonLayoutDocument m_json;
    std::shared_ptr<const JsonLayoutDocument> m_deliveredJson;
};
