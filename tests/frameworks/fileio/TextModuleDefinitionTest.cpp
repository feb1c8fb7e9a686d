/*
 * Checks the text loader modules by what their definitions report, without loading any translation
 * file. A test that creates loaders first holds a SourceModules object, so the factory works on
 * the source tree's resources, and then compares the answers of IFrameworkInfo or Project with
 * literal values. Two helpers support this: one flattens an enumeration setting into a single
 * comparable string, the other is a message handler that gathers what the script engine writes
 * while modules compile. The bundle test creates no loader and searches the vendor files as plain
 * text.
 */
#include "TextModuleSupport.h"

#include "formats/FileLoaderFactory.h"
#include "model/EditorConfiguration.h"
#include "model/FileFormat.h"
#include "model/IFrameworkInfo.h"
#include "model/Project.h"
#include "property/PropertyDescription.h"
#include "property/PropertyDescriptionEnum.h"

#include <QRegularExpression>
#include <QtGlobal>

#include <gtest/gtest.h>

using namespace TextModuleSupport;

namespace {

// The keys of the enumeration entry of that name, and its default.
QString enumeration(const IFrameworkInfo* framework, const QString& name)
{
    // Gives the keys in their declared order, so a reordered list fails a comparison just as a
    // missing key does.
    for (PropertyDescription* description : framework->configurationDescriptions()) {
        auto* values = dynamic_cast<PropertyDescriptionEnum*>(description);
        // The cast is null for an entry of another kind, so an entry that has the right name but
        // is no enumeration is passed over as well.
        if (!values || description->name() != name)
            continue;
        QStringList keys;
        for (const PropertyEnumElement& element : values->elements())
            keys << element.key();
        // For the elements flat and plain with flat as default this gives "flat,plain default
        // flat".
        return keys.join(QLatin1Char(',')) + QStringLiteral(" default ") + values->defaultValue().key();
    }
    // Holds no " default ", so a missing entry cannot equal an expected value in the tests below.
    return QStringLiteral("none");
}

// Lives outside the tests because a Qt message handler is a plain function pointer and cannot
// capture a local list.
QStringList s_compilerMessages;

void recordCompilerMessage(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    // The category may be null. Messages of other categories are dropped while this handler is
    // installed, not passed on to the previous one.
    if (QByteArray(context.category ? context.category : "").startsWith("qt.qml"))
        s_compilerMessages << message;
}

} // namespace

TEST(TextModules, DefinitionsLoadWithTheSharedDefaults)
{
    struct Case {
        const char* framework;
        // The name the definition reports. It differs from the requested one in the last row,
        // where "laravel-php" leads to the definition named "laravel".
        const char* name;
        const char* extensions;
        // In the form enumeration() returns; the loop over the tree formats also searches this
        // string to see which of them the framework offers.
        const char* formats;
        int fileMode;
        bool saveEmpty;
        // Stands for two facts that must agree: ID extraction is enabled and the scanner pattern
        // is not empty.
        bool scanner;
        const char* excluded;
    };
    const Case cases[] = {
        {"generic-yaml", "generic-yaml", "yaml,yml", "flat,nested,plain default nested", 0, false, false,
         "node_modules,dist,build"},
        {"ember-yaml", "ember-yaml", "yaml,yml", "flat,nested,plain default nested", 0, false, true,
         "node_modules,dist,build"},
        {"rails-yaml", "rails-yaml", "yml,yaml", "nested,plain default nested", 0, false, true,
         "tmp,log,vendor,node_modules"},
        {"prop-files", "prop-files", "properties", "flat,plain default flat", 0, false, true,
         "node_modules,dist,build,target,.gradle"},
        {"laravel", "laravel", "php", "nested,plain default nested", 1, false, true, "vendor,node_modules,storage"},
        {"laravel-php", "laravel", "php", "nested,plain default nested", 1, false, true,
         "vendor,node_modules,storage"},
    };
    // Must exist before the first createFileLoader call and outlive the loop, since its destructor
    // takes the resources override back.
    SourceModules modules;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framework);
        QSharedPointer<IFileLoader> loader;
        // Declared outside the macro because the assignment happens inside it and the loader is
        // needed afterwards.
        ASSERT_NO_THROW(loader = createFileLoader(QString::fromUtf8(c.framework)));
        const IFrameworkInfo* framework = loader->frameworkInfo();
        EXPECT_EQ(framework->name(), QString::fromUtf8(c.name));
        EXPECT_EQ(framework->version(), QStringLiteral("1.0.0"));
        EXPECT_FALSE(framework->description().isEmpty());
        EXPECT_EQ(framework->fileExtensions().join(QLatin1Char(',')), QString::fromUtf8(c.extensions));
        EXPECT_EQ(enumeration(framework, QStringLiteral("format")), QString::fromUtf8(c.formats));
        EXPECT_EQ(framework->fileMode(), c.fileMode);
        EXPECT_EQ(framework->delimiter(), QStringLiteral("."));
        EXPECT_TRUE(framework->modifiesExistingFiles());
        EXPECT_EQ(framework->translationOrderDefault(), QStringLiteral("keep_original"));
        EXPECT_EQ(framework->saveEmptyTranslationsDefault(), c.saveEmpty);
        EXPECT_EQ(framework->enableIdExtraction(), c.scanner);
        EXPECT_EQ(!framework->sourceScannerRx().pattern().isEmpty(), c.scanner);
        // Holds for a framework without a scanner too, since an empty pattern is a valid
        // expression.
        EXPECT_TRUE(framework->sourceScannerRx().isValid());
        EXPECT_EQ(framework->excludeDirs().join(QLatin1Char(',')), QString::fromUtf8(c.excluded));

        // Tree formats fall back to "plain", which delivers one segment.
        for (const QString& name : {QStringLiteral("nested"), QStringLiteral("flat")}) {
            // With "nested,plain default nested" the name "flat" is not found, so nothing is asked
            // of a flat format there.
            if (QString::fromUtf8(c.formats).contains(name)) {
                const FileFormat* format = framework->fileFormat(name);
                // Ends the test on null, as the next lines dereference the pointer.
                ASSERT_TRUE(format) << qPrintable(name);
                EXPECT_TRUE(format->nestedKeys() && format->splitJoinKeys()) << qPrintable(name);
                EXPECT_EQ(format->listFallbackFormat(), QStringLiteral("plain"));
            }
        }
        ASSERT_TRUE(framework->fileFormat(QStringLiteral("plain")));
        EXPECT_TRUE(framework->fileFormat(QStringLiteral("plain"))->isFlat());
    }
}

TEST(TextModules, ScannersFindTheIdsOfTheirSources)
{
    struct Case {
        const char* framework;
        const char* source;
        const char* id;
    };
    const Case cases[] = {
        {"ember-yaml", "{{t 'nav.home'}}", "nav.home"},
        {"ember-yaml", "this.intl.t(\"footer.copyright\")", "footer.copyright"},
        {"rails-yaml", "<%= t('.title') %>", ".title"},
        {"rails-yaml", "I18n.translate \"inbox.one\", count: 1", "inbox.one"},
        {"prop-files", "bundle.getString(\"dialog.title\")", "dialog.title"},
        {"prop-files", "<spring:message code=\"menu.open\"/>", "menu.open"},
        {"laravel", "{{ __('messages.hi') }}", "messages.hi"},
        {"laravel", "@choice('messages.apples', 3)", "messages.apples"},
    };
    SourceModules modules;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const QSharedPointer<IFileLoader> loader = createFileLoader(QString::fromUtf8(c.framework));
        const QRegularExpressionMatch match =
            loader->frameworkInfo()->sourceScannerRx().match(QString::fromUtf8(c.source));
        ASSERT_TRUE(match.hasMatch());
        QString id;
        // Qt lists unnamed groups here as empty strings, which the prefix test skips. A pattern
        // may have several groups whose names start with "id", one for each alternative; those
        // that took no part in the match capture nothing, so the one with text supplies the ID.
        for (const QString& group : loader->frameworkInfo()->sourceScannerRx().namedCaptureGroups()) {
            if (group.startsWith(QLatin1String("id")) && !match.captured(group).isEmpty())
                id = match.captured(group);
        }
        EXPECT_EQ(id, QString::fromUtf8(c.id));
    }
}

TEST(TextModules, PropertiesEncodingDefaultsToLatin1AndTakesUtf8)
{
    SourceModules modules;
    const ProjectPtr project(new Project(createFileLoader(QStringLiteral("prop-files"))));
    EXPECT_EQ(enumeration(project->frameworkInfo(), QStringLiteral("encoding")),
              QStringLiteral("ISO-8859-1,UTF-8 default ISO-8859-1"));
    // Read before setEncoding, so this is the value a new project starts with.
    EXPECT_EQ(project->encoding(), QStringLiteral("ISO-8859-1"));
    project->setEncoding(QStringLiteral("UTF-8"));
    EXPECT_EQ(project->encoding(), QStringLiteral("UTF-8"));
}

TEST(TextModules, VendorBundlesNeedNoNodeGlobals)
{
    // The script engine offers `global` and `process.platform` only, and
    // the bundles are imported by relative path, so they import nothing.
    static const QRegularExpression nodeGlobals(
        QStringLiteral(R"(\bprocess\.(?!platform\b)\w+|\brequire\s*\(|^\s*import\s)"),
        QRegularExpression::MultilineOption);
    for (const char* bundle : {"js-yaml", "php-parser", "buffer"}) {
        SCOPED_TRACE(bundle);
        const QString base = TestSupport::sourcePath(QStringLiteral(VX_SOURCE_RESOURCES_DIR "/fileio/vendor/") + QString::fromUtf8(bundle));
        const QString text = QString::fromUtf8(TestSupport::readBytes(base + QStringLiteral(".mjs")));
        // An empty text would match nothing and let the search below pass without having looked at
        // a bundle.
        ASSERT_FALSE(text.isEmpty());
        // The lookahead lets process.platform through, while process.env would match. The
        // multiline option lets ^ find an import statement at the start of any line, not just the
        // first.
        const QRegularExpressionMatch match = nodeGlobals.match(text);
        EXPECT_FALSE(match.hasMatch()) << qPrintable(match.captured());
        EXPECT_FALSE(TestSupport::readBytes(base + QStringLiteral(".LICENSE")).isEmpty());
    }
}

TEST(TextModules, ModulesAndBundlesCompileWithoutWarnings)
{
    // The engine's compiler writes its warnings to standard error, once per
    // process and module; every user would see them.
    SourceModules modules;
    // The list outlives a single test run, so messages of an earlier repetition must not count
    // here.
    s_compilerMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordCompilerMessage);
    for (const char* framework : {"rails-yaml", "laravel", "prop-files", "generic-json", "arb"})
        createFileLoader(QString::fromUtf8(framework));
    // Put back before the comparison, so that later messages reach the usual handler again.
    qInstallMessageHandler(previous);
    EXPECT_EQ(s_compilerMessages, QStringList());
}
