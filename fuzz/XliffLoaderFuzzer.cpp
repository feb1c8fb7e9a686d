// Loads arbitrary bytes as an XLIFF 1.2 file; sanitizers and the stack guard
// report what a hostile file does to the loader.
#include "FuzzSupport.h"

#include "formats/FileLoaderXLIFF.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FileLoaderXLIFF loader(QStringLiteral("xliff"));
    const QString path = FuzzSupport::writeInput("input.xlf", data, size);
    FuzzSupport::inspectAndLoad(loader, path, {QString(), QStringLiteral("xliff-1.2-flat")});
    return 0;
}
