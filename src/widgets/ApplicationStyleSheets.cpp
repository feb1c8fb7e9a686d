/*
 * Fills in Qt style-sheet templates and makes the few colours that go with them. A colour comes
 * from the window shades and helpBoxColors of the theme, from pick for pairs fixed here, or from a
 * palette() reference that Qt resolves itself. The small helpers at the top hold what several
 * sheets share, so a pair such as the highlight background stays the same as a QColor and as text
 * inside a sheet. The functions keep no state, so the result is right for the theme at the moment
 * of the call and goes stale after a switch.
 */
#include "widgets/ApplicationStyleSheets.h"

#include "widgets/Theme.h"

namespace {

// The two variants of a fixed colour pair.
QString pick(const char* dark, const char* light)
{
    // themeIsDark is read on every call, so the same function gives the other colour after a
    // switch. The names must stay plain Latin-1 text that both QColor and a style sheet can parse.
    return QString::fromLatin1(themeIsDark ? dark : light);
}

QString badgeColorName()
{
    return pick("#598056", "#cce2ca");
}

QString highlightBackgroundName()
{
    return pick("#404020", "#ffffe0");
}

QString noteStyleSheet(int severity)
{
    // severity is an index into helpBoxColors, which must have an entry at 1 and at 2 for the two
    // constants below. With errorSeverity the background is entry 2, while the border shade is the
    // same for both severities.
    return QStringLiteral("QLabel { font-size: 10px; background-color: %1; padding: 5px; border: 1px solid %2; }")
        .arg(helpBoxColors().at(severity), windowShade4);
}

QString groupPanelWith(const QString& background)
{
    // The leading dot matches the exact class and not its subclasses. Without it, QFrame would
    // also match each QLabel in the panel, since QLabel derives from QFrame, and give it its own
    // background and rounded corners.
    return QStringLiteral(".QFrame, .LanguageSelectionWidget, .PackageConfigWidget { background: %1; border-radius: 6px }")
        .arg(background);
}

const int warningSeverity = 1;
const int errorSeverity = 2;

} // namespace

QColor badgeColor()
{
    return QColor(badgeColorName());
}

QColor highlightBackgroundColor()
{
    return QColor(highlightBackgroundName());
}

QColor hintTextColor()
{
    return QColor(windowShade4);
}

QString hintTextStyleSheet()
{
    // QColor::name() writes the colour as #rrggbb, so the text in a widget and a hint painted with
    // hintTextColor agree.
    return QStringLiteral("QWidget { color: %1; }").arg(hintTextColor().name());
}

QString boldLabelStyleSheet()
{
    return QStringLiteral("QLabel { font-weight: bold; }");
}

QString framedLabelStyleSheet()
{
    return QStringLiteral("QLabel,ElidedLabel { border: 1px solid %1; padding: 1px }").arg(windowShade3);
}

QString badgeStyleSheet()
{
    return QStringLiteral("QLabel { background-color: %1; border-radius: 10px; padding: 2px 8px; }").arg(badgeColorName());
}

QString borderlessTextEditStyleSheet()
{
    // The border and highlight depend on a property named focused, not on Qt's own :focus state.
    // Qt does not re-evaluate property selectors by itself: whoever changes the property must have
    // the widget's style polished again. The three-argument arg() replaces all markers in one
    // pass.
    return QStringLiteral("QTextEdit { border: none; background-color: %1; } QTextEdit[focused=\"true\"] { border: 1px "
                          "solid %2; background-color: %3; } ")
        .arg(QStringLiteral("palette(window)"), windowShade4, highlightBackgroundName());
}

QString framedTextEditStyleSheet()
{
    // The focused and read-only selectors have the same specificity, so the later one wins: a
    // read-only editor keeps the window background even while focused is true. Swapping the two
    // rules would highlight it.
    return QStringLiteral("QTextEdit { border: 1px solid %1; background-color: palette(base); } "
                          "QTextEdit[focused=\"true\"] { background-color: %2; } QTextEdit:read-only { "
                          "background-color: %3; }")
        .arg(windowShade4, highlightBackgroundName(), QStringLiteral("palette(window)"));
}

QString errorNoteStyleSheet()
{
    return noteStyleSheet(errorSeverity);
}

QString warningNoteStyleSheet()
{
    return noteStyleSheet(warningSeverity);
}

QString dropZoneStyleSheet()
{
    // Exact-class selector again, so that labels inside the zone don't get a dashed border of
    // their own.
    return QStringLiteral(".QFrame { border: 2px dashed %1; border-radius: 6px }").arg(windowShade4);
}

QString dropZoneHoverStyleSheet()
{
    // Border width and radius must match dropZoneStyleSheet, or the contents would shift when a
    // drag enters. Only the background is added.
    return QStringLiteral(".QFrame { border: 2px dashed %1; border-radius: 6px; background: %2 }")
        .arg(windowShade4, helpBoxColors().at(warningSeverity));
}

QString groupPanelStyleSheet()
{
    return groupPanelWith(windowShade2);
}

QString groupPanelHoverStyleSheet()
{
    return groupPanelWith(helpBoxColors().at(warningSeverity));
}

QString comboBoxErrorStyleSheet()
{
    return QStringLiteral("QComboBox { color: #ff0000 }");
}

QString quickSearchStyleSheet()
{
    // One arg() call replaces both occurrences of %1, so the line under the bar and the frame of
    // the line edit share a shade.
    return QStringLiteral("QuickFilterWidget,QuickSearchWidget { border: 0; border-bottom: 1px solid %1 }QLineEdit { "
                          "border: 1px solid %1; border-radius: 10px; padding-left: 6px }")
        .arg(windowShade4);
}

QString smallLinkButtonStyleSheet()
{
    return QStringLiteral("QPushButton { border: 0; padding: 0; font-size: 10px }QPushButton:hover { "
                          "text-decoration:underline }QPushButton:pressed { background:palette(dark) }");
}

QString smallNoteStyleSheet()
{
    // The rule with the mode property is more specific than the plain QWidget rule and overrides
    // its colour alone; the 10px font still applies to errors.
    return QStringLiteral("QWidget { font-size:10px; color: %1; }QWidget[mode='error'] { color: %2; }")
        .arg(windowShade4, pick("#d03030", "#f00000"));
}

QString wizardPageStyleSheet()
{
    // %1 is the text and border colour, %2 the background of hovered and checked buttons. The type
    // properties refine the general rules: a title label changes size and weight but keeps the %1
    // colour, and a noBorder button loses its border yet still gets the hover background, because
    // the :hover rule sets nothing else. The page background applies to the widget whose object
    // name is wizardpage.
    return QStringLiteral("#wizardpage { background-color: palette(base); }QLabel { font-size: 14px; color: %1; "
                          "}QLabel[type='title'] { font-size: 20px; font-weight: bold }QAbstractButton { border: 1px "
                          "solid %1; color: %1; border-radius: 6px; font-size:14px; margin:0; padding:5px "
                          "}QAbstractButton[type='frameworkButton'] { padding:10px; "
                          "}QAbstractButton[type='noBorder'] { border:0; margin:0px; padding:3px; "
                          "}QAbstractButton:hover { background-color: %2; }QAbstractButton:checked { "
                          "background-color: %2; }QLineEdit { color: %1; font-size:14px; margin:0; padding:5px }")
        .arg(pick("#beb2df", "#5333b5"), pick("#45386a", "#dfd9ff"));
}

QString statusBarButtonStyleSheet()
{
    return QStringLiteral("QPushButton { border: 0; padding: 0 }QPushButton:pressed { background:palette(dark) }");
}

QString suggestionButtonStyleSheet()
{
    return QStringLiteral("QPushButton { border: 0; padding: 2px }QPushButton:hover { background:palette(midlight) "
                          "}QPushButton:pressed { background:palette(dark) }QTextEdit { border: 0; "
                          "background:transparent }");
}

QString titleBarStyleSheet()
{
    // The four widths run top, right, bottom, left, so the line is drawn at the bottom edge. The
    // selector needs a widget with the object name title; its children are not matched.
    return QStringLiteral("QWidget#title { border-width: 0px 0px 1px 0px; border-color: %1; border-style: solid; "
                          "background-color: %2 }")
        .arg(windowShade4, windowShade2);
}

QString paddedLabelStyleSheet()
{
    return QStringLiteral("QLabel { padding:4px }");
}

QString paddedTitleBarStyleSheet()
{
    // Plain concatenation works because both parts are complete rules with selectors. A part made
    // of bare declarations, like bottomBorderStyleSheet, could not be joined this way.
    return paddedLabelStyleSheet() + titleBarStyleSheet();
}

QString titleBarTabsStyleSheet()
{
    // The left border separates a tab from its neighbour. The button named first has none to its
    // left, and its id selector outranks the plain QPushButton rule, so its border goes.
    return QStringLiteral("QPushButton { text-align:left; color:%1; border: 0; margin:0px; padding: 1px 4px 1px 5px; "
                          "border-left: 1px solid %1 }QPushButton#first { border: 0 }QPushButton:checked { color: "
                          "palette(text) }QPushButton:hover { background:palette(light) }")
        .arg(windowShade4);
}

QString titleBarUnderlineTabsStyleSheet()
{
    // Unlike titleBarTabsStyleSheet, this marks the checked tab by underlining and sets no text
    // colour.
    return QStringLiteral("QPushButton { text-align:left; border: 0; margin:0px; padding: 1px 4px 1px 5px; "
                          "border-left: 1px solid %1 }QPushButton#first { border: 0 }QPushButton:checked { "
                          "text-decoration:underline }QPushButton:hover { background:palette(light) }")
        .arg(windowShade4);
}

QString sidebarButtonsStyleSheet()
{
    // The added rule comes last, so its borders win over an earlier QPushButton rule of equal
    // specificity. arg() binds to the second literal alone and leaves the flat button sheet as it
    // is.
    return flatButtonStyleSheet()
        + QStringLiteral("QPushButton { border-left: 1px solid %1; border-right: 1px solid %1; border-top:0; "
                         "border-bottom:0 }")
              .arg(windowShade4);
}

QString comboToolButtonStyleSheet()
{
    return QStringLiteral("QToolButton { border: none solid palette(shadow);  border-radius: 6px }QToolButton:pressed "
                          "{ background:palette(mid) }QToolButton:checked { background:palette(dark) }");
}

QString translationEditorContentStyleSheet()
{
    return QStringLiteral("#translationEditorContent { background-color: %1; }").arg(QStringLiteral("palette(window)"));
}

QString flatFlagButtonStyleSheet()
{
    return QStringLiteral("QPushButton { border:0px; margin: 0px; }");
}

QString bottomBorderStyleSheet()
{
    return QStringLiteral("border: 1 solid %1; border-left: 0; border-right: 0; border-top: 0").arg(windowShade4);
}

QString headerViewStyleSheet()
{
    // The colours are palette references in both variants; what differs is the border. In the dark
    // one, border: 0 must precede border-bottom, since a later declaration overrides an earlier
    // one within a rule.
    if (themeIsDark)
        return QStringLiteral("QHeaderView { background-color:palette(light); color:palette(text); border: 0; "
                              "border-bottom: 1px solid palette(dark); min-height: 24px }");
    return QStringLiteral("QHeaderView { background-color:palette(light); color:palette(text); min-height: 24px }");
}

QString dimTextStyleSheet()
{
    return QStringLiteral("QWidget { color: %1; }").arg(windowShade4);
}

QString highlightedFieldsStyleSheet()
{
    return QStringLiteral("QLabel { background-color: %1 }QLineEdit { background-color: %1 }")
        .arg(highlightBackgroundName());
}

void installApplicationStyleSheet(QApplication* application)
{
    // Passes the function itself: calling it here would fix the sheet to the theme at start-up.
    setApplicationStyleSheetProvider(application, applicationStyleSheet);
}
