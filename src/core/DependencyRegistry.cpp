/*
 * Keeps named factories in a map that owns them; the header's create() templates find them through
 * entry() and test their type with dynamic_cast.
 */
#include "core/DependencyRegistry.h"

#include "core/DemangledTypeName.h"

QString ConstructorBase::classNameOf(const std::type_info& type)
{
    return QStringLiteral("class ") + demangledTypeName(type);
}

DependencyRegistry* DependencyRegistry::instance()
{
    static DependencyRegistry registry;
    return &registry;
}

DependencyRegistry::DependencyRegistry() = default;

DependencyRegistry::~DependencyRegistry() = default;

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
    // The registry keeps ownership: replacing or removing the name destroys the factory this
    // points to.
    return it == m_factories.end() ? nullptr : it->second.get();
}
