#pragma once

#include "property/Observer.h"
#include "services/translation/Translators.h"

#include <QElapsedTimer>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

class ConceptNode;
class GLinkDispatcher;
class ItemSelectionModel;
class MachineTranslationTitleBar;
class Project;
class TranslationResult;
class TranslationService;
class Translation;
class QVBoxLayout;

// The panel of online translation suggestions for the focused translation:
// the chosen service's texts (the first ten), one button each; a click (or
// Ctrl+1 for the first) writes one into the focused translation as one undo
// step. A failed translators request is asked again on a later refresh, at
// most once per 30 s.
//
// Nothing goes to the online service before the user accepted the
// suggestions agreement, nor while the panel is hidden. At most one
// suggestion request is outstanding, the one for the focused translation;
// results and clicks that belong to another translation are dropped.
// Messages are our own rich-text templates; what the service or the project
// file puts into them is escaped first. The selection model and the link
// dispatcher are not owned and must outlive the panel; the panel owns its
// TranslationService. GUI thread only.
class MachineTranslationWidget : public QWidget, public Observer
{
    Q_OBJECT

public:
    MachineTranslationWidget(QWidget* parent, ItemSelectionModel* selectionModel, GLinkDispatcher* linkDispatcher);
    ~MachineTranslationWidget() override;

    void setProject(const QSharedPointer<Project>& project);

    void observableChanged(Observable* observable) override;

    bool infoAccepted() const { return m_infoAccepted; }
    MachineTranslationTitleBar* titleBar() const { return m_titleBar; }
    // The message label or the suggestion buttons, top to bottom.
    const QList<QWidget*>& shownWidgets() const { return m_shownWidgets; }
    // target language code (as the project or the service names it) to the
    // sorted ids of the services that translate into it.
    const QHash<QString, QStringList>& translatorsTable() const { return m_translators; }

    // Most suggestions shown for one text.
    static constexpr int maxSuggestions = 10;
    // After a failed translators request, a refresh asks again once this
    // long has passed since the last request (30 s); 0 restores that.
    static void setTranslatorsRetryIntervalOverride(int milliseconds);

public slots:
    // Reads the consent setting again; consent given since the last look
    // asks for the translators and refreshes.
    void updateInfoAcceptedFlag();

private slots:
    void setFocusedTranslation(ConceptNode* previousConcept, Translation* previousTranslation,
                               ConceptNode* focusedConcept, Translation* focusedTranslation);
    void translatorChanged(const QString& translator);
    void setTranslators(const Translators& translators);
    void showConfigurationDialog();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void requestTranslators();
    QString machineTranslationCode(const QString& code) const;
    void clearShownWidgets();
    void showMessage(const QString& text);
    void showError(const QString& message, void* userData);
    void onTranslationAvailable(const TranslationResult& result);
    void observeProject(bool observe);

    bool m_infoAccepted = false;
    MachineTranslationTitleBar* m_titleBar = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_column = nullptr;
    QList<QWidget*> m_shownWidgets;
    QSharedPointer<Project> m_project;
    ItemSelectionModel* const m_selectionModel;
    QMetaObject::Connection m_focusConnection;
    Translation* m_focusedTranslation = nullptr;
    ConceptNode* m_focusedConcept = nullptr;
    GLinkDispatcher* const m_linkDispatcher;
    TranslationService* m_service = nullptr;
    QString m_currentService;
    QHash<QString, QStringList> m_translators;
    bool m_waitingForTranslators = false;
    // The failure of the last translators request, shown instead of an
    // endless wait until a later request succeeds.
    QString m_translatorsError;
    // Since the last translators request; a refresh after a failure asks
    // again once the retry interval has passed.
    QElapsedTimer m_translatorsRequested;
};
