/*
 * Pairs a line edit with a button that opens the file chooser, and keeps the shown path and a
 * bound property in step. Typed text passes through the line edit's validation, which runs the
 * rules added to this edit; valid text comes back through stringChanged, which calls setValue to
 * write the property and then emits valueChanged. A path from the chooser goes to setValue
 * directly, followed by fileSelected. setValue compares before each write, which ends the round
 * trip between text and property. The last chosen folder is kept in the settings under a key made
 * from the property name.
 */
#include "widgets/validating/GFileNameEdit.h"

#include "core/GSettings.h"
#include "widgets/GFileDialog.h"
#include "widgets/GImageButton.h"
#include "widgets/IconTools.h"
#include "widgets/validating/GDirectoryEdit.h"
#include "widgets/validating/GLineEdit.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>

GFileNameEdit::GFileNameEdit(QWidget* parent)
    : GAbstractFilePathEdit(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(0, 0, 0, 0);
    m_lineEdit = new GLineEdit(this);
    m_lineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_lineEdit);
    layout->addWidget(m_lineEdit);
    // The line edit's rule forwards to this edit, so rules added here later count without touching
    // the line edit. The callback holds a bare pointer to this edit, whose child the line edit is.
    m_lineEdit->addCallback(this, &GFileNameEdit::validateFileName);
    connect(m_lineEdit, SIGNAL(stringValueChanged(const QString&)), this, SLOT(stringChanged(const QString&)));
    m_browseButton = new GImageButton(svgIcon(QStringLiteral(":fnw_icons/small/folder.svg")), this);
    m_browseButton->setToolTip(tr("Open file selector"));
    layout->addWidget(m_browseButton);
    connect(m_browseButton, SIGNAL(clicked()), this, SLOT(triggerDialog()));
}

void GFileNameEdit::connectToProperty(QObject* object, const char* propertyName, int writeOnly)
{
    // The slot is named by a string in Qt's normalized form, without const and &, so it has to be
    // changed by hand along with setValue.
    bindProperty<GFileName>(object, propertyName, this, "setValue(GFileName)", writeOnly);
}

void GFileNameEdit::setCaption(const QString& caption)
{
    setDialogTitle(caption);
}

QString GFileNameEdit::value() const
{
    return m_lineEdit->text();
}

QString GFileNameEdit::placeholderText() const
{
    return m_lineEdit->placeholderText();
}

void GFileNameEdit::setPlaceholderText(const QString& text)
{
    m_lineEdit->setPlaceholderText(text);
}

void GFileNameEdit::setMode(int mode)
{
    m_mode = mode;
}

QString GFileNameEdit::lastDirectory() const
{
    if (!propertyName())
        return QString();
    return GSettings().value(lastDirectoryKey(propertyName())).toString();
}

bool GFileNameEdit::hasKnownExtension(const QString& name) const
{
    for (const QString& extension : m_fileTypes.extensions()) {
        if (name.endsWith(extension))
            return true;
    }
    return false;
}

// The line edit passes itself as source; that is dropped here, so the rules see this edit instead.
GValidationStateList GFileNameEdit::validateFileName(QObject*, const QString& text)
{
    return GPluggableValidator<QString>::validate(this, text);
}

void GFileNameEdit::setValue(const GFileName& filename)
{
    const QString path = filename.toString();
    if (path != m_lineEdit->text())
        m_lineEdit->setText(path);
    if (QObject* target = object(); target && propertyName()) {
        // Both sides are compared as strings, so a property of another type than GFileName can be
        // compared too. An equal value is not written again, so a change that came from the
        // property stops here.
        const QVariant stored = target->property(propertyName());
        const QString current =
            stored.canConvert<GFileName>() ? stored.value<GFileName>().toString() : stored.toString();
        if (current != path)
            target->setProperty(propertyName(), QVariant::fromValue(filename));
    }
}

void GFileNameEdit::setValue(const QString& filename)
{
    setValue(GFileName(filename));
}

void GFileNameEdit::triggerDialog()
{
    const QString text = m_lineEdit->text();
    QString start;
    if (!text.isEmpty()) {
        // A bundle is a folder to the file system but a file to the user.
        start = text.endsWith(QLatin1String(".app")) ? QFileInfo(text).absolutePath()
                                                      : QFileInfo(text).absoluteFilePath();
    }
    if (start.isEmpty() && m_mode == Save && !m_suggestedSaveName.isEmpty())
        start = m_suggestedSaveName;
    if (start.isEmpty())
        start = lastDirectory();
    // A path that does not exist yet is kept if its folder does: /data/new.csv stays when /data is
    // there. A typed path whose folder is missing goes straight to the default directory, without
    // a look at the remembered one.
    if (start.isEmpty() || (!QFileInfo::exists(start) && !QFileInfo(start).absoluteDir().exists()))
        start = m_defaultDirectory;

    const QString chosen =
        m_mode == Save
            ? GFileDialog::getSaveFileName(this, m_dialogTitle, start, m_fileTypes, m_addMatchAllFilter, true)
            : GFileDialog::getOpenFileName(this, m_dialogTitle, start, m_fileTypes, m_addMatchAllFilter, true);
    if (chosen.isEmpty())
        return;
    if (propertyName())
        GSettings().setValue(lastDirectoryKey(propertyName()), QFileInfo(chosen).absolutePath());
    setValue(GFileName(chosen));
    emit fileSelected(chosen);
}

void GFileNameEdit::cleanPressed()
{
    setValue(GFileName());
}

void GFileNameEdit::setDialogTitle(const QString& dialogTitle)
{
    m_dialogTitle = dialogTitle;
}

void GFileNameEdit::setFileFilter(const QString& filter, const QString& description, bool addMatchAllFilter)
{
    m_fileTypes.clear();
    m_fileTypes.add(filter.startsWith(QLatin1Char('*')) ? filter.mid(1) : filter, description);
    m_addMatchAllFilter = addMatchAllFilter;
}

void GFileNameEdit::setFileExtensions(const QStringList& extension, const QString& description,
                                      bool addMatchAllFilter)
{
    m_fileTypes.clear();
    for (const QString& each : extension)
        m_fileTypes.add(QLatin1Char('.') + each, description);
    m_addMatchAllFilter = addMatchAllFilter;
}

void GFileNameEdit::setDefaultDirectory(const QString& dir)
{
    m_defaultDirectory = dir;
}

void GFileNameEdit::setSuggestedSaveName(const QString& suggestedPath)
{
    m_suggestedSaveName = suggestedPath;
}

void GFileNameEdit::stringChanged(const QString& value)
{
    setValue(GFileName(value));
    emit valueChanged(GFileName(value));
}

// Sends the current text through GLineEdit::slotChanged, so valid text is also announced again and
// reaches valueChanged.
void GFileNameEdit::revalidate()
{
    m_lineEdit->revalidate();
}
