#pragma once

#include "core/GSettings.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <QVariant>

class Project;

// The editor's settings on top of the framework's. Like GSettings a
// short-lived value object; every read goes to the store.
class GlobalSettings : public GSettings
{
public:
    GlobalSettings() = default;
    ~GlobalSettings() override;

    // Stored filters of the translation-ID tree, newest first, at most five.
    QVariantList lastFilterExpressions() const;
    // A filter equal to a stored one keeps that entry where it is; a new one
    // goes in front. The list is stored even when nothing changed.
    void addLastFilterExpression(const QVariant& filter);

    // A default-constructed font when nothing, or an empty text, is stored.
    QFont editorFont() const;
    // editorFont without opening a store, for the many fields that ask:
    // read again only after a settings object wrote, removed or synced, or
    // a switch moved the store (GSettingsBase::storeGeneration). GUI thread
    // only.
    static QFont currentEditorFont();
    void setEditorFont(const QFont& font);
    void resetEditorFont();

    bool consistencyCheckAgreementAccepted() const;
    void setConsistencyCheckAgreementAccepted(bool accepted);

    bool exportApprovedFlags() const;
    void setExportApprovedFlags(bool enabled);
    bool exportComments() const;
    void setExportComments(bool enabled);

    // Absolute paths of translation files that a save left unwritten since
    // their language had no texts there yet, oldest first, at most 200: an
    // open that finds one missing has nothing to warn about.
    QStringList unwrittenTranslationFiles() const;
    void setUnwrittenTranslationFiles(const QStringList& paths);

    // The documents folder when nothing is stored.
    QString lastAddLanguagePath() const;
    void setLastAddLanguagePath(const QString& folder);

    // The project's language codes (mode 0, without embedded source texts'
    // primary language) when nothing is stored; none for a null project.
    QStringList lastExportLanguages(const Project* project) const;
    void setLastExportLanguages(const QStringList& codes);
    QStringList lastImportLanguages(const Project* project) const;
    void setLastImportLanguages(const QStringList& codes);

    QString lastExportFormat() const;
    void setLastExportFormat(const QString& format);
    bool lastExportSelectedOnly() const;
    void setLastExportSelectedOnly(bool selectedOnly);

    // The documents folder followed by "/translations.csv" when nothing is stored.
    QString lastImportExportPath() const;
    void setLastImportExportPath(const QString& path);

    QString lastPretranslateService() const;
    void setLastPretranslateService(const QString& serviceId);
    QString lastTranslationSuggestionService() const;
    void setLastTranslationSuggestionService(const QString& serviceId);

    bool translationSuggestionsVisible() const;
    void setTranslationSuggestionsVisible(bool visible);
    bool showInfoOnSave() const;
    void setShowInfoOnSave(bool show);
    bool showSpellcheckerDownloadIncremental() const;
    void setShowSpellcheckerDownloadIncremental(bool show);
    bool similarPhrasesVisible() const;
    void setSimilarPhrasesVisible(bool visible);

    QString sourceCodeEditor() const;
    void setSourceCodeEditor(const QString& program);
    // %1 stands for the file, %2 for the line.
    QString sourceCodeEditorParameters() const;
    void setSourceCodeEditorParameters(const QString& parameters);

    // Stored under "sourceCodeReferencesVisibleVisible"; existing stores carry
    // that key, so it must not be corrected.
    bool sourceCodeReferencesVisible() const;
    void setSourceCodeReferencesVisible(bool visible);

    bool spellCheckerEnabled() const;
    void setSpellCheckerEnabled(bool enabled);
    bool translationSuggestionsAgreementAccepted() const;
    void setTranslationSuggestionsAgreementAccepted(bool accepted);
};
