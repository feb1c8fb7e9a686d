#pragma once

#include <QSharedPointer>
#include <QString>

#include <map>
#include <memory>
#include <typeinfo>

// A factory in the registry. Knows the class it makes by the name run-time
// type information gives it ("class GUrlProvider").
class ConstructorBase
{
public:
    explicit ConstructorBase(const QString& typeName)
        : m_typeName(typeName)
    {
    }
    virtual ~ConstructorBase() = default;

    ConstructorBase(const ConstructorBase&) = delete;
    ConstructorBase& operator=(const ConstructorBase&) = delete;

    const QString& typeName() const { return m_typeName; }

    // "class " followed by the readable class name of the type.
    static QString classNameOf(const std::type_info& type);

private:
    QString m_typeName;
};

// Makes a product of Interface from one argument.
template <class Interface, class Argument>
class ConstructorP1 : public ConstructorBase
{
public:
    using ConstructorBase::ConstructorBase;
    virtual QSharedPointer<Interface> create(const Argument& argument) = 0;
};

// Makes a new Implementation for every call.
template <class Interface, class Implementation, class Argument>
class ConcreteConstructorP1 : public ConstructorP1<Interface, Argument>
{
public:
    ConcreteConstructorP1()
        : ConstructorP1<Interface, Argument>(ConstructorBase::classNameOf(typeid(Implementation)))
    {
    }
    QSharedPointer<Interface> create(const Argument& argument) override
    {
        return QSharedPointer<Interface>(new Implementation(argument));
    }
};

// Makes a product of Interface without arguments.
template <class Interface>
class Constructor : public ConstructorBase
{
public:
    using ConstructorBase::ConstructorBase;
    virtual QSharedPointer<Interface> create() = 0;
};

// Hands every caller the one product given at registration.
template <class Interface>
class ConcreteInstance : public ConstructorBase
{
public:
    explicit ConcreteInstance(const QSharedPointer<Interface>& instance)
        : ConstructorBase(instance ? classNameOf(typeid(*instance)) : classNameOf(typeid(Interface)))
        , m_instance(instance)
    {
    }
    virtual QSharedPointer<Interface> create() { return m_instance; }

private:
    QSharedPointer<Interface> m_instance;
};

// The process-wide table of named factories, through which a build puts
// another implementation in place of a service's default. Filled on the main
// thread before the event loop starts and read on the GUI thread; no lock.
// Looking up a name that has no usable entry is no error: the caller's
// default is built. A product's constructor may throw through a lookup.
class DependencyRegistry
{
public:
    // Created on first use, destroyed at process exit with every factory.
    static DependencyRegistry* instance();

    DependencyRegistry();
    virtual ~DependencyRegistry();

    DependencyRegistry(const DependencyRegistry&) = delete;
    DependencyRegistry& operator=(const DependencyRegistry&) = delete;

    // Stores a factory that makes a new Implementation from one Argument,
    // replacing what the name held.
    template <class Interface, class Implementation, class Argument>
    void registerConstructor(const QString& name)
    {
        setEntry(name, std::make_unique<ConcreteConstructorP1<Interface, Implementation, Argument>>());
    }

    // Takes ownership; replaces what the name held. A null factory leaves an
    // empty entry, which lookups treat as none.
    void setEntry(const QString& name, std::unique_ptr<ConstructorBase> factory);
    void removeEntry(const QString& name);
    // Null when the name has no entry.
    ConstructorBase* entry(const QString& name) const;

    // The product of a one-argument factory of Interface taking Argument, else
    // of a fixed instance of Interface, else a new Default made from the
    // argument. Argument must be spelled as it was registered.
    template <class Interface, class Default, class Argument>
    QSharedPointer<Interface> create(const QString& name, const Argument& argument) const
    {
        ConstructorBase* factory = entry(name);
        if (auto* constructor = dynamic_cast<ConstructorP1<Interface, Argument>*>(factory))
            return constructor->create(argument);
        if (auto* fixed = dynamic_cast<ConcreteInstance<Interface>*>(factory))
            return fixed->create();
        return QSharedPointer<Interface>(new Default(argument));
    }

    // The same without arguments, through a Constructor of Interface.
    template <class Interface, class Default>
    QSharedPointer<Interface> create(const QString& name) const
    {
        ConstructorBase* factory = entry(name);
        if (auto* constructor = dynamic_cast<Constructor<Interface>*>(factory))
            return constructor->create();
        if (auto* fixed = dynamic_cast<ConcreteInstance<Interface>*>(factory))
            return fixed->create();
        return QSharedPointer<Interface>(new Default());
    }

private:
    std::map<QString, std::unique_ptr<ConstructorBase>> m_factories;
};
