/*
 * Makes a type's runtime name readable through the C++ ABI demangler, with the raw name as the
 * fallback.
 */
#include "core/DemangledTypeName.h"

#include <cstdlib>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

QString demangledTypeName(const std::type_info& type)
{
#if defined(__GNUG__)
    // GCC and clang spell type names mangled ("8Language").
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status == 0 && demangled) {
        // Copies the malloc'ed text, so the buffer can be freed next.
        const QString name = QString::fromUtf8(demangled);
        std::free(demangled);
        return name;
    }
    std::free(demangled);
#endif
    return QString::fromUtf8(type.name());
}
