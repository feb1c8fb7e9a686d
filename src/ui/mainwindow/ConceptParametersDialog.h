#pragma once

#include "model/ConceptParameters.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Edits the parameter list of one ID on a copy; OK stores the whole list as
// one undo step, Cancel stores nothing.
class ConceptParametersDialog : public QDialog
{
    Q_OBJECT

public:
    ConceptParametersDialog(QWidget* parent, ConceptParameters* parametersProperty, const QString& idText);
    ~ConceptParametersDialog() override;

    void accept() override;

    // The form, for tests and callers that lay it out further.
    struct Form {
        QLabel* titleLabel;
        QListWidget* paramList;
        QLineEdit* nameEdit;
        QLineEdit* descriptionEdit;
        QComboBox* typeEdit;
        QLineEdit* formatEdit;
        QLineEdit* formatParamsEdit;
        QLineEdit* exampleEdit;
        QPushButton* addButton;
        QPushButton* removeButton;
        QPushButton* upButton;
        QPushButton* downButton;
        QLabel* errorLabel;
        QPushButton* cancelButton;
        QPushButton* okButton;
    };
    const Form& form() const { return m_form; }

private:
    void buildForm();
    void fillList();
    void selectionChanged();
    void fillFields();
    void storeFields();
    void addParameter();
    void removeParameter();
    void moveUp();
    void moveDown();
    void validate();

    Form m_form{};
    ConceptParameters* const m_parametersProperty;
    QList<ConceptParameter> m_parameters;
    int m_currentIndex = -1;
    bool m_updating = false;
    bool m_justAdded = false;
};
