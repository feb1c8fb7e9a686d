#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>

#include <memory>

class GTextButton;
class IFrameworkSelectorEntry;
class QCheckBox;
class QDialogButtonBox;
class QItemSelectionModel;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;

// The modal "Convert to framework" picker: the entries under the section
// titles "popular", "generic" and "all", a search field that narrows the list
// to the entries of "all" (never those whose name holds "deprecated"), and a
// link to the page about writing a data format of one's own. With a preset
// identifier the preset's first row starts selected, OK reads "Convert" and
// the check box "Update project settings to recommended values" is offered.
// Construct it with the entries (read at once, not kept), exec, then read
// selectedFramework and applyDefaults after an acceptance. Owns its models;
// GUI thread only.
class GFrameworkSelector : public QDialog
{
    Q_OBJECT

public:
    using Entries = QList<const IFrameworkSelectorEntry*>;

    GFrameworkSelector(QWidget* parent, const Entries& popular, const Entries& generic, const Entries& all,
                       const QString& presetFramework);
    ~GFrameworkSelector() override;

    QString selectedFramework() const { return m_selectedFramework; }
    bool applyDefaults() const;
    void setTexts(const QString& title, const QString& labelText);

    QListView* frameworkList() const { return m_frameworkList; }
    QLineEdit* filterLineEdit() const { return m_filterLineEdit; }
    QCheckBox* applyDefaultsCheckbox() const { return m_applyDefaultsCheckbox; }
    GTextButton* createExporterLabel() const { return m_createExporterLabel; }
    QPushButton* okButton() const { return m_okButton; }
    QItemSelectionModel* selectionModel() const { return m_selectionModel; }

private slots:
    void createButtonClicked();
    void createExporterClicked();
    void frameworkSelectionChanged();
    void frameworkDoubleClicked(const QModelIndex& index);
    void setFilter(const QString& filter);
    void filterFinished();

private:
    void addSectionHeader(const QString& name);
    void addFrameworks(const Entries& entries, bool searchable);

    QLabel* m_selectFrameworkLabel;
    QListView* m_frameworkList;
    QLineEdit* m_filterLineEdit;
    QCheckBox* m_applyDefaultsCheckbox;
    GTextButton* m_createExporterLabel;
    QDialogButtonBox* m_buttonBox;
    QPushButton* m_okButton;
    QString m_selectedFramework;
    const QString m_presetFramework;
    std::unique_ptr<QStandardItemModel> m_listModel;
    std::unique_ptr<QSortFilterProxyModel> m_proxyModel;
    QItemSelectionModel* m_selectionModel;
};

// Draws the rows whose text starts with "---" as a centred section title
// between two lines, one text line high; every other row as the standard item.
class GFrameworkListRenderDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit GFrameworkListRenderDelegate(QObject* parent);
    ~GFrameworkListRenderDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
