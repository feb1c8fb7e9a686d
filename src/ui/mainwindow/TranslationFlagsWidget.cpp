/*
 * Keeps two flag buttons and the flags of one translation in step, in both directions. A click
 * toggles a button, and its handler swaps the icon and writes the flag to the translation; a
 * change of the translation arrives in observableChanged, which sets the buttons from the flags.
 * The handlers write only when button and flag differ, which keeps the two directions from feeding
 * each other. setTranslation moves the observation from the old translation to the new one.
 */
#include "ui/mainwindow/TranslationFlagsWidget.h"

#include "model/Translation.h"
#include "property/ChangeManager.h"
#include "property/PropertyValues.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/IconTools.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>

namespace {

struct FlagIcons {
    QIcon approved = svgIcon(QStringLiteral(":fnw_icons/small/approved.svg"));
    QIcon draft = svgIcon(QStringLiteral(":fnw_icons/small/draft.svg"));
    QIcon changed = svgIcon(QStringLiteral(":fnw_icons/small/changed.svg"));
    QIcon unchanged = svgIcon(QStringLiteral(":fnw_icons/small/unchanged.svg"));
};

// Ties makeFlagButton, which sets this property, to flagButtonStyleSheet, which selects by it.
const char* const s_flagButtonProperty = "flagButton";

// Made with the first widget, kept to the end.
const FlagIcons& flagIcons()
{
    // Nothing deletes the object, so the icons are not destroyed among the statics at exit, when
    // the application object may be gone.
    static const FlagIcons* icons = new FlagIcons();
    return *icons;
}

} // namespace

// The project must not be null. Its framework is read once, so m_isGettext holds for the widget's
// whole life.
TranslationFlagsWidget::TranslationFlagsWidget(QWidget* parent, const ProjectPtr& project, bool sheetFromAncestor)
    : QWidget(parent)
    , m_project(project)
    , m_isGettext(project->frameworkProperty()->value() == QLatin1String("gettext"))
    , m_sheetFromAncestor(sheetFromAncestor)
{
    const FlagIcons& icons = flagIcons();
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(0, 2, 2, 0);

    // The tool tips' kind is read once, here.
    if (m_isGettext && !m_project->embeddedSourceTexts()) {
        m_sourceChangedButton = makeFlagButton(icons.unchanged, tr("'fuzzy' flag cleared."),
                                               tr("<b>'msgid' changed</b><br>Click to clear flag."));
    } else {
        m_sourceChangedButton = makeFlagButton(icons.unchanged, tr("Item in sync with source text."),
                                               tr("<b>Source text changed</b><br>Click to clear flag."));
    }
    m_approvedButton =
        makeFlagButton(icons.draft, tr("<b>Draft</b><br>Click to approve."), tr("<b>Approved</b><br>Click to unapprove."));
    // After the tool-tip connections, so the tip changes first.
    connect(m_sourceChangedButton, &QPushButton::toggled, this, &TranslationFlagsWidget::onSourceChangedToggled);
    connect(m_approvedButton, &QPushButton::toggled, this, &TranslationFlagsWidget::onApprovedToggled);
    // A change of this setting makes observableChanged read the flags again; the tool tips stay as
    // made above.
    m_project->embeddedSourceTextsProperty()->addObserver(this);
}

TranslationFlagsWidget::~TranslationFlagsWidget()
{
    // The project may end with this reference: nothing of it reaches the
    // half-destroyed widget.
    ChangeManager::instance()->detachObserver(this);
    m_project.reset();
}

// The button starts unchecked, so the icon and tip given here must be those of the cleared flag.
// Icons for later states come from the toggled handlers, tips from the connection made here.
QPushButton* TranslationFlagsWidget::makeFlagButton(const QIcon& icon, const QString& uncheckedTip,
                                                    const QString& checkedTip)
{
    auto* button = new QPushButton(this);
    button->setCheckable(true);
    button->setIcon(icon);
    button->setFixedSize(20, 20);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(uncheckedTip);
    // Set before the button is first shown, because property selectors in a style sheet are
    // matched when a widget is polished.
    button->setProperty(s_flagButtonProperty, true);
    if (!m_sheetFromAncestor)
        setThemedStyleSheet(button, flatFlagButtonStyleSheet);
    connect(button, &QPushButton::toggled, button,
            [button, uncheckedTip, checkedTip](bool checked) { button->setToolTip(checked ? checkedTip : uncheckedTip); });
    layout()->addWidget(button);
    return button;
}

// Narrows the sheet so that an ancestor can hold it without restyling its other push buttons: a
// selector QPushButton:hover would become QPushButton[flagButton="true"]:hover.
QString TranslationFlagsWidget::flagButtonStyleSheet()
{
    return flatFlagButtonStyleSheet().replace(
        QStringLiteral("QPushButton"), QStringLiteral("QPushButton[%1=\"true\"]").arg(QLatin1String(s_flagButtonProperty)));
}

void TranslationFlagsWidget::setTranslation(Translation* translation)
{
    if (translation == m_translation)
        return;
    // The old translation is still called here through a plain pointer, so it must exist until
    // another one, or null, has been set.
    if (m_translation) {
        m_translation->sourceChangedProperty()->removeObserver(this);
        m_translation->approvedProperty()->removeObserver(this);
    }
    // Must come before the buttons are updated: their toggled handlers compare with m_translation
    // and would otherwise write the new flags into the old translation.
    m_translation = translation;
    if (!m_translation)
        return;
    m_translation->sourceChangedProperty()->addObserver(this);
    m_translation->approvedProperty()->addObserver(this);
    observableChanged(nullptr);
    // Single plural forms carry no approval.
    m_approvedButton->setEnabled(m_translation->pluralForm().isEmpty());
    // Visibility is settled only here, so a button whose flag is cleared by a click stays in
    // place, unchecked, until another translation is set.
    m_sourceChangedButton->setVisible(m_isGettext && m_translation->isSourceChanged());
}

// Reads both flags whichever property changed, so the argument is not needed and setTranslation
// can pass null. setChecked emits toggled only on a real change.
void TranslationFlagsWidget::observableChanged(Observable*)
{
    if (!m_translation)
        return;
    m_approvedButton->setChecked(m_translation->isApproved());
    m_sourceChangedButton->setChecked(m_translation->isSourceChanged());
}

void TranslationFlagsWidget::onApprovedToggled(bool checked)
{
    m_approvedButton->setIcon(checked ? flagIcons().approved : flagIcons().draft);
    // Tells a click from an update: on a click the flag still has the old value and is written;
    // after observableChanged both agree and nothing is.
    if (m_translation && checked != m_translation->isApproved())
        m_translation->setApproved(checked, checked ? QStringLiteral("approved flag set") : QStringLiteral("approved flag reset"));
}

void TranslationFlagsWidget::onSourceChangedToggled(bool checked)
{
    m_sourceChangedButton->setIcon(checked ? flagIcons().changed : flagIcons().unchanged);
    if (m_translation && checked != m_translation->isSourceChanged()) {
        m_translation->setSourceChanged(checked,
                                        checked ? QStringLiteral("change flag set") : QStringLiteral("change flag reset"));
    }
}
