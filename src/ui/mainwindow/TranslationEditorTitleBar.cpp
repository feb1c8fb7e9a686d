/*
 * Shows a row of checkable language toggles beside a caption and reports which codes are checked.
 * setLanguages rebuilds the toggles, carries over the states of known codes, fits the row to the
 * width and emits the visible codes. A click on a toggle, or on its entry in the overflow menu,
 * ends in updateVisibleLanguages, which reads the codes back from the toggles. A toggle left out
 * for lack of room keeps its checked state and still counts.
 */
#include "ui/mainwindow/TranslationEditorTitleBar.h"

#include "widgets/ApplicationStyleSheets.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>

TranslationEditorTitleBar::TranslationEditorTitleBar(QWidget* parent)
    : GStyleableWidget(parent)
    , m_buttonBox(new QWidget(this))
    , m_moreButton(new QToolButton(this))
    , m_moreMenu(new QMenu(this))
{
    auto* caption = new QLabel(QStringLiteral("Translations"), this);
    m_caption = caption;
    setThemedStyleSheet(caption, paddedLabelStyleSheet);
    m_moreButton->setObjectName(QStringLiteral("moreLanguages"));
    m_moreButton->setText(QStringLiteral("\u2026"));
    m_moreButton->setFocusPolicy(Qt::NoFocus);
    m_moreButton->setAutoRaise(true);
    m_moreButton->setPopupMode(QToolButton::InstantPopup);
    m_moreButton->setMenu(m_moreMenu);
    m_moreButton->hide();
    connect(m_moreMenu, &QMenu::aboutToShow, this, &TranslationEditorTitleBar::fillMoreMenu);
    // An explicit minimum replaces the one the box's layout would ask for, so a long row of
    // toggles does not keep the bar from getting narrower.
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
    layout->addWidget(m_moreButton);
    layout->addSpacing(2);
    setObjectName(QStringLiteral("title"));
    setThemedStyleSheet(this, titleBarStyleSheet);
}

TranslationEditorTitleBar::~TranslationEditorTitleBar() = default;

void TranslationEditorTitleBar::setLanguages(const QStringList& codes, const QString& primary)
{
    QStringList languages = codes;
    // With codes en, de, cs and primary cs the list becomes cs, en, de; an empty or unlisted
    // primary leaves the order alone.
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
        // A lone language is visible even if its toggle was off before, and it comes back checked
        // when the list grows again.
        m_visibleLanguageCodes = m_languages;
        elideButtons();
        emit visibleLanguagesChanged(m_visibleLanguageCodes);
        return;
    }
    for (const QString& code : qAsConst(m_languages)) {
        auto* button = new QPushButton(code, m_buttonBox);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCheckable(true);
        // m_visibleLanguageCodes still holds the old states until updateVisibleLanguages runs
        // after the loop: if de was known and off and fr is new, de stays off and fr starts on.
        button->setChecked(!oldLanguages.contains(code) || m_visibleLanguageCodes.contains(code));
        connect(button, &QPushButton::clicked, this, &TranslationEditorTitleBar::updateVisibleLanguages);
        if (m_languageButtons.isEmpty())
            button->setObjectName(QStringLiteral("first"));
        m_buttonBox->layout()->addWidget(button);
        m_languageButtons.append(button);
    }
    elideButtons();
    updateVisibleLanguages();
}

void TranslationEditorTitleBar::resizeEvent(QResizeEvent* event)
{
    GStyleableWidget::resizeEvent(event);
    elideButtons();
}

void TranslationEditorTitleBar::elideButtons()
{
    // Squeezed toggles would show stubs of their codes ("er cs da"): a
    // toggle is shown whole or not at all.
    const QMargins margins = layout()->contentsMargins();
    const int spacing = layout()->spacing();
    int room = width() - margins.left() - margins.right() - m_caption->sizeHint().width() - 2 - 2 * spacing;
    int widthOfAll = 0;
    for (const QPushButton* button : std::as_const(m_languageButtons))
        widthOfAll += button->sizeHint().width();
    const bool elided = widthOfAll > room;
    // The "…" button takes its width from the toggles only when they do not all fit.
    if (elided)
        room -= m_moreButton->sizeHint().width() + spacing;
    int used = 0;
    int shown = 0;
    for (QPushButton* button : std::as_const(m_languageButtons)) {
        const int buttonWidth = button->sizeHint().width();
        const bool fits = !elided || used + buttonWidth <= room;
        // Comparing the index with the number shown stops the row at the first toggle that does
        // not fit. With widths 40, 40, 30 and 75 of room, the second would reach 80 and is hidden;
        // the third would reach only 70 but is hidden too, since its index is 2 and one is shown.
        button->setVisible(fits && (shown == int(m_languageButtons.indexOf(button))));
        // isVisibleTo also answers rightly while the window itself is not shown yet, when
        // isVisible would be false for every toggle.
        if (button->isVisibleTo(m_buttonBox)) {
            used += buttonWidth;
            ++shown;
        }
    }
    m_moreButton->setVisible(elided);
    //: %1 is a comma-separated list of language codes
    setToolTip(elided ? tr("Languages: %1").arg(m_languages.join(QStringLiteral(", "))) : QString());
    m_moreButton->setToolTip(toolTip());
}

void TranslationEditorTitleBar::fillMoreMenu()
{
    m_moreMenu->clear();
    for (QPushButton* button : std::as_const(m_languageButtons)) {
        if (button->isVisibleTo(m_buttonBox))
            continue;
        QAction* action = m_moreMenu->addAction(button->text());
        action->setCheckable(true);
        action->setChecked(button->isChecked());
        // Connected after setChecked, so filling the menu reports no change. The button is the
        // context object, so the connection ends when setLanguages deletes it. setChecked does not
        // emit clicked, hence the direct call to updateVisibleLanguages.
        connect(action, &QAction::toggled, button, [this, button](bool checked) {
            button->setChecked(checked);
            updateVisibleLanguages();
        });
    }
}

// Goes by the checked state, not by what is on screen. The codes keep the toggles' order, and the
// list is empty when all are off.
void TranslationEditorTitleBar::updateVisibleLanguages()
{
    m_visibleLanguageCodes.clear();
    for (const QPushButton* button : qAsConst(m_languageButtons)) {
        if (button->isChecked())
            m_visibleLanguageCodes.append(button->text());
    }
    emit visibleLanguagesChanged(m_visibleLanguageCodes);
}
