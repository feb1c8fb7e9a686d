/*
 * Drives the dialog that picks a new project language, through its filter line, its list and its
 * buttons. NewLanguage builds a project, opens the dialog over it and reads the rows back from the
 * list's model, so the tests see what the filter has left. Down or Return in the filter takes the
 * first enabled row, and OK is enabled only while a row is chosen. Typing clears the choice again.
 * The expected order below the separator comes from a LanguageCatalog built over the same project.
 */
#include "languages/SelectLanguageDialog.h"

#include "languages/CustomLanguageEditDialog.h"
#include "languages/CustomLanguagesDialog.h"
#include "model/EditorConfiguration.h"
#include "model/Language.h"
#include "model/LanguageCatalog.h"
#include "model/Project.h"
#include "support/QtPrinters.h"

#include "model/ModelTestSupport.h"
#include "ui/mainwindow/ModalScript.h"
#include "widgets/ModalDriver.h"

#include <QAbstractItemModel>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace ModelTestSupport;

namespace {

// A shown "New language" dialog over a project of the given languages.
struct NewLanguage
{
    // customCodes become custom languages without a name.
    explicit NewLanguage(const QStringList& languages = {}, const QStringList& customCodes = {})
        : project(makeProject())
    {
        // The project is filled before the dialog is built, so the first listing already covers
        // these languages and the tests need no refresh.
        for (const QString& code : languages)
            addLanguage(project.data(), code);
        for (const QString& code : customCodes) {
            auto* language = new CustomLanguage(project.data());
            language->codeProperty()->setValue(code);
            project->editorConfiguration()->customLanguages()->add(static_cast<Property*>(language));
        }
        dialog = std::make_unique<SelectLanguageDialog>(nullptr, project);
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        // Found by object name and owned by the dialog, so the three pointers are valid only as
        // long as it is.
        filter = dialog->findChild<QLineEdit*>(QStringLiteral("filter"));
        list = dialog->findChild<QListView*>(QStringLiteral("languageList"));
        ok = dialog->findChild<QPushButton*>(QStringLiteral("okButton"));
        // Focus starts in the filter, so a later hasFocus on the list proves that Down moved it.
        filter->setFocus();
    }

    // The display texts of the shown rows.
    QStringList rows() const
    {
        QStringList texts;
        for (int i = 0; i < list->model()->rowCount(); ++i)
            texts << list->model()->index(i, 0).data().toString();
        return texts;
    }
    // The codes behind the rows, read from Qt::UserRole. The separator keeps its place in the
    // result, so an index here means the same row as in rows().
    QStringList codes() const
    {
        QStringList result;
        for (int i = 0; i < list->model()->rowCount(); ++i)
            result << list->model()->index(i, 0).data(Qt::UserRole).toString();
        return result;
    }
    bool enabled(int row) const { return list->model()->index(row, 0).flags().testFlag(Qt::ItemIsEnabled); }
    void down() const { QTest::keyClick(filter, Qt::Key_Down); }

    // Declared before the dialog so that it is destroyed after it.
    ProjectPtr project;
    std::unique_ptr<SelectLanguageDialog> dialog;
    QLineEdit* filter = nullptr;
    QListView* list = nullptr;
    QPushButton* ok = nullptr;
};

} // namespace

// Rows 0 to 10 hold the eleven common codes, row 11 the separator, and row 12 starts the rest. The
// project already has de-DE, so row 0 is disabled and Down has to pass over it to en-GB.
TEST(SelectLanguageDialog, CommonCodesComeFirstAboveASeparator)
{
    NewLanguage d({QStringLiteral("de-DE")}, {QStringLiteral("x-nameless")});
    EXPECT_EQ(d.dialog->windowTitle(), QStringLiteral("New language"));
    EXPECT_EQ(d.dialog->size(), QSize(363, 382));
    EXPECT_EQ(d.filter->placeholderText(), QStringLiteral("Search..."));
    const QStringList rows = d.rows();
    // Stops here if the list is too short, because the at() calls below need row 11 to exist.
    ASSERT_GT(rows.size(), 12);
    EXPECT_EQ(rows.mid(0, 3), (QStringList{QStringLiteral("de-DE (German - Germany)"),
                                           QStringLiteral("en-GB (English - United Kingdom)"),
                                           QStringLiteral("en-US (English - United States)")}));
    EXPECT_TRUE(rows.at(3).startsWith(QStringLiteral("es-ES (")));
    EXPECT_TRUE(rows.at(10).startsWith(QStringLiteral("zh-CN (")));
    EXPECT_EQ(rows.at(11), QStringLiteral("- - -"));
    EXPECT_FALSE(d.enabled(11));
    EXPECT_FALSE(d.enabled(0)) << "a project language";
    EXPECT_TRUE(d.enabled(1));
    // A common code is moved to the top, not repeated in the part below.
    EXPECT_EQ(d.codes().count(QStringLiteral("en-US")), 1);
    EXPECT_TRUE(rows.contains(QStringLiteral("x-nameless ()"))) << "a code without a name";

    // Below the separator: the rest of the catalogue in its order.
    QStringList rest = LanguageCatalog(d.project).languageCodes();
    // Taking the eleven common codes out of the catalogue leaves what must follow the separator,
    // without sorting either side.
    for (const QString& code : d.codes().mid(0, 11))
        rest.removeAll(code);
    EXPECT_EQ(d.codes().mid(12), rest);

    EXPECT_FALSE(d.ok->isEnabled());
    d.down();
    EXPECT_EQ(d.dialog->selectedLanguageCode(), QStringLiteral("en-GB")) << "the first row that can be chosen";
    EXPECT_TRUE(d.list->hasFocus());
    EXPECT_TRUE(d.ok->isEnabled());
}

// The bracket and the backslash are special characters in a regular expression. Taken literally
// they occur in no row, so an empty list shows that the text is not read as a pattern.
TEST(SelectLanguageDialog, FilterIsACaseInsensitiveFixedStringAndClearsTheChoice)
{
    const struct
    {
        const char* name;
        QString typed;
        // Whether the separator row is still listed. It is matched by its text like the others, so
        // "- " keeps it and "(" drops it.
        bool separator;
        bool everyRowMatches;
        bool nothing;
    } cases[] = {
        {"a name in capitals", QStringLiteral("GERMAN"), false, true, false},
        {"part of the separator", QStringLiteral("- "), true, false, false},
        {"an opening bracket", QStringLiteral("("), false, true, false},
        {"a bracket of a pattern", QStringLiteral("["), false, false, true},
        {"a backslash", QStringLiteral("\\"), false, false, true},
        {"no match", QStringLiteral("zzzz"), false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewLanguage d;
        const int all = int(d.rows().size());
        d.down();
        ASSERT_FALSE(d.dialog->selectedLanguageCode().isEmpty());
        d.filter->setFocus();
        // The first character is typed alone to show that one key is enough to clear the choice
        // made by Down. For a text of one character the later mid(1) is empty and types nothing.
        QTest::keyClicks(d.filter, c.typed.left(1));
        EXPECT_TRUE(d.dialog->selectedLanguageCode().isEmpty()) << "each key clears the choice";
        EXPECT_FALSE(d.ok->isEnabled());
        QTest::keyClicks(d.filter, c.typed.mid(1));

        const QStringList rows = d.rows();
        EXPECT_EQ(rows.contains(QStringLiteral("- - -")), c.separator);
        EXPECT_EQ(rows.isEmpty(), c.nothing);
        for (const QString& row : rows) {
            EXPECT_TRUE(row.contains(c.typed, Qt::CaseInsensitive)) << row.toStdString();
        }
        if (c.everyRowMatches && c.typed == QLatin1String("(")) {
            EXPECT_EQ(rows.size(), all - 1) << "every row but the separator";
        }
        if (c.typed == QLatin1String("GERMAN")) {
            EXPECT_TRUE(rows.contains(QStringLiteral("de-DE (German - Germany)")));
        }
        // Down moves the focus to the list even when it is empty, but OK stays disabled then.
        d.down();
        EXPECT_TRUE(d.list->hasFocus());
        EXPECT_EQ(d.ok->isEnabled(), !c.nothing) << "with no row Down chooses nothing";
    }
}

// The search takes a code in every form the language pickers take, lists the
// codes before the names that hold the text, and Return takes the first row
// that can be chosen; a second Return accepts it.
TEST(SelectLanguageDialog, SearchTakesCodeFormsRanksCodesFirstAndReturnTakesTheFirstMatch)
{
    const struct
    {
        const char* name;
        QStringList projectLanguages;
        QString typed;
        // The first row listed, which may be disabled. With de-DE already in the project it still
        // leads the matches for "de", while Return takes the next one, de-AT.
        QString first;
        QString taken;
    } cases[] = {
        {"an underscore form", {}, QStringLiteral("pt_BR"), QStringLiteral("pt-BR"), QStringLiteral("pt-BR")},
        {"a script subtag", {}, QStringLiteral("zh-Hans"), QStringLiteral("zh-CN"), QStringLiteral("zh-CN")},
        {"a gettext modifier", {}, QStringLiteral("sr@latin"), QStringLiteral("sr-Latn-RS"),
         QStringLiteral("sr-Latn-RS")},
        {"a bare language", {}, QStringLiteral("de"), QStringLiteral("de-DE"), QStringLiteral("de-DE")},
        {"the named code taken already", {QStringLiteral("de-DE")}, QStringLiteral("de"), QStringLiteral("de-DE"),
         QStringLiteral("de-AT")},
        {"a name", {}, QStringLiteral("Brazil"), QStringLiteral("pt-BR"), QStringLiteral("pt-BR")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewLanguage d(c.projectLanguages);
        QTest::keyClicks(d.filter, c.typed);
        const QStringList codes = d.codes();
        ASSERT_FALSE(codes.isEmpty());
        EXPECT_EQ(codes.first(), c.first);
        if (c.typed == QLatin1String("de")) {
            // Every German code before the first name that merely holds "de"
            // (Bangladesh, Denmark, Sweden).
            qsizetype lastGerman = -1;
            // Starts past the end, so a list of German codes alone would pass too. For de-DE,
            // de-AT, da-DK the loop ends with lastGerman 1 and firstOther 2; a German code after
            // da-DK would raise lastGerman above 2 and fail.
            qsizetype firstOther = codes.size();
            for (qsizetype i = 0; i < codes.size(); ++i) {
                if (codes.at(i).startsWith(QLatin1String("de-")))
                    lastGerman = i;
                else
                    firstOther = std::min(firstOther, i);
            }
            EXPECT_LT(lastGerman, firstOther) << d.rows().join(QLatin1String(", ")).toStdString();
        }
        // Typing only narrows the list; it does not choose a row by itself.
        EXPECT_FALSE(d.ok->isEnabled());
        QTest::keyClick(d.filter, Qt::Key_Return);
        EXPECT_EQ(d.dialog->selectedLanguageCode(), c.taken);
        EXPECT_TRUE(d.ok->isEnabled());
        EXPECT_TRUE(d.dialog->isVisible()) << "the first Return only takes the row";
        QTest::keyClick(d.filter, Qt::Key_Return);
        EXPECT_EQ(d.dialog->result(), QDialog::Accepted);
        EXPECT_EQ(d.dialog->selectedLanguageCode(), c.taken);
    }
}

// With de-DE in the project, row 0 is disabled, row 2 is en-US and row 11 is the separator. Clicks
// on the two disabled rows must leave the dialog open and the choice empty.
TEST(SelectLanguageDialog, DoubleClickOnAnEnabledRowAccepts)
{
    const struct
    {
        const char* name;
        int row;
        bool accepted;
    } cases[] = {
        {"an enabled row", 2, true},
        {"a project language", 0, false},
        {"the separator", 11, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewLanguage d({QStringLiteral("de-DE")});
        // visualRect is in viewport coordinates, and a list view gets its mouse events through the
        // viewport, so the clicks are sent there and not to the view.
        const QPoint at = d.list->visualRect(d.list->model()->index(c.row, 0)).center();
        QTest::mouseClick(d.list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(d.list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(d.list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(d.dialog->result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(d.dialog->isVisible(), !c.accepted);
        EXPECT_EQ(d.dialog->selectedLanguageCode(), c.accepted ? QStringLiteral("en-US") : QString());
    }
    NewLanguage d;
    QTest::mouseClick(d.dialog->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    EXPECT_EQ(d.dialog->result(), QDialog::Rejected);
}

TEST(SelectLanguageDialog, CodeDefinedThroughTheLinkIsListedInCatalogueOrder)
{
    NewLanguage d;
    // This filter matches every row with a name in brackets but not the separator, so the new
    // language can appear while the filter stays set.
    QTest::keyClicks(d.filter, QStringLiteral("("));
    d.down();
    ASSERT_FALSE(d.dialog->selectedLanguageCode().isEmpty());

    // Both steps are queued before the link is activated, because the modal dialogs hold up the
    // test until they are answered. The second step runs inside the first: the click on newButton
    // opens the edit dialog, and only after its OK does the first step go on to closeButton.
    ModalScript script;
    script.then([](QWidget* w) {
        // Returns once the edit dialog of the next step is answered.
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("newButton")), Qt::LeftButton);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
    });
    script.then([](QWidget* w) {
        auto* edit = qobject_cast<CustomLanguageEditDialog*>(w);
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit->findChild<QLineEdit*>(QStringLiteral("nameEdit")), QStringLiteral("Klingon"));
        QTest::keyClicks(edit->findChild<QLineEdit*>(QStringLiteral("codeEdit")), QStringLiteral("ax-KL"));
        QTest::mouseClick(edit->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // Emitting the signal stands in for a click on the link text, whose position depends on the
    // font. The dialogs are finished when it returns, so script.seen is complete on the next line.
    emit d.dialog->findChild<QLabel*>(QStringLiteral("customLanguagesLabel"))->linkActivated(QStringLiteral("#"));
    EXPECT_EQ(script.seen, (QStringList{QStringLiteral("CustomLanguagesDialog"), QStringLiteral("CustomLanguageEditDialog")}));

    EXPECT_EQ(d.filter->text(), QStringLiteral("(")) << "the filter stays";
    EXPECT_FALSE(d.rows().contains(QStringLiteral("- - -"))) << "and still filters";
    EXPECT_TRUE(d.rows().contains(QStringLiteral("ax-KL (Klingon)")));
    EXPECT_TRUE(d.dialog->selectedLanguageCode().isEmpty()) << "the earlier choice is gone";
    EXPECT_FALSE(d.ok->isEnabled());

    d.filter->clear();
    // The catalogue is built anew after the code was defined, so it includes ax-KL.
    QStringList rest = LanguageCatalog(d.project).languageCodes();
    for (const QString& code : d.codes().mid(0, 11))
        rest.removeAll(code);
    EXPECT_EQ(d.codes().mid(12), rest) << "below the separator, in catalogue order";
    // Needed beside the comparison above, which would also hold if the code were missing from both
    // lists.
    EXPECT_TRUE(rest.contains(QStringLiteral("ax-KL")));
}
