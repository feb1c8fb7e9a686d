#include "project/TranslationSaveTools.h"

#include "core/FileStat.h"
#include "core/FileTools.h"
#include "core/GLogServer.h"
#include "core/GLogStream.h"
#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/FileFormat.h"
#include "model/FolderNode.h"
#include "model/IErrorReporter.h"
#include "model/IFileLoader.h"
#include "model/IFrameworkInfo.h"
#include "model/NodeNameRules.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TranslationPackage.h"
#include "model/VerbaError.h"
#include "model/VerbaWarning.h"
#include "project/DeferredReports.h"
#include "project/ProjectEditTracker.h"
#include "project/TranslationFileStore.h"
#include "project/TranslationLoadTools.h"
#include "property/PropertyValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TranslationSaveTools::TranslationSaveTools(const ProjectPtr& project, IErrorReporter* errorReporter)
    : m_project(project)
    , m_errorReporter(errorReporter)
    , m_editTracker(std::make_unique<ProjectEditTracker>(project))
{
}

TranslationSaveTools::~TranslationSaveTools() = default;

bool TranslationSaveTools::skipsSourceLanguage() const
{
    if (!m_project->hasPrimaryLanguage() || !m_project->frameworkInfo()->sourceLanguageIsReadonly())
        return false;
    try {
        const FileFormat* format = m_project->fileFormat();
        return format && !format->addRemoveRenameConcepts();
    } catch (const Error&) {
        // Without a "format" field IDs may be added, removed and renamed.
        return false;
    }
}

bool TranslationSaveTools::saveTranslationFiles()
{
    const QList<TreeNode*> units = saveUnits();
    const bool skipSource = skipsSourceLanguage();

    const DeferredReports deferred(m_errorReporter);
    m_writtenUnits = 0;
    m_failedUnits = 0;
    m_unwritableUnits = 0;
    m_firstFailure.clear();
    m_keptUnsavedTexts = false;
    m_refusedPaths.clear();
    m_writtenPaths.clear();
    m_unwrittenPaths.clear();
    // Every replace of a file, by whichever loader, is checked at its last
    // moment: another program may write while the save runs.
    const FileTools::ReplaceCheck replaceCheck([this](const QString& path) { checkBeforeReplace(path); });
    bool allSaved = true;
    const QStringList languages = m_project->languageCodes(0);
    for (const QString& language : languages) {
        if (skipSource && m_project->isPrimaryLanguage(language))
            continue;
        if (!saveLanguage(units, language))
            allSaved = false;
    }
    removeStaleFiles();
    return allSaved;
}

void TranslationSaveTools::noteFileState(const QString& path, const TranslationFileStore::FileStamp& stamp)
{
    TranslationFileStore::FileStamp& noted = m_seenStamps[path];
    noted = stamp;
    // The store keeps what the loader kept of the bytes; a second hold here
    // would keep an old one alive beside it.
    noted.readRecord.reset();
}

QByteArray TranslationSaveTools::writtenDigest(const QString& path) const
{
    const auto saved = m_savedStamps.constFind(path);
    if (saved == m_savedStamps.constEnd() || saved->size < 0)
        return QByteArray();
    const FileStat now = FileStat::of(path);
    if (now.size != saved->size || now.modifiedMs != saved->modifiedMs || now.changedMs != saved->changedMs)
        return QByteArray();
    return saved->hash;
}

void TranslationSaveTools::noteProjectFile(const QString& path, const TranslationFileStore::FileStamp& stamp)
{
    m_projectFilePath = path;
    m_projectFileStamp = stamp;
    m_projectFileStamp.readRecord.reset();
}

bool TranslationSaveTools::changedSince(const QString& path, const TranslationFileStore::FileStamp* seen,
                                        bool deletionCounts, QString* readError)
{
    if (!seen)
        return false;
    const QFileInfo file(path);
    // Gone since it was read: writing it again would bring back a file
    // someone removed.
    if (!file.exists())
        return deletionCounts && seen->size >= 0;
    if (!file.isFile())
        return false;
    // Missing when it was seen: another program made it since.
    if (seen->size < 0)
        return true;
    QString error;
    if (TranslationFileStore::checkStampedBytes(path, *seen, error))
        return false;
    if (!error.isEmpty()) {
        if (readError)
            *readError = error;
        return false;
    }
    return true;
}

const TranslationFileStore::FileStamp* TranslationSaveTools::seenStamp(const QString& path) const
{
    const auto seen = m_seenStamps.constFind(path);
    if (seen != m_seenStamps.constEnd())
        return &seen.value();
    // A language folder that was missing at the read: its URL path is noted,
    // not the files a save writes into it.
    static const TranslationFileStore::FileStamp missing{};
    for (QString folder = QFileInfo(path).path(); !folder.isEmpty() && folder != QLatin1String(".");) {
        const auto noted = m_seenStamps.constFind(folder);
        if (noted != m_seenStamps.constEnd())
            return noted->size < 0 ? &missing : nullptr;
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            break;
        folder = parent;
    }
    return nullptr;
}

bool TranslationSaveTools::sharesFileOfOtherLanguage(const QString& language, const FolderNode* folder) const
{
    return m_project->isPrimaryLanguage(language) && !m_project->sourceFileSharer(folder->treePath().value(0)).isEmpty();
}

bool TranslationSaveTools::wouldWriteFile(const QString& language, FolderNode* folder, const QString& path) const
{
    // The other language's save writes the source texts into that file too.
    if (isUnreadable(path) || isLeftAlone(path) || sharesFileOfOtherLanguage(language, folder))
        return false;
    // Writing it would only copy what the language files hold.
    if (const auto read = m_sourceTextPaths.constFind(path);
        read != m_sourceTextPaths.constEnd() && !QFileInfo::exists(path)
        && TranslationLoadTools::sourceTextDigest(folder, language) == read.value())
        return false;
    // Nothing edited since the file last held the project's texts: nothing
    // to write, and nothing to read to tell. Bytes another program put there
    // since are its own and stay. A file gone since (or something else in
    // its place) is still written, after the question, or the texts it held
    // would be in no file.
    // The file a language shares with the source language holds the source
    // texts too: an edit of either is an edit of the file.
    const bool edited = m_editTracker->isEdited(language, folder)
                        || (m_project->sourceFileSharer(folder->treePath().value(0)) == language
                            && m_editTracker->isEdited(m_project->primaryLanguageProperty()->value(), folder));
    return !(m_fileStore && !edited && QFileInfo(path).isFile());
}

QStringList TranslationSaveTools::changedOnDisk(QList<QPair<QString, QString>>* unreadable) const
{
    QStringList changed;
    if (m_seenStamps.isEmpty())
        return changed;
    const bool skipSource = skipsSourceLanguage();
    const QList<TreeNode*> units = saveUnits();
    const QStringList languages = m_project->languageCodes(0);
    for (const QString& language : languages) {
        if (skipSource && m_project->isPrimaryLanguage(language))
            continue;
        for (TreeNode* unit : units) {
            auto* folder = dynamic_cast<FolderNode*>(unit);
            if (!folder)
                continue;
            const QString path = translationFilePathOrEmpty(language, folder);
            // Without a path the save reports it, and writes nothing there.
            if (path.isEmpty() || changed.contains(path))
                continue;
            const TranslationFileStore::FileStamp* seen = seenStamp(path);
            if (!seen || !wouldWriteFile(language, folder, path))
                continue;
            QString readError;
            if (changedSince(path, seen, true, &readError))
                changed.append(path);
            else if (!readError.isEmpty() && unreadable)
                unreadable->append({path, readError});
        }
    }
    return changed;
}

void TranslationSaveTools::checkBeforeReplace(const QString& path)
{
    if (m_overwritePaths.contains(path))
        return;
    QString readError;
    if (!changedSince(path, seenStamp(path), true, &readError)) {
        if (readError.isEmpty())
            return;
        // Not knowing is no licence to write over it; nor is it another
        // program's change.
        //: %1 is the path of a translation file, %2 the system's reason
        throw Error(tr("Could not read %1 to check whether another program changed it: %2. It was not written.")
                        .arg(QDir::toNativeSeparators(path), readError));
    }
    m_refusedPaths.append(path);
    if (!QFileInfo::exists(path)) {
        //: %1 is the path of a translation file
        throw Error(tr("Another program deleted %1 while the project was being saved; it was not written again.")
                        .arg(QDir::toNativeSeparators(path)));
    }
    //: %1 is the path of a translation file
    throw Error(tr("Another program changed %1 while the project was being saved; it was not written.")
                    .arg(QDir::toNativeSeparators(path)));
}

bool TranslationSaveTools::projectFileChangedOnDisk(const QString& path) const
{
    return !path.isEmpty() && path == m_projectFilePath && changedSince(path, &m_projectFileStamp, false);
}

bool TranslationSaveTools::isLeftAlone(const QString& path) const
{
    return !m_leftAlonePaths.isEmpty() && m_leftAlonePaths.contains(path);
}

bool TranslationSaveTools::isUnreadable(const QString& path) const
{
    const QString clean = QDir::cleanPath(path);
    for (const QString& unreadable : m_unreadablePaths) {
        const QString cleanUnreadable = QDir::cleanPath(unreadable);
        if (clean == cleanUnreadable || clean.startsWith(cleanUnreadable + QLatin1Char('/')))
            return true;
    }
    return false;
}

bool TranslationSaveTools::holdsTexts(TreeNode* unit, const QString& language)
{
    for (const ConceptNode* concept : CollectNodesVisitor::collectConceptNodes(unit)) {
        for (const Translation* translation : concept->translations(language)) {
            if (!translation->text().isEmpty() || translation->isApproved())
                return true;
        }
    }
    return false;
}

QList<TreeNode*> TranslationSaveTools::saveUnits() const
{
    const bool languageDir = m_project->frameworkInfo()->fileMode() == 1;
    QList<TreeNode*> units;
    const QList<PackageNode*> packages = m_project->packageNodes();
    for (PackageNode* package : packages) {
        if (!languageDir) {
            units.append(package);
            continue;
        }
        const TreeNodeList* children = package->children();
        for (int i = 0; i < children->count(); ++i)
            units.append(children->at(i));
    }
    return units;
}

QString TranslationSaveTools::translationFilePathOrEmpty(const QString& language, FolderNode* folder) const
{
    try {
        return m_project->translationFilePath(language, folder);
    } catch (const Error&) {
        return QString();
    }
}

bool TranslationSaveTools::isUnwritableTarget(const QString& path)
{
    if (path.isEmpty())
        return false;
    // An atomic save writes a new file beside the old one and renames it:
    // the folder must take files, and an existing file must be writable.
    const QFileInfo file(path);
    if (file.isFile() && !file.isWritable())
        return true;
    const QFileInfo folder(file.absolutePath());
    return folder.isDir() && !folder.isWritable();
}

bool TranslationSaveTools::saveLanguage(const QList<TreeNode*>& units, const QString& language)
{
    const QSharedPointer<IFileLoader> loader = m_project->fileLoader();
    bool allWritten = true;
    for (TreeNode* unit : units) {
        // In file mode 1 an ID directly below a package belongs to no file.
        auto* folder = dynamic_cast<FolderNode*>(unit);
        if (!folder)
            continue;
        const bool tracked = m_fileStore != nullptr;
        const QString path = translationFilePathOrEmpty(language, folder);
        if (sharesFileOfOtherLanguage(language, folder))
            continue;
        if (!wouldWriteFile(language, folder, path)) {
            if (isUnreadable(path)) {
                const bool keptTexts = holdsTexts(folder, language);
                m_keptUnsavedTexts = m_keptUnsavedTexts || keptTexts;
                if (m_errorReporter && keptTexts) {
                    //: %1 is the path of a translation file, %2 a language code
                    m_errorReporter->reportWarning(VerbaWarning(
                        tr("The translation file '%1' could not be read when the project was loaded; it was not "
                           "saved, so nothing it holds is lost. The texts the project holds for %2 in it are "
                           "saved nowhere and the project stays unsaved: repair the file and reload the "
                           "translation files.")
                            .arg(QDir::toNativeSeparators(path), language)));
                } else if (m_errorReporter) {
                    //: %1 is the path of a translation file
                    m_errorReporter->reportWarning(VerbaWarning(
                        tr("The translation file '%1' could not be read when the project was loaded; it was not "
                           "saved, so nothing it holds is lost. Repair it and reload the translation files.")
                            .arg(QDir::toNativeSeparators(path))));
                }
            }
            continue;
        }
        // A record of the bytes the file has: kept by the last save that
        // wrote or checked it, or by the last load.
        const auto saved = m_savedStamps.constFind(path);
        const TranslationFileStore::FileStamp* stamp = nullptr;
        std::shared_ptr<const IFileReadRecord> record;
        const TranslationFileStore::FileStamp* loaded = m_fileStore ? m_fileStore->fileStamp(path) : nullptr;
        for (const TranslationFileStore::FileStamp* candidate :
             {saved != m_savedStamps.constEnd() ? &saved.value() : nullptr, loaded}) {
            if (candidate && candidate->readRecord && TranslationFileStore::keepsStampedBytes(path, *candidate)) {
                stamp = candidate;
                record = candidate->readRecord;
                break;
            }
        }
        // Only the edited IDs need comparing when the record is of the
        // newest bytes this project knows of the file: bytes of a load put
        // back after a save wrote the file may lack edits saved since.
        QSet<const ConceptNode*> editedIds;
        const bool byIds = record && (stamp != loaded || saved == m_savedStamps.constEnd()
                                      || stamp->modifiedMs >= saved->modifiedMs)
                           && m_editTracker->editedIds(language, folder, editedIds);
        const qsizetype refusedBefore = m_refusedPaths.size();
        try {
            if (byIds)
                loader->saveEditedIdsAsRead(m_project, language, folder, m_errorReporter, *record, editedIds);
            else if (record)
                loader->saveTranslationFileAsRead(m_project, language, folder, m_errorReporter, *record);
            else
                loader->saveTranslationFile(m_project, language, folder, m_errorReporter);
            ++m_writtenUnits;
            m_writtenPaths.append(path);
            if (tracked) {
                // Bytes the loader wrote are stamped by their digest, not
                // read back; bytes a save left alone keep their stamp.
                FileStat writtenStat;
                QByteArray writtenDigest;
                TranslationFileStore::FileStamp written =
                    loader->takeWriteStat(path, writtenStat, writtenDigest)
                        ? TranslationFileStore::stampOfRead(writtenStat, writtenDigest)
                    : stamp && TranslationFileStore::keepsStampedBytes(path, *stamp) ? *stamp
                                                                                      : TranslationFileStore::stampFile(path);
                // A save that wrote only what changed may keep a record of
                // the bytes it wrote; bytes it left as they were keep theirs.
                written.readRecord = loader->takeFileReadRecord(path);
                if (!written.readRecord && record && written.size == stamp->size && written.hash == stamp->hash)
                    written.readRecord = record;
                m_savedStamps.insert(path, written);
                noteFileState(path, written);
            }
        } catch (const Error& error) {
            // Refused at the replace: the other program's bytes stay, and the
            // rest of the language is still written.
            if (m_refusedPaths.size() > refusedBefore) {
                allWritten = false;
                m_unwrittenPaths.append(path);
                continue;
            }
            ++m_failedUnits;
            m_unwrittenPaths.append(path);
            // The language stops here: its files still to come are not
            // written either.
            for (qsizetype next = units.indexOf(unit) + 1; next < units.size(); ++next) {
                auto* nextFolder = dynamic_cast<FolderNode*>(units.at(next));
                const QString nextPath = nextFolder ? translationFilePathOrEmpty(language, nextFolder) : QString();
                if (!nextPath.isEmpty() && wouldWriteFile(language, nextFolder, nextPath))
                    m_unwrittenPaths.append(nextPath);
            }
            if (m_firstFailure.isEmpty())
                m_firstFailure = error.message();
            if (isUnwritableTarget(path))
                ++m_unwritableUnits;
            if (m_errorReporter)
                m_errorReporter->reportError(VerbaError(error));
            return false;
        }
    }
    return allWritten;
}

void TranslationSaveTools::removeStaleFiles()
{
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    if (framework->fileMode() != 1)
        return;
    const QString extension = framework->defaultFileExtension();

    const PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
    for (int p = 0; p < packages->count(); ++p) {
        const TranslationPackage* package = packages->at(p);
        const PackageNode* packageNode = m_project->folderNode()->childPackage(package->name());
        // Without its node nothing tells which files are still wanted.
        if (!packageNode)
            continue;
        QStringList staleNames;
        const QStringList fileNames = package->fileNames();
        for (const QString& name : fileNames) {
            if (packageNode->childFolder(name))
                continue;
            // A recorded file-node name becomes part of a path we delete; it
            // must name a file directly inside the language folder.
            if (!NodeNameRules::isWritableFileName(name)) {
                G_LOG(GLogServer::Warning) << "not deleting the file of the node name" << name;
                continue;
            }
            staleNames.append(name);
        }
        if (staleNames.isEmpty())
            continue;

        const PropertyListT<TranslationUrl>* urls = package->translationUrls();
        for (int u = 0; u < urls->count(); ++u) {
            const QString folder = urls->at(u)->path();
            const QFileInfo folderInfo(folder);
            if (!folderInfo.isDir())
                continue;
            const QString folderPath = QDir::cleanPath(folderInfo.absoluteFilePath());
            for (const QString& name : std::as_const(staleNames)) {
                const QString filePath = folder + QLatin1Char('/') + name + QLatin1Char('.') + extension;
                const QFileInfo fileInfo(filePath);
                if (QDir::cleanPath(fileInfo.absolutePath()) != folderPath || !fileInfo.isFile())
                    continue;
                // A file that cannot be deleted only stays behind; the save
                // itself succeeded.
                QFile::remove(filePath);
            }
        }
    }
}
