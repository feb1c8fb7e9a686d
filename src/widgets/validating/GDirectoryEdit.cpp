/*
 * Keeps a line edit, a folder chooser and a bound property in step on one path. Typed text arrives
 * through stringChanged, a chosen folder through triggerDialog and the property's own value
 * through the binding. They meet in setValue, which updates the line edit if its text differs and
 * then writes the property.
 */
#include "widgets/validating/GDirectoryEdit.h"

#include "core/GSettings.h"
#include "widgets/GFileDialog.h"
#include "widgets/GImageButton.h"
#include "widgets/IconTools.h"
#include "widgets/validating/GLineEdit.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>

// The name "outputDir" gives "last_outputDir". triggerDialog tests the name for null before it
// calls this, because a null name would give the bare key "last_".
QString lastDirectoryKey(const char* propertyName)
{
    return QStringLiteral("last_%1").arg(QString::fromUtf8(propertyName));
}

GDirectoryEdit::GDirectoryEdit(QWidget* parent)
    : GAbstractFilePathEdit(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(0, 0, 0, 0);
    m_lineEdit = new GLineEdit(this);
    m_lineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_lineEdit);
    layout->addWidget(m_lineEdit);
    connect(m_lineEdit, SIGNAL(stringValueChanged(QString)), this, SLOT(stringChanged(QString)));
    m_browseButton = new GImageButton(svgIcon(QStringLiteral(":fnw_icons/small/folder.svg")), this);
    m_browseButton->setToolTip(tr("Open file selector"));
    layout->addWidget(m_browseButton);
    connect(m_browseButton, SIGNAL(pressed()), this, SLOT(triggerDialog()));
}

void GDirectoryEdit::connectToProperty(QObject* object, const char* propertyName, int writeOnly)
{
    bindProperty<GFileName>(object, propertyName, this, "setValue(GFileName)", writeOnly);
}

void GDirectoryEdit::setCaption(const QString& caption)
{
    setDialogTitle(caption);
}

QString GDirectoryEdit::value() const
{
    return m_lineEdit->text();
}

QString GDirectoryEdit::placeholderText() const
{
    return m_lineEdit->placeholderText();
}

void GDirectoryEdit::setPlaceholderText(const QString& text)
{
    m_lineEdit->setPlaceholderText(text);
}

void GDirectoryEdit::setValue(const GFileName& filename)
{
    const QString path = filename.toString();
    if (path != m_lineEdit->text()) {
        m_lineEdit->setText(path);
        emit valueChanged(filename);
    }
    // Stands outside the comparison above: typed text is already in the line edit when it gets
    // here and must still reach the property.
    if (QObject* target = object(); target && propertyName())
        target->setProperty(propertyName(), QVariant::fromValue(filename));
}

void GDirectoryEdit::setError(const QString&)
{
}

void GDirectoryEdit::triggerDialog()
{
    const QString text = m_lineEdit->text();
    const QString placeholder = m_lineEdit->placeholderText();
    QString start;
    if (!text.isEmpty())
        start = QFileInfo(text).absoluteFilePath();
    if (start.isEmpty() && propertyName())
        start = GSettings().value(lastDirectoryKey(propertyName())).toString();
    // An empty placeholder is passed over because QDir would take it for the working directory. If
    // "/data/new" is missing but "/data" exists, the first test fails, cdUp moves to "/data" and
    // the chooser starts there.
    if (start.isEmpty() && !placeholder.isEmpty()) {
        QDir hint(placeholder);
        if (hint.exists())
            start = hint.absolutePath();
        else if (hint.cdUp())
            start = hint.absolutePath();
    }
    const QString chosen = GFileDialog::getExistingDirectory(this, m_dialogTitle, start, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return;
    if (propertyName())
        GSettings().setValue(lastDirectoryKey(propertyName()), QDir(chosen).absolutePath());
    setValue(chosen);
}

void GDirectoryEdit::setDialogTitle(const QString& dialogTitle)
{
    m_dialogTitle = dialogTitle;
}

void GDirectoryEdit::setDialogFileTypes(const QString& fileTypes)
{
    m_dialogFileTypes = fileTypes;
}

void GDirectoryEdit::stringChanged(const QString& text)
{
    setValue(text);
    // When the line edit already shows this text, setValue finds no difference and stays silent,
    // so a typed change is announced here.
    emit valueChanged(text);
}
