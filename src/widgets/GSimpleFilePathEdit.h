#pragma once

#include "widgets/FileTypeFilter.h"
#include "widgets/GAbstractFilePathEdit.h"

#include <functional>

class GImageButton;
class QLineEdit;

// A line edit with a folder button that opens the chooser of the mode. The
// chooser starts at the text when there is one (also a file name), else in
// the folder remembered under the settings key when it still exists, else in
// the default folder; a choice stores its folder (a chosen folder itself)
// under the key, which all edits of one key share. An empty key remembers
// nothing.
class GSimpleFilePathEdit : public GAbstractFilePathEdit
{
    Q_OBJECT

public:
    enum Mode { OpenFile = 0, SaveFile = 1, ChooseFolder = 2 };

    explicit GSimpleFilePathEdit(QWidget* parent);

    void setCaption(const QString& caption) override;
    QString value() const override;
    void setValue(const GFileName& filename) override;

    // 0 open an existing file, 1 save a file, 2 choose a folder; any other
    // value opens a file.
    void setMode(int mode);
    void setLastDirectorySettingsKey(const QString& key);
    void setDefaultDirectory(const QString& directory);
    // Extensions without their dot, all with the one description.
    void setFileTypes(const QStringList& extensions, const QString& description, bool allFiles);
    void setPlaceholderText(const QString& text);
    void setDontUseNativeDialog();
    // Asked about every path taken from the chooser: a non-empty answer is
    // the reason it is refused, shown in a warning, and the path is then
    // neither shown nor remembered. Typed text is not checked.
    void setPathCheck(std::function<QString(const QString&)> check);

    QLineEdit* lineEdit() const { return m_lineEdit; }
    GImageButton* selectorButton() const { return m_selectorButton; }

private:
    void selectPath();
    QString startDirectory(const QString& text) const;
    void acceptChosenPath(const QString& path);

    QLineEdit* m_lineEdit;
    GImageButton* m_selectorButton;
    QString m_caption;
    QString m_lastDirectorySettingsKey;
    FileTypeFilter m_fileTypes;
    QString m_defaultDirectory;
    int m_mode = OpenFile;
    bool m_allFiles = true;
    bool m_dontUseNativeDialog = false;
    std::function<QString(const QString&)> m_pathCheck;
};
