#include "ui/setup/ProjectConfigurationDialog.h"

#include "model/Project.h"
#include "property/GUndoStack.h"
#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"
#include "widgets/GSimpleFilePathEdit.h"

#include "model/ModelTestSupport.h"
#include "ui/mainwindow/ModalScript.h"
#include "widgets/UiHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace ModelTestSupport;

TEST(ProjectConfigurationDialog, RunsAsOneSettingsStepThatCancelTakesBack)
{
    const struct
    {
        const char* name;
        QString typed;
        bool ok;
        QString sourceRoot;
        QStringList steps;
    } cases[] = {
        {"OK with a change", QStringLiteral("/src/app"), true, QStringLiteral("/src/app"),
         {QStringLiteral("change settings")}},
        {"OK without a change", QStringLiteral("/old"), true, QStringLiteral("/old"), {}},
        {"Cancel", QStringLiteral("/src/app"), false, QStringLiteral("/old"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsSandbox sandbox;
        const ProjectPtr project = makeProject();
        project->sourceRootDirProperty()->setValue(GFileName(QStringLiteral("/old")));
        ProjectConfigurationDialog dialog(nullptr, project);
        ModalScript script;
        script.then([&](QWidget*) {
            dialog.sourceRoot()->lineEdit()->setText(c.typed);
            (c.ok ? dialog.okButton() : dialog.cancelButton())->click();
        });
        EXPECT_EQ(dialog.exec(), c.ok ? 1 : 0);
        EXPECT_EQ(project->sourceRootDir(), c.sourceRoot);
        QStringList steps;
        for (int i = 0; i < project->undoStack()->count(); ++i)
            steps << project->undoStack()->text(i);
        EXPECT_EQ(steps, c.steps);
    }
}

TEST(ProjectConfigurationDialog, HighlightMarksTheFieldAndItsLabelOnly)
{
    SettingsSandbox sandbox;
    ProjectConfigurationDialog dialog(nullptr, makeProject());
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("sourceRootLabel"));
    highlightChildWidget(&dialog, QStringLiteral("nothingOfThatName"));
    EXPECT_EQ(label->text(), QStringLiteral("Source root"));
    EXPECT_TRUE(dialog.sourceRoot()->styleSheet().isEmpty());

    highlightChildWidget(&dialog, QStringLiteral("sourceRoot"));
    EXPECT_EQ(label->text(), QStringLiteral(" Source root "));
    EXPECT_TRUE(label->styleSheet().contains(QStringLiteral("background-color")));
    EXPECT_TRUE(dialog.sourceRoot()->styleSheet().contains(QStringLiteral("background-color")));
}
