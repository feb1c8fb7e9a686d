#pragma once

#include "frameworks/GJSEngine.h"

#include <QJSValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class ConceptParameter;
class ConceptParameters;
class LoaderNativeFunctions;
class PropertyStruct;

// The program side of a loader module: imports the module once, keeps its
// `fileio` and `info` exports and the six `fileio` functions, and calls them
// with `fileio` as `this`. Every failure of the script, whatever it throws,
// becomes VerbaError code 10 whose message starts with the fixed context of
// the call and carries the script's message, file and line.
//
// Before loadModule succeeds every function counts as missing: inspectFile
// gives an empty map, getSaveFile a null string, the rest do nothing. Owned
// by one FileLoader; GUI thread only.
class LoaderScriptEngine : public GJSEngine
{
    Q_OBJECT

public:
    explicit LoaderScriptEngine(QObject* parent = nullptr);
    ~LoaderScriptEngine() override;

    // Throws VerbaError "Failed to initialize loader script: ..." when the
    // module does not load, and "Loader script does not define fileio/info"
    // (file scriptPath) when an export or a required function is missing.
    void loadModule(const QString& scriptPath);
    QJSValue info() const { return m_info; }

    // Makes object the script-global `verbatrix`. The caller keeps ownership;
    // the engine never deletes it.
    void setGlobalObject(QObject* object);

    // The script's findings about the file; empty for blank text, a module
    // without inspectFile or a result that is no object.
    QVariantMap inspectFile(const QString& path, const QString& text);
    // Does nothing for blank text.
    void importData(const QString& path, const QString& text, const QString& formatName);
    // Throws ErrorDoesNotExist for a configuration that lies about its names.
    // The fourth argument the script gets is { saveEmptyTranslations }, the
    // project's setting, for a module that decides which empty texts a file
    // it writes holds.
    void prepareExport(const PropertyStruct* configuration, const QString& path, const QString& language,
                       bool saveEmptyTranslations = true);
    void saveTranslation(const QStringList& idPath, const QString& text, const QString& pluralId,
                         const QString& context);
    // saveTranslation of many entries with one call into the engine; the lists
    // run in parallel. Fails as saveTranslation does, naming the entry that
    // failed; the entries before it were saved. A module whose fileio has
    // saveTranslationList gets them all at once instead, through
    // `fileioNative` (LoaderNativeFunctions); a failure then names the first.
    void saveTranslations(const QList<QStringList>& idPaths, const QStringList& texts, const QStringList& pluralIds,
                          const QStringList& contexts);
    // The module's `fileioNative`; owned by the engine, never null.
    LoaderNativeFunctions* nativeFunctions() const { return m_native; }
    // Whether the module takes a save's entries in one batch (saveTranslationList).
    bool takesBatches() const { return m_saveTranslationList.isCallable(); }
    // Whether the module's fileio says (keepsSetAsideEntries: true) that its
    // saves write entries of blank keys as they stand.
    bool keepsSetAsideEntries() const { return m_keepsSetAsideEntries; }
    // Each entry's comment and parameters for the next saveTranslations, for
    // a module that takes batches: it finds them there
    // (`fileioNative.batchMetadata()`) instead of in setMetadata calls.
    // prepareExport drops them.
    void setBatchMetadata(const QStringList& comments, const QList<QList<ConceptParameter>>& parameters);
    void setMetadata(const QStringList& idPath, const QString& key, const QJSValue& value);
    void setParametersMetadata(const QStringList& idPath, const QString& key, const ConceptParameters* parameters);
    // Null when the script gives undefined (write nothing); otherwise its
    // string form, so null comes back as "null".
    QString getSaveFile(const QString& path, const QString& existing);

    QJSValue toScriptArray(const QStringList& list);
    QJSValue propertyStructToScriptObject(const PropertyStruct* configuration);
    QJSValue parametersToScriptObject(const ConceptParameters* parameters);
    // Throws the VerbaError described above when value or the engine holds an
    // error; file is the one the call concerns (may be empty).
    void throwOnScriptError(const QJSValue& value, const QString& context, const QString& file);

private:
    // Calls function through the script-side guard, so a thrown value that is
    // no Error object is still taken as the error. Undefined for a function
    // that is not callable.
    QJSValue call(const QJSValue& function, const QJSValueList& arguments, const QString& context,
                  const QString& file);

    QJSValue m_fileio;
    QJSValue m_info;
    QJSValue m_inspectFile;
    QJSValue m_importData;
    QJSValue m_prepareExport;
    QJSValue m_saveTranslation;
    QJSValue m_setMetadata;
    QJSValue m_getSaveFile;
    bool m_keepsSetAsideEntries = false;
    QJSValue m_saveTranslationList;
    QJSValue m_guard;
    QJSValue m_saveDriver;
    LoaderNativeFunctions* m_native = nullptr;
};
