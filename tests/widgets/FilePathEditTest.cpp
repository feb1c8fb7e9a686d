/*
 * Drives a path edit with its folder button as a user would and checks the text, the valueChanged
 * signal and the folder kept in the settings. The fixture builds three folders in a temporary
 * directory and gives the edit a default folder and a settings key. Much of it turns on where the
 * chooser starts: in the folder of the path shown, or for an empty edit in the remembered folder,
 * or in the default one if nothing usable is remembered.
 */
#include "widgets/GSimpleFilePathEdit.h"

#include "core/GSettings.h"
#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"
#include "widgets/GImageButton.h"
#include "widgets/IconTools.h"
#include "widgets/ModalDriver.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

const QString key = QStringLiteral("lastWordsFolder");

// Expected and actual paths both pass through here, so they compare equal despite a trailing slash
// or a "." part.
QString absolute(const QString& path)
{
    return QDir(path).absolutePath();
}

class GSimpleFilePathEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = absolute(dir.filePath(QStringLiteral("words")));
        other = absolute(dir.filePath(QStringLiteral("other")));
        defaultFolder = absolute(dir.filePath(QStringLiteral("default")));
        file = folder + QStringLiteral("/de.po");
        TestSupport::writeBytes(file, "");
        TestSupport::writeBytes(other + QStringLiteral("/en.po"), "");
        // This folder holds no file, so it is made by hand; the tests expect choosers to start in
        // it.
        QDir().mkpath(defaultFolder);
        edit.setDefaultDirectory(defaultFolder);
        edit.setLastDirectorySettingsKey(key);
    }

    // Clicks the folder button; the chooser it opens is answered with the
    // path (or cancelled when there is none). Returns the folder the chooser
    // started in.
    QString clickAndChoose(const std::optional<QString>& path)
    {
        QString start;
        whenModal<QFileDialog>([&](QFileDialog* dialog) {
            // Read before the dialog is answered, because choosing a path can move the dialog to
            // another folder.
            start = absolute(dialog->directory().absolutePath());
            if (!path) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            chooseInDialog(dialog, *path);
        });
        // The click returns only after the chooser has closed, so start is filled by the next
        // line.
        QTest::mouseClick(edit.selectorButton(), Qt::LeftButton);
        return start;
    }

    // A fresh settings object is read each time, and a key that was never written gives an empty
    // string.
    QString remembered() const { return GSettings().value(key).toString(); }

    // Declared before the edit, so it is set up first and torn down last, and covers whatever the
    // edit reads or writes during its life.
    SettingsSandbox settings;
    QTemporaryDir dir;
    QString folder;
    QString other;
    QString defaultFolder;
    QString file;
    GSimpleFilePathEdit edit{nullptr};
};

} // namespace

TEST_F(GSimpleFilePathEditTest, TypingEmitsEveryEditButSetValueNothing)
{
    QSignalSpy spy(&edit, &GAbstractFilePathEdit::valueChanged);
    // Four characters give four signals, each with the text so far: the first carries "/", the
    // last "/tmp".
    QTest::keyClicks(edit.lineEdit(), QStringLiteral("/tmp"));
    ASSERT_EQ(spy.size(), 4);
    EXPECT_EQ(spy.at(3).at(0).value<GFileName>(), GFileName(QStringLiteral("/tmp")));
    EXPECT_EQ(spy.at(0).at(0).value<GFileName>(), GFileName(QStringLiteral("/")));

    // Setting the value from code changes the text without a signal, so the count stays at four.
    edit.setValue(QStringLiteral("/srv/words"));
    EXPECT_EQ(edit.value(), QStringLiteral("/srv/words"));
    EXPECT_EQ(spy.size(), 4);
}

TEST_F(GSimpleFilePathEditTest, ChoosingRemembersTheFolderAndShowsThePath)
{
    QSignalSpy spy(&edit, &GAbstractFilePathEdit::valueChanged);
    EXPECT_EQ(clickAndChoose(file), defaultFolder) << "nothing remembered yet";
    EXPECT_EQ(edit.value(), file);
    EXPECT_EQ(remembered(), folder);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<GFileName>(), GFileName(file));

    SCOPED_TRACE("choosing the path already shown");
    // The text does not change this time, so no second signal is due.
    EXPECT_EQ(clickAndChoose(file), folder) << "the shown file's folder";
    EXPECT_EQ(spy.size(), 1);

    SCOPED_TRACE("cancelling");
    // Emptying the edit takes the shown path out of play, so the remembered folder decides where
    // the chooser starts. It emits nothing, which keeps the count at one.
    edit.setValue(QString());
    EXPECT_EQ(clickAndChoose(std::nullopt), folder) << "the remembered folder";
    EXPECT_EQ(edit.value(), QString());
    EXPECT_EQ(remembered(), folder);
    EXPECT_EQ(spy.size(), 1);
}

TEST_F(GSimpleFilePathEditTest, FolderModeRemembersTheFolderItself)
{
    // Choosing the file words/de.po stores its parent, words; in this mode the chosen folder is
    // stored as it is, not its parent.
    edit.setMode(GSimpleFilePathEdit::ChooseFolder);
    clickAndChoose(other);
    EXPECT_EQ(edit.value(), other);
    EXPECT_EQ(remembered(), other);
}

TEST_F(GSimpleFilePathEditTest, StartsInTheDefaultFolderWhenTheRememberedOneIsGone)
{
    const QString gone = absolute(dir.filePath(QStringLiteral("gone")));
    QDir().mkpath(gone);
    // Written straight into the settings, as if an earlier choice had left it there. The first run
    // proves that it is used while the folder exists.
    GSettings().setValue(key, gone);
    EXPECT_EQ(clickAndChoose(std::nullopt), gone);
    QDir(gone).removeRecursively();
    EXPECT_EQ(clickAndChoose(std::nullopt), defaultFolder);

    SCOPED_TRACE("a text starts the chooser there, even a file name");
    // The settings still name the deleted folder, yet the chooser starts beside en.po.
    edit.setValue(other + QStringLiteral("/en.po"));
    EXPECT_EQ(clickAndChoose(std::nullopt), other);
}

TEST_F(GSimpleFilePathEditTest, AnEmptyKeyRemembersNothing)
{
    // Stored under the old key before the edit loses it. The chooser must then start in the
    // default folder, not in this one, and leave the entry as it is.
    GSettings().setValue(key, other);
    edit.setLastDirectorySettingsKey(QString());
    EXPECT_EQ(clickAndChoose(file), defaultFolder);
    EXPECT_EQ(edit.value(), file);
    // The full key list also catches an entry written under some other name.
    EXPECT_EQ(GSettings().allKeys(), QStringList{key});
    EXPECT_EQ(remembered(), other);
}

TEST_F(GSimpleFilePathEditTest, SaveModeOffersTheFileTypes)
{
    edit.setMode(GSimpleFilePathEdit::SaveFile);
    // The extensions are given without dots and share one description. The last argument leaves
    // out the all-files entry; two extensions are enough for the all-known one.
    edit.setFileTypes({QStringLiteral("csv"), QStringLiteral("txt")}, QStringLiteral("Table"), false);
    edit.setCaption(QStringLiteral("Export to"));
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Export to"));
        EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("csv"));
        EXPECT_EQ(dialog->nameFilters(),
                  QStringList({QStringLiteral("All known types (*.csv *.txt)"), QStringLiteral("Table (*.csv)"),
                               QStringLiteral("Table (*.txt)")}));
        chooseInDialog(dialog, folder + QStringLiteral("/sheet"));
    });
    QTest::mouseClick(edit.selectorButton(), Qt::LeftButton);
    // The name was entered as "sheet"; the first extension is added as the default suffix.
    EXPECT_EQ(edit.value(), folder + QStringLiteral("/sheet.csv"));
}

TEST_F(GSimpleFilePathEditTest, ButtonOpensTheFileSelector)
{
    GImageButton* button = edit.selectorButton();
    EXPECT_EQ(button->toolTip(), QStringLiteral("Open file selector"));
    // The button takes no focus and the edit passes its own on to the line, so a click on the
    // button does not pull the cursor out of the text.
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(edit.focusProxy(), edit.lineEdit());
    EXPECT_EQ(edit.focusPolicy(), Qt::StrongFocus);
    const QString folderIcon = QStringLiteral(":fnw_icons/small/folder.svg");
    const QImage expected = svgIcon(folderIcon).pixmap(16, 16).toImage();
    EXPECT_EQ(button->icon().pixmap(16, 16).toImage(), expected);
    // The picture itself comes with the program's icon set.
    if (QFile::exists(folderIcon)) {
        // Size and format match the expected image, so only the pixels can make the two differ.
        QImage blank(expected.size(), expected.format());
        blank.fill(Qt::transparent);
        EXPECT_NE(expected, blank) << "the folder picture is drawn";
    }
}
