#pragma once

#include "services/help/GHelpItem.h"

#include <QButtonGroup>
#include <QFrame>
#include <QPointer>
#include <QString>

class GLinkDispatcher;
class IProjectIgnoreList;
class QLabel;
class QPushButton;

// One notice of the help zone: the item's text with its links, a column of
// solution buttons and, unless the item is an error, a close button that
// dismisses it as the item's ignore action allows. Buttons hide the box at
// once; the chosen solution or dismissal runs from the event loop afterwards.
// Links of the program's own items open through the desktop services; links of
// remote items go only to the link dispatcher's content door, and nowhere
// without a dispatcher. Neither the ignore list nor the dispatcher is owned.
// GUI thread only.
class GHelpBox : public QFrame
{
    Q_OBJECT

public:
    GHelpBox(const GHelpItem& item, IProjectIgnoreList* projectIgnoreList, QWidget* parent,
             GLinkDispatcher* linkDispatcher = nullptr);
    ~GHelpBox() override;

    const GHelpItem& item() const { return m_item; }
    QLabel* textLabel() const { return m_textLabel; }
    // Null for an error item.
    QPushButton* closeButton() const { return m_closeButton; }
    QList<QAbstractButton*> solutionButtons() const { return m_buttons.buttons(); }
    // True while a solution's action runs; the box must not be deleted then.
    bool isRunningSolution() const { return m_runningSolution; }
    // Deletes the box now, or, while its solution runs, hides it and deletes
    // it once the solution has returned: a solution that opens a dialog runs
    // an event loop of its own, where a deferred deletion would free the box
    // under the running solution.
    void discard();

signals:
    void solutionTriggered(const QString& id, int index);
    // how is "global", "project" or "later".
    void dismissed(const QString& id, const QString& how);
    void urlClicked(const QString& id, const QString& url);

private slots:
    void ignoreInProject();
    void ignoreGlobally();
    void remindMeLater();
    void solutionButtonClicked(int id);
    void closeClicked();
    void linkActivated(const QString& url);

private:
    void popUpMenu(const QString& first, void (GHelpBox::*firstSlot)(), const QString& second);

    GHelpItem m_item;
    IProjectIgnoreList* m_projectIgnoreList;
    QPointer<GLinkDispatcher> m_linkDispatcher;
    QButtonGroup m_buttons;
    QLabel* m_textLabel = nullptr;
    QPushButton* m_closeButton = nullptr;
    bool m_runningSolution = false;
    bool m_discarded = false;
};
