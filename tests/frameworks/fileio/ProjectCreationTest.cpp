// New projects on the loader modules, as the setup creates them: the file
// format and the text encoding the files suggest, and no message for a
// valid set of files.

#include "model/Project.h"
#include "project/ControllerTestSupport.h"
#include "TextModuleSupport.h"

#include <gtest/gtest.h>

using ControllerTestSupport::RecordingReporter;

namespace {

class ProjectCreation : public ::testing::Test
{
protected:
    // A new project of the framework with the package "main" holding one
    // file per language.
    bool create(const QString& framework, const QList<QPair<QString, QByteArray>>& files)
    {
        controller.newProject(framework);
        QStringList languages;
        QStringList paths;
        for (const auto& [language, bytes] : files) {
            const QString path = dir.filePath(language + QStringLiteral(".properties"));
            TestSupport::writeBytes(path, bytes);
            EXPECT_TRUE(controller.addLanguage(language));
            languages << language;
            paths << path;
        }
        EXPECT_TRUE(controller.addPackage(QStringLiteral("main")));
        return controller.addTranslationFiles(QStringLiteral("main"), languages, paths);
    }
    QString text(const QStringList& path, const QString& language) const
    {
        auto* concept = dynamic_cast<ConceptNode*>(controller.project()->nodeAtPath(path));
        return concept ? concept->translationText(QString(), language) : QStringLiteral("<no concept>");
    }

    TextModuleSupport::SourceModules modules;
    QTemporaryDir dir;
    RecordingReporter reporter;
    ProjectController controller{&reporter};
};

} // namespace

TEST_F(ProjectCreation, KeyBesideItsOwnSubkeysLoadsAsPlainIds)
{
    ASSERT_TRUE(create(QStringLiteral("prop-files"), {{QStringLiteral("en-US"), "button=OK\nbutton.tooltip=Hint\n"}}));
    EXPECT_EQ(reporter.messages(), QStringList());
    EXPECT_EQ(reporter.warnings, QStringList());
    EXPECT_EQ(controller.project()->fileFormat()->name(), QStringLiteral("plain"));
    EXPECT_EQ(text({QStringLiteral("main"), QStringLiteral("button")}, QStringLiteral("en-US")), QStringLiteral("OK"));
    EXPECT_EQ(text({QStringLiteral("main"), QStringLiteral("button.tooltip")}, QStringLiteral("en-US")),
              QStringLiteral("Hint"));
}
