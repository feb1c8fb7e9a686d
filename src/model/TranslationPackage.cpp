/*
 * Ties each package and language to its translation files on disk and detects when those files
 * change. A package holds a list of URLs; a URL resolves its path to real files through
 * findTranslationFiles, anew on each call, so files added to or gone from a folder are noticed.
 * recordFileState stores size, newest time and a content hash, and isModifiedOnDisk compares the
 * disk with that record, so a record must be taken after each load or save for the answer to mean
 * anything.
 */
#include "model/TranslationPackage.h"

#include "core/DirectoryScanner.h"
#include "core/FileStat.h"
#include "core/GLogServer.h"
#include "core/GLogStream.h"
#include "model/FileNode.h"
#include "model/IFrameworkInfo.h"
#include "model/ModelConstants.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/StringOrders.h"
#include "property/PropertyValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>

namespace {

struct FileState
{
    qint64 size = 0;
    qint64 time = 0;
};

// Sums the sizes and keeps the newest modification time, in whole seconds. Files of 100 and 20
// bytes changed at 1000 and 1005 give size 120 and time 1005; no files at all give 0 and 0, which
// equals the state of a URL never recorded.
FileState sizeAndTime(const QStringList& files)
{
    FileState state;
    for (const QString& path : files) {
        const QFileInfo info(path);
        if (!info.isFile())
            continue;
        state.size += info.size();
        state.time = qMax(state.time, info.lastModified().toSecsSinceEpoch());
    }
    return state;
}

// The digests of the files one after the other, folded; known holds the
// digests the caller knows, in parallel with files (empty: read the file).
quint64 contentHash(const QStringList& files, const QList<QByteArray>& known = {})
{
    QByteArray digests;
    for (qsizetype i = 0; i < files.size(); ++i) {
        // A device or pipe would be read without end; sizeAndTime skips the
        // same entries.
        const QString& path = files.at(i);
        if (!QFileInfo(path).isFile())
            continue;
        // Looked up by the index in files, so skipped entries do not shift the pairing; an index
        // past the end of known gives an empty array and the file is read.
        QByteArray digest = known.value(i);
        if (digest.isEmpty()) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly) || file.isSequential())
                continue;
            // A block at a time with a beat of the work pulse, so that a
            // window waiting for large files keeps its pulse.
            digest = FileStat::digest(file, file.size());
        }
        digests += digest;
    }
    // Hashes the joined digests once more, so the result depends on the contents and their order
    // but not on the file names. The first 16 bytes are read as two little-endian halves and
    // joined by XOR, which gives the same number on every platform; the digest must therefore be
    // at least 16 bytes long.
    const QByteArray folded = FileStat::digest(QByteArrayView(digests));
    const auto* bytes = reinterpret_cast<const uchar*>(folded.constData());
    return qFromLittleEndian<quint64>(bytes) ^ qFromLittleEndian<quint64>(bytes + 8);
}

} // namespace

TranslationUrl::TranslationUrl(GProject* project)
    : PropertyStructDynamic(project)
{
    m_path = new PropertyFilename(project, GFileName());
    addProperty(QStringLiteral("path"), m_path);
    m_language = new PropertyString(project, QString());
    addProperty(QStringLiteral("language"), m_language);
    // Taken once at construction. On a project that is not a Project it stays null, and files()
    // then treats the path as a single entry.
    if (auto* owner = dynamic_cast<Project*>(project))
        m_frameworkInfo = owner->frameworkInfo();
}

TranslationUrl::~TranslationUrl() = default;

QString TranslationUrl::key() const
{
    return language();
}

QString TranslationUrl::path() const
{
    return m_path->value().toString();
}

QString TranslationUrl::language() const
{
    return m_language->value();
}

void TranslationUrl::setPath(const QString& path)
{
    m_path->setValue(GFileName(path), QStringLiteral("change translation file path"));
}

QStringList TranslationUrl::files() const
{
    return findTranslationFiles(m_frameworkInfo, path());
}

void TranslationUrl::recordFileState(const KnownDigest& knownDigest)
{
    const QStringList current = files();
    const FileState state = sizeAndTime(current);
    QList<QByteArray> known;
    // Starts false without a callback, and one empty digest turns it false for good; only a
    // complete set lets the hash be taken anew without a read.
    bool allKnown = bool(knownDigest);
    if (knownDigest) {
        known.reserve(current.size());
        for (const QString& path : current) {
            known.append(knownDigest(path));
            allKnown = allKnown && !known.constLast().isEmpty();
        }
    }
    // isModifiedOnDisk takes equal size and time for unchanged, so the hash
    // recorded with them still stands: a reload records every file a few
    // times, and hashing large files each time is what it would wait for.
    // Bytes written within the second of the last record keep size and time
    // too; where the caller knows every file's digest, the hash costs no read
    // and is taken anew.
    if (m_hashRecorded && current == m_recordedFiles && state.size == m_recordedSize
        && state.time == m_recordedTime && !allKnown)
        return;
    // These fields describe one moment and have to change together: a new size or time beside an
    // old hash would make isModifiedOnDisk compare against the wrong contents.
    m_recordedFiles = current;
    m_recordedSize = state.size;
    m_recordedTime = state.time;
    m_recordedHash = contentHash(current, known);
    m_hashRecorded = true;
}

bool TranslationUrl::isModifiedOnDisk() const
{
    const QStringList current = files();
    const FileState state = sizeAndTime(current);
    // The time is tested for being different, not newer, so a restored older file is also looked
    // at. With 120 bytes recorded at 1000, 120 bytes at 1005 go on to the hash, while 121 bytes
    // count as modified without any read.
    if (state.size == m_recordedSize && state.time == m_recordedTime)
        return false;
    if (state.size != m_recordedSize)
        return true;
    return contentHash(current) != m_recordedHash;
}

QStringList TranslationUrl::deleteFiles()
{
    QStringList notRemoved;
    const bool perFileNode = m_frameworkInfo && m_frameworkInfo->fileMode() == 1;
    // Null when the URL is in no package or the tree lacks its node; in file mode 1 nothing is
    // then removed.
    const PackageNode* package = perFileNode ? packageNode() : nullptr;
    const QString suffix = QLatin1Char('.') + (m_frameworkInfo ? m_frameworkInfo->defaultFileExtension() : QString());
    for (const QString& file : files()) {
        if (perFileNode) {
            // With the extension "json", "Common.json" is looked up as the file node "Common".
            // Files passed over here are not reported as failures.
            const QString name = QFileInfo(file).fileName();
            if (!name.endsWith(suffix, Qt::CaseInsensitive))
                continue;
            // A file no node stands for belongs to somebody else.
            if (!package || !package->childFile(name.left(name.size() - suffix.size())))
                continue;
        }
        // The check for a plain file comes first, so a folder path is reported and never handed to
        // remove.
        if (!QFileInfo(file).isFile() || !QFile::remove(file))
            notRemoved.append(file);
    }
    // Without a new record the URL's own deletion would look like an outside change.
    recordFileState();
    return notRemoved;
}

PackageNode* TranslationUrl::packageNode() const
{
    // The URL sits in the list of URLs and that list in the package, hence two steps up. The node
    // is then found by name, so the package's name has to match its node's.
    const Property* list = parent();
    const auto* package = dynamic_cast<const TranslationPackage*>(list ? list->parent() : nullptr);
    const auto* owner = dynamic_cast<const Project*>(project());
    if (!package || !owner)
        return nullptr;
    return owner->folderNode()->childPackage(package->name());
}

TranslationPackage::TranslationPackage(GProject* project)
    : PropertyStructDynamic(project)
{
    m_name = new PropertyString(project, QString());
    addProperty(QStringLiteral("name"), m_name);
    m_translationUrls = new PropertyListT<TranslationUrl>(project, true, ModelConstants::translationUrlItemTag);
    addProperty(QStringLiteral("translation_urls"), m_translationUrls);
}

TranslationPackage::~TranslationPackage() = default;

QString TranslationPackage::key() const
{
    return name();
}

bool TranslationPackage::keyLessThan(const QString& other) const
{
    return stringLessThan(name(), other, 0);
}

QString TranslationPackage::name() const
{
    return m_name->value();
}

TranslationUrl* TranslationPackage::translationUrl(const QString& language) const
{
    return m_translationUrls->find(language);
}

TranslationUrl* TranslationPackage::findTranslationUrlByPath(const QString& path) const
{
    for (int i = 0; i < m_translationUrls->count(); ++i) {
        TranslationUrl* url = m_translationUrls->at(i);
        if (url->path() == path)
            return url;
    }
    return nullptr;
}

void TranslationPackage::updateFileNames(const Project* project)
{
    // Cleared before the lookup, so a missing package leaves an empty list and not the names of an
    // earlier call. The list is a snapshot and does not follow later changes of the tree.
    m_fileNames.clear();
    const PackageNode* package = project->folderNode()->childPackage(name());
    if (!package) {
        G_LOG_CAT(GLogServer::Critical, "TranslationPackage") << "package" << name() << "not found in tree";
        return;
    }
    const TreeNodeList* children = package->children();
    for (int i = 0; i < children->count(); ++i) {
        const TreeNode* child = children->nodeAt(i);
        if (child->isFile())
            m_fileNames.append(child->name());
    }
}

QStringList findTranslationFiles(const IFrameworkInfo* framework, const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return {};
    // The path is returned as it was given, possibly relative, whereas the folder listing below
    // gives absolute paths.
    if (!framework || framework->fileMode() != 1 || !info.isDir())
        return {path};
    const DirectoryScanner scanner(QStringList{QStringLiteral("*.") + framework->defaultFileExtension()}, {});
    QStringList result;
    for (const QFileInfo& file : scanner.files(QDir(path)))
        result.append(file.absoluteFilePath());
    return result;
}

bool urlNamesSingleFile(const IFrameworkInfo* framework, const QString& path)
{
    if (!framework || framework->fileMode() != 1 || path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    // Accepts each extension of the framework, not just the default one that the folder listing
    // uses.
    const QStringList extensions = framework->fileExtensions();
    return std::any_of(extensions.cbegin(), extensions.cend(), [&path](const QString& extension) {
        return path.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive);
    });
}

QString singleFileNodeName(const IFrameworkInfo* framework, const QString& path)
{
    QString name = QFileInfo(path).fileName();
    const QStringList extensions = framework ? framework->fileExtensions() : QStringList();
    for (const QString& extension : extensions) {
        const QString suffix = QLatin1Char('.') + extension;
        if (name.endsWith(suffix, Qt::CaseInsensitive)) {
            name.chop(suffix.size());
            // Only one extension may go: with "json" and then "yaml" in the list, "a.yaml.json"
            // becomes "a.yaml", and going on would cut it down to "a".
            break;
        }
    }
    return name;
}
