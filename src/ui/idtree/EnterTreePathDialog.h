#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class ConceptPathLineEdit;
class PackageSelectorWidget;
class Project;
class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The base of the dialogs that ask for a place in the ID tree: a package
// selector and an ID path field with folder completion, checked by the
// subclass whenever the text changes (a package change alone is not
// checked). A tree path is the package name followed by the ID's segments.
// The project must outlive the dialog. GUI thread only.
class EnterTreePathDialog : public QDialog
{
    Q_OBJECT

public:
    // initialTreePath is never empty: its first element is the package.
    // With appendDelimiter the field's ID gets the next delimiter, ready for
    // a new segment.
    EnterTreePathDialog(QWidget* parent, Project* project, const QStringList& initialTreePath, bool appendDelimiter);
    ~EnterTreePathDialog() override;

    // The chosen package followed by the segments of the trimmed path text;
    // the package alone for an empty text.
    QStringList treePath() const;

    QLabel* messageLabel() const { return m_messageLabel; }
    QPushButton* okButton() const { return m_okButton; }
    ConceptPathLineEdit* pathEdit() const { return m_pathEdit; }
    PackageSelectorWidget* packageSelector() const { return m_packageSelector; }

protected slots:
    virtual void validatePath() = 0;

protected:
    Project* const m_project;
    const QString m_delimiter;
    const QString m_namespaceDelimiter;
    QVBoxLayout* m_layout;
    QLabel* m_titleLabel;
    QLabel* m_descriptionLabel;
    QLabel* m_messageLabel;
    PackageSelectorWidget* m_packageSelector;
    ConceptPathLineEdit* m_pathEdit = nullptr;
    QHBoxLayout* m_buttonLayout;
    QDialogButtonBox* m_buttonBox;
    QPushButton* m_okButton;

private:
    void createPathEdit(const QStringList& initialTreePath, bool appendDelimiter);
};
