/*
 * Checks the rows of a sheet against a project and writes them into it. mapColumns finds the
 * columns by header text, indexProjectIds maps the project's IDs to their concepts, and checkRows
 * uses both to sort the file's IDs into existing and unknown. importFile then walks the same rows
 * again with the same keys. A failed check empties the results and throws, while the import runs
 * as one bulk operation that is undone when an ID is refused. Helpers for reading CSV text close
 * the file.
 */
#include "importexport/Importer.h"

#include "core/FileTools.h"
#include "core/GLogStream.h"
#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TranslationIdCheck.h"
#include "model/TranslationPackage.h"
#include "project/TreeManipulator.h"
#include "property/BulkOperation.h"
#include "property/GUndoStack.h"

#include <QSet>

#include <algorithm>

Importer::Importer() = default;

Importer::~Importer() = default;

void Importer::clearResults()
{
    m_rows.clear();
    m_fileLanguages.clear();
    m_existingIds.clear();
    m_unknownIds.clear();
}

// Clears before throwing, so a refused file leaves no rows behind and a later importFile returns
// an empty list. Callers count on it not returning.
void Importer::fail(const QString& message)
{
    clearResults();
    throw Error(message);
}

// The keys must have the form rowKey builds, "package:id", or existing IDs would pass for unknown
// ones. The concepts still belong to the project.
void Importer::indexProjectIds()
{
    m_projectIds.clear();
    for (ConceptNode* concept : CollectNodesVisitor::collectConceptNodes(m_project->folderNode()))
        m_projectIds.insert(concept->translationId(0), concept);
}

void Importer::mapColumns()
{
    m_packageColumn = m_idColumn = m_commentColumn = -1;
    m_languageColumns.clear();
    m_approvedColumns.clear();

    QStringList header;
    // Lower case and trimmed, so " Translation ID " is found too. Of two equal headers the first
    // one counts.
    if (!m_rows.isEmpty())
        for (const QString& cell : m_rows.first())
            header << cell.toLower().trimmed();

    m_packageColumn = int(header.indexOf(QStringLiteral("package")));
    // With a single package the column may be missing, because rowKey then takes that package's
    // name.
    if (m_packageColumn == -1 && m_project->translationPackages()->count() > 1)
        fail(tr("No column 'Package' found."));
    m_idColumn = int(header.indexOf(QStringLiteral("translation id")));
    if (m_idColumn == -1)
        fail(tr("No column 'Translation ID' found."));

    const QStringList projectLanguages = m_project->languageCodes(0);
    QStringList missingApproved;
    // Looks for the project's languages and not the other way round, so columns of foreign
    // languages are ignored.
    for (const QString& code : projectLanguages) {
        const int column = int(header.indexOf(code.toLower()));
        if (column == -1)
            continue;
        m_languageColumns.insert(code, column);
        const int approved = int(header.indexOf(code.toLower() + QStringLiteral(" approved")));
        if (approved == -1)
            missingApproved << code;
        else
            m_approvedColumns.insert(code, approved);
    }
    m_commentColumn = int(header.indexOf(QStringLiteral("comment")));

    m_fileLanguages = m_languageColumns.keys();
    std::sort(m_fileLanguages.begin(), m_fileLanguages.end());

    if (m_fileLanguages.isEmpty()) {
        if (projectLanguages.isEmpty())
            fail(tr("No project languages found."));
        //: %1 is the project's language codes, joined by ","
        fail(tr("No project languages (%1) found.").arg(projectLanguages.join(QLatin1Char(','))));
    }
    // Approved columns come for all found languages or for none: "de approved" beside "fr" without
    // one fails and names fr.
    if (!m_approvedColumns.isEmpty() && !missingApproved.isEmpty())
        fail(tr("'Approved' column missing for ") + missingApproved.join(QLatin1Char(',')));
}

// Package "app" and ID "menu.open" give "app:menu.open". An empty result marks a row to skip.
// Blanks are ignored only in the test for emptiness; the key keeps the text as it stands. Short
// rows read as empty cells.
QString Importer::rowKey(int row, QString* package) const
{
    const QStringList& cells = m_rows.at(row);
    QString packageName;
    if (m_packageColumn != -1)
        packageName = cells.value(m_packageColumn);
    else if (m_project->translationPackages()->count() == 1)
        packageName = m_project->translationPackages()->at(0)->name();
    const QString id = cells.value(m_idColumn);
    if (package)
        *package = packageName;
    if (packageName.simplified().isEmpty() || id.simplified().isEmpty())
        return QString();
    return packageName + QLatin1Char(':') + id;
}

void Importer::checkRows()
{
    m_existingIds.clear();
    m_unknownIds.clear();
    QStringList packages;
    for (int i = 0; i < m_project->translationPackages()->count(); ++i)
        packages << m_project->translationPackages()->at(i)->name();

    QSet<QString> seen;
    // Row 0 is the header.
    for (int row = 1; row < m_rows.size(); ++row) {
        QString package;
        const QString key = rowKey(row, &package);
        if (key.isEmpty())
            continue;
        // The key includes the package, so the same ID may appear in two packages.
        if (seen.contains(key))
            fail(tr("Duplicate translation IDs found."));
        seen.insert(key);
        if (!packages.contains(package))
            fail(tr("Unknown package '") + package + tr("' found in file."));
        if (m_projectIds.contains(key))
            m_existingIds << key;
        else
            m_unknownIds << key;
    }
    if (m_existingIds.isEmpty() && m_unknownIds.isEmpty())
        fail(tr("File doesn't contain any translation IDs."));
}

// "Yes", " TRUE " and "1" are true; "0", "-1", "1.5", an empty cell and any other text are false.
bool Importer::parseBool(const QString& cell)
{
    const QString text = cell.toLower().trimmed();
    if (text == QLatin1String("true") || text == QLatin1String("yes") || text == QLatin1String("approved"))
        return true;
    bool isNumber = false;
    const qlonglong number = text.toLongLong(&isNumber);
    return isNumber && number > 0;
}

// Returns the concepts the rows matched or created, in file order. Without rows or languages
// nothing is touched.
ErrorOr<QList<ConceptNode*>> Importer::importFile(const QStringList& languages, bool importUnknownIds,
                                                  bool importComments, ApprovedFlag approvedFlag)
{
    QList<ConceptNode*> result;
    if (m_rows.isEmpty() || languages.isEmpty())
        return result;

    VerbaError error = noError;
    TreeManipulator manipulator(m_project);
    GUndoStack* stack = m_project->undoStack();
    {
        // The inner block ends the bulk operation before the undo below works on the same stack.
        BulkOperation bulk(stack, tr("Import translations"), true);
        for (int row = 1; row < m_rows.size(); ++row) {
            const QStringList& cells = m_rows.at(row);
            const QString key = rowKey(row, nullptr);
            ConceptNode* concept = m_projectIds.value(key);
            if (!concept && importUnknownIds && !key.isEmpty()) {
                const QStringList path = manipulator.splitTranslationId(key, false);
                const IdCheckResult check = m_project->validateTranslationId(path);
                // A refused ID stops the loop and takes the whole import back, whereas a failure
                // to add a valid one further down is logged and costs just that row.
                if (check != 0) {
                    error = VerbaError(16, QStringLiteral("'%1': %2").arg(key, translationIdCheckMessage(m_project.data(), check)));
                    break;
                }
                const ErrorOr<ConceptNode*> added = manipulator.findOrAddConcept(path);
                if (added.isError() || !added.value()) {
                    G_LOG_CAT(GLogLevels::Warning, "Importer::importFile")
                        << (QStringLiteral("Failed to create translation ID ") + key);
                    continue;
                }
                concept = added.value();
            }
            if (!concept)
                continue;

            for (const QString& language : languages) {
                const QList<Translation*> translations = concept->translations(language);
                if (translations.isEmpty() || !m_languageColumns.contains(language))
                    continue;
                concept->setJoinedTranslationTexts(cells.value(m_languageColumns.value(language)), translations,
                                                   tr("import translation"));
                // Only the first translation carries the flag, matching what rowCells exports.
                Translation* first = translations.first();
                switch (approvedFlag) {
                case Unchanged:
                    break;
                case MarkApproved:
                    first->setApproved(true, tr("mark as Approved"));
                    break;
                case ClearApproved:
                    first->setApproved(false, tr("clear Approved"));
                    break;
                case ImportApproved:
                    if (m_approvedColumns.contains(language))
                        first->setApproved(parseBool(cells.value(m_approvedColumns.value(language))),
                                           tr("import Approved"));
                    break;
                }
            }
            if (importComments && m_commentColumn != -1)
                concept->setComment(cells.value(m_commentColumn), tr("import comment"));
            result << concept;
        }
    }
    if (error.isError()) {
        // Also takes back the rows imported before the refused ID; the collected result is
        // dropped.
        undoAndDiscardLast(stack);
        return error;
    }
    return result;
}

// A separator right after the ID header decides: "Translation ID"; with its closing quote gives
// ";". Otherwise the counts do: tabs must beat both others, commas must beat semicolons, and a tie
// of 1 to 1 gives ";".
QChar detectCsvSeparator(const QString& firstLine)
{
    const QString id = QStringLiteral("Translation ID");
    const QString quoted = id + QLatin1Char('"');
    for (const QChar separator : {QChar(u';'), QChar(u','), QChar(u'\t')}) {
        if (firstLine.contains(id + separator) || firstLine.contains(quoted + separator))
            return separator;
    }
    const qsizetype tabs = firstLine.count(QLatin1Char('\t'));
    const qsizetype commas = firstLine.count(QLatin1Char(','));
    const qsizetype semicolons = firstLine.count(QLatin1Char(';'));
    if (tabs > commas && tabs > semicolons)
        return u'\t';
    if (commas > semicolons)
        return u',';
    return u';';
}

// Reverses quoteFixed on a copy: "''a" becomes "'a" and "'=1" becomes "=1", while "'a" stays,
// since the export never writes it with the fix on.
QList<QStringList> undoSingleQuoteFix(const QList<QStringList>& rows)
{
    QList<QStringList> fixed = rows;
    for (QStringList& row : fixed)
        for (QString& cell : row)
            if (cell.startsWith(QLatin1String("''")) || cell.startsWith(QLatin1String("'=")))
                cell.remove(0, 1);
    return fixed;
}

QString commonRootPath(const QStringList& paths)
{
    // An empty list is answered here and does not reach commonPathPrefix.
    if (paths.isEmpty())
        return QString();
    return FileTools::commonPathPrefix(paths);
}
