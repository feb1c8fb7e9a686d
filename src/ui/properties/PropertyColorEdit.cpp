/*
 * Shows the common colour on a button and lets a modal dialog change it. While the dialog runs,
 * its colour signal writes straight into the properties through setValue. The colours held before
 * are therefore saved first, and are written back if the dialog is not accepted.
 */
#include "ui/properties/PropertyColorEdit.h"

#include "property/PropertyDescriptions.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>

PropertyColorEdit::PropertyColorEdit(QWidget* parent, PropertyDescriptionColor* description, GProject* project)
    : PropertyEditT(description, project)
    , m_colorButton(new QPushButton(parent))
    , m_colorDialog(new QColorDialog(parent))
{
    m_colorDialog->setWindowTitle(description->displayName());
    connect(m_colorDialog, &QColorDialog::currentColorChanged, this, [this](const QColor& color) { setValue(color); });
    connect(m_colorButton, &QPushButton::clicked, this, &PropertyColorEdit::chooseColor);
    updateToolTip();
    showNoValue();
}

// Both widgets belong to the parent given at construction, which may have deleted them first; the
// QPointers are null in that case.
PropertyColorEdit::~PropertyColorEdit()
{
    delete m_colorDialog.data();
    delete m_colorButton.data();
}

QWidget* PropertyColorEdit::editorWidget() const
{
    return m_colorButton;
}

QString PropertyColorEdit::swatchStyleSheet(const QColor& color)
{
    // Weights the channels by their share in perceived brightness. Yellow gives 0.2126 + 0.7152 =
    // 0.9278 and gets black text, pure blue gives 0.0722 and gets white.
    const double luminance = 0.2126 * color.redF() + 0.7152 * color.greenF() + 0.0722 * color.blueF();
    const QString text = float(luminance) > 0.5f ? QStringLiteral("#000000") : QStringLiteral("#ffffff");
    return QStringLiteral("border: 1px solid black;padding: 1px; margin-top:2px; margin-bottom: 3px;"
                          "border-radius: 6px;color: %1; background-color: %2")
        .arg(text, color.name());
}

void PropertyColorEdit::showNoValue()
{
    if (!m_colorButton)
        return;
    m_colorButton->setText(QString());
    m_colorButton->setStyleSheet(swatchStyleSheet(QGuiApplication::palette().color(QPalette::Button)));
    m_colorButton->setEnabled(false);
}

void PropertyColorEdit::showMultipleValues()
{
    if (!m_colorButton)
        return;
    m_colorButton->setText(m_multipleValuesText);
    m_colorButton->setStyleSheet(swatchStyleSheet(QGuiApplication::palette().color(QPalette::Button)));
    m_colorButton->setEnabled(true);
}

void PropertyColorEdit::showValue()
{
    if (!m_colorButton)
        return;
    const QColor color = value();
    m_colorButton->setText(color.name());
    m_colorButton->setStyleSheet(swatchStyleSheet(color));
    m_colorButton->setEnabled(true);
}

void PropertyColorEdit::chooseColor()
{
    if (!m_colorDialog || m_properties.isEmpty())
        return;
    // One colour per property is kept, because the first live change gives all of them the same
    // colour and the differences could not be recovered afterwards.
    QList<QPair<PropertyColor*, QColor>> before;
    for (qsizetype i = 0; i < m_properties.size(); ++i)
        before.append({property(i), property(i)->value()});
    {
        // Only the user's choices write; putting the first colour into the
        // dialog would otherwise give it to every object.
        const QSignalBlocker blocker(m_colorDialog.data());
        m_colorDialog->setCurrentColor(value());
    }
    // The blocker's scope has ended by now, so the dialog's signals reach setValue. exec runs its
    // own event loop, in which the property list can change.
    if (m_colorDialog->exec() != QDialog::Accepted)
        restoreColors(before);
}

void PropertyColorEdit::restoreColors(const QList<QPair<PropertyColor*, QColor>>& before)
{
    // Properties dropped from the list while the dialog ran may be gone.
    QList<QPair<PropertyColor*, QColor>> changed;
    for (const auto& [colorProperty, color] : before) {
        // The list test must come first: it compares pointers, and value() is reached only for a
        // property still listed. Properties that already have their old colour are left out, so
        // cancelling without a change writes nothing.
        if (m_properties.contains(colorProperty) && colorProperty->value() != color)
            changed.append({colorProperty, color});
    }
    const QString text = undoText();
    if (changed.size() == 1) {
        changed.first().first->setValue(changed.first().second, text);
    } else if (changed.size() > 1) {
        // Restoring is a further change with its own undo text, grouped like the one in setValue;
        // it does not take back the earlier commands.
        BulkOperation bulk(m_project->undoStack(), text + QStringLiteral(" (%1x)").arg(changed.size()), true);
        for (const auto& [colorProperty, color] : std::as_const(changed))
            colorProperty->setValue(color, text);
    }
}

QColorDialog* PropertyColorEdit::colorDialog() const
{
    return m_colorDialog;
}
