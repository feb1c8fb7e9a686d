// Inspects and loads arbitrary bytes as a RESX file.
#include "FuzzSupport.h"

#include "formats/FileLoaderRESX.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FileLoaderRESX loader(QStringLiteral("resx"));
    const QString path = FuzzSupport::writeInput("input.resx", data, size);
    FuzzSupport::inspectAndLoad(loader, path, {QString(), QStringLiteral("plaintext-resx")});
    return 0;
}
