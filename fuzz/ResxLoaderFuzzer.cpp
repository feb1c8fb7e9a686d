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
    return FuzzSupport::fuzzLoader<FileLoaderRESX>("resx", "input.resx", {QString(), QStringLiteral("plaintext-resx")},
                                                  data, size);
}
