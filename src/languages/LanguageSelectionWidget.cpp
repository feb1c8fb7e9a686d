#include "languages/LanguageSelectionWidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int s_rowsPerColumn = 10;

} // namespace

LanguageSelectionWidget::LanguageSelectionWidget(QWidget* parent)
    : QFrame(parent)
    , m_grid(new QGridLayout(this))
    , m_group(new QButtonGroup(this))
{
}

LanguageSelectionWidget::~LanguageSelectionWidget() = default;

void LanguageSelectionWidget::clearEntries()
{
    for (QAbstractButton* button : std::as_const(m_buttons)) {
        m_group->removeButton(button);
        delete button;
    }
    qDeleteAll(m_extraWidgets);
    m_buttons.clear();
    m_extraWidgets.clear();
    m_codes.clear();
}

void LanguageSelectionWidget::setLanguages(const QStringList& codes, bool multiSelection, bool noneEntry)
{
    clearEntries();
    m_multiSelection = multiSelection;
    m_group->setExclusive(!multiSelection);
    m_codes = codes;
    QStringList entries = codes;
    if (!multiSelection && noneEntry)
        entries << QString();
    for (int i = 0; i < entries.size(); ++i) {
        const QString& code = entries.at(i);
        const QString text = code.isEmpty() ? tr("none") : code;
        QAbstractButton* button = multiSelection ? static_cast<QAbstractButton*>(new QCheckBox(text, this))
                                                 : static_cast<QAbstractButton*>(new QRadioButton(text, this));
        button->setObjectName(code.isEmpty() ? QStringLiteral("none") : code);
        m_group->addButton(button);
        m_grid->addWidget(button, i % s_rowsPerColumn, i / s_rowsPerColumn);
        connect(button, &QAbstractButton::clicked, this, &LanguageSelectionWidget::emitChange);
        m_buttons << button;
    }
    if (multiSelection && codes.size() > 3) {
        auto* all = new QPushButton(tr("all"), this);
        auto* none = new QPushButton(tr("none"), this);
        const int row = qMin(int(codes.size()), s_rowsPerColumn);
        m_grid->addWidget(all, row, 0);
        m_grid->addWidget(none, row, 1);
        connect(all, &QPushButton::clicked, this, [this] { setSelectedLanguages(m_codes); });
        connect(none, &QPushButton::clicked, this, [this] { setSelectedLanguages({}); });
        m_extraWidgets << all << none;
    }
}

QAbstractButton* LanguageSelectionWidget::button(const QString& code) const
{
    const int index = m_codes.indexOf(code);
    return index < 0 ? nullptr : m_buttons.at(index);
}

QString LanguageSelectionWidget::selectedLanguage() const
{
    const QStringList selected = selectedLanguages();
    return selected.isEmpty() ? QString() : selected.first();
}

QStringList LanguageSelectionWidget::selectedLanguages() const
{
    QStringList result;
    for (int i = 0; i < m_codes.size(); ++i) {
        if (m_buttons.at(i)->isChecked())
            result << m_codes.at(i);
    }
    return result;
}

void LanguageSelectionWidget::setSelectedLanguage(const QString& code)
{
    setSelectedLanguages(code.isEmpty() ? QStringList() : QStringList{code});
}

void LanguageSelectionWidget::setSelectedLanguages(const QStringList& codes)
{
    // An exclusive group refuses to uncheck its checked button.
    m_group->setExclusive(false);
    for (int i = 0; i < m_codes.size(); ++i) {
        QAbstractButton* button = m_buttons.at(i);
        button->setChecked(button->isEnabled() && codes.contains(m_codes.at(i)));
    }
    m_group->setExclusive(!m_multiSelection);
    emitChange();
}

void LanguageSelectionWidget::setLanguagesEnabled(const QStringList& codes)
{
    bool unchecked = false;
    m_group->setExclusive(false);
    for (int i = 0; i < m_codes.size(); ++i) {
        QAbstractButton* button = m_buttons.at(i);
        const bool enabled = codes.contains(m_codes.at(i));
        button->setEnabled(enabled);
        if (!enabled && button->isChecked()) {
            button->setChecked(false);
            unchecked = true;
        }
    }
    m_group->setExclusive(!m_multiSelection);
    if (unchecked)
        emitChange();
}

void LanguageSelectionWidget::emitChange()
{
    emit languagesChanged(selectedLanguages());
}
