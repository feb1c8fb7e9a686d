// Verifies an Ed25519 signature over a 200 MB download, as the download
// dialog does with the whole body in memory, beside the anchor that bounds it:
// sha512sum of the same file (Ed25519 hashes the message with SHA-512, so a
// verification cannot be much faster). Median of 5 runs each; also prints the
// peak resident size of the process.
#include "services/help/update/Ed25519.h"

#include "BenchTiming.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <vector>

int main()
{
    const qsizetype size = 200 * 1024 * 1024;
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator(20261216);
    generator.fillRange(reinterpret_cast<quint32*>(data.data()), size / 4);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("update.bin"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != size)
        return 1;
    file.close();

    const Ed25519KeyPair keys = ed25519CreateKeyPairBase64();
    const QString signature = ed25519SignBase64(data, keys.publicKey, keys.privateKey);

    std::vector<double> verify;
    std::vector<double> anchor;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!ed25519VerifyBase64(data, keys.publicKey, signature))
            return 2;
        verify.push_back(BenchTiming::elapsedMs(timer));

        timer.restart();
        QProcess sha;
        sha.start(QStringLiteral("sha512sum"), {path});
        if (!sha.waitForFinished(-1) || sha.exitCode() != 0)
            return 3;
        anchor.push_back(BenchTiming::elapsedMs(timer));
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("verify_ms %.1f\n", BenchTiming::median(verify));
    std::printf("anchor_ms %.1f\n", BenchTiming::median(anchor));
    std::printf("peak_rss_mb %.1f\n", double(usage.ru_maxrss) / 1024.0);
    return 0;
}
