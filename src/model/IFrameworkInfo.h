#pragma once

#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

class FileFormat;
class PropertyDescription;
class QJSValue;

// The read-only description of one internationalisation framework, made once
// from the `info` object of its definition (parseInfo) and only read afterwards.
// Every file loader owns one; the project and the views borrow it.
//
// Every operation but parseInfo only reads and never touches a script engine:
// lists, strings, expressions and maps come back as copies of implicitly shared
// values, so what they return may go to worker threads. Pointers (descriptions,
// formats) are borrowed and stay valid while the definition lives and is not
// parsed again.
class IFrameworkInfo
{
public:
    virtual ~IFrameworkInfo() = default;

    virtual QString name() const = 0;
    virtual QString version() const = 0;
    virtual QString description() const = 0;
    // The first of fileExtensions(); empty when there is none.
    virtual QString defaultFileExtension() const = 0;
    // Without dots, in definition order.
    virtual QStringList fileExtensions() const = 0;
    // Separates the segments of a translation ID.
    virtual QString delimiter() const = 0;
    // Separates the namespace (the file segment) from the rest of an ID.
    virtual QString namespaceDelimiter() const = 0;
    virtual QStringList copyTemplateDefaults() const = 0;
    // Folder names that the translation-file search and the source scan never enter.
    virtual QStringList excludeDirs() const = 0;
    virtual bool modifiesExistingFiles() const = 0;
    virtual bool copyWithoutNamespace() const = 0;
    virtual bool namespaceIsOptionalInSourceCode() const = 0;
    virtual bool saveEmptyTranslationsDefault() const = 0;
    // "alphabetically", "primary_language" or "keep_original".
    virtual QString translationOrderDefault() const = 0;
    virtual bool sourceLanguageIsMandatory() const = 0;
    virtual bool sourceLanguageIsReadonly() const = 0;
    virtual bool requiresReloadOnSourceLanguageChange() const = 0;
    virtual bool enableParameterEditor() const = 0;

    // The four gettext traits. Each is true exactly for the framework named
    // "gettext" (case-sensitive): its last ID segment carries plural and context
    // parts, its plural texts travel joined with " | ", its IDs may serve as the
    // source texts, and its comments are read-only.
    virtual bool idsCarryPluralAndContext() const = 0;
    virtual bool joinsPluralTexts() const = 0;
    virtual bool supportsEmbeddedSourceTexts() const = 0;
    virtual bool commentsAreReadOnly() const = 0;

    // 0 "language-file" (a file per language), 1 "language-dir" (a folder per language).
    virtual int fileMode() const = 0;
    // Owned by the definition, in definition order.
    virtual QList<PropertyDescription*> configurationDescriptions() const = 0;
    // The format of that name, or null for a name the definition does not know.
    virtual const FileFormat* fileFormat(const QString& formatName) const = 0;

    // Fills the definition from a framework's `info` value. sourceName is the
    // loader script's path, or "internal" for a built-in definition; it becomes
    // the file name of every error. Throws VerbaError (code 10) for a definition
    // that cannot be used, and passes the property system's ErrorDoesNotExist
    // through for an enumeration default that is not one of its keys. Does not
    // roll back: after a failure the owner discards the definition.
    virtual void parseInfo(const QJSValue& info, const QString& sourceName) = 0;

    // Wildcard patterns of the source-code scan.
    virtual QStringList sourcesToScan() const = 0;
    virtual QStringList sourcesToExclude() const = 0;
    // Finds uses of IDs in source files: every group named id<N> that captured a
    // non-empty text is one use. An empty pattern means the framework has no scan.
    virtual QRegularExpression sourceScannerRx() const = 0;
    // Keyed by the name of a capture group of sourceScannerRx, ordered by name.
    virtual QMap<QString, QRegularExpression> sourceScannerSubRx() const = 0;
    virtual bool enableIdExtraction() const = 0;

    virtual QStringList usesExplicitPluralSuffixes() const = 0;
    // The ID without the first listed suffix that ends it (list order, case-
    // sensitive), or a null string when none does. An ID equal to a suffix
    // gives the empty, non-null string.
    virtual QString stripPluralSuffix(const QString& id) const = 0;
    // Whether stripPluralSuffix gives a non-null string.
    virtual bool hasPluralSuffix(const QString& id) const = 0;
};
