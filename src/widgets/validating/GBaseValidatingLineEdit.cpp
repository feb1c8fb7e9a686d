/*
 * Turns the findings of validate into one of four states, and the state into a background colour
 * and signals. Text changes reach slotChanged through the textChanged connection, and reValidate
 * calls it directly for the present text. Each pass stores the findings first, then stops if the
 * state is the same, unless the dirty flag asks for the colour to be applied again.
 */
#include "widgets/validating/GBaseValidatingLineEdit.h"

struct GBaseValidatingLineEdit::Private {
    QColor normalColor;
    QColor errorColor = Qt::red;
    int state = GBaseValidatingLineEdit::Initial;
    GValidationStateList states;
    QString initialText;
    // The first cycle applies background and state whatever they are.
    bool dirty = true;
};

namespace {

void setBaseBrush(QLineEdit* edit, const QBrush& brush)
{
    QPalette palette = edit->palette();
    palette.setBrush(QPalette::Active, QPalette::Base, brush);
    edit->setPalette(palette);
}

} // namespace

GBaseValidatingLineEdit::GBaseValidatingLineEdit(QWidget* parent)
    : QLineEdit(parent)
    , d(std::make_unique<Private>())
{
    // Read before a cycle can recolour the base, so this is the colour that later passes restore.
    d->normalColor = palette().color(QPalette::Active, QPalette::Base);
    // Direct, so a setText has validated by the time it returns.
    connect(this, SIGNAL(textChanged(QString)), this, SLOT(slotChanged(QString)), Qt::DirectConnection);
}

GBaseValidatingLineEdit::~GBaseValidatingLineEdit() = default;

bool GBaseValidatingLineEdit::isValid() const
{
    return d->state == ValidWithWarnings || d->state == Valid;
}

int GBaseValidatingLineEdit::state() const
{
    return d->state;
}

GValidationStateList GBaseValidatingLineEdit::states() const
{
    return d->states;
}

bool GBaseValidatingLineEdit::showsIcon() const
{
    return d->state == Invalid || d->state == ValidWithWarnings;
}

QString GBaseValidatingLineEdit::initialText() const
{
    return d->initialText;
}

void GBaseValidatingLineEdit::setInitialText(const QString& text, bool force)
{
    if (text == d->initialText && !force)
        return;
    d->initialText = text;
    d->dirty = true;
    setText(text);
    // After the cycle, which gave the initial text the normal colour.
    setBaseBrush(this, QBrush(Qt::gray, Qt::SolidPattern));
}

QColor GBaseValidatingLineEdit::errorColor() const
{
    return d->errorColor;
}

void GBaseValidatingLineEdit::setErrorColor(const QColor& color)
{
    d->errorColor = color;
}

void GBaseValidatingLineEdit::reValidate()
{
    slotChanged(text());
}

void GBaseValidatingLineEdit::slotReturnPressed()
{
    if (isValid())
        emit validReturnPressed();
}

void GBaseValidatingLineEdit::slotChanged(const QString& text)
{
    // An empty initial text never matches, so without a default an empty field is judged by the
    // rules.
    const bool initial = !d->initialText.isEmpty() && text == d->initialText;
    d->states = validate(text);
    int newState;
    if (initial)
        newState = Initial;
    else if (!::isValid(d->states))
        newState = Invalid;
    else if (hasUnignoredWarnings(d->states))
        newState = ValidWithWarnings;
    else
        newState = Valid;
    // Findings may differ while the state stays: one error replaced by another updates states()
    // but emits nothing.
    if (newState == d->state && !d->dirty)
        return;

    const int oldState = d->state;
    d->state = newState;
    d->dirty = false;
    setBaseBrush(this, QBrush(newState == Invalid ? d->errorColor : d->normalColor, Qt::SolidPattern));
    if (newState != oldState) {
        // Warnings count as false here although isValid() returns true for them.
        emit validChanged(newState == Valid);
        emit validChanged();
    }
}
