/*
 * Gives typed access to the editor's persistent settings: each getter asks the inherited store for
 * a key, passes the default for an absent value and converts the result, and the matching setter
 * writes the same key. Apart from the cached editor font nothing is held in memory, so a value
 * written through one object is looked up afresh by the next getter. The key texts are the storage
 * format, so changing one in a getter, a setter or both loses what users already stored. The
 * filter list and the list of unwritten files are cut to a fixed length as they are written, not
 * as they are read.
 */
#include "project/GlobalSettings.h"

#include "model/Project.h"

#include <QStandardPaths>

namespace {

// Keys used by more than one method are named once, so that reading, writing and removing cannot
// drift apart.
const QString kLastFilterExpressions = QStringLiteral("lastFilterExpressions");
const QString kEditorFont = QStringLiteral("editorFont");
constexpr int kMaxFilterExpressions = 5;

const QString kLastExportLanguages = QStringLiteral("lastExportLanguages");
const QString kLastImportLanguages = QStringLiteral("lastImportLanguages");

// Runs on each call of a getter that uses it as a default, even when a value is stored, since the
// argument is evaluated first. Qt gives an empty string when it cannot determine the location.
QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

GlobalSettings::~GlobalSettings() = default;

QVariantList GlobalSettings::lastFilterExpressions() const
{
    return value(kLastFilterExpressions, QVariantList()).toList();
}

// With a, b, c, d, e stored, adding f stores f, a, b, c, d and drops e, while adding c stores the
// same five in the same order.
void GlobalSettings::addLastFilterExpression(const QVariant& filter)
{
    QVariantList filters = lastFilterExpressions();
    if (!filters.contains(filter))
        filters.prepend(filter);
    // Cut after the insertion, so that the oldest entry at the back goes and never the new one.
    filters = filters.mid(0, kMaxFilterExpressions);
    setValue(kLastFilterExpressions, filters);
}

QFont GlobalSettings::editorFont() const
{
    QFont font;
    const QString description = value(kEditorFont, QString()).toString();
    if (description.isEmpty())
        return font;
    // QFont::toString writes a font without a family with an empty first
    // field, which QFont::fromString refuses: read the rest with a stand-in
    // family and clear it again, so the size and style survive.
    if (!description.startsWith(QLatin1Char(',')))
        font.fromString(description);
    else if (font.fromString(QStringLiteral("x") + description))
        font.setFamilies({});
    return font;
}

// Hands out a copy, which is cheap because QFont shares its data implicitly, so callers may alter
// theirs without touching the cached font.
QFont GlobalSettings::currentEditorFont()
{
    // Kept past the application object: a font must not be destroyed after
    // the font cache it points into.
    static QFont* font = nullptr;
    // The starting value does not matter: the null font pointer forces the first read whatever the
    // count is.
    static quint64 generation = 0;
    // The count first: a write that lands during the read moves it again.
    const quint64 now = storeGeneration();
    if (!font || now != generation) {
        const QFont read = GlobalSettings().editorFont();
        if (font)
            *font = read;
        else
            font = new QFont(read);
        // Stores the count taken before the read, not a fresh one. If it was 7 and a write during
        // the read made it 8, 7 is kept here, the next call sees a difference and reads again;
        // storing 8 would keep the outdated font.
        generation = now;
    }
    return *font;
}

void GlobalSettings::setEditorFont(const QFont& font)
{
    setValue(kEditorFont, font.toString());
}

// Removes the key rather than storing a default font, so editorFont returns a default-constructed
// QFont again, which follows the application's font instead of a fixed description.
void GlobalSettings::resetEditorFont()
{
    remove(kEditorFont);
}

// False until an acceptance is stored. The agreement for translation suggestions has its own key,
// so accepting one does not accept the other.
bool GlobalSettings::consistencyCheckAgreementAccepted() const
{
    return value(QStringLiteral("consistencyCheckAgreementAccepted"), false).toBool();
}

void GlobalSettings::setConsistencyCheckAgreementAccepted(bool accepted)
{
    setValue(QStringLiteral("consistencyCheckAgreementAccepted"), accepted);
}

bool GlobalSettings::exportApprovedFlags() const
{
    return value(QStringLiteral("exportApprovedFlags"), false).toBool();
}

void GlobalSettings::setExportApprovedFlags(bool enabled)
{
    setValue(QStringLiteral("exportApprovedFlags"), enabled);
}

bool GlobalSettings::exportComments() const
{
    return value(QStringLiteral("exportComments"), true).toBool();
}

void GlobalSettings::setExportComments(bool enabled)
{
    setValue(QStringLiteral("exportComments"), enabled);
}

QStringList GlobalSettings::unwrittenTranslationFiles() const
{
    return value(QStringLiteral("unwrittenTranslationFiles"), QStringList()).toStringList();
}

void GlobalSettings::setUnwrittenTranslationFiles(const QStringList& paths)
{
    constexpr qsizetype kept = 200;
    // Keeps the end of the list, where the newest paths are: 230 paths start at index 30 and leave
    // 200, while 50 paths give -150, which qMax raises to 0 so that all stay. The explicit
    // template argument is needed because 0 is an int and the difference a qsizetype.
    setValue(QStringLiteral("unwrittenTranslationFiles"), paths.mid(qMax<qsizetype>(0, paths.size() - kept)));
}

QString GlobalSettings::lastAddLanguagePath() const
{
    return value(QStringLiteral("lastAddLanguagePath"), documentsFolder()).toString();
}

void GlobalSettings::setLastAddLanguagePath(const QString& folder)
{
    setValue(QStringLiteral("lastAddLanguagePath"), folder);
}

QString GlobalSettings::lastExportFormat() const
{
    return value(QStringLiteral("lastExportFormat"), QString()).toString();
}

void GlobalSettings::setLastExportFormat(const QString& format)
{
    setValue(QStringLiteral("lastExportFormat"), format);
}

bool GlobalSettings::lastExportSelectedOnly() const
{
    return value(QStringLiteral("lastExportSelectedOnly"), false).toBool();
}

void GlobalSettings::setLastExportSelectedOnly(bool selectedOnly)
{
    setValue(QStringLiteral("lastExportSelectedOnly"), selectedOnly);
}

// The default is a complete file path, not just a folder as in lastAddLanguagePath.
QString GlobalSettings::lastImportExportPath() const
{
    return value(QStringLiteral("lastImportExportPath"), documentsFolder() + QStringLiteral("/translations.csv"))
        .toString();
}

void GlobalSettings::setLastImportExportPath(const QString& path)
{
    setValue(QStringLiteral("lastImportExportPath"), path);
}

QString GlobalSettings::lastPretranslateService() const
{
    return value(QStringLiteral("lastPretranslateService"), QStringLiteral("google")).toString();
}

void GlobalSettings::setLastPretranslateService(const QString& serviceId)
{
    setValue(QStringLiteral("lastPretranslateService"), serviceId);
}

// Kept under a different key from the pretranslation service, so the two choices change
// independently though both start with the same one.
QString GlobalSettings::lastTranslationSuggestionService() const
{
    return value(QStringLiteral("lastTranslationSuggestionService"), QStringLiteral("google")).toString();
}

void GlobalSettings::setLastTranslationSuggestionService(const QString& serviceId)
{
    setValue(QStringLiteral("lastTranslationSuggestionService"), serviceId);
}

bool GlobalSettings::translationSuggestionsVisible() const
{
    return value(QStringLiteral("translationSuggestionsVisible"), true).toBool();
}

void GlobalSettings::setTranslationSuggestionsVisible(bool visible)
{
    setValue(QStringLiteral("translationSuggestionsVisible"), visible);
}

bool GlobalSettings::showInfoOnSave() const
{
    return value(QStringLiteral("showInfoOnSave"), true).toBool();
}

void GlobalSettings::setShowInfoOnSave(bool show)
{
    setValue(QStringLiteral("showInfoOnSave"), show);
}

bool GlobalSettings::showSpellcheckerDownloadIncremental() const
{
    return value(QStringLiteral("showSpellcheckerDownloadIncremental"), true).toBool();
}

void GlobalSettings::setShowSpellcheckerDownloadIncremental(bool show)
{
    setValue(QStringLiteral("showSpellcheckerDownloadIncremental"), show);
}

bool GlobalSettings::similarPhrasesVisible() const
{
    return value(QStringLiteral("similarPhrasesVisible"), true).toBool();
}

void GlobalSettings::setSimilarPhrasesVisible(bool visible)
{
    setValue(QStringLiteral("similarPhrasesVisible"), visible);
}

QString GlobalSettings::sourceCodeEditor() const
{
    return value(QStringLiteral("sourceCodeEditor"), QString()).toString();
}

void GlobalSettings::setSourceCodeEditor(const QString& program)
{
    setValue(QStringLiteral("sourceCodeEditor"), program);
}

QString GlobalSettings::sourceCodeEditorParameters() const
{
    return value(QStringLiteral("sourceCodeEditorParameters"), QString()).toString();
}

void GlobalSettings::setSourceCodeEditorParameters(const QString& parameters)
{
    setValue(QStringLiteral("sourceCodeEditorParameters"), parameters);
}

bool GlobalSettings::sourceCodeReferencesVisible() const
{
    return value(QStringLiteral("sourceCodeReferencesVisibleVisible"), false).toBool();
}

void GlobalSettings::setSourceCodeReferencesVisible(bool visible)
{
    setValue(QStringLiteral("sourceCodeReferencesVisibleVisible"), visible);
}

bool GlobalSettings::spellCheckerEnabled() const
{
    return value(QStringLiteral("spellCheckerEnabled"), true).toBool();
}

void GlobalSettings::setSpellCheckerEnabled(bool enabled)
{
    setValue(QStringLiteral("spellCheckerEnabled"), enabled);
}

bool GlobalSettings::translationSuggestionsAgreementAccepted() const
{
    return value(QStringLiteral("translationSuggestionsAgreementAccepted"), false).toBool();
}

void GlobalSettings::setTranslationSuggestionsAgreementAccepted(bool accepted)
{
    setValue(QStringLiteral("translationSuggestionsAgreementAccepted"), accepted);
}

// The project only supplies the default; a stored list comes back as it is and may name languages
// this project lacks. The null test is needed even when a list is stored, because the default is
// worked out before the lookup.
QStringList GlobalSettings::lastExportLanguages(const Project* project) const
{
    return value(kLastExportLanguages, project ? project->languageCodes(0) : QStringList()).toStringList();
}

void GlobalSettings::setLastExportLanguages(const QStringList& codes)
{
    setValue(kLastExportLanguages, codes);
}

// Same fallback as for the export, under its own key, so choosing languages for one leaves the
// other alone.
QStringList GlobalSettings::lastImportLanguages(const Project* project) const
{
    return value(kLastImportLanguages, project ? project->languageCodes(0) : QStringList()).toStringList();
}

void GlobalSettings::setLastImportLanguages(const QStringList& codes)
{
    setValue(kLastImportLanguages, codes);
}
