/*
 * Stands between a loader and the consumer of one import: most calls pass straight through, with
 * the current language added to translations and the arguments put in the consumer's order. The
 * file path and language are plain state that later calls read, so both must be set before a
 * loader runs. The path goes into each error and file warning, the language into each translation.
 * Problems do not interrupt the loader; they pile up in two lists, of which the warnings are
 * emptied when taken, while the errors stay for the life of the object.
 */
#include "frameworks/TranslationImporterObject.h"

#include "core/Error.h"
#include "frameworks/ITranslationsConsumer.h"
#include "model/ConceptParameters.h"
#include "model/TranslationId.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// The code of every error a loader records against a translation file.
constexpr int s_loadErrorCode = 10;

} // namespace

TranslationImporterObject::TranslationImporterObject(ITranslationsConsumer* consumer)
    : m_consumer(consumer)
{
}

TranslationImporterObject::~TranslationImporterObject() = default;

void TranslationImporterObject::setFilePath(const QString& path)
{
    m_filePath = path;
}

// Affects later calls only: texts already delivered keep the language they were passed on with.
void TranslationImporterObject::setLanguage(const QString& language, bool isPrimaryLanguage)
{
    m_language = language;
    m_isPrimaryLanguage = isPrimaryLanguage;
}

void TranslationImporterObject::setPendingUpgrade(const QString& step)
{
    m_pendingUpgrade = step;
}

void TranslationImporterObject::addWarning(const VerbaWarning& warning)
{
    m_warnings.append(warning);
}

QList<VerbaWarning> TranslationImporterObject::takeWarnings()
{
    QList<VerbaWarning> warnings;
    // Swapping with an empty list hands over the warnings and clears the member in one step, so a
    // second call returns nothing until new ones arrive.
    warnings.swap(m_warnings);
    return warnings;
}

bool TranslationImporterObject::checkAndReportJsonError(const QString& jsonData, int lineOffset)
{
    // The parser reports its error offset in UTF-8 bytes, so the line breaks must be counted in
    // this array; an index into jsonData would drift after the first non-ASCII character.
    const QByteArray data = jsonData.toUtf8();
    QJsonParseError parseError;
    QJsonDocument::fromJson(data, &parseError);
    if (parseError.error == QJsonParseError::NoError)
        return false;
    // With lineOffset 10 and two line breaks before the error, this gives 10 + 2 + 1 = 13.
    const int line = lineOffset + int(data.left(parseError.offset).count('\n')) + 1;
    m_errors.append(VerbaError(s_loadErrorCode, QStringLiteral("JSON parse error: ") + parseError.errorString(),
                               m_filePath, line));
    return true;
}

void TranslationImporterObject::setFileFormat(const QString& format)
{
    m_consumer->setFileFormat(format);
}

void TranslationImporterObject::expectTranslations(qsizetype count)
{
    m_consumer->expectTranslations(count);
}

void TranslationImporterObject::addTranslation(const QStringList& path, const QString& translation,
                                               const QString& pluralForm)
{
    m_consumer->addTranslation(path, m_language, pluralForm, translation);
}

void TranslationImporterObject::setEntryLine(int line)
{
    m_consumer->setEntryLine(line);
}

QStringList TranslationImporterObject::addTranslationWithContextAndPluralization(const QStringList& path,
                                                                                 const QString& context,
                                                                                 const QString& pluralId,
                                                                                 const QString& translation,
                                                                                 const QString& pluralForm)
{
    // An empty path has no segment to carry the parts; giving the consumer a
    // path with one empty name would create a nameless ID.
    if (path.isEmpty()) {
        addError(QStringLiteral("Empty ID path"));
        return path;
    }
    QStringList idPath = path;
    // Only the last segment changes, and only in the copy. The other setters take their path as it
    // is, so a note for this text needs the returned path, not the one passed in.
    idPath.last() = joinIdSegment(idPath.last(), pluralId, context);
    m_consumer->addTranslation(idPath, m_language, pluralForm, translation);
    return idPath;
}

// Unlike addTranslation, this takes the language from the caller and leaves the current one aside.
void TranslationImporterObject::setSourceText(const QStringList& path, const QString& language, const QString& text,
                                              const QString& pluralForm)
{
    m_consumer->setSourceText(path, language, pluralForm, text);
}

void TranslationImporterObject::setSourceChanged(const QStringList& path)
{
    m_consumer->setSourceChanged(path);
}

void TranslationImporterObject::setDescription(const QStringList& path, const QString& description)
{
    m_consumer->setDescription(path, description);
}

void TranslationImporterObject::setComment(const QStringList& path, const QString& comment)
{
    m_consumer->setComment(path, comment);
}

void TranslationImporterObject::setParameters(const QStringList& path, const QJsonObject& params,
                                              const QStringList& orderedParamNames)
{
    QList<ConceptParameter> parameters;
    // QJsonObject keeps its keys sorted, so the order has to come from the separate name list.
    // Names "b", "a", "x" with objects under "a" and "b" and a number under "x" give b, then a.
    for (const QString& name : orderedParamNames) {
        const QJsonValue value = params.value(name);
        if (value.isObject())
            parameters.append(ConceptParameter(name, value.toObject()));
    }
    // Called even when no parameter was found, with an empty list.
    m_consumer->setParameters(path, parameters);
}

void TranslationImporterObject::addError(const QString& error, int lineNumber)
{
    m_errors.append(VerbaError(s_loadErrorCode, error, m_filePath, lineNumber));
}

void TranslationImporterObject::addFileWarning(const QString& warning, int lineNumber)
{
    // Zero is treated like -1: the text then starts with the path alone.
    const QString where = lineNumber > 0 ? QStringLiteral("%1:%2").arg(m_filePath).arg(lineNumber) : m_filePath;
    m_warnings.append(VerbaWarning(where + QStringLiteral(": ") + warning));
}

bool TranslationImporterObject::isSourceLanguage() const
{
    return m_isPrimaryLanguage;
}

void TranslationImporterObject::proposeAsSourceLanguage()
{
    // Nothing is proposed when the current language is already the primary one.
    if (!m_isPrimaryLanguage)
        m_consumer->proposeAsSourceLanguage(m_language);
}

TranslationImporterObject* requireTranslationImporter(QObject* importer, const QString& path)
{
    // The cast gives null both for a null importer and for an object of another class, so the one
    // test below covers both.
    auto* translationImporter = qobject_cast<TranslationImporterObject*>(importer);
    if (!translationImporter) {
        //: %1 is a file path.
        throw Error(QCoreApplication::translate("TranslationImporterObject",
                                                "Cannot load %1: no translation importer was given")
                        .arg(path));
    }
    return translationImporter;
}
