#pragma once

#include <QList>

class QKeySequence;
class QLabel;
class QLayout;
class QObject;
class QString;
class QWidget;

// Small functions the windows are assembled with. Every widget they create is
// a child of the given parent. GUI thread only.

// A new container under the parent holding the widget at its right (or left)
// edge, with the same margin on all four sides.
QWidget* wrapAlignedRight(QWidget* parent, QWidget* widget, int margin);
QWidget* wrapAlignedLeft(QWidget* parent, QWidget* widget, int margin);

// A new container under the parent with the widgets in a row (column), in
// order; null widgets are skipped.
QWidget* wrapInHBox(QWidget* parent, QWidget* first, QWidget* second, QWidget* third, int spacing, int margin);
QWidget* wrapInVBox(QWidget* parent, QWidget* first, QWidget* second, QWidget* third, int spacing, int margin);

// A label showing the text as a table: "|" starts an indented cell, a line
// feed a new row. Its property "type" is "helpLabel" for style sheets.
QLabel* createHelpLabel(const QString& text, QWidget* parent);

// A shortcut of the parent widget (not of its window) calling the parent's
// slot, given as SLOT() gives it; with alsoWhenAmbiguous also when another
// shortcut claims the same keys.
void addShortcut(QObject* parent, const QKeySequence& keys, const char* slot, bool alsoWhenAmbiguous);

// Every label below the root that has a buddy hands its tool tip (an empty one
// too) to the buddy.
void copyLabelToolTipsToBuddies(QObject* root);

// Gives the first columns of grid and form layouts one common minimum width,
// the widest size hint among them; other layouts are skipped.
void alignFirstColumns(const QList<QLayout*>& layouts);

// Chains the tab order of the input widgets (isInputWidget) in and below the
// widgets, in their order, each followed by its descendants depth first.
void setTabOrderOfInputs(const QList<QWidget*>& widgets);

// Line edits, text edits, buttons, spin boxes, sliders and combo boxes.
bool isInputWidget(const QWidget* widget);

// The nearest widget before this one in the focus chain that takes focus: the
// widget itself when no other does, null when none of the chain does.
QWidget* previousFocusableWidget(QWidget* widget);

// true: QSizePolicy::Expanding with stretch 100; false: Minimum, stretch 0.
void setExpanding(QWidget* widget, bool horizontal, bool vertical);

// Multiplies the point size of the widget's font by the factor.
void scaleFont(QWidget* widget, double factor);

// Marks the first descendant of parent named name and the label named
// name + "Label" with a highlight colour that follows the theme. Names that
// match nothing change nothing. Call it between construction and exec.
void highlightChildWidget(QObject* parent, const QString& name);

// Moves the window so that its frame stands centred over its parent's
// window, kept inside the parent's screen. SheetPlacer calls it for every
// sheet as it is shown, since some window managers place sheets at the
// screen's corner. Without a parent nothing moves.
void centreOverParentWindow(QWidget* window);
