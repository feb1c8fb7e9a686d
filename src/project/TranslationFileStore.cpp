#include "project/TranslationFileStore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

// Coarser than any file system's time stamps that matter here (FAT keeps
// two seconds).
constexpr qint64 s_timeResolutionMs = 2000;

} // namespace

TranslationFileStore::TranslationFileStore() = default;

TranslationFileStore::~TranslationFileStore() = default;

TranslationFileStore::FileStamp TranslationFileStore::stampFile(const QString& path)
{
    FileStamp stamp;
    const QFileInfo info(path);
    // A device or pipe would be read without end.
    if (!info.isFile())
        return stamp;
    stamp.size = info.size();
    stamp.modifiedMs = info.lastModified().toMSecsSinceEpoch();
    stamp.recent = QDateTime::currentMSecsSinceEpoch() - stamp.modifiedMs < s_timeResolutionMs;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && !file.isSequential()) {
        QCryptographicHash md5(QCryptographicHash::Md5);
        if (md5.addData(&file))
            stamp.hash = md5.result();
    }
    if (stamp.hash.isEmpty())
        stamp.size = -1;
    return stamp;
}

bool TranslationFileStore::isUnchanged(const QString& path, const FileStamp& stamp)
{
    if (stamp.size < 0)
        return false;
    const QFileInfo info(path);
    if (!info.isFile() || info.size() != stamp.size)
        return false;
    if (!stamp.recent && info.lastModified().toMSecsSinceEpoch() == stamp.modifiedMs)
        return true;
    // Touched, or stamped too soon after a write to trust the time: the
    // content decides.
    return stampFile(path).hash == stamp.hash;
}

const TranslationFileStore::UrlRead* TranslationFileStore::reusableRead(const QString& urlPath,
                                                                        const QString& inputs,
                                                                        const QStringList& files) const
{
    const auto it = m_reads.constFind(urlPath);
    if (it == m_reads.constEnd() || it->inputs != inputs || it->files != files)
        return nullptr;
    for (const QString& file : files) {
        const auto stamp = m_files.constFind(file);
        if (stamp == m_files.constEnd() || !isUnchanged(file, *stamp))
            return nullptr;
    }
    return &*it;
}

void TranslationFileStore::store(const QString& urlPath, UrlRead read, const QList<FileStamp>& stamps)
{
    for (int i = 0; i < read.files.size(); ++i)
        m_files.insert(read.files.at(i), stamps.value(i));
    m_reads.insert(urlPath, std::move(read));
}

void TranslationFileStore::forget(const QString& urlPath)
{
    const auto it = m_reads.find(urlPath);
    if (it == m_reads.end())
        return;
    for (const QString& file : std::as_const(it->files))
        m_files.remove(file);
    m_reads.erase(it);
}

void TranslationFileStore::clear()
{
    m_reads.clear();
    m_files.clear();
}

const TranslationFileStore::FileStamp* TranslationFileStore::fileStamp(const QString& path) const
{
    const auto it = m_files.constFind(path);
    return it == m_files.constEnd() ? nullptr : &*it;
}
