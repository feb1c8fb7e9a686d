#include "ui/mainwindow/TranslationEditorTitleBar.h"

#include "app/Theme.h"
#include "widgets/ApplicationStyleSheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TranslationEditorTitleBar::TranslationEditorTitleBar(QWidget* parent)
    : GStyleableWidget(parent)
    , m_buttonBox(new QWidget(this))
{
    auto* caption = new QLabel(QStringLiteral("Translations"), this);
    setThemedStyleSheet(caption, paddedLabelStyleSheet);
    m_buttonBox->setMinimumWidth(10);
    setThemedStyleSheet(m_buttonBox, titleBarTabsStyleSheet);
    auto* buttons = new QHBoxLayout(m_buttonBox);
    buttons->setSpacing(0);
    buttons->setContentsMargins(0, 0, 0, 0);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(caption);
    layout->addStretch(100);
    layout->addWidget(m_buttonBox);
    layout->addSpacing(2);
    setObjectName(QStringLiteral("title"));
    setThemedStyleSheet(this, titleBarStyleSheet);
}

TranslationEditorTitleBar::~TranslationEditorTitleBar() = default;

void TranslationEditorTitleBar::setLanguages(const QStringList& codes, const QString& primary)
{
    QStringList languages = codes;
    const qsizetype primaryAt = primary.isEmpty() ? -1 : languages.indexOf(primary);
    if (primaryAt > 0)
        languages.move(primaryAt, 0);
    if (languages == m_languages)
        return;
    const QStringList oldLanguages = m_languages;
    m_languages = languages;

    qDeleteAll(m_languageButtons);
    m_languageButtons.clear();
    if (m_languages.size() < 2) {
        m_visibleLanguageCodes = m_languages;
        emit visibleLanguagesChanged(m_visibleLanguageCodes);
        return;
    }
    for (const QString& code : qAsConst(m_languages)) {
        auto* button = new QPushButton(code, m_buttonBox);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCheckable(true);
        button->setChecked(!oldLanguages.contains(code) || m_visibleLanguageCodes.contains(code));
        connect(button, &QPushButton::clicked, this, &TranslationEditorTitleBar::updateVisibleLanguages);
        if (m_languageButtons.isEmpty())
            button->setObjectName(QStringLiteral("first"));
        m_buttonBox->layout()->addWidget(button);
        m_languageButtons.append(button);
    }
    updateVisibleLanguages();
}

void TranslationEditorTitleBar::updateVisibleLanguages()
{
    m_visibleLanguageCodes.clear();
    for (const QPushButton* button : qAsConst(m_languageButtons)) {
        if (button->isChecked())
            m_visibleLanguageCodes.append(button->text());
    }
    emit visibleLanguagesChanged(m_visibleLanguageCodes);
}
