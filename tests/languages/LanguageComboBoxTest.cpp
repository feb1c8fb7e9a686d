/*
 * Drives a LanguageComboBox through its inner combo box and line edit and checks the current code,
 * the error state with its red colour, and the signals sent. The first test uses a bare widget to
 * see the untouched starting state; each later one builds a Picker, which stands on fr-FR and
 * records signals only from then on. Typing tests call focus(), then type(), then pressEnter(),
 * because key handling needs an active window. Tables build a new Picker per row, so no row
 * inherits the text, selection or signal counts of the one before.
 */
#include "languages/LanguageComboBox.h"

#include "model/EditorConfiguration.h"
#include "model/Language.h"
#include "model/LanguageCatalog.h"
#include "model/NullFileLoader.h"
#include "model/Project.h"
#include "property/PropertyValues.h"
#include "support/QtPrinters.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each call gives a separate project with its own loader, so custom languages added for one case
// cannot show up in another.
ProjectPtr newProject()
{
    return ProjectPtr(new Project(QSharedPointer<IFileLoader>(new NullFileLoader)));
}

// Code and name are set before the language joins the list, so a picker that refills on the
// addition already finds both.
void addCustomLanguage(const ProjectPtr& project, const QString& code, const QString& name)
{
    auto* language = new CustomLanguage(project.data());
    language->codeProperty()->setValue(code);
    language->nameProperty()->setValue(name);
    project->editorConfiguration()->customLanguages()->add(static_cast<Property*>(language));
}

// A shown, focused picker on a fresh project, with its signals recorded.
struct Picker
{
    // The order counts: the project comes first, the ignore entry has to exist before a test can
    // select it, and fr-FR is set last so that every test starts from a known code.
    explicit Picker(const QStringList& disabled = {}, bool ignoreEntry = false)
        : project(newProject())
    {
        widget.setProject(project, disabled);
        if (ignoreEntry)
            widget.enableIgnoreEntry();
        widget.setLanguageCode(QStringLiteral("fr-FR"));
        // The spies are attached after the setup, so the change to fr-FR is not recorded and tests
        // can expect exact counts starting from zero.
        codes = std::make_unique<QSignalSpy>(&widget, &LanguageComboBox::languageCodeChanged);
        errors = std::make_unique<QSignalSpy>(&widget, &LanguageComboBox::internalErrorStateChanged);
    }

    QComboBox* combo() const { return widget.findChild<QComboBox*>(); }
    // Works only while the combo box is editable; QComboBox::lineEdit() returns null otherwise.
    QLineEdit* edit() const { return combo()->lineEdit(); }
    // Reads the colour from the style sheet text, so the tests depend on red being written exactly
    // as #ff0000.
    bool red() const { return combo()->styleSheet().contains(QStringLiteral("#ff0000")); }

    // The constructor leaves the widget hidden, so tests that type call this first. Tests that set
    // text or codes directly do without it.
    void focus()
    {
        widget.show();
        widget.activateWindow();
        // Activation is up to the window system and arrives later. Without the wait, setFocus()
        // could run in an inactive window and hasFocus() would still be false.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
        edit()->setFocus();
        ASSERT_TRUE(edit()->hasFocus());
    }
    // Replaces the edit text keystroke by keystroke, as a user would.
    void type(const QString& text, bool pasted = false)
    {
        // Clears the old text with a key press, as a user would. With an empty text nothing
        // follows, so type(QString()) just empties the field. A pasted text arrives in one change,
        // so no partial text is ever judged.
        edit()->selectAll();
        QTest::keyClick(edit(), Qt::Key_Backspace);
        if (pasted)
            edit()->insert(text);
        else
            QTest::keyClicks(edit(), text);
    }
    void pressEnter()
    {
        // Typing may have left the completer's popup open. It is closed first so that Return
        // confirms the typed text and not a choice in the popup.
        combo()->completer()->popup()->hide();
        QTest::keyClick(edit(), Qt::Key_Return);
    }

    // Members are destroyed in reverse order: the spies go before the widget they watch, and the
    // widget before this reference to its project.
    ProjectPtr project;
    LanguageComboBox widget;
    std::unique_ptr<QSignalSpy> codes;
    std::unique_ptr<QSignalSpy> errors;
};

} // namespace

TEST(LanguageComboBox, AfterSetProjectFirstCodeIsCurrentWithEmptyTextAndNoSignal)
{
    const ProjectPtr project = newProject();
    LanguageComboBox widget;
    QSignalSpy codes(&widget, &LanguageComboBox::languageCodeChanged);
    QSignalSpy errors(&widget, &LanguageComboBox::internalErrorStateChanged);
    widget.setProject(project, {QStringLiteral("de-DE")});

    auto* combo = widget.findChild<QComboBox*>();
    // A large count shows that the built-in languages were loaded, since the new project has no
    // custom ones.
    ASSERT_GT(combo->count(), 100);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(widget.languageCode(), combo->itemData(0).toString());
    // In an editable combo box currentText() is the text of the line edit, so it can be empty
    // while index 0 is current and supplies the code.
    EXPECT_EQ(combo->currentText(), QString());
    EXPECT_FALSE(widget.hasError());
    EXPECT_EQ(codes.count(), 0);
    EXPECT_EQ(errors.count(), 0);
    const int de = combo->findData(QStringLiteral("de-DE"));
    EXPECT_EQ(combo->itemText(de), QStringLiteral("de-DE (German - Germany)"));
    // A disabled code stays in the list with its full text and only loses the enabled flag, so
    // findData() still finds it.
    EXPECT_FALSE(combo->model()->flags(combo->model()->index(de, 0)).testFlag(Qt::ItemIsEnabled));
}

// Lookup is by exact code: de_DE is not turned into de-DE but falls back to en-US, although typed
// text in such a form is normalised on Enter. A disabled code can still be set this way, as the
// flag only limits the user.
TEST(LanguageComboBox, SetLanguageCodeSelectsExactCodeOrEnUs)
{
    const struct
    {
        const char* name;
        bool ignoreEntry;
        QString code;
        QString expectedCode;
        // Empty means that the text is not compared for this row.
        QString expectedText;
    } cases[] = {
        {"a listed code", false, QStringLiteral("de-AT"), QStringLiteral("de-AT"), QStringLiteral("de-AT (German - Austria)")},
        {"a disabled code", false, QStringLiteral("it-IT"), QStringLiteral("it-IT"), QString()},
        {"no normalising", false, QStringLiteral("de_DE"), QStringLiteral("en-US"), QString()},
        {"empty without ignore entry", false, QString(), QStringLiteral("en-US"), QString()},
        {"empty with ignore entry", true, QString(), QString(), QStringLiteral("- ignore -")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Picker p({QStringLiteral("it-IT")}, c.ignoreEntry);
        p.widget.setLanguageCode(c.code);
        EXPECT_EQ(p.widget.languageCode(), c.expectedCode);
        if (!c.expectedText.isEmpty()) {
            EXPECT_EQ(p.combo()->currentText(), c.expectedText);
        }
        // The picker starts on fr-FR and no row expects that code, so each row is a real change
        // and must send exactly one signal, the fallback to en-US included.
        ASSERT_EQ(p.codes->count(), 1);
        EXPECT_EQ(p.codes->at(0).at(0).toString(), c.expectedCode);
        EXPECT_FALSE(p.widget.hasError());
    }
}

// Ignoring is an ordinary item whose code is empty, so the button's click travels the same path as
// any selection and sends one signal with an empty code.
TEST(LanguageComboBox, IgnoreButtonSelectsIgnoreEntryAndIsDisabledWhileItIsCurrent)
{
    Picker p({}, true);
    auto* button = p.widget.findChild<QToolButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(p.combo()->currentText(), QStringLiteral("- ignore -"));
    EXPECT_EQ(p.widget.languageCode(), QString());
    ASSERT_EQ(p.codes->count(), 1);
    EXPECT_EQ(p.codes->at(0).at(0).toString(), QString());
    EXPECT_FALSE(button->isEnabled());

    p.widget.setLanguageCode(QStringLiteral("de-DE"));
    EXPECT_TRUE(button->isEnabled());
}

// Text is judged in two stages. While typing, a complete code or item text in any letter case
// selects at once; other text leaves fr-FR current and stays valid as long as it may still lead
// somewhere. Enter then normalises or completes it, or turns the field red. So "de_at" keeps fr-FR
// until Enter gives de-AT, "zh-Ha" turns red only on Enter, and "de_xyz" is red already while
// typing.
TEST(LanguageComboBox, TypedTextSelectsWhileTypingAndOnEnter)
{
    const QString current = QStringLiteral("fr-FR");
    const struct
    {
        const char* name;
        QString typed;
        bool pasted;        // arrives whole instead of keystroke by keystroke
        QString whileTyping; // the current code after typing
        bool validWhileTyping;
        QString afterEnter; // empty: red
    } cases[] = {
        {"a code in another letter case", QStringLiteral("DE-de"), false, QStringLiteral("de-DE"), true,
         QStringLiteral("de-DE")},
        {"a whole item text in capitals", QStringLiteral("DE-AT (GERMAN - AUSTRIA)"), true, QStringLiteral("de-AT"), true,
         QStringLiteral("de-AT")},
        {"a bare language normalises on Enter", QStringLiteral("de"), false, current, true, QStringLiteral("de-DE")},
        {"an alias normalises on Enter", QStringLiteral("de_at"), false, current, true, QStringLiteral("de-AT")},
        {"a code being typed in another form", QStringLiteral("pt_"), false, current, true, QString()},
        {"a script being typed", QStringLiteral("zh-Ha"), false, current, true, QString()},
        {"a modifier being typed", QStringLiteral("sr@lat"), false, current, true, QString()},
        {"no code can follow", QStringLiteral("de_xyz"), false, current, false, QString()},
        {"no such language", QStringLiteral("qq_"), false, current, false, QString()},
        {"an item-text prefix", QStringLiteral("de-a"), false, current, true, QStringLiteral("de-AT")},
        {"a prefix with a blank", QStringLiteral("de-de (ger"), true, current, true, QStringLiteral("de-DE")},
        {"a name is no prefix", QStringLiteral("germ"), false, current, false, QString()},
        {"a disabled code", QStringLiteral("it-IT"), false, current, true, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Picker p({QStringLiteral("it-IT")});
        p.focus();
        // Drops whatever was recorded up to here, so the last signal checked below comes from the
        // typing or from Enter.
        p.codes->clear();
        p.type(c.typed, c.pasted);
        EXPECT_EQ(p.widget.languageCode(), c.whileTyping);
        EXPECT_EQ(p.widget.hasError(), !c.validWhileTyping);
        EXPECT_EQ(p.red(), !c.validWhileTyping);
        p.pressEnter();
        if (c.afterEnter.isEmpty()) {
            EXPECT_TRUE(p.widget.hasError());
            EXPECT_TRUE(p.red());
            // Refused text never changes the selection: the field is red, but the code from before
            // the typing is still current.
            EXPECT_EQ(p.widget.languageCode(), current);
        } else {
            EXPECT_EQ(p.widget.languageCode(), c.afterEnter);
            EXPECT_FALSE(p.widget.hasError());
            EXPECT_FALSE(p.red());
            ASSERT_FALSE(p.codes->isEmpty());
            // Only the last signal is compared, because the code may have been selected while
            // typing, as with "DE-de", or only on Enter, as with "de".
            EXPECT_EQ(p.codes->constLast().at(0).toString(), c.afterEnter);
        }
    }
}

// Every form a file name may give a code in picks, typed and confirmed, the
// code the file name gives.
TEST(LanguageComboBox, TypedCodeFormsResolveAsFileNamesDo)
{
    const struct
    {
        const char* typed;
        const char* expected;
    } cases[] = {
        {"zh-Hans", "zh-CN"},      {"zh_Hans", "zh-CN"},        {"ZH-HANT", "zh-CHT"},      {"zh_hant_tw", "zh-TW"},
        {"sr-Latn", "sr-Latn-RS"}, {"sr_latn", "sr-Latn-RS"},   {"sr@latin", "sr-Latn-RS"}, {"SR_RS@LATIN", "sr-Latn-RS"},
        {"uz@cyrillic", "uz-Cyrl-UZ"}, {"pt_BR", "pt-BR"},      {"pt-br", "pt-BR"},         {"bn_BD", "bn-BD"},
        {"si-LK", "si-LK"},        {"ky", "ky-KZ"},
    };
    const LanguageCatalog catalog;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString expected = QString::fromUtf8(c.expected);
        // Ties the table to the catalog first: "zh_hant_tw.po" must give zh-TW before the same
        // form without the suffix is typed into the picker. If the two ever drift apart, the
        // failing line tells which side changed.
        EXPECT_EQ(catalog.languageCodeFromPath(QString::fromUtf8(c.typed) + QStringLiteral(".po"), QString()), expected);
        Picker p;
        p.focus();
        p.type(QString::fromUtf8(c.typed));
        p.pressEnter();
        EXPECT_EQ(p.widget.languageCode(), expected);
        EXPECT_FALSE(p.widget.hasError());
        EXPECT_FALSE(p.red());
    }
}

TEST(LanguageComboBox, CompleterOffersItemsBeginningWithTypedText)
{
    Picker p;
    p.focus();
    p.type(QStringLiteral("de"));
    QCompleter* completer = p.combo()->completer();
    // Makes sure that the loop below has rows to check; with no completions it would pass without
    // testing anything.
    ASSERT_GE(completer->completionCount(), 4);
    // setCurrentRow() returns false past the last row, which ends the loop.
    for (int i = 0; completer->setCurrentRow(i); ++i)
        EXPECT_TRUE(completer->currentCompletion().startsWith(QStringLiteral("de-")))
            << completer->currentCompletion().toStdString();
}

TEST(LanguageComboBox, EmptiedFieldIsRedUntilEnterRestoresCurrentItem)
{
    Picker p;
    p.focus();
    p.type(QString());
    EXPECT_TRUE(p.widget.hasError());
    EXPECT_TRUE(p.red());
    // One signal for turning red; the return to valid on Enter makes it two. The code signal stays
    // at zero throughout, because fr-FR never stops being current.
    EXPECT_EQ(p.errors->count(), 1);

    p.pressEnter();
    EXPECT_EQ(p.combo()->currentText(), QStringLiteral("fr-FR (French - France)"));
    EXPECT_FALSE(p.widget.hasError());
    EXPECT_FALSE(p.red());
    EXPECT_EQ(p.errors->count(), 2);
    EXPECT_EQ(p.codes->count(), 0);
}

TEST(LanguageComboBox, RetypedCurrentCodeStaysRedUntilFocusLeaves)
{
    Picker p;
    p.focus();
    p.type(QStringLiteral("fr-FRx"));
    ASSERT_TRUE(p.widget.hasError());
    // Removing the x leaves exactly the current code, yet the error stays on until the field loses
    // focus.
    QTest::keyClick(p.edit(), Qt::Key_Backspace);
    EXPECT_EQ(p.combo()->currentText(), QStringLiteral("fr-FR"));
    EXPECT_TRUE(p.widget.hasError());

    // While its popup is open, a completer keeps the focus loss from the line edit, so the popup
    // has to close before clearFocus().
    p.combo()->completer()->popup()->hide();
    p.edit()->clearFocus();
    EXPECT_FALSE(p.widget.hasError());
    EXPECT_EQ(p.widget.languageCode(), QStringLiteral("fr-FR"));
}

// Without focus() the text counts as set by the program and is judged more strictly than typing:
// letter case matters and a prefix is an error. setCurrentText() on an editable combo box changes
// only the text, so fr-FR stays the code even in the valid row.
TEST(LanguageComboBox, TextSetWithoutFocusIsValidOnlyAsExactItemText)
{
    const struct
    {
        const char* name;
        QString text;
        bool valid;
    } cases[] = {
        {"a disabled item's exact text", QStringLiteral("it-IT (Italian - Italy)"), true},
        {"the same in another letter case", QStringLiteral("it-it (italian - italy)"), false},
        {"a prefix", QStringLiteral("it-"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Picker p({QStringLiteral("it-IT")});
        p.combo()->setCurrentText(c.text);
        EXPECT_EQ(p.widget.hasError(), !c.valid);
        EXPECT_EQ(p.widget.languageCode(), QStringLiteral("fr-FR"));
    }
}

TEST(LanguageComboBox, ExternalErrorColoursWithoutSignal)
{
    Picker p;
    p.widget.setExternalError(true);
    EXPECT_TRUE(p.widget.hasError());
    EXPECT_TRUE(p.red());
    // The signal reports only the widget's own checks. An error set from outside still counts in
    // hasError() and in the colour.
    EXPECT_EQ(p.errors->count(), 0);

    p.widget.setExternalError(false);
    EXPECT_FALSE(p.widget.hasError());
    EXPECT_FALSE(p.red());
}

// A refill can move items to other positions, so the selection has to be carried over by code, not
// by index. The ignore entry is tested too because its empty code must not be taken for no
// selection.
TEST(LanguageComboBox, RefillsOnCustomLanguageChangesAndKeepsSelection)
{
    const struct
    {
        const char* name;
        QString code; // empty: the ignore entry
    } cases[] = {
        {"a listed code", QStringLiteral("fr-FR")},
        {"the ignore entry", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Picker p({}, true);
        p.widget.setLanguageCode(c.code);
        const QString text = p.combo()->currentText();

        addCustomLanguage(p.project, QStringLiteral("x-klingon"), QStringLiteral("Klingon"));
        // No events are processed between the change and this lookup, so the refill has to happen
        // within the call that adds the language.
        const int added = p.combo()->findData(QStringLiteral("x-klingon"));
        ASSERT_GE(added, 0);
        EXPECT_EQ(p.combo()->itemText(added), QStringLiteral("x-klingon (Klingon)"));
        EXPECT_EQ(p.combo()->currentText(), text);
        EXPECT_EQ(p.widget.languageCode(), c.code);
        EXPECT_FALSE(p.widget.hasError());

        // The new entry is observed too: renaming it refills again.
        auto* custom = p.project->editorConfiguration()->customLanguages()->at(0);
        custom->nameProperty()->setValue(QStringLiteral("tlhIngan"));
        EXPECT_GE(p.combo()->findText(QStringLiteral("x-klingon (tlhIngan)")), 0);
        EXPECT_EQ(p.widget.languageCode(), c.code);
    }
}
