// DictionaryInstaller on a 30 MiB archive of a real Hunspell dictionary: the
// system's de_DE.aff and de_DE.dic (Debian's hunspell-de-de) repeated in
// folders of their own, with a manifest and a license text. The installer
// reads it through a file: URL (the bytes come from the page cache, no
// network), unpacks it and saves it into a fresh folder; unzip -q of the same
// file into a fresh folder is the anchor. They take turns, medians of 5.
// The archive is written by a child process of this program, so the peak RSS
// printed is the installer's, next to the process's own before the first run.
// Goal: within 2x of unzip and under 3x the archive size in memory.

#include "languages/dictionaries/DictionaryInstaller.h"

#include "BenchTiming.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <private/qzipwriter_p.h>

#include <sys/resource.h>

#include <cstdio>
#include <vector>

namespace {

using BenchTiming::elapsedMs;
using BenchTiming::median;

constexpr qint64 s_archiveBytes = 30 * 1024 * 1024;
constexpr int s_runs = 5;
const char* const s_aff = "/usr/share/hunspell/de_DE.aff";
const char* const s_dic = "/usr/share/hunspell/de_DE.dic";

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

QByteArray readAll(const char* path)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the archive; its member count, 0 on failure.
int makeArchive(const QString& path)
{
    const QByteArray aff = readAll(s_aff);
    const QByteArray dic = readAll(s_dic);
    if (aff.isEmpty() || dic.isEmpty())
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    QZipWriter zip(&file);
    zip.setCompressionPolicy(QZipWriter::AlwaysCompress);
    zip.addFile(QStringLiteral("COPYING"), "GNU GPL version 2 or later, or LGPL version 2.1 or later.\n");
    zip.addFile(QStringLiteral("dictionaries.xcu"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:component-data "
                "xmlns:oor=\"http://openoffice.org/2001/registry\" oor:package=\"org.openoffice.Office\" "
                "oor:name=\"Linguistic\"/>\n");
    int members = 2;
    for (int copy = 0; file.pos() < s_archiveBytes; ++copy) {
        const QString folder = QStringLiteral("de_DE_%1/").arg(copy, 3, 10, QLatin1Char('0'));
        zip.addFile(folder + QStringLiteral("de_DE.aff"), aff);
        zip.addFile(folder + QStringLiteral("de_DE.dic"), dic);
        members += 2;
    }
    zip.close();
    return zip.status() == QZipWriter::NoError ? members : 0;
}

qint64 folderBytes(const QString& folder)
{
    qint64 bytes = 0;
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& name : files)
        bytes += QFileInfo(folder + QLatin1Char('/') + name).size();
    const QStringList folders = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : folders)
        bytes += folderBytes(folder + QLatin1Char('/') + name);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--make-archive"))
        return makeArchive(arguments.at(2)) > 0 ? 0 : 1;

    if (!QFileInfo::exists(QString::fromLatin1(s_dic))) {
        std::printf("%s is missing: install hunspell-de-de\n", s_dic);
        return 1;
    }
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("de_DE.zip"));
    if (QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--make-archive"), archive}) != 0) {
        std::printf("could not write the archive\n");
        return 1;
    }
    const double archiveMb = double(QFileInfo(archive).size()) / (1024.0 * 1024.0);
    const double baselineMb = peakRssMb();

    std::vector<double> downloadTimes, saveTimes, installTimes, unzipTimes;
    qint64 saved = 0;
    qint64 unzipped = 0;
    int members = 0;
    for (int run = 0; run < s_runs; ++run) {
        const QString ours = dir.filePath(QStringLiteral("ours%1").arg(run));
        const QString theirs = dir.filePath(QStringLiteral("unzip%1").arg(run));
        QElapsedTimer timer;
        timer.start();
        {
            DictionaryInstaller installer;
            QEventLoop loop;
            bool success = false;
            QObject::connect(&installer, &DictionaryInstaller::finished, &loop, [&](bool ok) {
                success = ok;
                loop.quit();
            });
            installer.download(QUrl::fromLocalFile(archive));
            loop.exec();
            if (!success) {
                std::printf("the installer failed\n");
                return 1;
            }
            downloadTimes.push_back(elapsedMs(timer));
            members = int(installer.fileNames().size());
            QElapsedTimer save;
            save.start();
            installer.saveFiles(ours);
            saveTimes.push_back(elapsedMs(save));
        }
        installTimes.push_back(elapsedMs(timer));
        saved = folderBytes(ours);

        timer.restart();
        if (QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-q"), archive, QStringLiteral("-d"), theirs}) != 0) {
            std::printf("unzip failed\n");
            return 1;
        }
        unzipTimes.push_back(elapsedMs(timer));
        unzipped = folderBytes(theirs);
        QDir(ours).removeRecursively();
        QDir(theirs).removeRecursively();
    }

    const double peakMb = peakRssMb();
    std::printf("archive: %.1f MiB, %d members, %.1f MiB unpacked (unzip: %.1f MiB)\n", archiveMb, members,
                double(saved) / (1024.0 * 1024.0), double(unzipped) / (1024.0 * 1024.0));
    std::printf("download + unpack (file: URL) %9.1f ms\n", median(downloadTimes));
    std::printf("saveFiles                     %9.1f ms\n", median(saveTimes));
    std::printf("installer, whole              %9.1f ms\n", median(installTimes));
    std::printf("unzip -q (anchor)             %9.1f ms\n", median(unzipTimes));
    std::printf("ratio                         %9.2fx (goal <= 2x)\n", median(installTimes) / median(unzipTimes));
    std::printf("peak RSS %.1f MiB, %.1f MiB before the first run: %.2fx the archive (goal < 3x)\n", peakMb,
                baselineMb, peakMb / archiveMb);
    std::printf("medians of %d runs, taking turns\n", s_runs);
    return 0;
}
