/*
 * Drives the plain, the hexadecimal and the pluggable line edit with text and compares what comes
 * out: state, messages, colours, signals and the writes to a bound property. A text passes the
 * built-in checks and the added rules; an error keeps it from the property, while a warning lets
 * it through. The Document and Rules helpers record each write and each rule call, so the tests
 * can also prove that something did not happen. Most tests use the shared fixture because rules
 * are filtered by a global ignore list that must start empty.
 */
#include "widgets/validating/GHexLineEdit.h"
#include "widgets/validating/GLineEdit.h"
#include "widgets/validating/GPluggableValidatingLineEdit.h"
#include "widgets/validating/GPluggableValidator.h"
#include "widgets/validating/GPopupIcon.h"

#include "support/TestSupport.h"
#include "widgets/validating/ValidationFixture.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Bound object with a text property. It announces real changes only, but records every write.
class Document : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    QString text() const { return m_text; }
    void setText(const QString& text)
    {
        // Comes before the early return, so writing the same text again is still visible to a
        // test.
        writes.append(text);
        if (text == m_text)
            return;
        m_text = text;
        emit textChanged(text);
    }

    QStringList writes;

signals:
    void textChanged(const QString& text);

private:
    QString m_text;
};

// Rules of every kind, with a record of who asked.
class Rules
{
public:
    // Warns below three characters: "ab" is reported, "abc" is not. The first argument, "short",
    // is the id the ignore list test uses to silence it.
    GValidationStateList warnShort(QObject* source, const QString& text)
    {
        sources.append(source);
        if (text.size() < 3)
            return GValidationState::warningList(QStringLiteral("short"), QStringLiteral("rather short"));
        return {};
    }
    GValidationStateList refuseX(QObject* source, const QString& text)
    {
        sources.append(source);
        if (text.contains(QLatin1Char('x')))
            return GValidationState::errorList(QStringLiteral("no x"));
        return {};
    }
    // Reports for any text, so a missing "note" shows that validation ended before the rules were
    // reached.
    GValidationStateList noteAlways(QObject* source, const QString&)
    {
        sources.append(source);
        return {GValidationState(GValidationState::Info, QStringLiteral("note"), nullptr, QStringLiteral("note"))};
    }

    // Holds one entry per rule call, in call order. The pointers serve for comparison and are not
    // owned.
    QList<QObject*> sources;
};

QStringList messages(const GValidationStateList& list)
{
    QStringList texts;
    for (const GValidationState& state : list)
        texts.append(state.message());
    return texts;
}

// Asks for the Active group by name, so the answer does not depend on whether the window has the
// focus.
QColor background(const QLineEdit& edit)
{
    return edit.palette().color(QPalette::Active, QPalette::Base);
}

using GHexLineEditTest = ValidationTest;
using GLineEditTest = ValidationTest;

const QString notHex = QStringLiteral("Not a valid hexadecimal value. Allowed characters are 0-9 a-f.");

} // namespace

TEST_F(GHexLineEditTest, ValidatesCharactersAndLengths)
{
    struct Case {
        const char* text;
        int minimum, maximum;
        QStringList errors;
        const char* written; // nullptr: nothing written
    };
    // Upper case is written in lower case, so "0A1f" arrives as "0a1f". Blanks alone count as
    // empty and pass even with a minimum of 1, but the blank in " ab" is an error. Equal limits
    // give the "must consist of" message, different limits the minimum or maximum one. For "abcg"
    // the pattern error comes before the length error.
    const Case cases[] = {
        {"0A1f", 1, 100000, {}, "0a1f"},
        {"abc", 8, 8, {"The value must consist of 8 hex characters (currently: 3)"}, nullptr},
        {"abcg", 8, 8, {notHex, "The value must consist of 8 hex characters (currently: 4)"}, nullptr},
        {"abcdef", 2, 4, {"Maximum length: 4 hex characters (currently: 6"}, nullptr},
        {"a", 2, 4, {"Minimum length: 2 hex characters (currently: 1)"}, nullptr},
        {" ab", 1, 100000, {notHex}, nullptr},
        {"  ", 1, 100000, {}, ""},
        {"12345678", 8, 8, {}, "12345678"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Document document;
        // Differs from every expected result. With an empty document, the blanks case, which
        // expects "", would pass even if nothing were written.
        document.setText(QStringLiteral("before"));
        document.writes.clear();
        GHexLineEdit edit(nullptr);
        edit.connectToProperty(&document, "text", 1);
        edit.setMinimumLength(c.minimum);
        edit.setMaximumLength(c.maximum);
        // Created after the binding and the limits are set up, so it counts only what setText
        // causes.
        QSignalSpy values(&edit, &GHexLineEdit::stringValueChanged);
        edit.setText(QString::fromLatin1(c.text));
        EXPECT_EQ(messages(edit.states()), c.errors);
        // Valid and written go together here: each refused text must also leave the property
        // alone.
        EXPECT_EQ(edit.isValid(), c.written != nullptr);
        if (c.written) {
            EXPECT_EQ(document.text(), QString::fromLatin1(c.written));
            ASSERT_EQ(values.size(), 1);
            EXPECT_EQ(values.first().first().toString(), QString::fromLatin1(c.written));
        } else {
            EXPECT_TRUE(document.writes.isEmpty());
            EXPECT_TRUE(values.isEmpty());
        }
    }
}

TEST_F(GHexLineEditTest, LengthErrorsEndTheValidationAndPatternErrorsDoNot)
{
    Rules rules;
    GHexLineEdit edit(nullptr);
    edit.addCallback(&rules, &Rules::noteAlways);
    edit.setMaximumLength(4);
    edit.setText(QStringLiteral("abcdefg"));
    // Seven characters exceed the limit of 4, so the rule is not even asked.
    EXPECT_TRUE(rules.sources.isEmpty());
    edit.setText(QStringLiteral("ag"));
    // "ag" fits the limit but contains a g. The rule still runs, and its note follows the pattern
    // error.
    EXPECT_EQ(messages(edit.states()), QStringList({notHex, QStringLiteral("note")}));

    // Far too long: one length error, nothing written.
    Document document;
    edit.connectToProperty(&document, "text", 1);
    edit.setMaximumLength(8);
    edit.setText(QString(10000, QLatin1Char('a')));
    EXPECT_EQ(messages(edit.states()), QStringList{QStringLiteral("Maximum length: 8 hex characters (currently: 10000")});
    EXPECT_EQ(edit.state(), GBaseValidatingLineEdit::Invalid);
    EXPECT_TRUE(document.writes.isEmpty());
}

TEST_F(GHexLineEditTest, BoundEditShowsThePropertyAndIgnoresItsOwnEcho)
{
    Document document;
    document.setText(QStringLiteral("ff"));
    GHexLineEdit edit(nullptr);
    edit.connectToProperty(&document, "text", 0);
    EXPECT_EQ(edit.text(), QStringLiteral("ff"));

    // Writing "0a" echoes through the notify signal into setValue, which
    // must not replace the typed "0A" being validated.
    edit.setFocus();
    edit.setText(QStringLiteral("0A"));
    EXPECT_EQ(document.text(), QStringLiteral("0a"));
    EXPECT_EQ(edit.text(), QStringLiteral("0A"));

    // A change that did not start in the edit replaces the text as usual; only the edit's own echo
    // is held back.
    document.setText(QStringLiteral("beef"));
    EXPECT_EQ(edit.text(), QStringLiteral("beef"));
}

TEST_F(GLineEditTest, StatesColoursWritesAndSignals)
{
    struct Case {
        const char* name;
        const char* text;
        int state;
        bool error;
        bool written;
        bool icon;
    };
    // With both rules added, "ab" is merely short, "xyz" is long enough but contains an x, and
    // "abcd" breaks neither.
    const Case cases[] = {
        {"warning only", "ab", GBaseValidatingLineEdit::ValidWithWarnings, false, true, true},
        {"error", "xyz", GBaseValidatingLineEdit::Invalid, true, false, true},
        {"clean", "abcd", GBaseValidatingLineEdit::Valid, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rules rules;
        Document document;
        QWidget window;
        auto* edit = new GLineEdit(&window);
        edit->setErrorColor(Qt::magenta);
        // Taken before any text is set, as the colour that the warning and the clean case must
        // still show.
        const QColor normal = background(*edit);
        edit->addCallback(&rules, &Rules::warnShort);
        edit->addCallback(&rules, &Rules::refuseX);
        edit->connectToProperty(&document, "text", 1);
        // A child widget counts as visible only once its window is shown, and the icon check below
        // relies on that.
        window.show();
        QSignalSpy values(edit, &GLineEdit::stringValueChanged);
        edit->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(edit->state(), c.state);
        EXPECT_EQ(background(*edit), c.error ? QColor(Qt::magenta) : normal);
        EXPECT_EQ(document.writes, c.written ? QStringList{QString::fromLatin1(c.text)} : QStringList());
        EXPECT_EQ(values.size(), c.written ? 1 : 0);
        EXPECT_EQ(edit->popupIcon()->isVisible(), c.icon);
        // The right margin keeps the text clear of the icon and goes back to 0 without one.
        EXPECT_EQ(edit->textMargins().right(), c.icon ? 30 : 0);
        // QRect::right() is left + width - 1, hence the extra 1: the icon ends 10 pixels before
        // the edge, also while it is hidden.
        EXPECT_EQ(edit->popupIcon()->geometry().right(), edit->width() - 10 - 1);
    }
}

TEST_F(GLineEditTest, InitialTextIsGreyUntilTheUserTypes)
{
    Rules rules;
    Document document;
    GLineEdit edit(nullptr);
    edit.addCallback(&rules, &Rules::warnShort);
    edit.connectToProperty(&document, "text", 1);
    const QColor normal = background(edit);
    // Three characters satisfy the rule, so the state checked next comes from being initial text
    // and not from a warning.
    edit.setInitialText(QStringLiteral("abc"));
    EXPECT_EQ(edit.text(), QStringLiteral("abc"));
    EXPECT_EQ(edit.state(), GBaseValidatingLineEdit::Initial);
    // Initial is a state of its own and does not count as valid, although no rule objects.
    EXPECT_FALSE(edit.isValid());
    EXPECT_EQ(background(edit), QColor(Qt::gray));
    EXPECT_TRUE(document.writes.isEmpty());

    edit.setFocus();
    // Puts the cursor behind the text without selecting it, so the key appends to "abc" and does
    // not replace it.
    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_D);
    EXPECT_EQ(edit.state(), GBaseValidatingLineEdit::Valid);
    EXPECT_EQ(background(edit), normal);
    EXPECT_EQ(document.writes, QStringList{QStringLiteral("abcd")});
}

TEST_F(GLineEditTest, ValidChangedTellsOnlyOfEnteringValid)
{
    Rules rules;
    GLineEdit edit(nullptr);
    edit.addCallback(&rules, &Rules::warnShort);
    edit.addCallback(&rules, &Rules::refuseX);
    // The signal has two overloads, with and without the bool; qOverload picks one for each spy.
    QSignalSpy valid(&edit, qOverload<bool>(&GBaseValidatingLineEdit::validChanged));
    QSignalSpy any(&edit, qOverload<>(&GBaseValidatingLineEdit::validChanged));
    struct Step {
        const char* text;
        QVariantList emitted; // validChanged(bool) arguments
    };
    // A signal comes when the state changes, and its argument says whether the new state is Valid.
    // From "ab" to "a" the state stays at warnings, so nothing is sent. "ax" moves on to Invalid
    // and sends false a second time in a row.
    const Step steps[] = {
        {"abcd", {true}}, {"abce", {}}, {"ab", {false}}, {"a", {}}, {"ax", {false}}, {"abcd", {true}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        valid.clear();
        any.clear();
        edit.setText(QString::fromLatin1(step.text));
        QVariantList got;
        for (const QList<QVariant>& arguments : valid)
            got.append(arguments.first());
        EXPECT_EQ(got, step.emitted);
        EXPECT_EQ(any.size(), step.emitted.size());
    }

    QSignalSpy returns(&edit, &GBaseValidatingLineEdit::validReturnPressed);
    // The text is still "abcd" from the last step, so this return counts; the one after "x" does
    // not.
    edit.slotReturnPressed();
    edit.setText(QStringLiteral("x"));
    edit.slotReturnPressed();
    EXPECT_EQ(returns.size(), 1);
}

TEST_F(GLineEditTest, ChangedIgnoreListValidatesAgain)
{
    Rules rules;
    Document document;
    GLineEdit edit(nullptr);
    edit.addCallback(&rules, &Rules::warnShort);
    edit.connectToProperty(&document, "text", 1);
    edit.setText(QStringLiteral("ab"));
    ASSERT_EQ(edit.state(), GBaseValidatingLineEdit::ValidWithWarnings);
    EXPECT_TRUE(edit.showsIcon());
    // Matches the id given by warnShort. No text is set afterwards, so the changed list alone must
    // bring the new state, empty the icon and free the margin.
    GGlobalIgnoreList::instance()->ignoreGlobally(QStringLiteral("short"));
    EXPECT_EQ(edit.state(), GBaseValidatingLineEdit::Valid);
    EXPECT_FALSE(edit.popupIcon()->hasValidationStates());
    EXPECT_EQ(edit.textMargins().right(), 0);
}

TEST_F(GLineEditTest, BoundEditFollowsTheProperty)
{
    Document document;
    document.setText(QStringLiteral("start"));
    GLineEdit edit(nullptr);
    edit.connectToProperty(&document, "text", 0);
    EXPECT_EQ(edit.text(), QStringLiteral("start"));
    document.setText(QStringLiteral("changed"));
    EXPECT_EQ(edit.text(), QStringLiteral("changed"));
    // Typed behind "changed", and the property is read straight after the key press, without
    // waiting.
    QTest::keyClick(&edit, Qt::Key_S);
    EXPECT_EQ(document.text(), QStringLiteral("changeds"));
}

TEST(GPluggableValidator, JoinsTheRulesInTheOrderAdded)
{
    Rules rules;
    GPluggableValidatingLineEdit edit(nullptr);
    EXPECT_TRUE(edit.validate(QStringLiteral("x")).isEmpty());
    // Without rules the result is empty, and a null source is accepted.
    EXPECT_TRUE(GPluggableValidator<QString>().validate(nullptr, QStringLiteral("x")).isEmpty());

    edit.addCallback(&rules, &Rules::refuseX);
    edit.addCallback(&rules, &Rules::warnShort);
    // Drops calls that adding the rules may have caused, so only the validate call below is
    // counted.
    rules.sources.clear();
    // "x" breaks both rules. The error comes first because refuseX was added first, not because it
    // is more severe.
    EXPECT_EQ(messages(edit.validate(QStringLiteral("x"))),
              QStringList({QStringLiteral("no x"), QStringLiteral("rather short")}));
    // validate takes just the text; the edit passes itself to each rule as the source.
    EXPECT_EQ(rules.sources, QList<QObject*>({&edit, &edit}));
}

#include "ValidatingLineEditTest.moc"
