/*
 * Tests the process-wide registry that maps a name to an entry able to deliver an implementation
 * of an interface. URL providers are looked up with createUrlProvider, greeters with the
 * registry's create template. Both fall back to a default product when the entry under the name is
 * absent or does not fit the interface and the argument. The small classes here differ in type and
 * text, so a result shows which way it was made.
 */
#include "core/DependencyRegistry.h"
#include "core/GApplicationAddons.h"
#include "core/GUrlProvider.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace vxtest {

// Changes the name it is given, Verbatrix to Verbatrix-program, so a test can see that the
// argument of the lookup reached this class.
class ProgramUrlProvider : public GUrlProvider
{
public:
    explicit ProgramUrlProvider(const QString& name)
        : GUrlProvider(name + QStringLiteral("-program"))
    {
    }
};

// Takes an int where createUrlProvider passes a string, which makes an entry with the right
// interface and the wrong argument type.
class NumberedUrlProvider : public GUrlProvider
{
public:
    explicit NumberedUrlProvider(int number)
        : GUrlProvider(QString::number(number))
    {
    }
};

// An entry with the right interface but without an argument. Its product would be called
// none-program, which cannot be mistaken for the name used in the lookup.
class NoArgumentUrlProviderConstructor : public Constructor<GUrlProvider>
{
public:
    NoArgumentUrlProviderConstructor()
        : Constructor<GUrlProvider>(classNameOf(typeid(ProgramUrlProvider)))
    {
    }
    QSharedPointer<GUrlProvider> create() override
    {
        return QSharedPointer<GUrlProvider>(new ProgramUrlProvider(QStringLiteral("none")));
    }
};

class IGreeter
{
public:
    // Virtual, so that deleting a greeter through the interface also runs the destructor of the
    // derived class.
    virtual ~IGreeter() = default;
    virtual QString greeting() const = 0;
};

class DefaultGreeter : public IGreeter
{
public:
    // The two constructors serve lookups without and with an argument: the first gives "default "
    // with nothing after the space, the second "default x" for x.
    DefaultGreeter() = default;
    explicit DefaultGreeter(const QString& name)
        : m_name(name)
    {
    }
    QString greeting() const override { return QStringLiteral("default ") + m_name; }

private:
    QString m_name;
};

class OtherGreeter : public IGreeter
{
public:
    QString greeting() const override { return QStringLiteral("other"); }
};

class OtherGreeterConstructor : public Constructor<IGreeter>
{
public:
    OtherGreeterConstructor()
        : Constructor<IGreeter>(classNameOf(typeid(OtherGreeter)))
    {
    }
    QSharedPointer<IGreeter> create() override { return QSharedPointer<IGreeter>(new OtherGreeter); }
};

} // namespace vxtest

namespace {

const QString kUrlProviderKey = QStringLiteral("GApplication::UrlProvider");
const QString kGreeterKey = QStringLiteral("Test::Greeter");

// The registry is process-wide: every test leaves the names it used empty.
class DependencyRegistryTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Both names are removed whichever of them the test used, so removing a name without an
        // entry has to be harmless.
        DependencyRegistry::instance()->removeEntry(kUrlProviderKey);
        DependencyRegistry::instance()->removeEntry(kGreeterKey);
    }
    DependencyRegistry& registry() { return *DependencyRegistry::instance(); }
};

} // namespace

TEST_F(DependencyRegistryTest, WithoutAnEntryTheUrlProviderIsAPlainOneOfTheApplicationName)
{
    // An entry left by another test would hide the fallback that is checked here.
    ASSERT_EQ(registry().entry(kUrlProviderKey), nullptr);
    const QSharedPointer<GUrlProvider> provider = createUrlProvider(kUrlProviderKey, QStringLiteral("Verbatrix"));
    ASSERT_TRUE(provider);
    EXPECT_EQ(typeid(*provider), typeid(GUrlProvider));
    EXPECT_EQ(provider->applicationName(), QStringLiteral("Verbatrix"));

    // A name set to a null entry has to behave like a name that was never set.
    registry().setEntry(kUrlProviderKey, nullptr);
    EXPECT_EQ(typeid(*createUrlProvider(kUrlProviderKey, QStringLiteral("Verbatrix"))), typeid(GUrlProvider));
}

TEST_F(DependencyRegistryTest, RegisteredConstructorMakesANewProductForEveryLookup)
{
    // The template arguments are the interface, the product and the type of the constructor
    // argument, in this order.
    registry().registerConstructor<GUrlProvider, vxtest::ProgramUrlProvider, QString>(kUrlProviderKey);
    // The type name includes the word "class" and the namespace, so comparing with the bare class
    // name would fail.
    EXPECT_EQ(registry().entry(kUrlProviderKey)->typeName(), QStringLiteral("class vxtest::ProgramUrlProvider"));

    const QSharedPointer<GUrlProvider> first = createUrlProvider(kUrlProviderKey, QStringLiteral("Verbatrix"));
    const QSharedPointer<GUrlProvider> second = createUrlProvider(kUrlProviderKey, QStringLiteral("Verbatrix"));
    ASSERT_TRUE(first && second);
    // Both products are still held at this point, so different addresses prove two objects; the
    // address of a freed one could have been used again.
    EXPECT_NE(first.data(), second.data());
    EXPECT_EQ(typeid(*first), typeid(vxtest::ProgramUrlProvider));
    EXPECT_EQ(first->applicationName(), QStringLiteral("Verbatrix-program"));
}

TEST_F(DependencyRegistryTest, EntriesOfAnotherKindOrInterfaceAreIgnored)
{
    struct Case {
        const char* name;
        // A function, because the entries differ in their template arguments and have to be
        // registered one at a time inside the loop.
        std::function<void()> registerEntry;
    } const cases[] = {
        {"another interface",
         [&] { registry().registerConstructor<vxtest::IGreeter, vxtest::DefaultGreeter, QString>(kUrlProviderKey); }},
        {"another argument type",
         [&] { registry().setEntry(kUrlProviderKey, std::make_unique<ConcreteConstructorP1<GUrlProvider, vxtest::NumberedUrlProvider, int>>()); }},
        {"a constructor without argument",
         [&] { registry().setEntry(kUrlProviderKey, std::make_unique<vxtest::NoArgumentUrlProviderConstructor>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the place of the previous case's entry under the same name, so nothing has to be
        // removed in between.
        c.registerEntry();
        const QSharedPointer<GUrlProvider> provider = createUrlProvider(kUrlProviderKey, QStringLiteral("Verbatrix"));
        ASSERT_TRUE(provider);
        // The plain type and the unchanged name together show that the entry was passed over and
        // the default was built.
        EXPECT_EQ(typeid(*provider), typeid(GUrlProvider));
        EXPECT_EQ(provider->applicationName(), QStringLiteral("Verbatrix"));
    }
}

TEST_F(DependencyRegistryTest, FixedInstanceIsHandedToEveryCaller)
{
    const QSharedPointer<GUrlProvider> shared(new vxtest::ProgramUrlProvider(QStringLiteral("Fixed")));
    registry().setEntry(kUrlProviderKey, std::make_unique<ConcreteInstance<GUrlProvider>>(shared));
    // The entry is declared with the interface alone, so this name comes from the object it holds.
    EXPECT_EQ(registry().entry(kUrlProviderKey)->typeName(), QStringLiteral("class vxtest::ProgramUrlProvider"));
    // The argument has no effect on a fixed instance: the object made with the name Fixed comes
    // back for Verbatrix too.
    EXPECT_EQ(createUrlProvider(kUrlProviderKey, QStringLiteral("Verbatrix")).data(), shared.data());
    EXPECT_EQ(createUrlProvider(kUrlProviderKey, QStringLiteral("Verbatrix")).data(), shared.data());
}

TEST_F(DependencyRegistryTest, LookupWithoutArgumentUsesAConstructorOfTheInterface)
{
    using vxtest::DefaultGreeter;
    using vxtest::IGreeter;
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((registry().create<IGreeter, DefaultGreeter>(kGreeterKey)->greeting()), QStringLiteral("default "));

    // DefaultGreeter is still named in the next lookup, but only as the fallback; the entry now
    // decides.
    registry().setEntry(kGreeterKey, std::make_unique<vxtest::OtherGreeterConstructor>());
    EXPECT_EQ((registry().create<IGreeter, DefaultGreeter>(kGreeterKey)->greeting()), QStringLiteral("other"));
    // A one-argument lookup does not take a constructor without argument.
    EXPECT_EQ((registry().create<IGreeter, DefaultGreeter>(kGreeterKey, QStringLiteral("x"))->greeting()),
              QStringLiteral("default x"));
}

TEST_F(DependencyRegistryTest, SecondRegistrationReplacesTheFirst)
{
    // This entry is for another interface. If it stayed in place, the lookup would fall back to a
    // plain GUrlProvider and the type check would fail.
    registry().registerConstructor<vxtest::IGreeter, vxtest::DefaultGreeter, QString>(kUrlProviderKey);
    registry().registerConstructor<GUrlProvider, vxtest::ProgramUrlProvider, QString>(kUrlProviderKey);
    EXPECT_EQ(typeid(*createUrlProvider(kUrlProviderKey, QStringLiteral("V"))), typeid(vxtest::ProgramUrlProvider));
}
