/*
 * Runs a loader module written in JavaScript: it imports the module, keeps the functions of its
 * fileio object, and turns failures in them into VerbaError. Loading comes first, since the read
 * and save methods call the functions it stores. A save then goes through prepareExport, the
 * entries with their metadata, and getSaveFile, which returns the finished text. Most calls pass
 * through a guard function inside the engine, while a list of entries goes through a script loop
 * or, where the module offers it, as one batch held by the native helper object.
 */
#include "frameworks/LoaderScriptEngine.h"

#include "frameworks/ImporterScriptCallbacks.h"
#include "frameworks/LoaderNativeFunctions.h"
#include "model/ConceptParameters.h"
#include "model/VerbaError.h"
#include "property/PropertyEnum.h"
#include "property/PropertyStruct.h"
#include "property/PropertyValues.h"

namespace {

// Every VerbaError raised here carries this code, whether the script threw, returned an error or
// lacks an export.
constexpr int s_scriptErrorCode = 10;

// fileio functions run inside this, so that `throw "x"` or a thrown plain
// object is told apart from a result: the engine hands such values back from
// the call like return values, and getSaveFile would write one as the file.
const char s_callGuard[] = R"((function (fn, self, args) {
    try {
        return { thrown: false, value: fn.apply(self, args) };
    } catch (error) {
        return { thrown: true, value: error };
    }
}))";

// Calls fn(idPath, text, pluralId, context) once per entry. Stops at the first
// entry that throws or returns an error (an object with a prototype whose
// constructor is named "Error", as isErrorObject takes it); `at` tells which.
const char s_saveDriver[] = R"(({
    at: 0,
    isError: function (value) {
        if (value === null || (typeof value !== "object" && typeof value !== "function"))
            return false;
        for (let proto = Object.getPrototypeOf(value); proto !== null
             && (typeof proto === "object" || typeof proto === "function"); proto = Object.getPrototypeOf(proto)) {
            const constructor = proto.constructor;
            if (constructor && constructor.name === "Error")
                return true;
        }
        return false;
    },
    run: function (fn, self, segments, counts, texts, pluralIds, contexts) {
        let from = 0;
        for (let i = 0; i < counts.length; ++i) {
            this.at = i;
            const path = segments.slice(from, from + counts[i]);
            from += counts[i];
            let value;
            try {
                value = fn.call(self, path, texts[i], pluralIds[i], contexts[i]);
            } catch (error) {
                return { thrown: true, value: error };
            }
            if (this.isError(value))
                return { thrown: false, value: value };
        }
        this.at = counts.length;
        return null;
    }
}))";

// Also used when fileio exists but one of its required functions is missing. The line is -1
// because there is no script line to point at.
VerbaError missingExports(const QString& scriptPath)
{
    return VerbaError(s_scriptErrorCode, QStringLiteral("Loader script does not define fileio/info"), scriptPath, -1);
}

// Text of nothing but whitespace, such as "\n  ", counts as blank too, so inspectFile and
// importData return before any script runs.
bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

LoaderScriptEngine::LoaderScriptEngine(QObject* parent)
    : GJSEngine(parent)
{
    // Both sources are a single parenthesised expression, so evaluate() yields the function or
    // object itself, ready to be called later.
    m_guard = evaluate(QString::fromUtf8(s_callGuard), QStringLiteral("LoaderScriptEngine.cpp"));
    m_saveDriver = evaluate(QString::fromUtf8(s_saveDriver), QStringLiteral("LoaderScriptEngine.cpp"));
    // Parented to this engine, which deletes it. The explicit C++ ownership keeps the garbage
    // collector from deleting it as well once its script wrapper is collected.
    m_native = new LoaderNativeFunctions(this);
    setObjectOwnership(m_native, QJSEngine::CppOwnership);
    // Set before any module is imported, so that even a module's top-level code finds the global.
    globalObject().setProperty(QStringLiteral("fileioNative"), newQObject(m_native));
}

LoaderScriptEngine::~LoaderScriptEngine() = default;

// Imports the module and checks its exports. Throws VerbaError when the script fails to initialize
// or a required export is missing.
void LoaderScriptEngine::loadModule(const QString& scriptPath)
{
    const QJSValue module = importModule(scriptPath);
    throwOnScriptError(module, QStringLiteral("Failed to initialize loader script"), scriptPath);

    const QJSValue fileio = module.property(QStringLiteral("fileio"));
    const QJSValue info = module.property(QStringLiteral("info"));
    if (!fileio.isObject() || !info.isObject())
        throw missingExports(scriptPath);

    // Everything is read into locals first; the members change only after the check below, so a
    // module that is refused leaves the functions of an earlier load in place.
    const QJSValue inspectFile = fileio.property(QStringLiteral("inspectFile"));
    const QJSValue importData = fileio.property(QStringLiteral("importData"));
    const QJSValue prepareExport = fileio.property(QStringLiteral("prepareExport"));
    const QJSValue saveTranslation = fileio.property(QStringLiteral("saveTranslation"));
    const QJSValue setMetadata = fileio.property(QStringLiteral("setMetadata"));
    const QJSValue getSaveFile = fileio.property(QStringLiteral("getSaveFile"));
    // These four are required. inspectFile and setMetadata may be missing, because their wrappers
    // test isCallable() and then do nothing.
    if (!importData.isCallable() || !prepareExport.isCallable() || !saveTranslation.isCallable()
        || !getSaveFile.isCallable())
        throw missingExports(scriptPath);

    m_fileio = fileio;
    m_info = info;
    m_inspectFile = inspectFile;
    m_importData = importData;
    m_prepareExport = prepareExport;
    m_saveTranslation = saveTranslation;
    m_setMetadata = setMetadata;
    m_getSaveFile = getSaveFile;
    // Optional: when callable, saveTranslations hands over the whole list in one call. The flag
    // below is false for a module that does not define it, since undefined converts to false.
    m_saveTranslationList = fileio.property(QStringLiteral("saveTranslationList"));
    m_keepsSetAsideEntries = fileio.property(QStringLiteral("keepsSetAsideEntries")).toBool();
}

void LoaderScriptEngine::setGlobalObject(QObject* object)
{
    // A parentless QObject would otherwise belong to the garbage collector,
    // which deletes it once the wrapper is collected.
    setObjectOwnership(object, QJSEngine::CppOwnership);
    globalObject().setProperty(QStringLiteral("verbatrix"), newQObject(object));
}

// Gives an empty map for blank text, for a module without inspectFile and for a result that is not
// an object. A script error still throws.
QVariantMap LoaderScriptEngine::inspectFile(const QString& path, const QString& text)
{
    if (!m_inspectFile.isCallable() || isBlank(text))
        return {};
    // The script reaches this object through the global "verbatrix", so it has to be installed
    // before the call. It lives on the stack, which is why it must never belong to the garbage
    // collector.
    ImporterScriptCallbacks callbacks;
    setGlobalObject(&callbacks);
    const QJSValue result =
        call(m_inspectFile, {QJSValue(text)}, QStringLiteral("Failed to inspect translation file"), path);
    if (!result.isObject())
        return {};
    return result.toVariant().toMap();
}

void LoaderScriptEngine::importData(const QString& path, const QString& text, const QString& formatName)
{
    if (isBlank(text))
        return;
    call(m_importData, {QJSValue(text), QJSValue(formatName)}, QStringLiteral("Failed to import translation file"),
         path);
}

void LoaderScriptEngine::prepareExport(const PropertyStruct* configuration, const QString& path,
                                       const QString& language, bool saveEmptyTranslations)
{
    // The native object keeps a batch and its metadata after a save, so without this the module
    // could read entries of the previous file. It also means that setBatchMetadata has to come
    // after prepareExport.
    m_native->clearBatch();
    QJSValue options = newObject();
    options.setProperty(QStringLiteral("saveEmptyTranslations"), saveEmptyTranslations);
    call(m_prepareExport,
         {QJSValue(path), propertyStructToScriptObject(configuration), QJSValue(language), options},
         QStringLiteral("Failed to prepare saving file"), path);
}

// Saves one entry. No file is passed for the error, so the message names the entry by its path
// instead: {"menu", "open"} reads "menu.open".
void LoaderScriptEngine::saveTranslation(const QStringList& idPath, const QString& text, const QString& pluralId,
                                         const QString& context)
{
    call(m_saveTranslation, {toScriptArray(idPath), QJSValue(text), QJSValue(pluralId), QJSValue(context)},
         QStringLiteral("Failed to save translation ") + idPath.join(QLatin1Char('.')), QString());
}

// Saves many entries in one crossing into the script. The four lists run in parallel: index i of
// each describes the same entry.
void LoaderScriptEngine::saveTranslations(const QList<QStringList>& idPaths, const QStringList& texts,
                                          const QStringList& pluralIds, const QStringList& contexts)
{
    if (!m_saveTranslation.isCallable() || idPaths.isEmpty())
        return;
    // The module fetches the entries itself through fileioNative.batch(), hence no arguments. One
    // call covers the whole list, so a failure can only be reported under the first entry's path.
    if (m_saveTranslationList.isCallable()) {
        m_native->setBatch(idPaths, texts, pluralIds, contexts);
        call(m_saveTranslationList, {},
             QStringLiteral("Failed to save translation ") + idPaths.first().join(QLatin1Char('.')), QString());
        return;
    }
    // The paths are flattened into one list plus a length for each. {"a","b"} and {"c"} become
    // segments a, b, c and counts 2, 1; the driver slices 0 to 2 for the first entry and 2 to 3
    // for the second.
    QStringList segments;
    QList<int> counts;
    counts.reserve(idPaths.size());
    for (const QStringList& idPath : idPaths) {
        segments += idPath;
        counts << int(idPath.size());
    }
    const QJSValue run = m_saveDriver.property(QStringLiteral("run"));
    const QJSValue outcome =
        run.callWithInstance(m_saveDriver, {m_saveTranslation, m_fileio, toScriptValue(segments), toScriptValue(counts),
                                            toScriptValue(texts), toScriptValue(pluralIds), toScriptValue(contexts)});
    // The driver returns null only after the last entry went through; an object means that it
    // stopped early.
    if (outcome.isNull() && !hasError())
        return;
    // Take a pending error before reading anything from the engine.
    const QJSValue pending = hasError() ? catchError() : QJSValue();
    // The driver stores the index before each call, so it still names the failing entry here.
    // After a full run it equals the list size, which the range check turns into an empty path.
    const int at = m_saveDriver.property(QStringLiteral("at")).toInt();
    const QString context = QStringLiteral("Failed to save translation ")
                            + (at >= 0 && at < idPaths.size() ? idPaths.at(at).join(QLatin1Char('.')) : QString());
    if (!pending.isUndefined()) {
        // Throws when the pending value is an error object; the next line covers any other value,
        // so the outcome is not read while an error was pending.
        throwOnScriptError(pending, context, QString());
        throw VerbaError(s_scriptErrorCode, context + QStringLiteral(": ") + pending.toString(), QString(), -1);
    }
    const QJSValue value = outcome.property(QStringLiteral("value"));
    // An error object is raised whether the script returned it or threw it. What remains is a
    // thrown plain value, such as a string, which only the thrown flag reveals.
    throwOnScriptError(value, context, QString());
    if (outcome.property(QStringLiteral("thrown")).toBool())
        throw VerbaError(s_scriptErrorCode, context + QStringLiteral(": ") + value.toString(), QString(), -1);
}

void LoaderScriptEngine::setBatchMetadata(const QStringList& comments,
                                          const QList<QList<ConceptParameter>>& parameters)
{
    m_native->setBatchMetadata({comments, parameters});
}

// Does nothing for a module that does not define setMetadata, so callers need not check first.
void LoaderScriptEngine::setMetadata(const QStringList& idPath, const QString& key, const QJSValue& value)
{
    if (!m_setMetadata.isCallable())
        return;
    call(m_setMetadata, {toScriptArray(idPath), QJSValue(key), value},
         QStringLiteral("Failed to save metadata for ") + idPath.join(QLatin1Char('.')), QString());
}

void LoaderScriptEngine::setParametersMetadata(const QStringList& idPath, const QString& key,
                                               const ConceptParameters* parameters)
{
    setMetadata(idPath, key, parametersToScriptObject(parameters));
}

// A null string means that the script returned undefined; an empty file comes back as an empty but
// non-null string, so callers can tell the two apart with isNull().
QString LoaderScriptEngine::getSaveFile(const QString& path, const QString& existing)
{
    const QJSValue result =
        call(m_getSaveFile, {QJSValue(existing)}, QStringLiteral("Failed to save translation file"), path);
    if (result.isUndefined())
        return QString();
    const QString content = result.toString();
    return content.isNull() ? QStringLiteral("") : content;
}

QJSValue LoaderScriptEngine::toScriptArray(const QStringList& list)
{
    QJSValue array = newArray(uint(list.size()));
    for (int i = 0; i < list.size(); ++i)
        array.setProperty(quint32(i), list.at(i));
    return array;
}

// Gives the script a plain object with one property per supported field; an enum is passed as its
// key. A field of another type is left out and reads as undefined in the script. A null
// configuration gives an empty object.
QJSValue LoaderScriptEngine::propertyStructToScriptObject(const PropertyStruct* configuration)
{
    QJSValue object = newObject();
    if (!configuration)
        return object;
    const QStringList names = configuration->names();
    for (const QString& name : names) {
        const Property* field = configuration->property(name);
        if (const auto* enumField = dynamic_cast<const PropertyEnum*>(field))
            object.setProperty(name, enumField->value().key());
        else if (const auto* stringField = dynamic_cast<const PropertyString*>(field))
            object.setProperty(name, stringField->value());
        else if (const auto* fileField = dynamic_cast<const PropertyFilename*>(field))
            object.setProperty(name, fileField->value().toString());
        else if (const auto* boolField = dynamic_cast<const PropertyBool*>(field))
            object.setProperty(name, boolField->value());
    }
    return object;
}

// A null pointer is treated as an empty parameter list.
QJSValue LoaderScriptEngine::parametersToScriptObject(const ConceptParameters* parameters)
{
    return LoaderNativeFunctions::parametersToScriptObject(*this, parameters ? parameters->parameters()
                                                                             : QList<ConceptParameter>());
}

// Returns normally when the value is not an error, so callers can pass any result through it and
// carry on.
void LoaderScriptEngine::throwOnScriptError(const QJSValue& value, const QString& context, const QString& file)
{
    QString message;
    QString scriptFile;
    int line = -1;
    if (!extractError(value, message, scriptFile, line))
        return;
    // A YAML parser inside the script reports where the file is broken, not
    // where the script failed; its mark counts lines from 0.
    if (value.property(QStringLiteral("name")).toString() == QLatin1String("YAMLException")) {
        message = value.property(QStringLiteral("reason")).toString();
        line = value.property(QStringLiteral("mark")).property(QStringLiteral("line")).toInt() + 1;
    }
    // Names both files when the error arose in a script other than the given file: "de.yml" and
    // "yaml.mjs" give "de.yml / yaml.mjs".
    const QString errorFile =
        scriptFile.isEmpty() || scriptFile == file ? file : QStringLiteral("%1 / %2").arg(file, scriptFile);
    throw VerbaError(s_scriptErrorCode, context + QStringLiteral(": ") + message, errorFile, line);
}

// Calls a module function with fileio as its "this" and returns its result, or undefined when the
// function is not callable. Throws VerbaError for an error returned or thrown and for any other
// thrown value.
QJSValue LoaderScriptEngine::call(const QJSValue& function, const QJSValueList& arguments, const QString& context,
                                  const QString& file)
{
    if (!function.isCallable())
        return QJSValue();
    // The guard passes the arguments on with apply(), which takes them as one array.
    QJSValue argumentArray = newArray(uint(arguments.size()));
    for (int i = 0; i < arguments.size(); ++i)
        argumentArray.setProperty(quint32(i), arguments.at(i));

    const QJSValue outcome = m_guard.call({function, m_fileio, argumentArray});
    // Errors the guard cannot catch stay pending in the engine; the outcome
    // object itself is never an error.
    if (hasError())
        throwOnScriptError(outcome, context, file);
    const QJSValue value = outcome.property(QStringLiteral("value"));
    throwOnScriptError(value, context, file);
    // Reached with thrown set only for values that are not error objects: for throw "x" the
    // message ends in ": x".
    if (outcome.property(QStringLiteral("thrown")).toBool())
        throw VerbaError(s_scriptErrorCode, context + QStringLiteral(": ") + value.toString(), file, -1);
    return value;
}
