/*
 * Builds a panel of check boxes or radio buttons from a list of codes and turns their state into
 * lists of codes. The hash finds a button by its text, while the separate code list gives results
 * their order and keeps the "none" entry out of them. User clicks and the setters end in
 * emitSelectionChanged, which picks the signal by the mode given to setLanguages. Since
 * setLanguages builds the buttons, it has to run before a choice can be set.
 */
#include "languages/LanguageSelectionWidget.h"

#include "widgets/ApplicationStyleSheets.h"
#include "widgets/Theme.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int rowsPerColumn = 10;
// Fewer codes than this fit at a glance and need no "all" and "none".
constexpr int minimumCodesForPushButtons = 4;

// Text, object name and hash key of the extra radio button. The push button with the same label is
// not in the hash, so a lookup doesn't find it.
const QString noneKey = QStringLiteral("none");

} // namespace

LanguageSelectionWidget::LanguageSelectionWidget(QWidget* parent)
    : QFrame(parent)
{
    setThemedStyleSheet(this, groupPanelStyleSheet);
}

LanguageSelectionWidget::~LanguageSelectionWidget() = default;

// Deleting a layout leaves the widgets alone, so the buttons are deleted separately. The old
// layout must be gone before setLanguages installs a new one, as a widget refuses a second. On the
// first call there is nothing to delete.
void LanguageSelectionWidget::clearContent()
{
    // The layout goes first, so no item is left pointing at a deleted button.
    delete layout();
    qDeleteAll(m_buttons);
    qDeleteAll(m_pushButtons);
    m_buttons.clear();
    m_pushButtons.clear();
}

void LanguageSelectionWidget::setLanguages(const QStringList& codes, bool multiSelection, bool allowNone)
{
    clearContent();
    m_languages = codes;
    m_multiSelection = multiSelection;

    auto* box = new QHBoxLayout;
    setLayout(box);
    auto* grid = new QGridLayout;
    box->addLayout(grid);

    const bool noneEntry = !multiSelection && allowNone;
    // The "none" entry goes into the buttons but not into m_languages, which is why
    // selectedLanguages never reports it.
    QStringList entries = codes;
    if (noneEntry)
        entries.prepend(noneKey);
    for (int i = 0; i < entries.size(); ++i) {
        const QString& entry = entries.at(i);
        QAbstractButton* button = multiSelection ? static_cast<QAbstractButton*>(new QCheckBox(entry, this))
                                                 : static_cast<QAbstractButton*>(new QRadioButton(entry, this));
        button->setObjectName(entry);
        // clicked comes from user actions and not from setChecked, so setters can change many
        // buttons and then emit one signal themselves.
        connect(button, &QAbstractButton::clicked, this, &LanguageSelectionWidget::emitSelectionChanged);
        // Fills column by column: entry 12, counted from 0, goes to row 12 % 10 = 2 of column 12 /
        // 10 = 1.
        grid->addWidget(button, i % rowsPerColumn, i / rowsPerColumn);
        m_buttons.insert(entry, button);
    }

    if (multiSelection && codes.size() >= minimumCodesForPushButtons) {
        box->addSpacing(20);
        auto* column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        auto* all = new QPushButton(QStringLiteral("all"), this);
        auto* none = new QPushButton(QStringLiteral("none"), this);
        for (QPushButton* button : {all, none}) {
            button->setFixedWidth(64);
            // Return in the dialog must press its default button, not these.
            button->setAutoDefault(false);
            column->addWidget(button);
            m_pushButtons << button;
        }
        column->addStretch();
        box->addLayout(column);
        connect(all, &QPushButton::clicked, this, [this] { setAllChecked(true); });
        connect(none, &QPushButton::clicked, this, [this] { setAllChecked(false); });
    }

    if (noneEntry) {
        QAbstractButton* none = m_buttons.value(noneKey);
        none->setFocus();
        none->setChecked(true);
    }
    box->addStretch();
}

QStringList LanguageSelectionWidget::selectedLanguages() const
{
    QStringList result;
    for (const QString& code : m_languages) {
        const QAbstractButton* button = m_buttons.value(code);
        if (button && button->isChecked())
            result << code;
    }
    return result;
}

QString LanguageSelectionWidget::selectedLanguage() const
{
    // With the "none" entry checked the list is empty, because selectedLanguages looks at the
    // given codes alone.
    const QStringList selected = selectedLanguages();
    if (selected.isEmpty() || selected.first() == noneKey)
        return QString();
    return selected.first();
}

void LanguageSelectionWidget::setSelectedLanguages(const QStringList& codes)
{
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setChecked(it.value()->isEnabled() && codes.contains(it.key()));
    emitSelectionChanged();
}

void LanguageSelectionWidget::setSelectedLanguage(const QString& code)
{
    const QString key = code.isEmpty() ? noneKey : code;
    QAbstractButton* button = m_buttons.value(key);
    if (!button) {
        // setAllChecked emits the change signal itself, hence the return without another one.
        setAllChecked(false);
        return;
    }
    // In a multiple choice this adds to the buttons already checked; in a single choice the
    // toolkit unchecks the previous one.
    button->setChecked(true);
    emitSelectionChanged();
}

void LanguageSelectionWidget::setAllChecked(bool state)
{
    for (QAbstractButton* button : std::as_const(m_buttons))
        button->setChecked(state && button->isEnabled());
    emitSelectionChanged();
}

QAbstractButton* LanguageSelectionWidget::button(const QString& text) const
{
    return m_buttons.value(text);
}

void LanguageSelectionWidget::setLanguagesEnabled(const QStringList& languages)
{
    bool lostCheck = false;
    // Walks the codes rather than the buttons, so the "none" entry keeps its enabled state.
    for (const QString& code : std::as_const(m_languages)) {
        QAbstractButton* button = m_buttons.value(code);
        if (!button)
            continue;
        const bool enabled = languages.contains(code);
        button->setEnabled(enabled);
        if (!enabled && button->isChecked()) {
            lostCheck = true;
            button->setChecked(false);
        }
    }
    // One signal after the loop, when the enabled states are final, however many checks were lost.
    if (lostCheck)
        emitSelectionChanged();
}

void LanguageSelectionWidget::emitSelectionChanged()
{
    if (m_multiSelection)
        emit languagesChanged(selectedLanguages());
    else
        emit languageChanged(selectedLanguage());
}
