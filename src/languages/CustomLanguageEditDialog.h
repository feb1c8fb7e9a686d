#pragma once

#include "model/LanguageCatalog.h"

#include <QDialog>
#include <QSharedPointer>

class CustomLanguage;
class Project;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
using ProjectPtr = QSharedPointer<Project>;

// Defines one custom language: its name, its code and the codes the spell
// checker and machine translation use for it. The language is new when it is
// not (by identity) in the project's custom-language list; only then may its
// code be typed, and a code the catalogue already knows in any letter case,
// also as an alias, is refused. OK needs a name and a code.
//
// On acceptance the language is updated before exec returns: an existing one
// in one undo step, a new one without any (the caller's adding it to the list
// afterwards is the step). Cancel changes nothing. The caller keeps the
// language alive while the dialog runs. Modal, GUI thread only.
class CustomLanguageEditDialog : public QDialog
{
    Q_OBJECT

public:
    CustomLanguageEditDialog(QWidget* parent, CustomLanguage* language, const ProjectPtr& project);
    ~CustomLanguageEditDialog() override;

    bool isNew() const { return m_isNew; }

private slots:
    void validate();
    void applyChanges();

private:
    ProjectPtr m_project;
    CustomLanguage* m_language;
    LanguageCatalog m_catalog;
    bool m_isNew = true;

    QLineEdit* m_nameEdit;
    QLineEdit* m_codeEdit;
    QComboBox* m_spellcheckerEdit;
    QComboBox* m_machineTranslationEdit;
    QLabel* m_errorLabel;
    QDialogButtonBox* m_buttonBox;
};
