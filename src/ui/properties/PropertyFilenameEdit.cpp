/*
 * Connects a path field to the file name properties being edited. Its mode, caption and settings
 * key come from the description. Edits are written through setValue, and the show methods put the
 * common path or an empty one into the field.
 */
#include "ui/properties/PropertyFilenameEdit.h"

#include "property/PropertyDescriptions.h"
#include "widgets/EventFilters.h"
#include "widgets/GSimpleFilePathEdit.h"

#include <QLineEdit>

PropertyFilenameEdit::PropertyFilenameEdit(QWidget* parent, PropertyDescriptionFilename* description,
                                           GProject* project)
    : PropertyEditT(description, project)
    , m_pathEdit(new GSimpleFilePathEdit(parent))
{
    m_pathEdit->setObjectName(QStringLiteral("PropertyFilenameEdit(%1)").arg(description->name()));
    // Files are chosen as names to save to (they need not exist yet); folders as folders.
    m_pathEdit->setMode(description->fileMode() + 1);
    m_pathEdit->setLastDirectorySettingsKey(QStringLiteral("last_") + description->name());
    m_pathEdit->setCaption(tr("Select %1").arg(description->displayName()));
    installShortcutOverrideEater(m_pathEdit);
    // The keys go to the line edit (the focus proxy), where the override is decided.
    installShortcutOverrideEater(m_pathEdit->lineEdit());
    // Each reported change is written at once, without waiting for the end of the input;
    // properties that already hold the path are skipped.
    connect(m_pathEdit, &GAbstractFilePathEdit::valueChanged, this,
            [this](const GFileName& name) { setValue(name); });
    updateToolTip();
    showNoValue();
}

PropertyFilenameEdit::~PropertyFilenameEdit()
{
    // Does nothing if the parent widget has already deleted the field, as the QPointer is then
    // null.
    delete m_pathEdit.data();
}

QWidget* PropertyFilenameEdit::editorWidget() const
{
    return m_pathEdit;
}

void PropertyFilenameEdit::showNoValue()
{
    if (!m_pathEdit)
        return;
    // updateEditor comes here with an empty property list, so a change signal caused by emptying
    // the field would find nothing to write to.
    m_pathEdit->setValue(GFileName());
    m_pathEdit->setEnabled(false);
}

void PropertyFilenameEdit::showMultipleValues()
{
    if (!m_pathEdit)
        return;
    m_pathEdit->setValue(GFileName());
    m_pathEdit->setEnabled(true);
}

void PropertyFilenameEdit::showValue()
{
    if (!m_pathEdit)
        return;
    m_pathEdit->setValue(value());
    m_pathEdit->setEnabled(true);
}
