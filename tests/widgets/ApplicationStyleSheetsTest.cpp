/*
 * Checks style sheet providers against sheets written out here, in the light scheme and in the
 * dark one. A table pairs providers with a template and the names of the colours its markers stand
 * for; the first test fills the template from the palette of the scheme and compares the texts.
 * The second repeats one sheet with literal colours, so it does not lean on the table's helpers.
 * The last follows a label, a table header, a plain widget and the application itself through a
 * palette change and a scheme switch. The fixture holds the scheme, and the expectations count on
 * it starting light.
 */
#include "widgets/ApplicationStyleSheets.h"

#include "app/GApplication.h"
#include "support/TestSupport.h"
#include "support/ThemedTest.h"
#include "widgets/Theme.h"

#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The theme values a sheet may name, for the fixed palettes of the switch.
QMap<QString, QString> themeValues(bool dark)
{
    // Both lists hold the same eleven names, so a template needs no case for the scheme. The
    // window entry is palette(window) in both: a sheet that uses no other value has the same text
    // in light and dark, and Qt resolves the role when it applies the sheet.
    if (dark)
        return {{"frame", "#7d7d7d"},      {"panel", "#474747"},       {"separator", "#646464"},
                {"highlight", "#404020"},  {"window", "palette(window)"}, {"warning", "#615200"},
                {"error", "#993d3d"},      {"badge", "#598056"},       {"errorText", "#d03030"},
                {"wizardText", "#beb2df"}, {"wizardHover", "#45386a"}};
    // A name added to one list has to be added to the other too, or it comes out as an empty
    // string in one scheme.
    return {{"frame", "#a0a0a0"},      {"panel", "#e5e5e5"},       {"separator", "#d1d1d1"},
            {"highlight", "#ffffe0"},  {"window", "palette(window)"}, {"warning", "#fcf8e4"},
            {"error", "#f2dede"},      {"badge", "#cce2ca"},       {"errorText", "#f00000"},
            {"wizardText", "#5333b5"}, {"wizardHover", "#dfd9ff"}};
}

// %1, %2 ... filled with the named theme values, each at every place.
QString filled(QString sheet, const QStringList& names, bool dark)
{
    const QMap<QString, QString> values = themeValues(dark);
    // Marker %1 belongs to names.at(0), hence i + 1. The error note in light has the names error
    // and frame, so %1 becomes #f2dede and %2 becomes #a0a0a0. The replacement is plain text: with
    // ten names or more, the pass for %1 would also hit the start of %10. The longest list here
    // has three. A name that themeValues() does not know leaves a gap where the colour belongs.
    for (int i = 0; i < names.size(); ++i)
        sheet.replace(QStringLiteral("%") + QString::number(i + 1), values.value(names.at(i)));
    return sheet;
}

// One row of the table: the provider under test and what its sheet should be. The scheme is no
// part of a row, since the same template is filled once per scheme.
struct Provider {
    // Tells the rows apart in a failure message.
    const char* name;
    // A function without arguments: it finds the scheme in shared state, so switchTo() has to come
    // before the call.
    QString (*provider)();
    // Template with %1, %2 ... in place of the theme values; without markers it is compared as it
    // stands.
    QString sheet;
    // Names for themeValues() in marker order, the first for %1. Empty for a sheet without
    // markers.
    QStringList values;
};

// The shared pieces come before the table because its rows copy them while the globals are
// initialised, which happens in the order of definition. This one is the front part of the side
// bar buttons' sheet, whose later QPushButton rule gives the left and right border back.
const QString flatButtons = QStringLiteral(
    "QPushButton, QToolButton { border: 0; padding: 0 }QPushButton:pressed, QToolButton:pressed { background:palette(dark) }QPushButton:checked, QToolButton:checked { background:palette(dark) }");
// Used by the plain title bar and, behind a QLabel rule, by the padded one. The widths count top,
// right, bottom, left, so the line is at the bottom.
const QString titleBar = QStringLiteral(
    "QWidget#title { border-width: 0px 0px 1px 0px; border-color: %1; border-style: solid; background-color: %2 }");
// The error and the warning note differ in %1 alone; both take the frame colour for %2.
const QString note = QStringLiteral(
    "QLabel { font-size: 10px; background-color: %1; padding: 5px; border: 1px solid %2; }");
// The hover sheet is the same text with the warning colour in place of the panel colour. The dot
// in .QFrame keeps the rule from subclasses of QFrame.
const QString groupPanel = QStringLiteral(
    ".QFrame, .LanguageSelectionWidget, .PackageConfigWidget { background: %1; border-radius: 6px }");

// Every provider but the header view, whose two variants differ in more
// than a colour.
const Provider providers[] = {
    {"bold label", boldLabelStyleSheet, QStringLiteral("QLabel { font-weight: bold; }"), {}},
    {"framed label", framedLabelStyleSheet, QStringLiteral("QLabel,ElidedLabel { border: 1px solid %1; padding: 1px }"), {"separator"}},
    {"badge", badgeStyleSheet, QStringLiteral("QLabel { background-color: %1; border-radius: 10px; padding: 2px 8px; }"), {"badge"}},
    {"borderless text edit", borderlessTextEditStyleSheet, QStringLiteral("QTextEdit { border: none; background-color: %1; } QTextEdit[focused=\"true\"] { border: 1px solid %2; background-color: %3; } "), {"window", "frame", "highlight"}},
    {"framed text edit", framedTextEditStyleSheet, QStringLiteral("QTextEdit { border: 1px solid %1; background-color: palette(base); } QTextEdit[focused=\"true\"] { background-color: %2; } QTextEdit:read-only { background-color: %3; }"), {"frame", "highlight", "window"}},
    {"error note", errorNoteStyleSheet, note, {"error", "frame"}},
    {"warning note", warningNoteStyleSheet, note, {"warning", "frame"}},
    {"drop zone", dropZoneStyleSheet, QStringLiteral(".QFrame { border: 2px dashed %1; border-radius: 6px }"), {"frame"}},
    {"drop zone hover", dropZoneHoverStyleSheet, QStringLiteral(".QFrame { border: 2px dashed %1; border-radius: 6px; background: %2 }"), {"frame", "warning"}},
    {"group panel", groupPanelStyleSheet, groupPanel, {"panel"}},
    {"group panel hover", groupPanelHoverStyleSheet, groupPanel, {"warning"}},
    {"combo box error", comboBoxErrorStyleSheet, QStringLiteral("QComboBox { color: #ff0000 }"), {}},
    {"quick search", quickSearchStyleSheet, QStringLiteral("QuickFilterWidget,QuickSearchWidget { border: 0; border-bottom: 1px solid %1 }QLineEdit { border: 1px solid %1; border-radius: 10px; padding-left: 6px }"), {"frame"}},
    {"small link button", smallLinkButtonStyleSheet, QStringLiteral("QPushButton { border: 0; padding: 0; font-size: 10px }QPushButton:hover { text-decoration:underline }QPushButton:pressed { background:palette(dark) }"), {}},
    {"small note", smallNoteStyleSheet, QStringLiteral("QWidget { font-size:10px; color: %1; }QWidget[mode='error'] { color: %2; }"), {"frame", "errorText"}},
    {"wizard page", wizardPageStyleSheet, QStringLiteral("#wizardpage { background-color: palette(base); }QLabel { font-size: 14px; color: %1; }QLabel[type='title'] { font-size: 20px; font-weight: bold }QAbstractButton { border: 1px solid %1; color: %1; border-radius: 6px; font-size:14px; margin:0; padding:5px }QAbstractButton[type='frameworkButton'] { padding:10px; }QAbstractButton[type='noBorder'] { border:0; margin:0px; padding:3px; }QAbstractButton:hover { background-color: %2; }QAbstractButton:checked { background-color: %2; }QLineEdit { color: %1; font-size:14px; margin:0; padding:5px }"), {"wizardText", "wizardHover"}},
    {"status bar button", statusBarButtonStyleSheet, QStringLiteral("QPushButton { border: 0; padding: 0 }QPushButton:pressed { background:palette(dark) }"), {}},
    {"suggestion button", suggestionButtonStyleSheet, QStringLiteral("QPushButton { border: 0; padding: 2px }QPushButton:hover { background:palette(midlight) }QPushButton:pressed { background:palette(dark) }QTextEdit { border: 0; background:transparent }"), {}},
    {"title bar", titleBarStyleSheet, titleBar, {"frame", "panel"}},
    {"padded label", paddedLabelStyleSheet, QStringLiteral("QLabel { padding:4px }"), {}},
    {"padded title bar", paddedTitleBarStyleSheet, QStringLiteral("QLabel { padding:4px }") + titleBar, {"frame", "panel"}},
    {"title bar tabs", titleBarTabsStyleSheet, QStringLiteral("QPushButton { text-align:left; color:%1; border: 0; margin:0px; padding: 1px 4px 1px 5px; border-left: 1px solid %1 }QPushButton#first { border: 0 }QPushButton:checked { color: palette(text) }QPushButton:hover { background:palette(light) }"), {"frame"}},
    {"title bar underline tabs", titleBarUnderlineTabsStyleSheet, QStringLiteral("QPushButton { text-align:left; border: 0; margin:0px; padding: 1px 4px 1px 5px; border-left: 1px solid %1 }QPushButton#first { border: 0 }QPushButton:checked { text-decoration:underline }QPushButton:hover { background:palette(light) }"), {"frame"}},
    {"side bar buttons", sidebarButtonsStyleSheet, flatButtons + QStringLiteral("QPushButton { border-left: 1px solid %1; border-right: 1px solid %1; border-top:0; border-bottom:0 }"), {"frame"}},
    {"combo tool button", comboToolButtonStyleSheet, QStringLiteral("QToolButton { border: none solid palette(shadow);  border-radius: 6px }QToolButton:pressed { background:palette(mid) }QToolButton:checked { background:palette(dark) }"), {}},
    {"translation editor content", translationEditorContentStyleSheet, QStringLiteral("#translationEditorContent { background-color: %1; }"), {"window"}},
    {"flat flag button", flatFlagButtonStyleSheet, QStringLiteral("QPushButton { border:0px; margin: 0px; }"), {}},
    {"bottom border", bottomBorderStyleSheet, QStringLiteral("border: 1 solid %1; border-left: 0; border-right: 0; border-top: 0"), {"frame"}},
    {"dim text", dimTextStyleSheet, QStringLiteral("QWidget { color: %1; }"), {"frame"}},
    {"highlighted fields", highlightedFieldsStyleSheet, QStringLiteral("QLabel { background-color: %1 }QLineEdit { background-color: %1 }"), {"highlight"}},
};

using ApplicationStyleSheetsTest = ThemedTest;

} // namespace

TEST_F(ApplicationStyleSheetsTest, EveryProviderBuildsItsSheetForTheSchemeInForce)
{
    for (const bool dark : {false, true}) {
        switchTo(dark);
        for (const Provider& p : providers) {
            SCOPED_TRACE(testing::Message() << p.name << (dark ? " dark" : " light"));
            // The whole text is compared, so even a changed space in a provider shows here and the
            // template must follow.
            EXPECT_EQ(p.provider(), filled(p.sheet, p.values, dark));
        }
        // The dark sheet first clears all sides with border: 0 and then draws the bottom line.
        // Palette roles are the only colours in it, so there is nothing for filled() to do.
        EXPECT_EQ(headerViewStyleSheet(),
                  dark ? QStringLiteral("QHeaderView { background-color:palette(light); color:palette(text); border: 0; border-bottom: 1px solid palette(dark); min-height: 24px }")
                       : QStringLiteral("QHeaderView { background-color:palette(light); color:palette(text); min-height: 24px }"));
        const QMap<QString, QString> values = themeValues(dark);
        // The colour getters must agree with the sheets, so each is compared with the entry the
        // templates use, for example #cce2ca for the badge in light. Hint text has no entry of its
        // own and shares the frame colour.
        EXPECT_EQ(badgeColor(), QColor(values.value("badge")));
        EXPECT_EQ(highlightBackgroundColor(), QColor(values.value("highlight")));
        EXPECT_EQ(hintTextColor(), QColor(values.value("frame")));
    }
}

TEST_F(ApplicationStyleSheetsTest, BadgeColoursOfBothSchemes)
{
    // No switch comes before this: the expected text holds because the fixture starts in the light
    // scheme.
    EXPECT_EQ(badgeStyleSheet(),
              QStringLiteral("QLabel { background-color: #cce2ca; border-radius: 10px; padding: 2px 8px; }"));
    switchTo(true);
    EXPECT_EQ(badgeStyleSheet(),
              QStringLiteral("QLabel { background-color: #598056; border-radius: 10px; padding: 2px 8px; }"));
}

TEST_F(ApplicationStyleSheetsTest, OpenWidgetsTakeTheDarkVariantsAfterASwitch)
{
    // The test program has to run with a GApplication. With another application class the cast
    // gives null, and the test ends at the check instead of passing null on.
    auto* app = qobject_cast<GApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    installApplicationStyleSheet(app);
    EXPECT_EQ(app->styleSheet(), applicationStyleSheet());

    QLabel badge;
    // The provider itself is passed, not its result, so that the sheet can be built anew after a
    // switch.
    setThemedStyleSheet(&badge, badgeStyleSheet);
    QTableView table;
    // The one call of the three that passes true. The header's sheet holds no colour from
    // themeValues(), yet its dark variant has other rules than the light one.
    setThemedStyleSheet(table.horizontalHeader(), headerViewStyleSheet, true);
    QWidget content;
    // The lambda holds a reference to this counter, so it has to exist whenever the sheet may be
    // built.
    int contentCalls = 0;
    setThemedStyleSheet(&content, [&contentCalls] {
        ++contentCalls;
        return translationEditorContentStyleSheet();
    });
    const QString lightHeader = table.horizontalHeader()->styleSheet();
    const QString lightApplication = app->styleSheet();
    const QString lightBadge =
        QStringLiteral("QLabel { background-color: #cce2ca; border-radius: 10px; padding: 2px 8px; }");
    EXPECT_EQ(badge.styleSheet(), lightBadge);

    // A palette change that keeps the light scheme changes nothing, not even
    // the shades a new window colour would give.
    QPalette lighter = ColorSchemeSwitch::lightPalette();
    lighter.setColor(QPalette::Window, QColor(250, 250, 250));
    scheme.changePalette(lighter);
    EXPECT_EQ(app->styleSheet(), lightApplication);
    EXPECT_EQ(badge.styleSheet(), lightBadge);
    EXPECT_EQ(table.horizontalHeader()->styleSheet(), lightHeader);

    scheme.toDark();
    EXPECT_EQ(badge.styleSheet(),
              QStringLiteral("QLabel { background-color: #598056; border-radius: 10px; padding: 2px 8px; }"));
    // This rule occurs in the dark variant alone, so finding it shows that the header got its new
    // sheet.
    EXPECT_TRUE(table.horizontalHeader()->styleSheet().contains(QLatin1String("border-bottom: 1px solid palette(dark)")));
    // One call in all, the switch included: this sheet reads palette(window) in both schemes, so
    // building it again would give the same text.
    EXPECT_EQ(contentCalls, 1);
    // Equality by itself would also hold if both sides had stayed light; the dark frame colour in
    // the next check rules that out.
    EXPECT_EQ(app->styleSheet(), applicationStyleSheet());
    EXPECT_TRUE(app->styleSheet().contains(QLatin1String("#7d7d7d")));
}
