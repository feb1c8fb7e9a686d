/*
 * Checks which projects a validator accepts, which it rejects and which it accepts with a warning.
 * The tests start from a small project that keeps the rules, change it and validate it; a helper
 * turns the thrown error into its message, so that an empty string means the project passed. The
 * file mode in the project definition decides the shape of the tree: folders below a package in
 * language-file mode, file nodes in language-dir mode. A change that is meant to break one rule
 * must keep the others intact, or a different message comes back.
 */
#include "serialization/ValidateProjectVisitor.h"

#include "model/ConceptNode.h"
#include "model/FileNode.h"
#include "model/FolderNode.h"
#include "model/ModelTestSupport.h"
#include "model/NodeNameRules.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TranslationPackage.h"
#include "model/VerbaError.h"
#include "property/PropertyValues.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ModelTestSupport;

namespace {

// The result is a JSON project definition in which only the file mode varies. The mode has to be
// known when the project is made, since the validator allows different node types below a package
// for each mode.
QString definitionWithMode(const char* mode)
{
    return QStringLiteral(R"({"name": "sample", "file-mode": "%1", "formats": {"default": {}}})")
        .arg(QString::fromUtf8(mode));
}

// Languages de and en, package "main" with a URL for each, and below its node
// the folder "f" holding the concept "a" translated into both.
struct Sample {
    // The raw pointers below lead into this project's tree, so they are of use only while the
    // project lives. Pass the whole struct around rather than a single node.
    ProjectPtr project;
    PackageNode* package = nullptr;
    // In language-dir mode this points to a FileNode, which converts to FolderNode, so the tests
    // can add children to it in either mode.
    FolderNode* folder = nullptr;
    ConceptNode* concept = nullptr;
};

// The result satisfies the rules tested below: each project language has a URL in the package and
// a plain translation in the concept, and the package definition has a node of the same name.
Sample consistentProject(const char* fileMode = "language-file")
{
    Sample s;
    s.project = makeProject(definitionWithMode(fileMode));
    addLanguage(s.project.data(), QStringLiteral("de-DE"));
    addLanguage(s.project.data(), QStringLiteral("en-US"));
    // The definition with its URLs and the package node added next are separate objects that
    // belong together by name. The validator rejects a project that has one without the other.
    addTranslationPackage(s.project.data(), QStringLiteral("main"),
                          {{QStringLiteral("de-DE"), QStringLiteral("de.po")}, {QStringLiteral("en-US"), QStringLiteral("en.po")}});
    s.package = addPathNode<PackageNode>(s.project->folderNode(), QStringLiteral("main"));
    // Wrapped in a QByteArray to compare the characters; comparing two char pointers would compare
    // addresses.
    if (QByteArray(fileMode) == "language-dir")
        s.folder = addPathNode<FileNode>(s.package, QStringLiteral("f"));
    else
        s.folder = addPathNode<FolderNode>(s.package, QStringLiteral("f"));
    s.concept = addPathNode<ConceptNode>(s.folder, QStringLiteral("a"));
    // The empty third argument is the plural form, which makes this the plain translation of the
    // language. A concept needs one before any translation with a plural form.
    addTranslation(s.concept, QStringLiteral("de-DE"), QString(), QString());
    addTranslation(s.concept, QStringLiteral("en-US"), QString(), QString());
    return s;
}

// Puts the rule into the fixed text that surrounds it, so a test can compare the whole message and
// not just a part of it.
QString inconsistent(const QString& rule)
{
    return QStringLiteral("The .verba project file is inconsistent and can't be opened.\nThis might happen if two "
                          "files have been merged by your version control system.\n\n(%1)")
        .arg(rule);
}

// Empty when the project passes.
QString validationMessage(const ProjectPtr& project)
{
    try {
        // A new validator for each call, so nothing collected in an earlier run can influence the
        // result. Its warnings are lost here; tests that need them keep their own validator.
        ValidateProjectVisitor().validate(project);
    } catch (const VerbaError& error) {
        // Every rejection is expected to carry this code. The check does not end the function, so
        // the message is still returned and compared when the code differs. Exceptions of another
        // type are not caught and fail the test.
        EXPECT_EQ(error.code(), 10);
        return error.message();
    }
    return QString();
}

} // namespace

TEST(ValidateProjectVisitor, PassesAConsistentProjectUnchanged)
{
    for (const char* mode : {"language-file", "language-dir"}) {
        SCOPED_TRACE(mode);
        Sample s = consistentProject(mode);
        // Plural forms after a first plain translation; same name in two folders.
        addTranslation(s.concept, QStringLiteral("en-US"), QStringLiteral("one"), QString());
        // A differs from a, its sibling in the same folder, only in case. It has to pass, so names
        // are compared with case when duplicates are sought.
        auto* other = addPathNode<ConceptNode>(s.folder, QStringLiteral("A"));
        addTranslation(other, QStringLiteral("de-DE"), QString(), QString());
        addTranslation(other, QStringLiteral("en-US"), QString(), QString());
        // The undo stack may be null, which counts as zero. Comparing the count before and after
        // shows that validating pushes no undo command.
        const int undoCount = s.project->undoStack() ? s.project->undoStack()->count() : 0;
        EXPECT_EQ(validationMessage(s.project), QString());
        // The second run must pass as well: validating may leave nothing behind in the project
        // that a later run trips over.
        EXPECT_EQ(validationMessage(s.project), QString());
        EXPECT_EQ(s.project->undoStack() ? s.project->undoStack()->count() : 0, undoCount);
    }
}

TEST(ValidateProjectVisitor, NamesTheFirstBrokenRule)
{
    const struct {
        const char* name;
        const char* fileMode;
        // Gets the sample by reference and changes it in place. The project is not validated until
        // this has returned, so the order of the steps inside matters only for the state they
        // leave.
        std::function<void(Sample&)> breakIt;
        // The text between the parentheses of the message. Nodes are named by path: the package, a
        // colon, then the names below it joined by dots, as in main:f.a. A node with an empty name
        // is reported through its parent.
        QString rule;
    } cases[] = {
        {"duplicate concept", "language-file",
         [](Sample& s) { addPathNode<ConceptNode>(s.folder, QStringLiteral("a")); },
         QStringLiteral("Duplicate node name detected: main:f.a")},
        {"empty name", "language-file", [](Sample& s) { addPathNode<ConceptNode>(s.folder, QString()); },
         QStringLiteral("Node with empty name detected in 'main:f'")},
        {"folder below the root", "language-file",
         [](Sample& s) { addPathNode<FolderNode>(s.project->folderNode(), QStringLiteral("loose")); },
         QStringLiteral("Toplevel nodes must be package nodes")},
        {"package inside a package", "language-file",
         [](Sample& s) { addPathNode<PackageNode>(s.package, QStringLiteral("inner")); },
         QStringLiteral("Package nodes are only allowed on toplevel")},
        {"file node in language-file framework", "language-file",
         [](Sample& s) { addPathNode<FileNode>(s.package, QStringLiteral("x.po")); },
         QStringLiteral("File nodes not allowed for this framework")},
        {"folder below a package in language-dir", "language-dir",
         [](Sample& s) { addPathNode<FolderNode>(s.package, QStringLiteral("dir")); },
         QStringLiteral("Children of package node must be file nodes")},
        {"file node deeper in language-dir", "language-dir",
         [](Sample& s) { addPathNode<FileNode>(s.folder, QStringLiteral("deep.json")); },
         QStringLiteral("File nodes are only allowed as children of package nodes")},
        {"file node name climbing out", "language-dir",
         [](Sample& s) { addPathNode<FileNode>(s.package, QStringLiteral("../x")); },
         QStringLiteral("Invalid file node name '../x'")},
        {"file node name with backslash", "language-dir",
         [](Sample& s) { addPathNode<FileNode>(s.package, QStringLiteral("a\\b")); },
         QStringLiteral("Invalid file node name 'a\\b'")},
        {"file node named dot dot", "language-dir",
         [](Sample& s) { addPathNode<FileNode>(s.package, QStringLiteral("..")); },
         QStringLiteral("Invalid file node name '..'")},
        {"file node with an absolute name", "language-dir",
         [](Sample& s) { addPathNode<FileNode>(s.package, QStringLiteral("/etc")); },
         QStringLiteral("Invalid file node name '/etc'")},
        {"plural form first", "language-file",
         [](Sample& s) {
             // Both languages are present, so the language rule holds. What breaks is the order
             // for en-US: the form "one" comes before the plain translation, while the passing
             // test above adds it after the plain one.
             auto* c = addPathNode<ConceptNode>(s.folder, QStringLiteral("b"));
             addTranslation(c, QStringLiteral("de-DE"), QString(), QString());
             addTranslation(c, QStringLiteral("en-US"), QStringLiteral("one"), QString());
             addTranslation(c, QStringLiteral("en-US"), QString(), QString());
         },
         QStringLiteral("Invalid plural forms for translation id 'main:f.b'")},
        {"two plain translations of a language", "language-file",
         [](Sample& s) { addTranslation(s.concept, QStringLiteral("en-US"), QString(), QString()); },
         QStringLiteral("Invalid plural forms for translation id 'main:f.a'")},
        {"language missing from an id", "language-file",
         [](Sample& s) {
             // Only en-US is added, so de-DE is missing. The concept a still has both languages,
             // which shows that each ID is checked on its own.
             auto* c = addPathNode<ConceptNode>(s.folder, QStringLiteral("b"));
             addTranslation(c, QStringLiteral("en-US"), QString(), QString());
         },
         QStringLiteral("Languages of id 'main:f.b' do not match project languages")},
        {"package without a language", "language-file",
         [](Sample& s) { addTranslationPackage(s.project.data(), QStringLiteral("other"), {{QStringLiteral("de-DE"), QStringLiteral("x")}}); },
         QStringLiteral("Languages of package 'other' do not match project languages")},
        {"package definition without node", "language-file",
         [](Sample& s) {
             // Both URLs are given, so the languages of the package match and only the missing
             // package node is left to report.
             addTranslationPackage(s.project.data(), QStringLiteral("other"),
                                   {{QStringLiteral("de-DE"), QStringLiteral("x")}, {QStringLiteral("en-US"), QStringLiteral("y")}});
         },
         QStringLiteral("Package definitions do not match package nodes")},
        {"package node without definition", "language-file",
         [](Sample& s) { addPathNode<PackageNode>(s.project->folderNode(), QStringLiteral("other")); },
         QStringLiteral("Package definitions do not match package nodes")},
        {"unknown language", "language-file",
         [](Sample& s) {
             // The unknown language goes into the project, the concept and the package. If one of
             // them lacked it, the sets of languages would differ and a mismatch could be reported
             // instead of the unknown name.
             addLanguage(s.project.data(), QStringLiteral("xx-bogus"));
             addTranslation(s.concept, QStringLiteral("xx-bogus"), QString(), QString());
             auto* url = new TranslationUrl(s.project.data());
             url->languageProperty()->setValue(QStringLiteral("xx-bogus"));
             // Index 0 is the package main, the only one the sample defines.
             s.project->translationPackages()->at(0)->translationUrls()->add(static_cast<Property*>(url));
         },
         QStringLiteral("Unknown language 'xx-bogus'")},
        {"primary language not a project language", "language-file",
         [](Sample& s) { s.project->primaryLanguageProperty()->setValue(QStringLiteral("fr")); },
         QStringLiteral("Unknown source language 'fr'")},
        {"embedded source texts without primary language", "language-file",
         [](Sample& s) { s.project->embeddedSourceTextsProperty()->setValue(true); },
         QStringLiteral("Language of embedded source texts not specified")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, since the change stays in the project and would otherwise
        // break the cases after it.
        Sample s = consistentProject(c.fileMode);
        c.breakIt(s);
        // The whole message is compared, so a case also fails when some other rule is reported
        // before the intended one.
        EXPECT_EQ(validationMessage(s.project), inconsistent(c.rule));
    }
}

// These names only give a warning, unlike names with a path separator or two dots, which are
// rejected in the test above.
TEST(ValidateProjectVisitor, FileNodeNamesTheSaveCanWriteOnlyWarn)
{
    const struct {
        const char* name;
        QString fileName;
        // Empty when no warning is expected; the check at the end turns that into an empty list.
        QString warning;
    } cases[] = {
        {"plain", QStringLiteral("common"), QString()},
        {"forbidden character", QStringLiteral("a*b"),
         QStringLiteral("The file node 'main:a*b' should be renamed: Name may not contain the characters *\"?<>|/\\:.")},
        {"line feed", QStringLiteral("a\nb"),
         QStringLiteral("The file node 'main:a\nb' should be renamed: Name must not contain control characters!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // File nodes are rejected in language-file mode, so only this mode gets as far as the
        // name. The folder of the sample is the file node here.
        Sample s = consistentProject("language-dir");
        s.folder->nameProperty()->setValue(c.fileName);
        // The warning names the node by its path, so the paths are refreshed after the rename; the
        // expected text has the new name in it.
        s.project->folderNode()->refreshTreePaths(s.project.data());
        ValidateProjectVisitor validator;
        ASSERT_NO_THROW(validator.validate(s.project));
        EXPECT_EQ(validator.warnings(), c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
    }
}

TEST(ValidateProjectVisitor, ATreeTooDeepToSaveOnlyWarns)
{
    Sample s = consistentProject();
    FolderNode* folder = s.folder;
    // Ends at a folder whose path has exactly the greatest length allowed. The concept added below
    // it is then the node that goes past the limit.
    while (folder->treePath().size() < NodeNameRules::maxTreePathLength)
        folder = addPathNode<FolderNode>(folder, QStringLiteral("d"));
    auto* deep = addPathNode<ConceptNode>(folder, QStringLiteral("x"));
    // Both languages are needed here too. Without them validate would throw for the language
    // mismatch, and the depth would never be seen as a mere warning.
    addTranslation(deep, QStringLiteral("de-DE"), QString(), QString());
    addTranslation(deep, QStringLiteral("en-US"), QString(), QString());
    ValidateProjectVisitor validator;
    ASSERT_NO_THROW(validator.validate(s.project));
    // Exactly one warning means that the folders up to the limit, the last one included, give
    // none. The check also has to stop the test on failure, because first() needs a list that is
    // not empty.
    ASSERT_EQ(validator.warnings().size(), 1);
    // The ID in the middle consists of a long row of d folders, so only the two ends of the
    // message are compared.
    EXPECT_TRUE(validator.warnings().first().startsWith(QStringLiteral("The ID 'main:f.d.")));
    EXPECT_TRUE(validator.warnings().first().endsWith(
        QStringLiteral("has more than 200 levels: the project cannot be saved until it is moved higher up in the tree.")));
}

TEST(ValidateProjectVisitor, EmbeddedSourceTextsNeedNoPrimaryUrl)
{
    Sample s = consistentProject();
    s.project->embeddedSourceTextsProperty()->setValue(true);
    // Embedded source texts need a primary language, and it must be one of the project languages;
    // the cases above show both rejections.
    s.project->primaryLanguageProperty()->setValue(QStringLiteral("en-US"));
    // The package keeps only the de URL; every ID still needs its en text.
    PropertyListT<TranslationUrl>* urls = s.project->translationPackages()->at(0)->translationUrls();
    // Runs from the back, because a removal moves the later entries down by one and those have
    // been visited already. Running forwards would skip the entry after a removed one.
    for (int i = urls->count() - 1; i >= 0; --i) {
        if (urls->at(i)->languageProperty()->value() == QLatin1String("en-US"))
            urls->remove(i);
    }
    // Without embedded source texts, a package that lacks the URL of a project language is
    // rejected. Here the missing URL is that of the primary language, so the project passes.
    EXPECT_EQ(validationMessage(s.project), QString());

    // The exception covers only the URL of the package. This concept has no text in the primary
    // language en-US and must still be rejected.
    auto* c = addPathNode<ConceptNode>(s.folder, QStringLiteral("b"));
    addTranslation(c, QStringLiteral("de-DE"), QString(), QString());
    EXPECT_EQ(validationMessage(s.project), inconsistent(QStringLiteral("Languages of id 'main:f.b' do not match project languages")));
}
