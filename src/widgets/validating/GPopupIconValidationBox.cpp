/*
 * Builds one row of the validation popup: the severity icon, the message and a push button for
 * each validate button of the state. A click runs the validate button, whose revalidate signal is
 * passed to the popup and from there on to the icon that opened it. A link in the message hides
 * the popup and goes to the nearest link dispatcher found upwards from it. iconForState also
 * supplies the symbol of GPopupIcon.
 */
#include "widgets/validating/GPopupIconValidationBox.h"

#include "widgets/GIconWidget.h"
#include "widgets/GLinkDispatcher.h"
#include "widgets/IconTools.h"
#include "widgets/validating/GValidateButton.h"
#include "widgets/validating/GValidatingPopup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Windows keep their dispatcher as a direct child.
GLinkDispatcher* dispatcherAbove(QObject* object)
{
    // The search begins at the object itself, and the nearest ancestor with a dispatcher wins.
    for (QObject* ancestor = object; ancestor; ancestor = ancestor->parent()) {
        if (auto* dispatcher = ancestor->findChild<GLinkDispatcher*>(QString(), Qt::FindDirectChildrenOnly))
            return dispatcher;
    }
    return nullptr;
}

} // namespace

QIcon iconForState(const GValidationState& state)
{
    switch (state.type()) {
    case GValidationState::Info:
        return svgIcon(QStringLiteral(":fnw_icons/small-colored/info.svg"));
    case GValidationState::Warning:
        return svgIcon(QStringLiteral(":fnw_icons/small-colored/warning.svg"));
    case GValidationState::Error:
        return svgIcon(QStringLiteral(":fnw_icons/small-colored/error.svg"));
    // Another type than these three gets a null icon.
    default:
        return QIcon();
    }
}

GIconWidget* iconWidgetForState(QWidget* parent, const GValidationState& state)
{
    auto* widget = new GIconWidget(parent);
    widget->setIcon(iconForState(state));
    widget->setFixedSize(16, 16);
    return widget;
}

GPopupIconValidationBox::GPopupIconValidationBox(const GValidationState& state, QWidget* popup)
    : QWidget(popup)
    , m_popup(popup)
{
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(iconWidgetForState(this, state), 0, Qt::AlignTop);
    auto* textColumn = new QVBoxLayout;
    layout->addLayout(textColumn);
    auto* label = new QLabel(state.message(), this);
    textColumn->addWidget(label);
    connect(label, &QLabel::linkActivated, this, &GPopupIconValidationBox::linkActivated);
    if (state.hasButtons())
        textColumn->addLayout(buttonRow(this, state, popup));
    layout->setSpacing(15);
    textColumn->setSpacing(12);
}

// The layout is returned without an owner; addLayout in the constructor takes it over.
QHBoxLayout* GPopupIconValidationBox::buttonRow(QWidget* row, const GValidationState& state, QWidget* popup)
{
    auto* buttons = new QHBoxLayout;
    buttons->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Null for a popup of another class; its buttons still run, but no revalidate is passed on.
    auto* validatingPopup = qobject_cast<GValidatingPopup*>(popup);
    for (QObject* object : state.buttons()) {
        auto* validateButton = qobject_cast<GValidateButton*>(object);
        if (!validateButton)
            continue;
        auto* button = new QPushButton(validateButton->text(), row);
        connect(button, &QPushButton::clicked, validateButton, &GValidateButton::triggerExecution);
        if (validatingPopup)
            connect(validateButton, &GValidateButton::revalidate, validatingPopup, &GValidatingPopup::revalidate);
        button->setStyleSheet(QStringLiteral("padding:5 10 5 10"));
        buttons->addWidget(button);
    }
    return buttons;
}

void GPopupIconValidationBox::linkActivated(const QString& url)
{
    m_popup->hide();
    if (GLinkDispatcher* dispatcher = dispatcherAbove(m_popup)) {
        dispatcher->linkActivated(url);
        return;
    }
    // Without a dispatcher above the popup, one on the stack handles the link and is gone when
    // this slot returns.
    GLinkDispatcher plain(nullptr);
    plain.linkActivated(url);
}
