/*
 * Shows one ID above its texts: the ID itself, a context badge, the description in parentheses and
 * flat buttons at the right. The constructor chooses label type and buttons from the project and
 * its framework, and setConcept then only refills the labels. Whether the ID wraps depends on the
 * header's real width, so that is decided anew when painting. Comment editing is left to whoever
 * listens to editCommentClicked, while parameters are edited here in a modal dialog.
 */
#include "ui/mainwindow/EditConceptHeader.h"

#include "model/ConceptNode.h"
#include "model/IFrameworkInfo.h"
#include "model/TranslationId.h"
#include "services/consistency/CopyableLabel.h"
#include "ui/idtree/TreeNodeContextMenu.h"
#include "ui/mainwindow/ConceptParametersDialog.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/ElidedLabel.h"
#include "widgets/GMessageBox.h"
#include "widgets/IconTools.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QPushButton>

EditConceptHeader::EditConceptHeader(QWidget* parent, const ProjectPtr& project)
    : QWidget(parent)
    , m_project(project)
{
    // With embedded source texts the ID label shortens its text with an ellipsis and never wraps;
    // otherwise it is copyable and may wrap, which is why the labels then align to the top.
    const bool embedded = m_project->embeddedSourceTexts();
    if (embedded)
        m_idLabel = new ElidedLabel(QString(), this, Qt::ElideRight);
    else
        m_idLabel = new CopyableLabel(this);
    // IDs come from files: never markup.
    m_idLabel->setTextFormat(Qt::PlainText);
    m_idLabel->setContextMenuPolicy(Qt::CustomContextMenu);
    m_idLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_idLabel->setMinimumHeight(m_idLabel->minimumSizeHint().height() + 4);
    setThemedStyleSheet(m_idLabel, boldLabelStyleSheet);
    connect(m_idLabel, &QWidget::customContextMenuRequested, this, &EditConceptHeader::showContextMenu);

    m_contextLabel = new ElidedLabel(QString(), this, Qt::ElideRight);
    m_contextLabel->setTextFormat(Qt::PlainText);
    setThemedStyleSheet(m_contextLabel, badgeStyleSheet);
    m_contextLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_descriptionLabel = new ElidedLabel(QString(), this, Qt::ElideRight);
    m_descriptionLabel->setTextFormat(Qt::PlainText);
    m_descriptionLabel->hide();
    m_descriptionLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(10);
    m_layout->setContentsMargins(0, 0, 0, 0);
    const Qt::Alignment alignment = embedded ? Qt::AlignVCenter : Qt::AlignTop;
    for (QLabel* label : {m_idLabel, static_cast<QLabel*>(m_contextLabel), static_cast<QLabel*>(m_descriptionLabel)})
        m_layout->addWidget(label, 0, alignment);
    // The stretch takes up the spare width and so pushes the buttons to the right edge.
    m_layout->addStretch(0);
    m_buttonLayout = new QHBoxLayout();
    m_buttonLayout->setSpacing(2);
    m_layout->addLayout(m_buttonLayout);

    const IFrameworkInfo* framework = m_project->frameworkInfo();
    if (framework && framework->enableParameterEditor())
        addButton(QStringLiteral(":fnw_icons/small/parameters.svg"), tr("Edit parameters"), [this] { editParameters(); });
    // A missing framework counts differently for the two buttons: no parameter editor, but
    // comments can be edited.
    if (!framework || !framework->commentsAreReadOnly())
        addButton(QStringLiteral(":fnw_icons/small/comment.svg"), tr("Add comment"), [this] { emit editCommentClicked(); });
}

EditConceptHeader::~EditConceptHeader() = default;

void EditConceptHeader::addButton(const QString& iconPath, const QString& toolTip, std::function<void()> onClick)
{
    auto* button = new QPushButton(this);
    button->setIcon(sharedSvgIcon(iconPath));
    button->setToolTip(toolTip);
    setThemedStyleSheet(button, hoverFlatButtonStyleSheet);
    button->setFixedSize(24, 20);
    // A click must leave the focus where it is: EditCommentWidget::showWidget closes a comment
    // only if its field still has the focus.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, std::move(onClick));
    m_buttonLayout->addWidget(button);
}

void EditConceptHeader::setConcept(ConceptNode* concept)
{
    m_concept = concept;
    if (!m_concept)
        return;
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    QString idText;
    QString context;
    if (framework && framework->idsCarryPluralAndContext()) {
        QString name;
        QString pluralId;
        // The context is split off and the ID joined again without it, so that it appears only in
        // the badge: context "menu" is shown as "@menu".
        splitIdSegment(m_concept->name(), name, pluralId, context);
        idText = joinIdSegment(name, pluralId, QString());
    } else {
        idText = m_concept->translationId(1);
    }
    m_idLabel->setText(idText);
    // The previous ID may have been wrapped; the reset lets a shorter one return to a single line.
    updateIdWrapping(true);
    if (!context.isEmpty())
        m_contextLabel->setText(QStringLiteral("@") + context);
    m_contextLabel->setVisible(!context.isEmpty());
    const QString description = m_concept->description();
    m_descriptionLabel->setText(QStringLiteral("(") + description + QStringLiteral(")"));
    m_descriptionLabel->setVisible(!description.isEmpty());
}

void EditConceptHeader::editParameters()
{
    // Parameters live in the source language's file, so without a primary language there is
    // nowhere to store them and the dialog is not opened.
    if (m_project->hasPrimaryLanguage() && m_concept) {
        ConceptParametersDialog dialog(this, m_concept->parametersProperty(), m_concept->name());
        dialog.exec();
        return;
    }
    GMessageBox::warning(QStringLiteral("Please select source language first."),
                         QStringLiteral("Parameter definitions will be stored in the translation file of the source "
                                        "language."));
}

void EditConceptHeader::showContextMenu(const QPoint& position)
{
    if (!m_concept)
        return;
    TreeNodeContextMenu menu(m_project);
    menu.addCopyIdActions(m_concept);
    // The position comes from the label's own signal and is in its coordinates, not the header's.
    menu.exec(m_idLabel->mapToGlobal(position));
}

void EditConceptHeader::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // By the time of painting the layout has given the header its width, which setConcept may have
    // been too early to know.
    updateIdWrapping(false);
}

// Wraps the ID label when the row is too narrow and the ID is the main reason. Without reset it
// can only turn wrapping on; once on, the check below returns early, so repeated paints don't keep
// changing the layout.
void EditConceptHeader::updateIdWrapping(bool reset)
{
    if (reset) {
        m_idLabel->setWordWrap(false);
        m_idLabel->setMinimumWidth(0);
    }
    if (m_project->embeddedSourceTexts() || m_idLabel->wordWrap() || !isVisible())
        return;
    const QMargins margins = m_layout->contentsMargins();
    // Three labels, the stretch and the button layout make five items, so with zero margins and a
    // spacing of 10 the sum starts at 40. Hidden labels add no width of their own.
    int needed = margins.left() + margins.right() + (m_layout->count() - 1) * m_layout->spacing();
    for (int i = 0; i < m_layout->count(); ++i)
        needed += m_layout->itemAt(i)->sizeHint().width();
    if (width() >= needed)
        return;
    // In a header 400 wide that needs more, an ID of 250 exceeds half the width (200) and wraps,
    // keeping at least 160. An ID of 150 stays on one line, and the elided labels have to give
    // way.
    if (width() / 2.0 < m_idLabel->sizeHint().width()) {
        m_idLabel->setWordWrap(true);
        m_idLabel->setMinimumWidth(int(0.4 * width()));
    }
}
