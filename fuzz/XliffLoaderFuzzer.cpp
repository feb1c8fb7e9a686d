// Inspects and loads arbitrary bytes as an XLIFF 1.2 file; the sanitizers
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
    return FuzzSupport::fuzzLoader<FileLoaderXLIFF>("xliff", "input.xlf", {QString(), QStringLiteral("xliff-1.2-flat")},
                                                   data, size);
}
