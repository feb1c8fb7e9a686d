/*
 * Keeps one process-wide table of factories by name and turns C++ type names into readable ones.
 * The table owns its factories; callers of entry only borrow them.
 */
#include "app/DependencyRegistry.h"

#include <cxxabi.h>

#include <cstdlib>

QString ConstructorBase::classNameOf(const std::type_info& type)
{
    // GCC spells type names mangled; the registry records them readable.
    int status = 0;
    // The demangler allocates the buffer with malloc, so it goes back through free, which accepts
    // null after a failure.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const QString name = status == 0 && demangled ? QString::fromUtf8(demangled) : QString::fromUtf8(type.name());
    std::free(demangled);
    return QStringLiteral("class ") + name;
}

DependencyRegistry* DependencyRegistry::instance()
{
    static DependencyRegistry registry;
    return &registry;
}

DependencyRegistry::DependencyRegistry() = default;

DependencyRegistry::~DependencyRegistry() = default;

// Replacing a name destroys its former factory, so pointers from entry become invalid.
void DependencyRegistry::setEntry(const QString& name, std::unique_ptr<ConstructorBase> factory)
{
    m_factories[name] = std::move(factory);
}

void DependencyRegistry::removeEntry(const QString& name)
{
    m_factories.erase(name);
}

ConstructorBase* DependencyRegistry::entry(const QString& name) const
{
    const auto it = m_factories.find(name);
    return it == m_factories.end() ? nullptr : it->second.get();
}
