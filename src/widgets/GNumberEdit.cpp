/*
 * Ties a slider and a text field together and turns their signals into calls on virtual methods
 * that a subclass implements. Typing goes to textEdited, a slider change goes through
 * onSliderValueChanged to sliderMoved, and the field's keys go to focusSlider or to the step and
 * page methods. m_lastSliderPosition separates the slider moves made by setSliderPosition from the
 * user's. A focus change of the field passes through eventFilter, which restyles it and, on
 * leaving, asks the subclass to show the current value.
 */
#include "widgets/GNumberEdit.h"

#include "widgets/EventFilters.h"
#include "widgets/GIntSliderScale.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QValidator>

GNumberEdit::GNumberEdit(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_lineEdit = new QLineEdit(this);
    layout->addWidget(m_slider);
    layout->addWidget(m_lineEdit);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);

    setFocusProxy(m_slider);
    m_lineEdit->setFixedWidth(50);
    m_lineEdit->installEventFilter(this);
    m_slider->setMinimumWidth(120);
    setSliderSteps(GIntSliderScale().count());
    installEventEater(m_slider);

    // Qt calls the slots in the order of connection, so the subclass has dealt with the new text
    // before updateStyle colours the field. The signal comes only from the user's edits, so a
    // setText inside resetText does not come back here.
    connect(m_lineEdit, &QLineEdit::textEdited, this, &GNumberEdit::textEdited);
    connect(m_lineEdit, &QLineEdit::textEdited, this, &GNumberEdit::updateStyle);
    connect(m_slider, &QSlider::valueChanged, this, &GNumberEdit::onSliderValueChanged);
    connect(this, &QObject::objectNameChanged, this, &GNumberEdit::onObjectNameChanged);

    m_slider->setObjectName(QStringLiteral("GNumberEdit.slider"));
    m_lineEdit->setObjectName(QStringLiteral("GNumberEdit.lineedit"));

    // Field shortcuts, so the keys act only while the field has the focus and
    // a window shortcut on the same key cannot make them ambiguous.
    const struct {
        QKeySequence key;
        void (GNumberEdit::*action)();
    } shortcuts[] = {
        {QKeySequence(Qt::Key_Escape), &GNumberEdit::focusSlider},
        {QKeySequence(Qt::Key_Return), &GNumberEdit::focusSlider},
        {QKeySequence(Qt::Key_Enter), &GNumberEdit::focusSlider},
        {QKeySequence(Qt::Key_Up), &GNumberEdit::stepUp},
        {QKeySequence(Qt::Key_Down), &GNumberEdit::stepDown},
        {QKeySequence(Qt::Key_PageUp), &GNumberEdit::pageUp},
        {QKeySequence(Qt::Key_PageDown), &GNumberEdit::pageDown},
    };
    for (const auto& entry : shortcuts) {
        auto* shortcut = new QShortcut(entry.key, m_lineEdit);
        shortcut->setContext(Qt::WidgetShortcut);
        const auto action = entry.action;
        connect(shortcut, &QShortcut::activated, this, [this, action] { (this->*action)(); });
        // When two enabled shortcuts match the same key, Qt emits this signal in place of
        // activated, so both lead to the action.
        connect(shortcut, &QShortcut::activatedAmbiguously, this, [this, action] { (this->*action)(); });
    }

    updateStyle();
}

GNumberEdit::~GNumberEdit()
{
    // QLineEdit does not own its validator. The field is still alive here, since QObject deletes
    // the children after this body.
    delete m_lineEdit->validator();
}

void GNumberEdit::clearText()
{
    m_lineEdit->clear();
}

void GNumberEdit::updateStyle()
{
    if (!m_lineEdit->hasFocus())
        m_lineEdit->setStyleSheet(QStringLiteral("border:none; margin:1px; background:rgba(0,0,0,0)"));
    else if (m_lineEdit->hasAcceptableInput())
        m_lineEdit->setStyleSheet(QStringLiteral("border:1px solid palette(shadow); background:palette(base)"));
    else
        m_lineEdit->setStyleSheet(QStringLiteral("border:1px solid palette(shadow); background:#e0a0a0"));
}

void GNumberEdit::setSliderSteps(int steps)
{
    // A range change that drags the handle along is no move of the user's.
    const QSignalBlocker blocker(m_slider);
    // A scale without steps still leaves the slider the one position 0.
    m_slider->setRange(0, qMax(steps - 1, 0));
    // Integer division: 1000 steps give the range 0 to 999, a single step of 10 and a page step of
    // 100.
    m_slider->setSingleStep(steps / 100);
    m_slider->setPageStep(steps / 10);
}

void GNumberEdit::setSliderPosition(int position)
{
    // Must be stored before setValue, which emits valueChanged at once: onSliderValueChanged then
    // finds the same position and stays silent.
    m_lastSliderPosition = position;
    m_slider->setValue(position);
}

void GNumberEdit::focusSlider()
{
    m_slider->setFocus();
}

bool GNumberEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lineEdit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        updateStyle();
        if (event->type() == QEvent::FocusOut)
            resetText();
    }
    // False lets the field handle its own focus event as well.
    return false;
}

void GNumberEdit::onSliderValueChanged(int position)
{
    if (position == m_lastSliderPosition)
        return;
    m_lastSliderPosition = position;
    sliderMoved(position);
}

void GNumberEdit::onObjectNameChanged(const QString& name)
{
    m_lineEdit->setObjectName(name + QStringLiteral("LineEdit"));
}
