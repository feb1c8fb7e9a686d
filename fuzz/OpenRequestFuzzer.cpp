// Reads arbitrary bytes as one line of an open request. A path it accepts
// is absolute and free of control characters, and the request the second
// start sends for that path asks for the same path again.
#include "core/GFileAssociationHandlerXdg.h"

#include <QByteArray>
#include <QDir>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray line(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = GFileAssociationHandlerXdg::requestedPath(line);
    if (path.isEmpty())
        return 0;
    if (!QDir::isAbsolutePath(path))
        std::abort();
    if (std::any_of(path.cbegin(), path.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }))
        std::abort();
    if (GFileAssociationHandlerXdg::requestedPath(QStringLiteral("[open(\"%1\")]").arg(path).toUtf8()) != path)
        std::abort();
    return 0;
}
