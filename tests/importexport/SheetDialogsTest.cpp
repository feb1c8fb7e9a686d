/*
 * Runs translation export and import through their real dialogs and checks the files, project
 * changes and stored settings that result. exportTranslations and importTranslations don't return
 * until their modal windows are closed, so a test queues its answers in a ModalSteps object before
 * the call, and a timer hands them out while the dialogs run. Export shows its options dialog
 * first and then the file chooser, while import asks for the file first and then shows a preview
 * or an error. Lambdas pass what they saw back through captured locals, which are checked after
 * the call returns. A SettingsSandbox comes before any use of GlobalSettings, since the dialogs
 * both read and write those settings.
 */
#include "importexport/ExportDialog.h"
#include "importexport/ImportDialog.h"
#include "importexport/Importer.h"

#include "languages/LanguageSelectionWidget.h"
#include "project/GlobalSettings.h"
#include "project/ItemSelectionModel.h"
#include "property/GUndoStack.h"
#include "services/help/GErrorDialog.h"
#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"

#include "SheetTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace SheetTestSupport;

namespace {

// Answers each modal window that comes up with the next step, in order; a
// window without a step left is rejected so that no test hangs.
class ModalSteps
{
public:
    // Must be constructed before the call that opens the dialogs, because that call blocks. The
    // timer still fires then, since a modal dialog runs its own event loop. The lambda captures
    // this, which holds up because the timer is a member: it dies with the object, and before
    // m_steps, which is declared ahead of it.
    explicit ModalSteps(QList<std::function<void(QWidget*)>> steps)
        : m_steps(std::move(steps))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // An open window is seen again at each tick, so the last one handled is remembered to
            // give it a single step.
            if (!modal || modal == m_last)
                return;
            // Set before the step runs, so that a tick arriving while the step processes events
            // doesn't answer the same window twice.
            m_last = modal;
            classes << QString::fromLatin1(modal->metaObject()->className());
            // Calls the slot by name because modal is only known as a QWidget. Queued, so the
            // window closes after this callback has returned.
            if (m_steps.isEmpty())
                QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            else
                m_steps.takeFirst()(modal);
        });
        m_timer.start();
    }

    // Class name of each window met, in order, including those rejected for lack of a step. Its
    // size tells a test how many windows came up.
    QStringList classes;

private:
    QList<std::function<void(QWidget*)>> m_steps;
    QTimer m_timer;
    QWidget* m_last = nullptr;
};

// Finds a widget by object name, at any depth below parent. EXPECT is used since ASSERT's bare
// return only compiles in a void function; a wrong name is therefore reported and null is
// returned.
template <typename T>
T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Clicks near the left edge at mid height. QTest aims at the centre by default, but a check box or
// radio button that a layout has stretched reacts only over its indicator and label, so a centre
// click could miss.
void clickIndicator(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// Makes a step that picks path in the file chooser. The path is captured by value because the step
// runs long after this function has returned.
std::function<void(QWidget*)> chooseFile(const QString& path)
{
    return [path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(path);
        // Queued so that the step is finished before the chooser closes and the code behind it
        // opens the next window.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    };
}

// One package with two IDs, neither with a comment. The export test shows the project's languages
// to be de, en and fr, with "Hallo" as the de text of hello.
struct DialogProject : SheetProject {
    DialogProject()
    {
        app = addPackage(QStringLiteral("app"));
        hello = addConcept(app, QStringLiteral("hello"), QStringLiteral("Hallo"));
        bye = addConcept(app, QStringLiteral("bye"), QStringLiteral("Tschüss"));
    }
    PackageNode* app;
    ConceptNode* hello;
    ConceptNode* bye;
};

} // namespace

TEST(ExportDialog, NextFollowsTheLanguageSelection)
{
    SettingsSandbox sandbox;
    DialogProject p;
    addLanguage(p.project.data(), QStringLiteral("it"));
    // No project language is called xx, so the dialog opens with nothing selected and the Next
    // button starts out disabled.
    GlobalSettings().setLastExportLanguages({QStringLiteral("xx")});
    ModalSteps steps({[](QWidget* modal) {
        auto* dialog = dynamic_cast<ExportDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        QPushButton* next = dialog->nextButton();
        EXPECT_FALSE(next->isEnabled());
        // The first click selects de and enables Next; the second takes it away again, which
        // leaves an empty selection and a disabled button.
        clickIndicator(dialog->languages()->button(QStringLiteral("de")));
        EXPECT_TRUE(next->isEnabled());
        clickIndicator(dialog->languages()->button(QStringLiteral("de")));
        EXPECT_FALSE(next->isEnabled());
        for (QPushButton* button : dialog->languages()->findChildren<QPushButton*>()) {
            if (button->text() == QLatin1String("all")) {
                button->click();
                EXPECT_TRUE(next->isEnabled());
            }
        }
        for (QPushButton* button : dialog->languages()->findChildren<QPushButton*>()) {
            if (button->text() == QLatin1String("none")) {
                button->click();
                EXPECT_FALSE(next->isEnabled());
            }
        }
        // Format and metadata choices leave the button alone.
        clickIndicator(child<QRadioButton>(dialog, "googleCsvFormat"));
        clickIndicator(child<QCheckBox>(dialog, "exportComments"));
        EXPECT_FALSE(next->isEnabled());
        // Escape rejects the dialog, so no file chooser follows and just one window is counted.
        QTest::keyClick(dialog, Qt::Key_Escape);
    }});
    exportTranslations(nullptr, p.project, nullptr);
    EXPECT_EQ(steps.classes.size(), 1);
    // The Google format was clicked before the cancel, yet the stored format is still empty:
    // choices are not saved when the dialog is rejected.
    EXPECT_EQ(GlobalSettings().lastExportFormat(), QString());
}

TEST(ExportDialog, ExportsSelectedIdsAndStoresTheChoices)
{
    SettingsSandbox sandbox;
    DialogProject p;
    ItemSelectionModel selection;
    selection.setProject(p.project.data());
    selection.setSelection({p.hello});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.csv"));
    GlobalSettings settings;
    // Stored choices that the dialog should come up with. The last path ends in .xlsx while the
    // format is a CSV one, so the proposed name has to change its suffix.
    settings.setLastExportSelectedOnly(true);
    settings.setLastExportFormat(QStringLiteral("google"));
    settings.setExportComments(true);
    settings.setLastImportExportPath(dir.filePath(QStringLiteral("old.xlsx")));

    // Declared before steps and captured by reference, so it is still alive when the file
    // chooser's step fills it.
    QString proposed;
    ModalSteps steps({[](QWidget* modal) {
                          auto* dialog = dynamic_cast<ExportDialog*>(modal);
                          ASSERT_NE(dialog, nullptr);
                          EXPECT_TRUE(child<QCheckBox>(dialog, "exportSelected")->isVisible());
                          EXPECT_TRUE(child<QCheckBox>(dialog, "exportSelected")->isChecked());
                          EXPECT_TRUE(child<QRadioButton>(dialog, "googleCsvFormat")->isChecked());
                          // No ID has a comment, whatever the setting says.
                          EXPECT_FALSE(child<QCheckBox>(dialog, "exportComments")->isChecked());
                          // This test stores no export languages, and all three project languages
                          // come up selected. Switching off fr and en below leaves de as the only
                          // text column.
                          EXPECT_EQ(dialog->languages()->selectedLanguages(),
                                    (QStringList{QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("fr")}));
                          clickIndicator(dialog->languages()->button(QStringLiteral("fr")));
                          clickIndicator(dialog->languages()->button(QStringLiteral("en")));
                          QTest::mouseClick(dialog->nextButton(), Qt::LeftButton);
                      },
                      [&proposed, path](QWidget* modal) {
                          // Reads the proposal before chooseFile overwrites it with the test's own
                          // path.
                          proposed = qobject_cast<QFileDialog*>(modal)->selectedFiles().value(0);
                          chooseFile(path)(modal);
                      }});
    exportTranslations(nullptr, p.project, &selection);

    EXPECT_EQ(proposed, dir.filePath(QStringLiteral("old.csv")));
    // The file starts with the UTF-8 byte order mark, and fields are quoted and separated by
    // commas. There is one row, for hello: bye is not in the selection, and the two deselected
    // languages have no column.
    EXPECT_EQ(readAll(path), QByteArray("\xEF\xBB\xBF\"Package\",\"Translation ID\",\"de\"\n\"app\",\"hello\",\"Hallo\"\n"));
    EXPECT_EQ(settings.lastImportExportPath(), path);
    EXPECT_EQ(settings.lastExportLanguages(p.project.data()), QStringList{QStringLiteral("de")});
    EXPECT_EQ(settings.lastExportFormat(), QStringLiteral("google"));
    // The setting was true at the start. The box came up unchecked as no ID has a comment, and
    // that state is what gets stored.
    EXPECT_FALSE(settings.exportComments());
}

TEST(ExportDialog, FailedExportShowsTheErrorAndKeepsThePath)
{
    SettingsSandbox sandbox;
    DialogProject p;
    QTemporaryDir dir;
    // A regular file stands where the target path needs a folder, so writing file/below.csv fails
    // whatever the user's permissions are.
    writeAll(dir.filePath(QStringLiteral("file")), "x");
    const QString blocked = dir.filePath(QStringLiteral("file/below.csv"));
    GlobalSettings settings;
    settings.setLastImportExportPath(dir.filePath(QStringLiteral("kept.csv")));
    settings.setLastExportFormat(QStringLiteral("excel"));
    settings.setLastExportLanguages({QStringLiteral("de")});

    QString details;
    // The stored language de is already selected, so Next can be clicked at once.
    ModalSteps steps({[](QWidget* modal) { QTest::mouseClick(dynamic_cast<ExportDialog*>(modal)->nextButton(), Qt::LeftButton); },
                      chooseFile(blocked),
                      [&details](QWidget* modal) {
                          auto* box = qobject_cast<QMessageBox*>(modal);
                          ASSERT_NE(box, nullptr);
                          // Joins title text and detail text with a bar, so one comparison covers
                          // both.
                          details = box->text() + QLatin1Char('|') + box->informativeText();
                          box->accept();
                      }});
    exportTranslations(nullptr, p.project, nullptr);
    // Only the start is compared, up to the end of the path, so whatever follows it in the message
    // doesn't matter.
    EXPECT_TRUE(details.startsWith(QStringLiteral("Error|Export failed: cannot write file '") + blocked)) << details.toStdString();
    // The stored path is still kept.csv and not the blocked one: a path is remembered only once
    // the export has worked.
    EXPECT_EQ(settings.lastImportExportPath(), dir.filePath(QStringLiteral("kept.csv")));
    EXPECT_EQ(settings.lastExportFormat(), QStringLiteral("excel"));
    EXPECT_EQ(settings.lastExportLanguages(p.project.data()), QStringList{QStringLiteral("de")});
}

// The stored format is matched exactly, including case: "Google" is not "google", so it falls back
// to the Excel workbook, just as an empty setting does.
TEST(ExportDialog, StoredFormatPicksTheButtonAndTheProposedName)
{
    struct Case {
        const char* name;
        QString stored;
        const char* checked;
        QString proposed;
    };
    const Case cases[] = {
        {"nothing stored", QString(), "excelXlsxFormat", QStringLiteral("translations.xlsx")},
        {"excel", QStringLiteral("excel"), "excelCsvFormat", QStringLiteral("translations.csv")},
        {"google", QStringLiteral("google"), "googleCsvFormat", QStringLiteral("translations.csv")},
        {"other case", QStringLiteral("Google"), "excelXlsxFormat", QStringLiteral("translations.xlsx")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsSandbox sandbox;
        DialogProject p;
        GlobalSettings settings;
        settings.setLastExportFormat(c.stored);
        // The same last path for each case, ending in .csv: the workbook cases must swap the
        // suffix, the CSV cases keep it. The folder need not exist, as the chooser is cancelled
        // and only the file name is compared.
        settings.setLastImportExportPath(QStringLiteral("/somewhere/translations.csv"));
        QString proposed;
        bool checked = false;
        ModalSteps steps({[&checked, &c](QWidget* modal) {
                              auto* dialog = dynamic_cast<ExportDialog*>(modal);
                              ASSERT_NE(dialog, nullptr);
                              checked = child<QRadioButton>(dialog, c.checked)->isChecked();
                              QTest::mouseClick(dialog->nextButton(), Qt::LeftButton);
                          },
                          [&proposed](QWidget* modal) {
                              proposed = qobject_cast<QFileDialog*>(modal)->selectedFiles().value(0);
                              QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
                          }});
        exportTranslations(nullptr, p.project, nullptr);
        EXPECT_TRUE(checked);
        EXPECT_EQ(QFileInfo(proposed).fileName(), c.proposed);
        // Cancelling the file chooser stores nothing.
        EXPECT_EQ(settings.lastExportFormat(), c.stored);
    }
}

// Only a suffix of the file name itself may be replaced. For "a.b/translations" the last dot
// belongs to the folder, so cutting there would give "a.xlsx"; the right result appends to give
// "a.b/translations.xlsx". In "x.y.xlsx" just the last part goes, giving "x.y.csv".
TEST(ExportDialog, ProposalReplacesOnlyTheSuffixOfTheFileName)
{
    struct Case {
        const char* name;
        QString format;
        QString last;
        QString proposed;
    };
    const Case cases[] = {
        {"dotted folder, no suffix", QString(), QStringLiteral("a.b/translations"), QStringLiteral("a.b/translations.xlsx")},
        {"suffix in other case", QStringLiteral("excel"), QStringLiteral("a.b/x.CSV"), QStringLiteral("a.b/x.csv")},
        {"other format", QStringLiteral("excel"), QStringLiteral("a.b/x.y.xlsx"), QStringLiteral("a.b/x.y.csv")},
        {"already right", QString(), QStringLiteral("a.b/x.xlsx"), QStringLiteral("a.b/x.xlsx")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsSandbox sandbox;
        DialogProject p;
        QTemporaryDir dir;
        // Creates the dotted folder on disk, since the whole proposed path is compared here and
        // not just the file name.
        QDir(dir.path()).mkpath(QStringLiteral("a.b"));
        GlobalSettings settings;
        settings.setLastExportFormat(c.format);
        settings.setLastImportExportPath(dir.filePath(c.last));
        QString proposed;
        ModalSteps steps({[](QWidget* modal) {
                              QTest::mouseClick(dynamic_cast<ExportDialog*>(modal)->nextButton(), Qt::LeftButton);
                          },
                          [&proposed](QWidget* modal) {
                              proposed = qobject_cast<QFileDialog*>(modal)->selectedFiles().value(0);
                              QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
                          }});
        exportTranslations(nullptr, p.project, nullptr);
        EXPECT_EQ(proposed, dir.filePath(c.proposed));
    }
}

TEST(ImportDialog, IdTooltipsShowIdsLiterally)
{
    SettingsSandbox sandbox;
    DialogProject p;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.csv"));
    // The ID contains markup and is not in the project, so it is listed in the tooltip of the
    // unknown count.
    writeAll(path, "Package;Translation ID;de\napp;<b>x</b>;y\n");
    QString tip;
    ModalSteps steps({chooseFile(path), [&tip](QWidget* modal) {
                          auto* dialog = dynamic_cast<ImportDialog*>(modal);
                          ASSERT_NE(dialog, nullptr);
                          tip = child<QLabel>(dialog, "unknownCount")->toolTip();
                          dialog->reject();
                      }});
    importTranslations(nullptr, p.project);
    // The tooltip is rich text with list items, so the ID's angle brackets must be escaped or they
    // would turn into bold text. The package name and a colon come before the ID.
    EXPECT_TRUE(tip.contains(QStringLiteral("<li>app:&lt;b&gt;x&lt;/b&gt;</li>"))) << tip.toStdString();
}

TEST(ImportDialog, PreviewsTheSheetAndImportsAsOneStep)
{
    SettingsSandbox sandbox;
    DialogProject p;
    // Empties the undo history so that the count of 1 checked at the end can only come from the
    // import.
    p.project->undoStack()->clear();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.csv"));
    // One known ID, hello, plus new.one and 24 extras, which makes 25 unknown IDs and 26 rows.
    QByteArray sheet = "Package;Translation ID;de;fr\napp;hello;Servus;Salut\napp;new.one;Neu;Nouveau\n";
    for (int i = 0; i < 24; ++i)
        sheet += "app;extra" + QByteArray::number(i) + ";x;y\n";
    writeAll(path, sheet);

    ModalSteps steps({chooseFile(path), [](QWidget* modal) {
                          auto* dialog = dynamic_cast<ImportDialog*>(modal);
                          ASSERT_NE(dialog, nullptr);
                          EXPECT_EQ(child<QLabel>(dialog, "conceptCount")->text(), QStringLiteral("1"));
                          auto* unknown = child<QLabel>(dialog, "unknownCount");
                          EXPECT_FALSE(unknown->isHidden());
                          EXPECT_EQ(unknown->text(), QStringLiteral("25"));
                          // The tooltip lists 20 IDs and then dots. new.one takes the first place,
                          // so extra0 to extra18 fill the other 19 and extra19 is the first one
                          // left out.
                          EXPECT_TRUE(unknown->toolTip().contains(QStringLiteral("<li>app:extra18</li><li>...</li>")));
                          EXPECT_FALSE(unknown->toolTip().contains(QStringLiteral("extra19")));
                          auto* create = child<QCheckBox>(dialog, "importUnknownConcepts");
                          EXPECT_FALSE(create->isHidden());
                          EXPECT_FALSE(create->isChecked());
                          // The heading follows the check box: unknown IDs are announced as
                          // skipped while it is off and as newly created once it is on.
                          EXPECT_TRUE(unknown->toolTip().contains(QStringLiteral("will be skipped")));
                          clickIndicator(create);
                          EXPECT_TRUE(unknown->toolTip().contains(QStringLiteral("These IDs will be newly created:")));
                          auto* approved = child<QComboBox>(dialog, "approvedComboBox");
                          // The sheet has no approval column, so the box offers a choice for all
                          // imported texts. Entry 1 is picked, and the de text of hello is
                          // approved afterwards.
                          EXPECT_EQ(approved->itemText(0), QStringLiteral("don't change"));
                          EXPECT_EQ(approved->count(), 3);
                          approved->setCurrentIndex(1);
                          auto* comments = child<QComboBox>(dialog, "commentsComboBox");
                          // Without a comment column there is nothing to choose, so this box is
                          // disabled.
                          EXPECT_FALSE(comments->isEnabled());
                          EXPECT_EQ(comments->currentText(), QStringLiteral("not found"));
                          // Deselects fr, so "Salut" must not reach the project; the fr text of
                          // hello is checked to be still empty after the import.
                          clickIndicator(dialog->findChild<LanguageSelectionWidget*>()->button(QStringLiteral("fr")));
                          QTest::mouseClick(child<QPushButton>(dialog, "importButton"), Qt::LeftButton);
                      }});
    const QList<ConceptNode*> imported = importTranslations(nullptr, p.project);
    // hello and the 25 created IDs. The first two entries follow the order of the sheet.
    ASSERT_EQ(imported.size(), 26);
    EXPECT_EQ(imported.first(), p.hello);
    EXPECT_EQ(imported.at(1)->translationId(0), QStringLiteral("app:new.one"));
    EXPECT_EQ(p.hello->translations(QStringLiteral("de")).first()->text(), QStringLiteral("Servus"));
    EXPECT_TRUE(p.hello->translations(QStringLiteral("de")).first()->isApproved());
    EXPECT_EQ(p.hello->translations(QStringLiteral("fr")).first()->text(), QString());
    // Creating IDs, setting texts and approving them form a single undo step.
    EXPECT_EQ(p.project->undoStack()->count(), 1);
    EXPECT_EQ(p.project->undoStack()->undoText(), QStringLiteral("Import translations"));
    EXPECT_EQ(GlobalSettings().lastImportExportPath(), path);
}

// With no known ID in the sheet, creating IDs is all an import could do. If the format can add
// IDs, the box comes up checked and Import is enabled; if not, the box is hidden and Import stays
// disabled.
TEST(ImportDialog, OnlyUnknownIdsNeedTheCreateBox)
{
    SettingsSandbox sandbox;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.csv"));
    // This sheet does have approval and comment columns, so both combo boxes stand at "import".
    writeAll(path, "Package;Translation ID;de;de approved;Comment\napp;fresh;x;TRUE;c\n");
    for (const bool canAdd : {true, false}) {
        SCOPED_TRACE(canAdd ? "format adds IDs" : "fixed IDs");
        SheetProject p(QStringLiteral("json"), canAdd);
        p.addConcept(p.addPackage(QStringLiteral("app")), QStringLiteral("hello"), QStringLiteral("Hallo"));
        ModalSteps steps({chooseFile(path), [canAdd](QWidget* modal) {
                              auto* dialog = dynamic_cast<ImportDialog*>(modal);
                              ASSERT_NE(dialog, nullptr);
                              auto* create = child<QCheckBox>(dialog, "importUnknownConcepts");
                              auto* import = child<QPushButton>(dialog, "importButton");
                              EXPECT_EQ(child<QLabel>(dialog, "conceptCount")->text(), QStringLiteral("0"));
                              EXPECT_EQ(child<QComboBox>(dialog, "approvedComboBox")->currentText(), QStringLiteral("import"));
                              EXPECT_EQ(child<QComboBox>(dialog, "commentsComboBox")->currentText(), QStringLiteral("import"));
                              EXPECT_EQ(create->isHidden(), !canAdd);
                              EXPECT_EQ(create->isChecked(), canAdd);
                              EXPECT_EQ(import->isEnabled(), canAdd);
                              if (canAdd) {
                                  // Unchecking the box leaves nothing to import, which disables
                                  // the button.
                                  clickIndicator(create);
                                  EXPECT_FALSE(import->isEnabled());
                              }
                              QTest::keyClick(dialog, Qt::Key_Escape);
                          }});
        // Escape in the preview gives an empty result. Two windows were shown, the file chooser
        // and the preview.
        EXPECT_TRUE(importTranslations(nullptr, p.project).isEmpty());
        EXPECT_EQ(steps.classes.size(), 2);
    }
}

TEST(ImportDialog, RefusalsAndBadFilesAreShown)
{
    SettingsSandbox sandbox;
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.csv"));
    // The second column is headed Key, so the required Translation ID column is missing.
    writeAll(bad, "Package;Key;de\napp;hello;x\n");
    const QString workbook = dir.filePath(QStringLiteral("book.xlsx"));
    // Two bytes are too few for a workbook, so reading it as one fails.
    writeAll(workbook, "PK");
    const QString upperCase = dir.filePath(QStringLiteral("book.XLSX"));
    // The byte 0xFF never occurs in UTF-8. The message expected for this file shows that the
    // upper-case suffix has it read as text and not as a workbook.
    writeAll(upperCase, "PK\x03\x04\xff");

    const struct {
        QString path;
        QString message;
    } cases[] = {
        {bad, QStringLiteral("No column 'Translation ID' found.")},
        {workbook, QStringLiteral("Excel import/export failed: Failed to import translations.")},
        {upperCase, QStringLiteral("File does not contain valid UTF-8 text.")},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path.toStdString());
        DialogProject p;
        QStringList rows;
        ModalSteps steps({chooseFile(path), [&rows](QWidget* modal) {
                              auto* dialog = dynamic_cast<GErrorDialog*>(modal);
                              ASSERT_NE(dialog, nullptr);
                              // Copies the text while the dialog is open, for it is checked only
                              // after the import has returned.
                              rows << dialog->findChild<QTextBrowser*>(QStringLiteral("errorView"))->toPlainText();
                              dialog->accept();
                          }});
        EXPECT_TRUE(importTranslations(nullptr, p.project).isEmpty());
        ASSERT_EQ(rows.size(), 1);
        EXPECT_TRUE(rows.first().contains(message)) << rows.first().toStdString();
        // A file that can't be read leaves nothing to undo.
        EXPECT_EQ(p.project->undoStack()->count(), 0);
    }

    // A package without any IDs still counts as an empty project.
    SheetProject empty(QStringLiteral("json"), false);
    empty.addPackage(QStringLiteral("app"));
    QString text;
    // The first window is already the message box: the import is refused before a file is asked
    // for, so no chooser step is queued.
    ModalSteps refusal({[&text](QWidget* modal) {
        text = qobject_cast<QMessageBox*>(modal)->text();
        qobject_cast<QDialog*>(modal)->accept();
    }});
    EXPECT_TRUE(importTranslations(nullptr, empty.project).isEmpty());
    EXPECT_EQ(text, QStringLiteral("Can't import into an empty project!"));
}
