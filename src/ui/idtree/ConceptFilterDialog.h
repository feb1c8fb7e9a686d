#pragma once

#include "ui/idtree/FilterOptions.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The dialog "Filter Translation IDs", in which the user composes a filter
// from all its criteria. sourceScanMode says what the usage condition can
// do: 0 the reference index works, 1 it found no source code, 2 the
// framework has no usage condition. GUI thread only.
class ConceptFilterDialog : public QDialog
{
    Q_OBJECT

public:
    // Runs the dialog over the filter; on Filter the filter takes all the
    // dialog's fields and the result is true, otherwise it stays untouched.
    // The source language is accepted for the callers' sake and not used.
    static bool editFilter(QWidget* parent, FilterOptions& filter, const QStringList& languages,
                           const QString& sourceLanguage, bool embeddedSourceTexts, int sourceScanMode,
                           bool reviewAvailable);

    ConceptFilterDialog(QWidget* parent, const QStringList& languages, const QString& sourceLanguage,
                        bool embeddedSourceTexts, int sourceScanMode, bool reviewAvailable);
    ~ConceptFilterDialog() override;

    void setFilter(const FilterOptions& filter);
    FilterOptions filter() const;

    struct Form;
    const Form& form() const { return *m_form; }

public slots:
    void resetWidgets();
    void updateComboboxes();

private:
    void fillComboboxes(const QStringList& languages, bool embeddedSourceTexts, int sourceScanMode);

    std::unique_ptr<Form> m_form;
};

// The widgets of the dialog under their form names.
struct ConceptFilterDialog::Form
{
    QLineEdit* searchStringID = nullptr;
    QLineEdit* searchStringTranslation = nullptr;
    QComboBox* searchInLanguage = nullptr;
    QCheckBox* caseSensitive = nullptr;
    QComboBox* translationState = nullptr;
    QLabel* translationStateLanguageLabel = nullptr;
    QComboBox* translationStateLanguage = nullptr;
    QComboBox* approvalState = nullptr;
    QLabel* approvalStateLanguageLabel = nullptr;
    QComboBox* approvalStateLanguage = nullptr;
    QLabel* xrefLabel = nullptr;
    QComboBox* xrefState = nullptr;
    QLabel* xrefErrorLabel = nullptr;
    QLabel* sourceChangedLabel = nullptr;
    QCheckBox* sourceChangedCheckBox = nullptr;
    QPushButton* resetButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* filterButton = nullptr;
};
