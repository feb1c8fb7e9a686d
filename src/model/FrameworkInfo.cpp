/*
 * Reads a definition's script object into typed fields, configuration descriptions and a table of
 * file formats, and answers lookups on them. parseInfo() drives the load in a fixed order: single
 * values and lists, then the configuration, then the formats, whose names come from the "format"
 * enumeration among the configuration descriptions. A violated rule ends the load with an
 * exception from fail(). Nothing is rolled back then: fields read before the throw keep their new
 * values.
 */
#include "model/FrameworkInfo.h"

#include "core/GLogStream.h"
#include "model/FileFormat.h"
#include "model/SourceScannerExpression.h"
#include "model/VerbaError.h"
#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyDescriptions.h"

#include <QJSValue>
#include <QVariant>

#include <algorithm>
#include <memory>

namespace {

// Load failures of definitions, scripts and projects.
constexpr int definitionErrorCode = 10;

// Only `undefined` takes the default; every other value goes through the
// engine's own conversions, so `null` reads as "null" and "false" as true.
QString textOr(const QJSValue& info, const char* key, const QString& fallback)
{
    const QJSValue value = info.property(QLatin1String(key));
    return value.isUndefined() ? fallback : value.toString();
}

bool flagOr(const QJSValue& info, const char* key, bool fallback)
{
    const QJSValue value = info.property(QLatin1String(key));
    return value.isUndefined() ? fallback : value.toBool();
}

QStringList textList(const QJSValue& info, const char* key)
{
    // A missing key converts to an empty list, and a lone string to a list with that one entry.
    return info.property(QLatin1String(key)).toVariant().toStringList();
}

// Stands in until a definition brings its own configuration. The name "format" is what
// formatNames() searches for.
std::unique_ptr<PropertyDescriptionEnum> defaultFormatDescription()
{
    const QString format = QStringLiteral("format");
    const QString key = QStringLiteral("default");
    return std::make_unique<PropertyDescriptionEnum>(format, format, QString(), PropertyEnumElement(key, key));
}

} // namespace

FrameworkInfo::FrameworkInfo()
{
    // The table key has to match the single key of the enumeration added next, because format
    // names are taken from that enumeration.
    m_formatTable.insert(QStringLiteral("default"), new FileFormat());
    m_configurationDescriptions << defaultFormatDescription().release();
}

FrameworkInfo::~FrameworkInfo()
{
    qDeleteAll(m_formatTable);
    qDeleteAll(m_configurationDescriptions);
}

void FrameworkInfo::fail(const QString& message) const
{
    throw VerbaError(definitionErrorCode, message, m_sourceName, -1);
}

const FileFormat* FrameworkInfo::fileFormat(const QString& formatName) const
{
    // value() gives a null pointer for an unknown name and, unlike operator[] on a mutable hash,
    // inserts nothing.
    const FileFormat* format = m_formatTable.value(formatName);
    // Not FATAL: that level ends the program, for a lookup that can answer null.
    if (!format) {
        G_LOG_CAT(GLogLevels::Critical, "FrameworkInfo::fileFormat")
            << QStringLiteral("Unknown file format '%1'").arg(formatName);
    }
    return format;
}

void FrameworkInfo::parseInfo(const QJSValue& info, const QString& sourceName)
{
    // Set before the first check, because fail() puts this name into the exception.
    m_sourceName = sourceName;
    if (!info.isObject())
        fail(QStringLiteral("I/O Module: Missing info block"));

    m_name = textOr(info, "name", QString());
    m_version = textOr(info, "version", QString());
    m_description = textOr(info, "description", QString());
    m_delimiter = textOr(info, "delimiter", QStringLiteral("."));
    // Has to follow the delimiter, which is its default: a definition with delimiter "/" and no
    // namespace delimiter gets "/" for both.
    m_namespaceDelimiter = textOr(info, "namespace-delimiter", m_delimiter);

    // There is no default mode. A missing key gives an empty text, which matches neither name and
    // fails.
    const QString fileMode = textOr(info, "file-mode", QString());
    if (fileMode == QLatin1String("language-file"))
        m_fileMode = 0;
    else if (fileMode == QLatin1String("language-dir"))
        m_fileMode = 1;
    else
        fail(QStringLiteral("Invalid file-mode in loader: ") + fileMode);

    m_fileExtensions = textList(info, "file-extensions");
    m_copyTemplateDefaults = textList(info, "copy-template-defaults");
    m_excludeDirs = textList(info, "exclude-dirs");
    m_modifiesExistingFiles = flagOr(info, "modifies-existing-files", false);
    m_copyWithoutNamespace = flagOr(info, "copy-without-namespace", false);
    m_namespaceIsOptionalInSourceCode = flagOr(info, "namespace-is-optional-in-source-code", false);
    // Missing means on here, unlike the other flags of the definition.
    m_saveEmptyTranslationsDefault = flagOr(info, "save-empty-translations-default", true);

    m_translationOrderDefault = textOr(info, "translation-order-default", QStringLiteral("alphabetically"));
    const QStringList orders = {QStringLiteral("alphabetically"), QStringLiteral("primary_language"),
                                QStringLiteral("keep_original")};
    // The spelling must match exactly, so "Alphabetically" is refused. The default is in the list,
    // so only a value given by the definition can fail.
    if (!orders.contains(m_translationOrderDefault, Qt::CaseSensitive))
        fail(QStringLiteral("Invalid translation-order-default in loader: ") + m_translationOrderDefault);

    m_sourceLanguageIsMandatory = flagOr(info, "source-language-is-mandatory", false);
    m_sourceLanguageIsReadonly = flagOr(info, "source-language-is-readonly", false);
    m_requiresReloadOnSourceLanguageChange = flagOr(info, "requires-reload-on-source-language-change", false);
    m_enableParameterEditor = flagOr(info, "enable-parameter-editor", false);
    m_enableIdExtraction = flagOr(info, "enable-id-extraction", false);
    m_sourcesToScan = textList(info, "sources-to-scan");
    m_sourcesToExclude = textList(info, "sources-to-exclude");

    const QJSValue scanner = info.property(QStringLiteral("source-scanner-rx"));
    // Anything but a string leaves the expression as it was, which is default-constructed on a
    // first parse.
    if (scanner.isString())
        m_sourceScannerRx = buildScannerExpression(scanner.toString(), m_sourceName);
    const QJSValue subScanners = info.property(QStringLiteral("source-scanner-subrx"));
    // An array passes this test too, but its variant is a list and converts to an empty map, so it
    // adds no expressions.
    if (subScanners.isObject()) {
        const QVariantMap patterns = subScanners.toVariant().toMap();
        for (auto it = patterns.cbegin(); it != patterns.cend(); ++it)
            m_sourceScannerSubRx.insert(it.key(), buildScannerExpression(it.value().toString(), m_sourceName));
    }
    m_usesExplicitPluralSuffixes = textList(info, "uses-explicit-plural-suffixes");

    // Also catches a list that is present but empty, so that defaultFileExtension() has an entry
    // to return.
    if (m_fileExtensions.isEmpty())
        m_fileExtensions << QStringLiteral("json");
    // textOr() replaces only undefined, so an explicit "" gets this far. The delimiter is settled
    // before the namespace delimiter, which falls back to it: if both are given as "", both end up
    // as ".".
    if (m_delimiter.isEmpty())
        m_delimiter = QStringLiteral(".");
    if (m_namespaceDelimiter.isEmpty())
        m_namespaceDelimiter = m_delimiter;

    // Without this key the present descriptions stay. On a first parse that is the built-in
    // enumeration, so "formats" must then hold an entry "default".
    if (info.hasProperty(QStringLiteral("configuration")))
        parseConfiguration(info.property(QStringLiteral("configuration")));

    const QJSValue formats = info.property(QStringLiteral("formats"));
    // Must follow the configuration, which supplies the format names. A missing or non-object
    // value becomes an empty map, so the first name looked up in it fails instead of the check
    // being skipped.
    parseFormats(formats.isObject() ? formats.toVariant().toMap() : QVariantMap());
}

void FrameworkInfo::parseConfiguration(const QJSValue& configuration)
{
    qDeleteAll(m_configurationDescriptions);
    // Cleared at once, so that a throw further down leaves no deleted pointers for the destructor
    // to delete again.
    m_configurationDescriptions.clear();

    // Only an array holds entries: a variant would turn a lone string into a list of one.
    const QVariantList entries = configuration.isArray() ? configuration.toVariant().toList() : QVariantList();
    for (const QVariant& item : entries) {
        // An entry that is no object gives an empty map, hence an empty type, and ends in the
        // failure of the last branch.
        const QVariantMap entry = item.toMap();
        const QString name = entry.value(QStringLiteral("name")).toString();
        const QString displayName = entry.value(QStringLiteral("displayName")).toString();
        const QString description = entry.value(QStringLiteral("description")).toString();
        const QString type = entry.value(QStringLiteral("type")).toString();
        const QVariant defaultValue = entry.value(QStringLiteral("default"));

        if (type == QLatin1String("enum")) {
            // The unique_ptr owns the description until it is released into the list, so an
            // exception while it is being filled does not leak it.
            auto enumeration =
                std::make_unique<PropertyDescriptionEnum>(name, displayName, description, PropertyEnumElement());
            // A QVariantMap walks its keys in ascending order, which is the element order.
            const QVariantMap values = entry.value(QStringLiteral("values")).toMap();
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                enumeration->addElement(it.value().toString(), it.key());
            enumeration->setDefaultKey(defaultValue.toString());
            m_configurationDescriptions << enumeration.release();
        } else if (type == QLatin1String("string")) {
            auto text = std::make_unique<PropertyDescriptionString>(name, displayName, description);
            text->setDefaultValue(defaultValue.toString());
            m_configurationDescriptions << text.release();
        } else if (type == QLatin1String("file") || type == QLatin1String("directory")) {
            // Both types share one description class and differ only in this mode number.
            const int fileMode = type == QLatin1String("file") ? 0 : 1;
            auto file = std::make_unique<PropertyDescriptionFilename>(name, displayName, description, fileMode);
            file->setDefaultValue(GFileName(defaultValue.toString()));
            m_configurationDescriptions << file.release();
        } else if (type == QLatin1String("boolean")) {
            auto flag = std::make_unique<PropertyDescriptionBool>(name, displayName, description);
            // QVariant's own rule: false for 0, "", and "0" or "false" in any case.
            flag->setDefaultValue(defaultValue.toBool());
            m_configurationDescriptions << flag.release();
        } else {
            // Word for word as definition authors know it, though it names only two of the five types.
            fail(QStringLiteral("info.configuration[].type must be 'enum' or 'string'"));
        }
    }
}

QStringList FrameworkInfo::formatNames() const
{
    for (PropertyDescription* description : m_configurationDescriptions) {
        if (description->name() != QLatin1String("format"))
            continue;
        // A "format" entry of another type, such as a string, does not end the search; a later
        // enumeration of that name still counts. An enumeration without elements gives an empty
        // list, not a failure.
        if (const auto* enumeration = dynamic_cast<const PropertyDescriptionEnum*>(description)) {
            QStringList keys;
            for (const PropertyEnumElement& element : enumeration->elements())
                keys << element.key();
            return keys;
        }
    }
    // fail() is declared [[noreturn]], so no return value is needed after it.
    fail(QStringLiteral("No 'format' property defined in info.configuration"));
}

void FrameworkInfo::parseFormats(const QVariantMap& formats)
{
    qDeleteAll(m_formatTable);
    // Emptied before formatNames() can throw: a failure then leaves the table empty or partly
    // filled, but without pointers to deleted formats.
    m_formatTable.clear();
    for (const QString& name : formatNames()) {
        if (!formats.contains(name))
            fail(QStringLiteral("No format definition found for file format '%1'").arg(name));
        // A key listed twice in the enumeration must not leak its first format.
        delete m_formatTable.take(name);
        // An entry that is no object gives an empty map, and so a flat format whose IDs may be
        // added, removed and renamed.
        m_formatTable.insert(name, new FileFormat(name, formats.value(name).toMap()));
    }
    // Waits for the full table, since a format may name a fallback that comes later in the
    // enumeration.
    checkFormats();
}

void FrameworkInfo::checkFormats() const
{
    // Decides whether tree formats need a fallback at all. With "tree" (nested keys) and "list"
    // (no flags), "tree" must name "list" and "list" must name nothing. With "tree" alone there is
    // no flat format to switch to, so the loop skips its fallback checks.
    const bool hasFlatFormat = std::any_of(m_formatTable.cbegin(), m_formatTable.cend(),
                                           [](const FileFormat* format) { return format->isFlat(); });
    for (const FileFormat* format : m_formatTable) {
        const QString& fallback = format->listFallbackFormat();
        if (format->isFlat()) {
            if (!fallback.isEmpty())
                fail(QStringLiteral("Flat format '%1' may not define a 'list-fallback-format'").arg(format->name()));
            continue;
        }
        if (!hasFlatFormat)
            continue;
        if (fallback.isEmpty())
            fail(QStringLiteral("Tree format '%1' must define a 'list-fallback-format'").arg(format->name()));
        // Reads the table directly, because fileFormat() would also log the unknown name before
        // the exception reports it.
        const FileFormat* target = m_formatTable.value(fallback);
        if (!target)
            fail(QStringLiteral("List fallback format '%1' not found").arg(fallback));
        // This also refuses a tree format that names itself.
        if (!target->isFlat())
            fail(QStringLiteral("List fallback format '%1' is not flat").arg(fallback));
    }
}

QString FrameworkInfo::stripPluralSuffix(const QString& id) const
{
    // The first match in list order wins, not the longest. With "_other" before "_ordinal_other",
    // the ID "day_ordinal_other" gives "day_ordinal"; in the reverse order it gives "day".
    for (const QString& suffix : m_usesExplicitPluralSuffixes) {
        if (id.endsWith(suffix, Qt::CaseSensitive)) {
            QString base = id.left(id.size() - suffix.size());
            // An ID that is all suffix has a plural suffix: empty, never null.
            if (base.isNull() && !id.isNull())
                base = QStringLiteral("");
            return base;
        }
    }
    // Null means that no suffix matched, which callers can tell apart from the empty base of an ID
    // that is all suffix.
    return QString();
}

bool FrameworkInfo::hasPluralSuffix(const QString& id) const
{
    // Tests for null rather than empty, so that an ID "_other" with the suffix "_other" still
    // counts as having one.
    return !stripPluralSuffix(id).isNull();
}
