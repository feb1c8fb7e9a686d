#pragma once

#include "widgets/FileTypeFilter.h"
#include "widgets/GAbstractFilePathEdit.h"
#include "widgets/validating/GPluggableValidator.h"
#include "widgets/validating/GPropertyWidget.h"

class GImageButton;
class GLineEdit;

// A file path to open or to save: a GLineEdit and a button that opens the
// file chooser. Rules added to this edit validate the text typed into its
// line edit. Bound to a GFileName property, it writes every valid path that
// differs from the property's value, and it remembers the folder of the last
// chosen file under "last_<property name>", as GDirectoryEdit does.
// Application bundles (".app") count as files. GUI thread only.
class GFileNameEdit : public GAbstractFilePathEdit, public GPluggableValidator<QString>, public GPropertyWidget
{
    Q_OBJECT

public:
    enum Mode { Open = 0, Save = 1 };

    explicit GFileNameEdit(QWidget* parent);

    // Follows the property through "setValue(GFileName)".
    void connectToProperty(QObject* object, const char* propertyName, int writeOnly) override;
    void setCaption(const QString& caption) override;
    QString value() const override;
    QString placeholderText() const;
    void setPlaceholderText(const QString& text);
    // 1 saves; any other value opens.
    void setMode(int mode);

    // Empty while unbound or nothing is remembered.
    QString lastDirectory() const;
    // Case-sensitive.
    bool hasKnownExtension(const QString& name) const;
    // The rules added to this edit, in order, each with the edit as source.
    GValidationStateList validateFileName(QObject* source, const QString& text);

    GLineEdit* lineEdit() const { return m_lineEdit; }
    GImageButton* browseButton() const { return m_browseButton; }
    const FileTypeFilter& fileTypes() const { return m_fileTypes; }
    bool addMatchAllFilter() const { return m_addMatchAllFilter; }
    QString dialogTitle() const { return m_dialogTitle; }

signals:
    // After a file was chosen in the chooser.
    void fileSelected(GFileName name);

public slots:
    // Shows the path and writes it to the property when it differs from
    // the value there; emits nothing itself.
    void setValue(const GFileName& filename) override;
    void setValue(const QString& filename);
    // Starts at the path shown (a bundle's folder for ".app"), else the
    // suggested name in save mode, else the remembered folder, else the
    // default folder when none of these nor its folder exists. A cancelled
    // chooser changes nothing.
    void triggerDialog();
    void cleanPressed();
    void setDialogTitle(const QString& dialogTitle);
    // A leading "*" before the dot is dropped: ".csv" and "*.csv" are alike.
    void setFileFilter(const QString& filter, const QString& description, bool addMatchAllFilter = true);
    // Extensions without their dot, all with the one description.
    void setFileExtensions(const QStringList& extension, const QString& description, bool addMatchAllFilter = true);
    void setDefaultDirectory(const QString& dir);
    void setSuggestedSaveName(const QString& suggestedPath);
    void stringChanged(const QString& value);
    void revalidate();

private:
    GLineEdit* m_lineEdit;
    GImageButton* m_browseButton;
    QString m_dialogTitle;
    FileTypeFilter m_fileTypes;
    bool m_addMatchAllFilter = true;
    QString m_defaultDirectory;
    QString m_suggestedSaveName;
    int m_mode = Save;
};
