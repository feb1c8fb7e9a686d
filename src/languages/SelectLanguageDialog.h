#pragma once

#include <QDialog>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class Project;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
using ProjectPtr = QSharedPointer<Project>;

// Picks one language code to add to the project: the common codes first,
// then below a separator every other code the project's catalogue knows
// (custom languages included), each as "code (English name)". The project's
// own codes are listed but cannot be chosen. Typing filters the rows: the
// code the text names in any form the language pickers take comes first,
// then codes beginning with it, then rows whose text holds it; Down in the
// search field moves to the first row that can be chosen, Return takes it. "Language code not found?" opens the custom
// languages and lists the catalogue again, keeping the filter. OK needs a
// chosen row. Changes nothing in the project. Modal, GUI thread only.
class SelectLanguageDialog : public QDialog
{
    Q_OBJECT

public:
    SelectLanguageDialog(QWidget* parent, const ProjectPtr& project);
    ~SelectLanguageDialog() override;

    // The code of the chosen row; empty when no row is chosen.
    QString selectedLanguageCode() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void updateOkButton();
    void focusFirstEnabledLanguage();
    void showCustomLanguagesDialog();

private:
    void updateLanguageList();
    void selectFirstEnabledLanguage();
    void addLanguageItems(const QStringList& codes);

    ProjectPtr m_project;
    QLineEdit* m_filter;
    QListView* m_languageList;
    QLabel* m_customLanguagesLabel;
    QPushButton* m_cancelButton;
    QPushButton* m_okButton;
    QStandardItemModel* m_listModel = nullptr;
    QSortFilterProxyModel* m_filterModel = nullptr;
};
