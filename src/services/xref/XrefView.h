#pragma once

#include <QSharedPointer>
#include <QString>
#include <QWidget>

class ItemSelectionModel;
class Project;
class QToolButton;
class QLabel;
class QListWidget;
class XrefDatabase;

// The source-code references of one translation ID. As a panel it has a
// title bar; embedded (panel false) it shows only its list in a styled
// frame. The list is filled by the reference index once it records where IDs
// are used; until then it shows the ID it was asked for. GUI thread only.
class XrefView : public QWidget
{
    Q_OBJECT

public:
    XrefView(QWidget* parent, bool panel);
    ~XrefView() override;

    // Neither is owned; the database must outlive the view or be replaced.
    void setProject(const QSharedPointer<Project>& project, XrefDatabase* xrefDatabase);

    // Not owned; the panel shows the references of the focused ID.
    void setSelectionModel(ItemSelectionModel* selectionModel);
    // The index state in short, for usage statistics.
    QString databaseStateText() const;
    QToolButton* hideButton() const { return m_hideButton; }

    // The ID last asked for; empty for none.
    QString shownId() const { return m_shownId; }

signals:
    // The hint pages ask for the source-root settings; the argument names
    // the settings widget to highlight.
    void configureXrefViewClicked(const QString& highlightWidget);
    // The panel's hide button.
    void hideViewClicked();

public slots:
    // Empty: no references.
    void showReferences(const QString& id);

private:
    const bool m_panel;
    QSharedPointer<Project> m_project;
    XrefDatabase* m_xrefDatabase = nullptr;
    ItemSelectionModel* m_selectionModel = nullptr;
    QToolButton* m_hideButton = nullptr;
    QString m_shownId;
    QLabel* m_idLabel;
    QListWidget* m_list;
};
