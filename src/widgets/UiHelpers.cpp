/*
 * Builds the small containers, help labels and shortcuts that windows are put together from, and
 * adjusts widgets and layouts that already exist. The functions keep no state of their own. The
 * public wrappers only choose a side or a direction and leave the work to two private builders,
 * while the tab-order function first flattens the widget trees into one list and then links the
 * inputs it finds there. Highlighting registers its sheet with the theme, so those colours can
 * change later without another call.
 */
#include "widgets/UiHelpers.h"

#include "widgets/Theme.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The stretch on the side opposite the wanted edge takes the spare width and so pushes the widget
// over. Adding the widget to the layout makes it a child of the container, which owns it from then
// on.
QWidget* wrapAligned(QWidget* parent, QWidget* widget, int margin, bool right)
{
    auto* container = new QWidget(parent);
    auto* layout = new QHBoxLayout(container);
    layout->setContentsMargins(margin, margin, margin, margin);
    if (right)
        layout->addStretch(100);
    layout->addWidget(widget);
    if (!right)
        layout->addStretch(100);
    return container;
}

QWidget* wrapInBox(QWidget* parent, QBoxLayout::Direction direction, const QList<QWidget*>& widgets, int spacing,
                   int margin)
{
    auto* container = new QWidget(parent);
    auto* layout = new QBoxLayout(direction, container);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    for (QWidget* widget : widgets) {
        // Skipping null lets the three-slot wrappers serve for one or two widgets without a gap
        // for the empty slot.
        if (widget)
            layout->addWidget(widget);
    }
    return container;
}

// The widget, then its descendants depth first in child order.
void appendWithDescendants(QWidget* widget, QList<QWidget*>& sequence)
{
    sequence.append(widget);
    for (QObject* child : widget->children()) {
        // children() also lists layouts and other objects that are not widgets; the cast passes
        // over them.
        if (auto* childWidget = qobject_cast<QWidget*>(child))
            appendWithDescendants(childWidget, sequence);
    }
}

} // namespace

QWidget* wrapAlignedRight(QWidget* parent, QWidget* widget, int margin)
{
    return wrapAligned(parent, widget, margin, true);
}

QWidget* wrapAlignedLeft(QWidget* parent, QWidget* widget, int margin)
{
    return wrapAligned(parent, widget, margin, false);
}

QWidget* wrapInHBox(QWidget* parent, QWidget* first, QWidget* second, QWidget* third, int spacing, int margin)
{
    return wrapInBox(parent, QBoxLayout::LeftToRight, {first, second, third}, spacing, margin);
}

QWidget* wrapInVBox(QWidget* parent, QWidget* first, QWidget* second, QWidget* third, int spacing, int margin)
{
    return wrapInBox(parent, QBoxLayout::TopToBottom, {first, second, third}, spacing, margin);
}

QLabel* createHelpLabel(const QString& text, QWidget* parent)
{
    // The text goes in unescaped, so HTML in it acts as markup. The outer tags hold neither
    // separator, which is why they can be added before the replacements: "A|B\nC|D" becomes two
    // rows of two cells.
    QString table = QStringLiteral("<table><tr><td>") + text + QStringLiteral("</td></tr></table>");
    table.replace(QLatin1Char('|'), QStringLiteral("</td><td>&nbsp;&nbsp;&nbsp;"));
    table.replace(QLatin1Char('\n'), QStringLiteral("</td></tr><tr><td>"));
    auto* label = new QLabel(table, parent);
    label->setProperty("type", QStringLiteral("helpLabel"));
    return label;
}

void addShortcut(QObject* parent, const QKeySequence& keys, const char* slot, bool alsoWhenAmbiguous)
{
    auto* shortcut = new QShortcut(keys, parent);
    shortcut->setContext(Qt::WidgetShortcut);
    // The connection is made by name at run time, so the slot must be one that the parent's class
    // declares to the meta-object system.
    QObject::connect(shortcut, SIGNAL(activated()), parent, slot);
    // Qt emits activatedAmbiguously instead of activated when several shortcuts match, so without
    // this second connection the slot stays silent then.
    if (alsoWhenAmbiguous)
        QObject::connect(shortcut, SIGNAL(activatedAmbiguously()), parent, slot);
}

void copyLabelToolTipsToBuddies(QObject* root)
{
    const QList<QLabel*> labels = root->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        // The tip is copied once: set buddies and tool tips before the call, as later changes to a
        // label do not follow.
        if (QWidget* buddy = label->buddy())
            buddy->setToolTip(label->toolTip());
    }
}

void alignFirstColumns(const QList<QLayout*>& layouts)
{
    // The width is gathered over all the layouts before any is changed: with a widest label of 80
    // in a grid and 120 in a form, both first columns get 120.
    int width = 0;
    const auto consider = [&width](const QLayoutItem* item) {
        // Empty cells give a null item, and spacers or nested layouts have no widget; neither
        // counts.
        if (item && item->widget())
            width = std::max(width, item->widget()->sizeHint().width());
    };
    for (QLayout* layout : layouts) {
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            for (int row = 0; row < grid->rowCount(); ++row)
                consider(grid->itemAtPosition(row, 0));
        } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            for (int row = 0; row < form->rowCount(); ++row)
                consider(form->itemAt(row, QFormLayout::LabelRole));
        }
    }
    for (QLayout* layout : layouts) {
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            grid->setColumnMinimumWidth(0, width);
        } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            if (form->rowCount() == 0)
                continue;
            // A form layout has no minimum width for its label column, so the label of the first
            // row is widened to hold the column open. If that row has no label, the form stays as
            // it is.
            if (QLayoutItem* item = form->itemAt(0, QFormLayout::LabelRole); item && item->widget())
                item->widget()->setMinimumWidth(width);
        }
    }
}

void setTabOrderOfInputs(const QList<QWidget*>& widgets)
{
    QList<QWidget*> sequence;
    for (QWidget* widget : widgets)
        appendWithDescendants(widget, sequence);
    QWidget* previous = nullptr;
    for (QWidget* widget : std::as_const(sequence)) {
        if (!isInputWidget(widget))
            continue;
        // Each input is placed directly after the one before, so inputs A, B and C give the pairs
        // A-B and B-C. Qt needs both widgets of a pair in the same window.
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

bool isInputWidget(const QWidget* widget)
{
    // The casts accept derived classes too, such as check boxes through QAbstractButton.
    // QPlainTextEdit does not derive from QTextEdit and so does not count. Null gives false.
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || qobject_cast<const QSlider*>(widget) || qobject_cast<const QComboBox*>(widget);
}

QWidget* previousFocusableWidget(QWidget* widget)
{
    // The focus chain is a ring, so the walk comes back to the widget itself. Its policy is tested
    // before the loop ends, which lets it be its own answer. Hidden and disabled widgets count as
    // well.
    for (QWidget* candidate = widget->previousInFocusChain(); candidate; candidate = candidate->previousInFocusChain()) {
        if (candidate->focusPolicy() != Qt::NoFocus)
            return candidate;
        if (candidate == widget)
            break;
    }
    return nullptr;
}

void setExpanding(QWidget* widget, bool horizontal, bool vertical)
{
    // Starting from the present policy keeps its other settings, such as height-for-width.
    QSizePolicy policy = widget->sizePolicy();
    policy.setHorizontalPolicy(horizontal ? QSizePolicy::Expanding : QSizePolicy::Minimum);
    policy.setHorizontalStretch(horizontal ? 100 : 0);
    policy.setVerticalPolicy(vertical ? QSizePolicy::Expanding : QSizePolicy::Minimum);
    policy.setVerticalStretch(vertical ? 100 : 0);
    widget->setSizePolicy(policy);
}

void scaleFont(QWidget* widget, double factor)
{
    QFont font = widget->font();
    // The factor applies to the present size, so calls add up: 10 points scaled twice by 1.2
    // become 14.4.
    font.setPointSizeF(font.pointSizeF() * factor);
    widget->setFont(font);
}

void highlightChildWidget(QObject* parent, const QString& name)
{
    if (!parent)
        return;
    // The colour is chosen inside the callable, not here, so each run sees the scheme then in
    // force. Both colours are hexadecimal, which is enough for setThemedStyleSheet to remember the
    // widget.
    const StyleSheetProvider highlight = [] {
        return QStringLiteral("QLabel { background-color: %1 }QLineEdit { background-color: %1 }")
            .arg(themeIsDark ? QStringLiteral("#404020") : QStringLiteral("#ffffe0"));
    };
    const QList<QWidget*> widgets = parent->findChildren<QWidget*>(name);
    if (!widgets.isEmpty())
        setThemedStyleSheet(widgets.first(), highlight);
    const QList<QLabel*> labels = parent->findChildren<QLabel*>(name + QStringLiteral("Label"));
    if (!labels.isEmpty()) {
        QLabel* label = labels.first();
        // The blanks widen the coloured area a little beyond the words.
        label->setText(QLatin1Char(' ') + label->text() + QLatin1Char(' '));
        setThemedStyleSheet(label, highlight);
    }
}

void centreOverParentWindow(QWidget* window)
{
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!parent || !parent->isVisible())
        return;
    const QRect over = parent->frameGeometry();
    const QSize size = window->frameGeometry().size();
    // For a parent frame of 1000 by 800 at (0, 0) the centre is (499, 399), so a window of 400 by
    // 300 goes to (299, 249).
    QPoint topLeft(over.center().x() - size.width() / 2, over.center().y() - size.height() / 2);
    if (const QScreen* screen = parent->screen()) {
        const QRect area = screen->availableGeometry();
        // QRect::right() is the last pixel inside, hence the + 1. The inner max keeps the upper
        // bound from falling below the lower one, which std::clamp does not allow: a window 2000
        // wide on a screen of 1920 starts at the left edge.
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    }
    window->move(topLeft);
}
