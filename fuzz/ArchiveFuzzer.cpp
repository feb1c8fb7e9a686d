// Reads arbitrary bytes as a zip archive, as dictionary downloads and
// workbooks are read. Whatever a member yields must be what its directory
// entry declares, and never more than the reader allows.
#include "core/ZipArchive.h"

#include <QByteArray>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr qint64 maxBytes = 1024 * 1024;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ZipArchive zip;
    if (!zip.open(bytes)) {
        if (!zip.members().isEmpty())
            std::abort();
        return 0;
    }
    // Every directory entry takes 46 bytes of the archive at least.
    if (zip.members().size() > bytes.size() / 46)
        std::abort();
    for (const ZipArchive::Member& member : zip.members()) {
        QByteArray content = "stale";
        const ZipArchive::Status status = zip.read(member.path, maxBytes, content);
        if (status != ZipArchive::Status::Ok) {
            if (!content.isEmpty())
                std::abort();
            if (status == ZipArchive::Status::TooLarge && member.size <= maxBytes)
                std::abort();
            if (status == ZipArchive::Status::Missing)
                std::abort();
            continue;
        }
        if (content.size() != member.size || content.size() > maxBytes)
            std::abort();
        if (crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(content.constData()), uInt(content.size()))
            != member.crc)
            std::abort();
    }
    return 0;
}
