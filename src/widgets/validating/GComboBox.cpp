/*
 * Turns edits and index changes into validated commits. Here both signals lead to doValidate,
 * which stores what the virtual validate returns and refreshes the display, and then to
 * commitIfAccepted, which passes an accepted value on to the virtual commitValue. States given
 * through setError are kept apart from the validation's own: the display joins both lists, while
 * the commit test looks at the validation's list alone.
 */
#include "widgets/validating/GComboBox.h"

#include "core/GGlobalIgnoreList.h"
#include "widgets/validating/GPopupIcon.h"

#include <QLineEdit>
#include <QWheelEvent>

GComboBox::GComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(this, SIGNAL(currentIndexChanged(int)), this, SLOT(indexChanged(int)));
    connect(this, SIGNAL(editTextChanged(QString)), this, SLOT(textEdited(QString)));
    m_normalPalette = palette();
    m_errorPalette = palette();
    m_errorPalette.setColor(QPalette::Text, Qt::red);
    m_popupIcon = new GPopupIcon(this);
    connect(m_popupIcon, &GPopupIcon::revalidate, this, &GComboBox::reValidate);
    connect(GGlobalIgnoreList::instance(), &GGlobalIgnoreList::ignoredWarningsChanged, this, &GComboBox::reValidate);
    updateTextMargins();
    placePopupIcon();
}

GComboBox::~GComboBox()
{
    delete m_popupIcon;
}

GValidationStateList GComboBox::validate(const QString& text)
{
    if (!text.trimmed().isEmpty() || m_allowEmpty || m_multiState)
        return {};
    return GValidationState::errorList(tr("Value must not be empty"));
}

void GComboBox::setAllowEmpty(bool allow)
{
    m_allowEmpty = allow;
}

void GComboBox::setValueChangeSuppressed(bool suppressed)
{
    m_valueChangeSuppressed = suppressed;
}

void GComboBox::setError(const GValidationStateList& list)
{
    m_externalStates = list;
    updateValidationDisplay();
}

void GComboBox::setError(const QString& message)
{
    m_externalStates = message.isNull() ? GValidationStateList() : GValidationState::errorList(message);
    updateValidationDisplay();
}

void GComboBox::setValidationStates(const GValidationStateList& list)
{
    m_validationStates = list;
    updateValidationDisplay();
}

void GComboBox::indexChanged(int)
{
    // The multi state has to end first: while it is set, validate lets blank text pass, so a blank
    // item would be accepted.
    setMultiState(false, QString());
    doValidate(currentText());
    commitIfAccepted();
}

void GComboBox::reValidate()
{
    doValidate(currentText());
}

void GComboBox::setMultiState(bool isMulti, const QString& placeholderText)
{
    m_multiState = isMulti;
    if (QLineEdit* edit = lineEdit())
        edit->setPlaceholderText(placeholderText);
    if (!isMulti)
        return;
    // Clearing the text emits editTextChanged at once. The flag makes textEdited drop that signal,
    // which would otherwise end the multi state just entered and validate the blank text.
    m_clearing = true;
    clearEditText();
    m_externalStates.clear();
    updateValidationDisplay();
    m_validationStates.clear();
    updateValidationDisplay();
    m_clearing = false;
}

void GComboBox::setMultiState(bool isMulti)
{
    setMultiState(isMulti, QString());
}

void GComboBox::textEdited(const QString& string)
{
    if (m_clearing)
        return;
    setMultiState(false, QString());
    doValidate(string);
    commitIfAccepted();
}

// Unlike textEdited, this keeps the multi state, so in that state the base rule passes even blank
// text.
void GComboBox::validateAndNotify(const QString& string)
{
    doValidate(string);
    commitIfAccepted();
}

void GComboBox::doValidate(const QString& string)
{
    m_validationStates = validate(string);
    updateValidationDisplay();
}

void GComboBox::commitValue()
{
    emit valueChanged();
}

void GComboBox::commitIfAccepted()
{
    if (::isValid(m_validationStates) && !m_valueChangeSuppressed)
        commitValue();
}

void GComboBox::wheelEvent(QWheelEvent* event)
{
    // Scrolling the form must not change the value under the pointer.
    event->ignore();
}

void GComboBox::paintEvent(QPaintEvent* event)
{
    QComboBox::paintEvent(event);
}

void GComboBox::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    placePopupIcon();
}

void GComboBox::updateValidationDisplay()
{
    const GValidationStateList combined = m_externalStates + m_validationStates;
    // Must be set before the palette is chosen and updateTextMargins runs, as both read it.
    m_valid = combined.isEmpty();
    if (QLineEdit* edit = lineEdit())
        edit->setPalette(m_valid ? m_normalPalette : m_errorPalette);
    m_popupIcon->setValidationList(combined);
    updateTextMargins();
    placePopupIcon();
}

void GComboBox::updateTextMargins()
{
    QLineEdit* edit = lineEdit();
    if (!edit)
        return;
    QMargins margins = edit->textMargins();
    // While any state is shown, 24 px stay free at the right so that the text does not run under
    // the icon.
    margins.setRight(m_valid ? 0 : 24);
    edit->setTextMargins(margins);
}

void GComboBox::placePopupIcon()
{
    // Half the box's height, but at least 8: a height of 30 gives 15, a height of 10 gives 8 and
    // not 5.
    const int size = qMax(8, height() / 2);
    const QSize icon = m_popupIcon->size();
    QPoint position;
    QLineEdit* edit = lineEdit();
    if (!edit) {
        position = QPoint(width() - 40, height() / 2 - icon.height() / 2);
    } else {
        // The edit need not start at the box's corner, so its origin is mapped into the box first.
        // An edit at x 3, 100 wide, with an icon 16 wide puts the icon at 3 + 100 - 16 - 2 = 85.
        const QPoint p = edit->mapTo(this, QPoint(0, 0));
        position = QPoint(p.x() + edit->width() - icon.width() - 2, p.y() + edit->height() / 2 - icon.height() / 2);
    }
    // The icon fixes its own size to its picture's; the box scales it.
    m_popupIcon->setFixedSize(size, size);
    m_popupIcon->move(position);
    if (edit)
        updateTextMargins();
}
