// Opens arbitrary bytes as a project file and saves what opens in the XML form.
#include "ProjectFuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ProjectFuzzSupport::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return ProjectFuzzSupport::fuzzProjectFile(data, size, ProjectWriteFormat::Xml);
}
