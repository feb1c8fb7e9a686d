#pragma once

#include <QDialog>
#include <QSharedPointer>

class ItemSelectionModel;
class LanguageSelectionWidget;
class Project;
class QCheckBox;
class QPushButton;
class QRadioButton;

// Sets or clears the approved flag of the chosen languages' translations,
// for the selected IDs or all of them, as one undo step. GUI thread only.
class ChangeApprovedFlagsDialog : public QDialog
{
    Q_OBJECT

public:
    // Builds the dialog, runs it and, when it is accepted, applies it.
    static void run(QWidget* parent, const QSharedPointer<Project>& project, ItemSelectionModel* selectionModel);

    ChangeApprovedFlagsDialog(QWidget* parent, const QSharedPointer<Project>& project);
    ~ChangeApprovedFlagsDialog() override;

    QRadioButton* setFlag() const { return m_setFlag; }
    QRadioButton* clearFlag() const { return m_clearFlag; }
    LanguageSelectionWidget* languages() const { return m_languages; }
    QCheckBox* changeSelectedOnly() const { return m_changeSelectedOnly; }
    QPushButton* updateButton() const { return m_updateButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    QRadioButton* m_setFlag;
    QRadioButton* m_clearFlag;
    LanguageSelectionWidget* m_languages;
    QCheckBox* m_changeSelectedOnly;
    QPushButton* m_cancelButton;
    QPushButton* m_updateButton;
};
