/*
 * Lets a user type a path or pick one in a dialog, and reports both through valueChanged. Typed
 * text goes straight from the line edit to the signal. A button click runs selectPath, which asks
 * startDirectory where to begin, opens the dialog of the mode and hands the result to
 * acceptChosenPath. The setters just store what the next click will read, so they can be called in
 * any order before it. The line edit's text is the value itself; no second copy is kept.
 */
#include "widgets/GSimpleFilePathEdit.h"

#include "core/GSettings.h"
#include "widgets/GFileDialog.h"
#include "widgets/GImageButton.h"
#include "widgets/GMessageBox.h"
#include "widgets/IconTools.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>

GSimpleFilePathEdit::GSimpleFilePathEdit(QWidget* parent)
    : GAbstractFilePathEdit(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(0, 0, 0, 0);

    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(m_lineEdit);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_lineEdit);
    // textEdited fires for user edits but not for setText, so setValue changes the field without
    // emitting valueChanged.
    connect(m_lineEdit, &QLineEdit::textEdited, this, [this](const QString& text) { emit valueChanged(text); });

    m_selectorButton = new GImageButton(svgIcon(QStringLiteral(":fnw_icons/small/folder.svg")), this);
    m_selectorButton->setToolTip(tr("Open file selector"));
    layout->addWidget(m_selectorButton);
    connect(m_selectorButton, &GImageButton::clicked, this, &GSimpleFilePathEdit::selectPath);
}

void GSimpleFilePathEdit::setCaption(const QString& caption)
{
    m_caption = caption;
}

QString GSimpleFilePathEdit::value() const
{
    return m_lineEdit->text();
}

void GSimpleFilePathEdit::setValue(const GFileName& filename)
{
    // Setting equal text again would still move the cursor and clear the undo history, so it is
    // skipped.
    if (m_lineEdit->text() != filename.toString())
        m_lineEdit->setText(filename.toString());
}

void GSimpleFilePathEdit::setMode(int mode)
{
    m_mode = mode;
}

void GSimpleFilePathEdit::setLastDirectorySettingsKey(const QString& key)
{
    m_lastDirectorySettingsKey = key;
}

void GSimpleFilePathEdit::setDefaultDirectory(const QString& directory)
{
    m_defaultDirectory = directory;
}

void GSimpleFilePathEdit::setFileTypes(const QStringList& extensions, const QString& description, bool allFiles)
{
    m_fileTypes.clear();
    // The filter is given extensions with their dot: "png" is added as ".png".
    for (const QString& extension : extensions)
        m_fileTypes.add(QLatin1Char('.') + extension, description);
    m_allFiles = allFiles;
}

void GSimpleFilePathEdit::setPlaceholderText(const QString& text)
{
    m_lineEdit->setPlaceholderText(text);
}

void GSimpleFilePathEdit::setDontUseNativeDialog()
{
    m_dontUseNativeDialog = true;
}

QString GSimpleFilePathEdit::startDirectory(const QString& text) const
{
    if (!text.isEmpty())
        return text;
    QString remembered;
    if (!m_lastDirectorySettingsKey.isEmpty())
        remembered = GSettings().value(m_lastDirectorySettingsKey).toString();
    // A folder deleted since it was stored falls back to the default, which is returned without an
    // existence check.
    if (remembered.isEmpty() || !QFileInfo::exists(remembered))
        return m_defaultDirectory;
    return remembered;
}

void GSimpleFilePathEdit::setPathCheck(std::function<QString(const QString&)> check)
{
    m_pathCheck = std::move(check);
}

void GSimpleFilePathEdit::selectPath()
{
    const QString start = startDirectory(m_lineEdit->text());
    const GFileDialog::Options nativeOption =
        m_dontUseNativeDialog ? GFileDialog::Options(QFileDialog::DontUseNativeDialog) : GFileDialog::Options();
    QString path;
    if (m_mode == ChooseFolder)
        path = GFileDialog::getExistingDirectory(this, m_caption, start, QFileDialog::ShowDirsOnly | nativeOption);
    else if (m_mode == SaveFile)
        path = GFileDialog::getSaveFileName(this, m_caption, start, m_fileTypes, m_allFiles, true, nativeOption);
    else
        path = GFileDialog::getOpenFileName(this, m_caption, start, m_fileTypes, m_allFiles, true, nativeOption);
    acceptChosenPath(path);
}

// An empty path means the dialog was cancelled, and nothing changes.
void GSimpleFilePathEdit::acceptChosenPath(const QString& path)
{
    if (path.isEmpty())
        return;
    // The check comes before the settings and the field are touched, so a refused path leaves both
    // as they were.
    if (m_pathCheck) {
        const QString refusal = m_pathCheck(path);
        if (!refusal.isEmpty()) {
            GMessageBox::warning(refusal, path);
            return;
        }
    }
    if (!m_lastDirectorySettingsKey.isEmpty()) {
        const QFileInfo info(path);
        // Choosing /a/b/c.txt stores /a/b. A file to be saved that does not exist yet is no
        // directory either, so its parent is stored too.
        GSettings().setValue(m_lastDirectorySettingsKey, info.isDir() ? path : info.absolutePath());
    }
    if (path != m_lineEdit->text()) {
        m_lineEdit->setText(path);
        // setText does not fire textEdited, so the signal is emitted by hand, and just when the
        // text really changed.
        emit valueChanged(path);
    }
}
