#pragma once

#include "model/IFrameworkInfo.h"

#include <QHash>
#include <QVariantMap>

// The framework definition of a file loader, read once from the `info` object
// of a loader script or of a built-in definition. See IFrameworkInfo for the
// accessors and the contract of parseInfo.
//
// A definition that is never parsed answers the empty name, the delimiters ".",
// file mode 0, no file extensions, one configuration description (the
// enumeration "format" with the single key "default") and one format
// "default"; the null file loader holds such a one.
//
// Owns its formats and configuration descriptions and deletes them when it is
// destroyed or parses again. The project's configuration struct keeps pointers
// to the descriptions, so the definition has to outlive that project. Made and
// parsed on the GUI thread; not copyable.
class FrameworkInfo : public IFrameworkInfo
{
public:
    FrameworkInfo();
    ~FrameworkInfo() override;

    QString sourceName() const { return m_sourceName; }

    QString name() const override { return m_name; }
    QString version() const override { return m_version; }
    QString description() const override { return m_description; }
    QString defaultFileExtension() const override { return m_fileExtensions.value(0); }
    QStringList fileExtensions() const override { return m_fileExtensions; }
    QString delimiter() const override { return m_delimiter; }
    QString namespaceDelimiter() const override { return m_namespaceDelimiter; }
    QStringList copyTemplateDefaults() const override { return m_copyTemplateDefaults; }
    QStringList excludeDirs() const override { return m_excludeDirs; }
    bool modifiesExistingFiles() const override { return m_modifiesExistingFiles; }
    bool copyWithoutNamespace() const override { return m_copyWithoutNamespace; }
    bool namespaceIsOptionalInSourceCode() const override { return m_namespaceIsOptionalInSourceCode; }
    bool saveEmptyTranslationsDefault() const override { return m_saveEmptyTranslationsDefault; }
    QString translationOrderDefault() const override { return m_translationOrderDefault; }
    bool sourceLanguageIsMandatory() const override { return m_sourceLanguageIsMandatory; }
    bool sourceLanguageIsReadonly() const override { return m_sourceLanguageIsReadonly; }
    bool requiresReloadOnSourceLanguageChange() const override { return m_requiresReloadOnSourceLanguageChange; }
    bool enableParameterEditor() const override { return m_enableParameterEditor; }

    bool idsCarryPluralAndContext() const override { return isGettext(); }
    bool joinsPluralTexts() const override { return isGettext(); }
    bool supportsEmbeddedSourceTexts() const override { return isGettext(); }
    bool commentsAreReadOnly() const override { return isGettext(); }

    int fileMode() const override { return m_fileMode; }
    QList<PropertyDescription*> configurationDescriptions() const override { return m_configurationDescriptions; }
    // A name without format is a caller's fault: it is logged as CRIT under
    // "FrameworkInfo::fileFormat" and gives null.
    const FileFormat* fileFormat(const QString& formatName) const override;

    void parseInfo(const QJSValue& info, const QString& sourceName) override;

    QStringList sourcesToScan() const override { return m_sourcesToScan; }
    QStringList sourcesToExclude() const override { return m_sourcesToExclude; }
    QRegularExpression sourceScannerRx() const override { return m_sourceScannerRx; }
    QMap<QString, QRegularExpression> sourceScannerSubRx() const override { return m_sourceScannerSubRx; }
    bool enableIdExtraction() const override { return m_enableIdExtraction; }

    QStringList usesExplicitPluralSuffixes() const override { return m_usesExplicitPluralSuffixes; }
    QString stripPluralSuffix(const QString& id) const override;
    bool hasPluralSuffix(const QString& id) const override;

    // The keys of the first enumeration description named "format", in element
    // order. Throws VerbaError 10 "No 'format' property defined in
    // info.configuration" when there is none.
    QStringList formatNames() const;
    // Rebuilds the format table from a definition's "formats" object: one
    // format per key of formatNames(), then checkFormats(). Entries of formats
    // that are no key are ignored. Throws VerbaError 10.
    void parseFormats(const QVariantMap& formats);
    // A flat format may not name a fallback; while the table holds a flat
    // format, every tree format must name one, and it must be a flat format of
    // the table. Throws VerbaError 10 for the first fault met, in hash order.
    void checkFormats() const;

private:
    Q_DISABLE_COPY_MOVE(FrameworkInfo)

    bool isGettext() const { return m_name == QLatin1String("gettext"); }
    void parseConfiguration(const QJSValue& configuration);
    [[noreturn]] void fail(const QString& message) const;

    QString m_sourceName;
    QString m_name;
    QString m_version;
    QString m_description;
    QString m_delimiter = QStringLiteral(".");
    QString m_namespaceDelimiter = QStringLiteral(".");
    QStringList m_fileExtensions;
    QStringList m_copyTemplateDefaults;
    QStringList m_excludeDirs;
    QHash<QString, FileFormat*> m_formatTable;
    QList<PropertyDescription*> m_configurationDescriptions;
    bool m_modifiesExistingFiles = false;
    bool m_copyWithoutNamespace = false;
    bool m_namespaceIsOptionalInSourceCode = false;
    QStringList m_sourcesToScan;
    QStringList m_sourcesToExclude;
    QStringList m_usesExplicitPluralSuffixes;
    QRegularExpression m_sourceScannerRx;
    QMap<QString, QRegularExpression> m_sourceScannerSubRx;
    bool m_enableIdExtraction = false;
    bool m_saveEmptyTranslationsDefault = true;
    QString m_translationOrderDefault = QStringLiteral("alphabetically");
    bool m_sourceLanguageIsMandatory = false;
    bool m_sourceLanguageIsReadonly = false;
    bool m_requiresReloadOnSourceLanguageChange = false;
    bool m_enableParameterEditor = false;
    int m_fileMode = 0;
};
