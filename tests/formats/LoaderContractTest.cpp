// The contract every translation-file loader keeps: inspect, load, save with
// the same bytes, a clear error on damaged input, and the old file kept when
// a save fails. Each loader joins through a traits class in LoaderTypes, and
// in the lists of the cases that apply to it (InspectingLoaderTypes,
// NarrowEncodingLoaderTypes).

#include "core/Error.h"
#include "formats/FileLoaderFactory.h"
#include "formats/FileLoaderPO.h"
#include "frameworks/ScriptLoaderSupport.h"
#include "frameworks/TranslationImporterObject.h"
#include "model/IFileLoader.h"
#include "model/LanguageCatalog.h"
#include "model/ModelTestSupport.h"
#include "model/PackageNode.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ContractText {
    QStringList idPath;
    QString text;
};

// The loader that runs a loader module, on the flat JSON fixture module.
struct ScriptLoaderTraits {
    static constexpr const char* fixture = "contract/flat.json";
    static constexpr bool takesByteOrderMark = true;
    static constexpr const char* damagedFixture = "contract/damaged-line-3.json";
    static constexpr int damagedLine = 3;

    ScriptLoaderTraits()
        : resources(std::make_unique<ScriptLoaderSupport::ScriptResources>(
            std::initializer_list<const char*>{"flat-json.mjs"}))
    {
    }
    QSharedPointer<IFileLoader> createLoader() const { return createFileLoader(QStringLiteral("flat-json")); }
    QString fileName() const { return QStringLiteral("de.json"); }
    QString language() const { return QStringLiteral("de"); }
    QList<ContractText> texts() const
    {
        return {{{QStringLiteral("a")}, QStringLiteral("Hallo")},
                {{QStringLiteral("b"), QStringLiteral("c")}, QStringLiteral("Welt")}};
    }
    // An encoding of the framework's "encoding" entry that cannot hold every text.
    QString narrowEncoding() const { return QStringLiteral("ISO-8859-1"); }

    std::unique_ptr<ScriptLoaderSupport::ScriptResources> resources;
};

// The built-in gettext loader; a PO file's msgid is its whole ID.
struct PoLoaderTraits {
    static constexpr const char* fixture = "contract/de.po";
    // gettext refuses a PO file that starts with a byte-order mark.
    static constexpr bool takesByteOrderMark = false;
    static constexpr const char* damagedFixture = "contract/damaged-line-3.po";
    static constexpr int damagedLine = 3;

    QSharedPointer<IFileLoader> createLoader() const
    {
        const QSharedPointer<IFileLoader> loader = createFileLoader(QStringLiteral("gettext"));
        EXPECT_TRUE(loader.dynamicCast<FileLoaderPO>());
        return loader;
    }
    QString fileName() const { return QStringLiteral("de.po"); }
    QString language() const { return QStringLiteral("de"); }
    QList<ContractText> texts() const
    {
        return {{{QStringLiteral("Hello")}, QStringLiteral("Hallo")},
                {{QStringLiteral("World")}, QStringLiteral("Welt")}};
    }
};

// The built-in XML loaders; always UTF-8, so no save fails for the encoding.
struct ResxLoaderTraits {
    static constexpr const char* fixture = "contract/strings.resx";
    static constexpr bool takesByteOrderMark = true;
    static constexpr const char* damagedFixture = "contract/damaged-line-3.resx";
    static constexpr int damagedLine = 3;

    QSharedPointer<IFileLoader> createLoader() const { return createFileLoader(QStringLiteral("resx")); }
    QString fileName() const { return QStringLiteral("de.resx"); }
    QString language() const { return QStringLiteral("de"); }
    QList<ContractText> texts() const
    {
        return {{{QStringLiteral("a")},
                 QStringLiteral("Die Datei wird jetzt ge\u00f6ffnet und gelesen, bitte warten Sie einen Moment.")},
                {{QStringLiteral("b"), QStringLiteral("c")},
                 QStringLiteral("Der Vorgang ist abgeschlossen und alle \u00c4nderungen wurden gespeichert.")}};
    }
};

struct XliffLoaderTraits {
    static constexpr const char* fixture = "contract/strings.xlf";
    static constexpr bool takesByteOrderMark = true;
    static constexpr const char* damagedFixture = "contract/damaged-line-3.xlf";
    static constexpr int damagedLine = 3;

    QSharedPointer<IFileLoader> createLoader() const { return createFileLoader(QStringLiteral("xliff")); }
    QString fileName() const { return QStringLiteral("de.xlf"); }
    QString language() const { return QStringLiteral("de"); }
    QList<ContractText> texts() const
    {
        return {{{QStringLiteral("a")}, QStringLiteral("Hallo")},
                {{QStringLiteral("b"), QStringLiteral("c")}, QStringLiteral("Welt")}};
    }
};

template <typename Traits>
class LoaderContract : public ::testing::Test
{
protected:
    QString copyFixture(const char* name)
    {
        const QString path = QDir(files.path()).filePath(traits.fileName());
        TestSupport::writeBytes(path, TestSupport::readBytes(fixturePath(name)));
        return path;
    }

    static QString fixturePath(const char* name)
    {
        return TestSupport::dataPath(VX_TEST_DATA_DIR, QString::fromUtf8(name));
    }

    // Errors a load throws or records, in that order.
    QList<Error> loadErrors(IFileLoader& loader, const QString& path, QStringList* calls = nullptr)
    {
        ScriptLoaderSupport::RecordingConsumer consumer;
        TranslationImporterObject importer(&consumer);
        importer.setFilePath(path);
        importer.setLanguage(traits.language(), false);
        QList<Error> errors;
        try {
            loader.loadTranslationFile(path, QString(), &importer, QString());
        } catch (const Error& error) {
            errors << error;
        }
        const QList<VerbaError> recorded = importer.errors();
        for (const VerbaError& error : recorded)
            errors << error;
        if (calls)
            *calls = consumer.calls;
        return errors;
    }

    // A project on the loader whose package "main" holds the traits' texts
    // and saves the language to path.
    ProjectPtr makeProject(const QSharedPointer<IFileLoader>& loader, const QString& path, PackageNode** package)
    {
        using namespace ModelTestSupport;
        ProjectPtr project(new Project(loader));
        addLanguage(project.data(), traits.language());
        addTranslationPackage(project.data(), QStringLiteral("main"), {{traits.language(), path}});
        *package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("main"));
        for (const ContractText& text : traits.texts()) {
            FolderNode* folder = *package;
            for (int i = 0; i + 1 < text.idPath.size(); ++i) {
                FolderNode* child = folder->childFolder(text.idPath.at(i));
                folder = child ? child : addPathNode<FolderNode>(folder, text.idPath.at(i));
            }
            addTranslation(addPathNode<ConceptNode>(folder, text.idPath.last()), traits.language(), QString(),
                           text.text);
        }
        return project;
    }

    Traits traits;
    QTemporaryDir files;
};

using LoaderTypes = ::testing::Types<ScriptLoaderTraits, PoLoaderTraits, ResxLoaderTraits, XliffLoaderTraits>;
TYPED_TEST_SUITE(LoaderContract, LoaderTypes);

// XLIFF inspection tells the files' source language only (FileLoaderXLIFFTest).
template <typename Traits>
class InspectingLoaderContract : public LoaderContract<Traits>
{
};
using InspectingLoaderTypes = ::testing::Types<ScriptLoaderTraits, PoLoaderTraits, ResxLoaderTraits>;
TYPED_TEST_SUITE(InspectingLoaderContract, InspectingLoaderTypes);

// Loaders that write in the project's encoding, which may not hold a text.
// The PO header's charset decides for PO files (texts it cannot hold switch
// it to UTF-8); the XML loaders always write UTF-8.
template <typename Traits>
class NarrowEncodingLoaderContract : public LoaderContract<Traits>
{
};
using NarrowEncodingLoaderTypes = ::testing::Types<ScriptLoaderTraits>;
TYPED_TEST_SUITE(NarrowEncodingLoaderContract, NarrowEncodingLoaderTypes);

} // namespace

TYPED_TEST(InspectingLoaderContract, InspectsTheFileLanguage)
{
    const QString path = this->copyFixture(TypeParam::fixture);
    QString source, target, format;
    bool plain = true;
    EXPECT_TRUE(this->traits.createLoader()->inspectTranslationFile(path, QString(), source, target, format, plain));
    // Loaders report the catalogue's spelling of the code.
    EXPECT_EQ(target, LanguageCatalog().normalizedLanguageCode(this->traits.language()));
    EXPECT_FALSE(target.isEmpty());
}

TYPED_TEST(LoaderContract, LoadsEveryText)
{
    const QString path = this->copyFixture(TypeParam::fixture);
    QStringList calls;
    const QSharedPointer<IFileLoader> loader = this->traits.createLoader();
    EXPECT_TRUE(this->loadErrors(*loader, path, &calls).isEmpty());
    QStringList expected;
    for (const ContractText& text : this->traits.texts())
        expected << QStringLiteral("add %1 ; %2 ;  ; %3")
                        .arg(text.idPath.join(QLatin1Char('/')), this->traits.language(), text.text);
    // Source texts and comments may come along; the contract is about the texts.
    EXPECT_EQ(calls.filter(QRegularExpression(QStringLiteral("^add "))), expected);
}

TYPED_TEST(LoaderContract, SavesTheSameBytes)
{
    const QString path = this->copyFixture(TypeParam::fixture);
    const QByteArray original = TestSupport::readBytes(path);
    const QSharedPointer<IFileLoader> loader = this->traits.createLoader();
    PackageNode* package = nullptr;
    const ProjectPtr project = this->makeProject(loader, path, &package);
    loader->saveTranslationFile(project, this->traits.language(), package, nullptr);
    EXPECT_EQ(TestSupport::readBytes(path), original);
}

// Line ends, a byte-order mark and the final line end belong to the file, not
// to the format: an unedited save gives them back, an edited one keeps them.
TYPED_TEST(LoaderContract, KeepsTheFileLayout)
{
    const struct {
        const char* name;
        bool crLf;
        bool byteOrderMark;
        bool finalLineBreak;
    } layouts[] = {
        {"crlf", true, false, true},
        {"bom", false, true, true},
        {"no final line end", false, false, false},
        {"bom, crlf, no final line end", true, true, false},
    };
    const QByteArray fixture = TestSupport::readBytes(this->fixturePath(TypeParam::fixture));
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        if (layout.byteOrderMark && !TypeParam::takesByteOrderMark)
            continue;
        QByteArray bytes = fixture;
        if (!layout.finalLineBreak)
            bytes.chop(1);
        if (layout.crLf)
            bytes.replace("\n", "\r\n");
        if (layout.byteOrderMark)
            bytes.prepend("\xEF\xBB\xBF");
        const QString path = QDir(this->files.path()).filePath(this->traits.fileName());
        TestSupport::writeBytes(path, bytes);

        const QSharedPointer<IFileLoader> loader = this->traits.createLoader();
        PackageNode* package = nullptr;
        const ProjectPtr project = this->makeProject(loader, path, &package);
        loader->saveTranslationFile(project, this->traits.language(), package, nullptr);
        EXPECT_EQ(TestSupport::readBytes(path), bytes);

        ModelTestSupport::addTranslation(ModelTestSupport::addPathNode<ConceptNode>(package, QStringLiteral("zz")),
                                         this->traits.language(), QString(), QStringLiteral("Neu"));
        loader->saveTranslationFile(project, this->traits.language(), package, nullptr);
        const QByteArray edited = TestSupport::readBytes(path);
        EXPECT_EQ(edited.startsWith("\xEF\xBB\xBF"), layout.byteOrderMark);
        EXPECT_EQ(edited.endsWith('\n'), layout.finalLineBreak);
        EXPECT_EQ(edited.count("\r\n"), layout.crLf ? edited.count('\n') : 0);
        EXPECT_TRUE(edited.contains("Neu"));
    }
}

// Every loader refuses an importer of another class rather than loading nothing.
TYPED_TEST(LoaderContract, RefusesAnImporterOfAnotherClass)
{
    const QString path = this->copyFixture(TypeParam::fixture);
    QObject notAnImporter;
    try {
        this->traits.createLoader()->loadTranslationFile(path, QString(), &notAnImporter, QString());
        ADD_FAILURE() << "loaded";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Cannot load %1: no translation importer was given").arg(path));
    }
}

TYPED_TEST(LoaderContract, DamagedInputNamesFileAndLine)
{
    const QString path = this->copyFixture(TypeParam::damagedFixture);
    const QSharedPointer<IFileLoader> loader = this->traits.createLoader();
    const QList<Error> errors = this->loadErrors(*loader, path);
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.at(0).fileName().startsWith(path)) << qPrintable(errors.at(0).toString());
    EXPECT_EQ(errors.at(0).line(), TypeParam::damagedLine) << qPrintable(errors.at(0).toString());
}

TYPED_TEST(NarrowEncodingLoaderContract, FailedSaveKeepsTheOldFile)
{
    const QString path = this->copyFixture(TypeParam::fixture);
    const QByteArray original = TestSupport::readBytes(path);
    const QSharedPointer<IFileLoader> loader = this->traits.createLoader();
    PackageNode* package = nullptr;
    const ProjectPtr project = this->makeProject(loader, path, &package);
    project->setEncoding(this->traits.narrowEncoding());
    ASSERT_EQ(project->encoding(), this->traits.narrowEncoding());
    ModelTestSupport::addTranslation(ModelTestSupport::addPathNode<ConceptNode>(package, QStringLiteral("zz")),
                                     this->traits.language(), QString(), QStringLiteral("\u0436"));
    EXPECT_THROW(loader->saveTranslationFile(project, this->traits.language(), package, nullptr), Error);
    EXPECT_EQ(TestSupport::readBytes(path), original);
}
