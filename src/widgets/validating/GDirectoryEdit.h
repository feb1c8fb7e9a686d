#pragma once

#include "widgets/GAbstractFilePathEdit.h"
#include "widgets/validating/GPropertyWidget.h"

class GImageButton;
class GLineEdit;

// A folder path: a GLineEdit and a button that opens the folder chooser.
// Bound to a GFileName property, it writes every valid path there, and it
// remembers the last chosen folder in the settings under "last_<property
// name>", shared by every path edit bound to a property of that name; an
// unbound edit remembers nothing. GUI thread only.
class GDirectoryEdit : public GAbstractFilePathEdit, public GPropertyWidget
{
    Q_OBJECT

public:
    explicit GDirectoryEdit(QWidget* parent);

    // Follows the property through "setValue(GFileName)".
    void connectToProperty(QObject* object, const char* propertyName, int writeOnly) override;
    void setCaption(const QString& caption) override;
    QString value() const override;
    QString placeholderText() const;
    void setPlaceholderText(const QString& text);

    GLineEdit* lineEdit() const { return m_lineEdit; }
    GImageButton* browseButton() const { return m_browseButton; }
    QString dialogTitle() const { return m_dialogTitle; }
    QString dialogFileTypes() const { return m_dialogFileTypes; }

public slots:
    // A new path is shown and announced; either way it is written to the
    // bound property.
    void setValue(const GFileName& filename) override;
    // Has no effect: the line edit's own validation speaks for the path.
    void setError(const QString& error);
    // Starts at the path shown, else the remembered folder, else the
    // placeholder's folder (or its parent) when it exists. A cancelled
    // chooser changes nothing.
    void triggerDialog();
    void setDialogTitle(const QString& dialogTitle);
    // Kept for callers; the folder chooser has no use for it.
    void setDialogFileTypes(const QString& fileTypes);
    void stringChanged(const QString& text);

private:
    GLineEdit* m_lineEdit;
    GImageButton* m_browseButton;
    QString m_dialogTitle;
    QString m_dialogFileTypes;
};

// The settings key of the folder remembered for a property name.
QString lastDirectoryKey(const char* propertyName);
