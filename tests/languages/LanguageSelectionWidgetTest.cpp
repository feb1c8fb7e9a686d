/*
 * Checks a widget that turns language codes into check boxes or radio buttons. A test fills it
 * through setLanguages, which also fixes the mode, then changes the choice by clicks or setters
 * and compares the checked codes with the recorded signals. The multiple choice reports a list
 * through languagesChanged, the single choice one code through languageChanged. Shown supplies an
 * active window with both signals recorded, while some tests build the widget bare, since filling
 * and setting need no window.
 */
#include "languages/LanguageSelectionWidget.h"

#include "support/QtPrinters.h"
#include "support/ThemedTest.h"
#include "widgets/ApplicationStyleSheets.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Makes distinct codes in ascending order, padded to two digits: codes(3) gives c00, c01, c02, and
// codes(0) an empty list.
QStringList codes(int count)
{
    QStringList result;
    for (int i = 0; i < count; ++i)
        result << QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0'));
    return result;
}

// A button stretched by its layout takes no click at its centre.
void clickIndicator(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// Takes the first item of the top layout as the grid, so the widget must have that layout in
// place. A first item of another kind gives a null grid, which cellOf would dereference.
QGridLayout* gridOf(const LanguageSelectionWidget& widget)
{
    return qobject_cast<QGridLayout*>(widget.layout()->itemAt(0)->layout());
}

// Row and column of a button in the grid; (-1, -1) when it is not there.
QPair<int, int> cellOf(const LanguageSelectionWidget& widget, QWidget* button)
{
    QGridLayout* grid = gridOf(widget);
    const int index = grid->indexOf(button);
    if (index < 0)
        return {-1, -1};
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return {row, column};
}

// Check boxes and radio buttons derive from QAbstractButton, not from QPushButton, so the language
// entries are left out. Callers read index 0 as all and index 1 as none.
QList<QPushButton*> pushButtons(const LanguageSelectionWidget& widget)
{
    return widget.findChildren<QPushButton*>();
}

// The widget shown in a window of its own, with both signals recorded.
struct Shown
{
    // The spies are attached before setLanguages runs, so a signal sent while filling is counted
    // too. The wait is checked with EXPECT because the ASSERT macros return from the function and
    // do not compile in a constructor.
    Shown(const QStringList& languages, bool multiSelection, bool allowNone)
        : many(&widget, &LanguageSelectionWidget::languagesChanged)
        , one(&widget, &LanguageSelectionWidget::languageChanged)
    {
        widget.setLanguages(languages, multiSelection, allowNone);
        widget.show();
        widget.activateWindow();
        // Focus is only given inside an active window, so a hasFocus check right after
        // construction depends on this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&widget));
    }

    // Must stay declared before the spies: members are built in this order, and both spies take
    // the widget's address.
    LanguageSelectionWidget widget;
    QSignalSpy many;
    QSignalSpy one;
};

} // namespace

// Checks kind, text and cell of every entry. Cells run down a column first: of 25 codes, c09 sits
// at row 9, column 0, c10 at row 0, column 1, and c24 at row 4, column 2.
TEST(LanguageSelectionWidget, FillsColumnsOfTenAndAddsAllAndNoneForLongerMultipleChoices)
{
    const struct
    {
        const char* name;
        int count;
        bool multiSelection;
        bool allowNone;
        // Three codes get no push buttons and four get two, which pins the threshold.
        int pushButtons;
    } cases[] = {
        {"no codes", 0, true, false, 0},
        {"three codes", 3, true, false, 0},
        {"four codes", 4, true, false, 2},
        {"25 codes", 25, true, false, 2},
        {"single choice of 25", 25, false, false, 0},
        {"none is for single choice only", 12, true, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LanguageSelectionWidget widget;
        const QStringList languages = codes(c.count);
        widget.setLanguages(languages, c.multiSelection, c.allowNone);
        for (int i = 0; i < languages.size(); ++i) {
            QAbstractButton* button = widget.button(languages.at(i));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), languages.at(i));
            EXPECT_EQ(qobject_cast<QCheckBox*>(button) != nullptr, c.multiSelection);
            EXPECT_EQ(cellOf(widget, button), qMakePair(i % 10, i / 10)) << languages.at(i).toStdString();
        }
        EXPECT_EQ(widget.button(QStringLiteral("none")), nullptr);
        EXPECT_TRUE(widget.selectedLanguages().isEmpty());

        const QList<QPushButton*> buttons = pushButtons(widget);
        ASSERT_EQ(buttons.size(), c.pushButtons);
        if (buttons.isEmpty())
            continue;
        EXPECT_EQ(buttons.at(0)->text(), QStringLiteral("all"));
        EXPECT_EQ(buttons.at(1)->text(), QStringLiteral("none"));
        for (QPushButton* button : buttons) {
            EXPECT_EQ(button->minimumWidth(), 64);
            EXPECT_EQ(button->maximumWidth(), 64);
            EXPECT_FALSE(button->autoDefault()) << "Return belongs to the dialog's default button";
            EXPECT_EQ(cellOf(widget, button), qMakePair(-1, -1)) << "a column of their own";
        }
    }
}

// Ten codes plus the leading entry make eleven, so every code moves one cell on: c00 goes to row
// 1, c08 to row 9, and c09 opens the second column.
TEST(LanguageSelectionWidget, NoneEntryLeadsTheSingleChoiceCheckedAndFocused)
{
    Shown shown(codes(10), false, true);
    LanguageSelectionWidget& widget = shown.widget;
    QAbstractButton* none = widget.button(QStringLiteral("none"));
    ASSERT_NE(none, nullptr);
    EXPECT_NE(qobject_cast<QRadioButton*>(none), nullptr);
    EXPECT_EQ(cellOf(widget, none), qMakePair(0, 0));
    EXPECT_EQ(cellOf(widget, widget.button(QStringLiteral("c08"))), qMakePair(9, 0));
    EXPECT_EQ(cellOf(widget, widget.button(QStringLiteral("c09"))), qMakePair(0, 1)) << "the tenth code";
    EXPECT_TRUE(none->isChecked());
    EXPECT_TRUE(none->hasFocus());
    EXPECT_EQ(widget.selectedLanguage(), QString());
    EXPECT_EQ(widget.selectedLanguages(), QStringList());
    EXPECT_EQ(shown.one.count() + shown.many.count(), 0) << "filling emits nothing";

    clickIndicator(widget.button(QStringLiteral("c03")));
    EXPECT_FALSE(none->isChecked());
    // An empty code selects the none entry. With the click before it this makes two emissions,
    // although each step changes two radio buttons, one going off and one on.
    widget.setSelectedLanguage(QString());
    EXPECT_TRUE(none->isChecked());
    ASSERT_EQ(shown.one.count(), 2);
    EXPECT_EQ(shown.one.at(0).at(0).toString(), QStringLiteral("c03"));
    EXPECT_EQ(shown.one.at(1).at(0).toString(), QString());
}

// The codes are given as fr, de, en and clicked as en, fr. A list sorted by name or by click would
// put en first, so only the given order passes.
TEST(LanguageSelectionWidget, EachModeEmitsItsOwnSignalOncePerClick)
{
    const QStringList languages{QStringLiteral("fr-FR"), QStringLiteral("de-DE"), QStringLiteral("en-US")};
    {
        SCOPED_TRACE("multiple choice");
        Shown shown(languages, true, false);
        clickIndicator(shown.widget.button(QStringLiteral("en-US")));
        clickIndicator(shown.widget.button(QStringLiteral("fr-FR")));
        EXPECT_EQ(shown.one.count(), 0);
        ASSERT_EQ(shown.many.count(), 2);
        EXPECT_EQ(shown.many.at(0).at(0).toStringList(), QStringList{QStringLiteral("en-US")});
        EXPECT_EQ(shown.many.at(1).at(0).toStringList(), (QStringList{QStringLiteral("fr-FR"), QStringLiteral("en-US")}))
            << "the order of the codes, not of the clicks";
    }
    {
        SCOPED_TRACE("single choice");
        Shown shown(languages, false, false);
        clickIndicator(shown.widget.button(QStringLiteral("en-US")));
        clickIndicator(shown.widget.button(QStringLiteral("de-DE")));
        EXPECT_EQ(shown.many.count(), 0);
        ASSERT_EQ(shown.one.count(), 2);
        EXPECT_EQ(shown.one.at(1).at(0).toString(), QStringLiteral("de-DE"));
        EXPECT_FALSE(shown.widget.button(QStringLiteral("en-US"))->isChecked());
    }
    const QMetaObject& meta = LanguageSelectionWidget::staticMetaObject;
    const int many = meta.indexOfSignal("languagesChanged(QStringList)");
    const int one = meta.indexOfSignal("languageChanged(QString)");
    const int enable = meta.indexOfSlot("setLanguagesEnabled(QStringList)");
    // A failed lookup gives -1, and methodOffset is the index of the first method the class adds
    // itself. The chain of comparisons therefore proves that all three are found, belong to this
    // class and keep this order.
    EXPECT_GE(many, meta.methodOffset());
    EXPECT_LT(many, one);
    EXPECT_LT(one, enable);
}

TEST(LanguageSelectionWidget, DisabledCodesLoseTheirCheckAndStayOutOfAll)
{
    Shown shown(codes(5), true, false);
    LanguageSelectionWidget& widget = shown.widget;
    widget.setSelectedLanguages({QStringLiteral("c00"), QStringLiteral("c01")});
    shown.many.clear();

    widget.setLanguagesEnabled({QStringLiteral("c00"), QStringLiteral("c01"), QStringLiteral("c03")});
    EXPECT_EQ(shown.many.count(), 0) << "only unchecked codes were disabled";
    EXPECT_FALSE(widget.button(QStringLiteral("c02"))->isEnabled());

    // c01 is checked and now leaves the list of enabled codes, so it is unchecked and the
    // remaining choice is sent once.
    widget.setLanguagesEnabled({QStringLiteral("c00"), QStringLiteral("c03")});
    ASSERT_EQ(shown.many.count(), 1);
    EXPECT_EQ(shown.many.at(0).at(0).toStringList(), QStringList{QStringLiteral("c00")});

    widget.setSelectedLanguages(codes(5));
    EXPECT_EQ(widget.selectedLanguages(), (QStringList{QStringLiteral("c00"), QStringLiteral("c03")}))
        << "a disabled code is not checked";

    const QList<QPushButton*> buttons = pushButtons(widget);
    ASSERT_EQ(buttons.size(), 2);
    widget.setSelectedLanguages({});
    shown.many.clear();
    QTest::mouseClick(buttons.at(0), Qt::LeftButton);
    EXPECT_EQ(widget.selectedLanguages(), (QStringList{QStringLiteral("c00"), QStringLiteral("c03")}));
    // setSelectedLanguage does not ask whether the button is enabled.
    widget.setSelectedLanguage(QStringLiteral("c04"));
    ASSERT_TRUE(widget.button(QStringLiteral("c04"))->isChecked());
    QTest::mouseClick(buttons.at(1), Qt::LeftButton);
    EXPECT_EQ(widget.selectedLanguages(), QStringList()) << "none unchecks disabled buttons too";
    // One signal each for the all button, the setter and the none button, though all checks two
    // boxes and none unchecks three: c00, c03 and c04.
    EXPECT_EQ(shown.many.count(), 3);
}

TEST(LanguageSelectionWidget, CodesCompareCaseSensitively)
{
    Shown shown({QStringLiteral("de-DE"), QStringLiteral("fr-FR")}, true, false);
    LanguageSelectionWidget& widget = shown.widget;
    widget.setSelectedLanguages({QStringLiteral("DE-DE")});
    EXPECT_EQ(widget.selectedLanguages(), QStringList());
    widget.setLanguagesEnabled({QStringLiteral("DE-DE"), QStringLiteral("fr-FR")});
    EXPECT_FALSE(widget.button(QStringLiteral("de-DE"))->isEnabled());
    EXPECT_EQ(widget.button(QStringLiteral("DE-DE")), nullptr);
}

// Each action asks a single choice for nothing, or for a code it does not have. Without a none
// entry no other button can take over the check, so fr-FR must survive.
TEST(LanguageSelectionWidget, CheckedRadioButtonStaysCheckedWhenAskedToUncheck)
{
    const struct
    {
        const char* name;
        std::function<void(LanguageSelectionWidget&)> act;
    } cases[] = {
        {"an empty code without a none entry", [](LanguageSelectionWidget& w) { w.setSelectedLanguage(QString()); }},
        {"a code that is not shown", [](LanguageSelectionWidget& w) { w.setSelectedLanguage(QStringLiteral("DE-DE")); }},
        {"all unchecked", [](LanguageSelectionWidget& w) { w.setAllChecked(false); }},
        {"no codes", [](LanguageSelectionWidget& w) { w.setSelectedLanguages({}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shown shown({QStringLiteral("de-DE"), QStringLiteral("fr-FR")}, false, false);
        shown.widget.setSelectedLanguage(QStringLiteral("fr-FR"));
        // Drops the signal of the setup selection, so the count below belongs to the action alone.
        shown.one.clear();
        c.act(shown.widget);
        EXPECT_EQ(shown.widget.selectedLanguage(), QStringLiteral("fr-FR"));
        ASSERT_EQ(shown.one.count(), 1) << "the change signal still comes";
        EXPECT_EQ(shown.one.at(0).at(0).toString(), QStringLiteral("fr-FR"));
    }
}

// A second fill replaces the first: no button, hash entry or layout of the
// earlier codes is left.
TEST(LanguageSelectionWidget, SecondFillReplacesTheContent)
{
    LanguageSelectionWidget widget;
    widget.setLanguages(codes(12), true, false);
    widget.setSelectedLanguages(codes(12));
    widget.setLanguages({QStringLiteral("de-DE"), QStringLiteral("fr-FR")}, false, false);
    // The first fill made fourteen buttons: twelve codes plus all and none. No event loop runs in
    // between, so old buttons merely marked with deleteLater would still be counted here.
    EXPECT_EQ(widget.findChildren<QAbstractButton*>().size(), 2);
    EXPECT_EQ(widget.button(QStringLiteral("c00")), nullptr);
    EXPECT_EQ(widget.selectedLanguages(), QStringList());
    EXPECT_EQ(cellOf(widget, widget.button(QStringLiteral("fr-FR"))), qMakePair(1, 0));
    QSignalSpy one(&widget, &LanguageSelectionWidget::languageChanged);
    widget.setSelectedLanguage(QStringLiteral("fr-FR"));
    ASSERT_EQ(one.count(), 1) << "the new mode decides the signal";
    EXPECT_EQ(one.at(0).at(0).toString(), QStringLiteral("fr-FR"));
}

class LanguageSelectionWidgetTheme : public ThemedTest
{
};

// Keeps one widget alive across the change, so its sheet has to be replaced in place. Without the
// comparison with the earlier sheet the test would pass even if the theme had not changed.
TEST_F(LanguageSelectionWidgetTheme, PanelFollowsTheTheme)
{
    LanguageSelectionWidget widget;
    const QString light = widget.styleSheet();
    EXPECT_EQ(light, groupPanelStyleSheet());
    // A leading dot matches the exact class and not its subclasses, so the widget's own class has
    // to be named beside QFrame.
    EXPECT_TRUE(light.startsWith(QStringLiteral(".QFrame, .LanguageSelectionWidget, .PackageConfigWidget { background: #")))
        << light.toStdString();
    // What the application does on a palette change.
    scheme.toDark();
    reapplyTheme();
    EXPECT_EQ(widget.styleSheet(), groupPanelStyleSheet());
    EXPECT_NE(widget.styleSheet(), light);
}
