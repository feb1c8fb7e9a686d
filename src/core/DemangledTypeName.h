#pragma once

#include <QString>

#include <typeinfo>

// The readable name of a C++ type ("Language", "ns::Outer::Inner"), as the
// source spells it; the compiler's own spelling when it cannot be demangled.
QString demangledTypeName(const std::type_info& type);
