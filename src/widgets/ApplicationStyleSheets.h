#pragma once

#include <QColor>
#include <QString>

class QApplication;

// The program's style-sheet providers and theme colours. Each builds its
// result from the theme in force when it runs (themeIsDark and the window
// shades), so widgets pass the functions themselves to setThemedStyleSheet
// and never store a finished sheet. GUI thread only.

QColor badgeColor();
QColor highlightBackgroundColor();
// The colour of hints painted into empty views.
QColor hintTextColor();
// Text in the hint colour, for hints in empty views.
QString hintTextStyleSheet();

QString boldLabelStyleSheet();
QString framedLabelStyleSheet();
QString badgeStyleSheet();
QString borderlessTextEditStyleSheet();
QString framedTextEditStyleSheet();
QString errorNoteStyleSheet();
QString warningNoteStyleSheet();
QString dropZoneStyleSheet();
QString dropZoneHoverStyleSheet();
QString groupPanelStyleSheet();
QString groupPanelHoverStyleSheet();
QString comboBoxErrorStyleSheet();
QString quickSearchStyleSheet();
QString smallLinkButtonStyleSheet();
QString smallNoteStyleSheet();
QString wizardPageStyleSheet();
QString statusBarButtonStyleSheet();
QString suggestionButtonStyleSheet();
QString titleBarStyleSheet();
QString paddedLabelStyleSheet();
QString paddedTitleBarStyleSheet();
QString titleBarTabsStyleSheet();
QString titleBarUnderlineTabsStyleSheet();
QString sidebarButtonsStyleSheet();
QString comboToolButtonStyleSheet();
QString translationEditorContentStyleSheet();
QString flatFlagButtonStyleSheet();
// Declarations without a selector, for the widget itself.
QString bottomBorderStyleSheet();
// Differs between the themes without naming a colour: pass it with keepInStep.
QString headerViewStyleSheet();
QString dimTextStyleSheet();
QString highlightedFieldsStyleSheet();

// Hands applicationStyleSheet to setApplicationStyleSheetProvider, so the
// whole application is styled and follows every light/dark switch. Called
// once, while the application object is built.
void installApplicationStyleSheet(QApplication* application);
