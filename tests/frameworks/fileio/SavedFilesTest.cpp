// What each module writes for one set of edits, compared byte for byte with
// the file it wrote when the expected output was recorded: a faster reader or
// writer must not change a single saved byte.

#include "TextModuleSupport.h"

#include <gtest/gtest.h>

using namespace TextModuleSupport;

TEST(SavedFiles, EditsWriteWhatTheyAlwaysWrote)
{
    struct Case {
        const char* framework;
        const char* fixture;
        const char* encoding; // empty: the project's default
        const char* fileNode; // for a framework with a folder per language
    };
    const Case cases[] = {
        {"rails-yaml", "yaml/rails-de.yml", "", ""},
        {"rails-yaml", "yaml/rails-plain.yml", "", ""},
        {"generic-yaml", "yaml/generic.yaml", "", ""},
        {"generic-yaml", "yaml/flat.yml", "", ""},
        {"ember-yaml", "yaml/ember-en-us.yaml", "", ""},
        {"generic-yaml", "yaml/anchors.yml", "", ""},
        {"generic-json", "json/arrays.json", "", ""},
        {"generic-json", "json/scalars.json", "", ""},
        {"generic-json", "json/tab-indent.json", "", ""},
        {"generic-json", "json/key-order.json", "", ""},
        {"generic-json", "json/flat.json", "", ""},
        {"laravel-json", "json/laravel.json", "", ""},
        {"laravel", "laravel/lang/de/messages.php", "", "messages"},
        {"laravel", "laravel/lang/de/legacy.php", "", "legacy"},
        {"laravel", "laravel/lang/de/shop.php", "", "shop"},
        {"prop-files", "properties/latin1.properties", "ISO-8859-1", ""},
        {"prop-files", "properties/ascii.properties", "ISO-8859-1", ""},
        {"prop-files", "properties/utf8.properties", "UTF-8", ""},
    };
    SourceModules modules;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.framework) + " " + c.fixture);
        QTemporaryDir dir;
        const QString path = copyFixture(dir, QString::fromUtf8(c.fixture));
        const QString fileNode = QString::fromUtf8(c.fileNode);
        ModuleProject project(QString::fromUtf8(c.framework), QStringLiteral("de"),
                              fileNode.isEmpty() ? path : QFileInfo(path).absolutePath(), fileNode);
        if (*c.encoding)
            project.project()->setEncoding(QString::fromUtf8(c.encoding));
        const LoadResult loaded = project.load(path);
        ASSERT_FALSE(loaded.texts.isEmpty());
        // A changed text that needs quoting, a removed ID and a new one.
        project.setText(loaded.texts.first().path, QString::fromUtf8("Ge\xc3\xa4ndert: 'a' \"b\" #c"));
        if (loaded.texts.size() > 1)
            project.removeId(loaded.texts.last().path);
        project.setText({QStringLiteral("neu"), QStringLiteral("eintrag")}, QStringLiteral("Neu"));
        project.save();
        const QString expected = QStringLiteral("saved/") + QString::fromUtf8(c.framework) + QLatin1Char('-')
                                 + QFileInfo(path).fileName();
        EXPECT_EQ(TestSupport::readBytes(path),
                  TestSupport::readBytes(TestSupport::dataPath(VX_TEST_DATA_DIR, expected)));
    }
}
