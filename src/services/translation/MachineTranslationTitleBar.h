#pragma once

#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>

class QPushButton;

// The title of the suggestions panel: the service picker ("Google", "DeepL",
// "Microsoft", "OpenAI") and the button to the machine-translation settings.
// The user's choice is kept in "lastTranslationSuggestionService"; what one
// target language offers only changes which button shows as checked, never
// the choice. GUI thread only.
class MachineTranslationTitleBar : public QFrame
{
    Q_OBJECT

public:
    explicit MachineTranslationTitleBar(QWidget* parent);
    ~MachineTranslationTitleBar() override;

    // The user's choice; may be an id that has no button.
    QString currentService() const { return m_currentService; }
    // Enables the buttons of the listed ids and checks the one that serves.
    void setAvailableServices(const QStringList& serviceIds);
    // The service buttons' click: index into the service table.
    void selectService(int index);

    const QList<QPushButton*>& serviceButtons() const { return m_serviceButtons; }
    QPushButton* configureButton() const { return m_configureButton; }

signals:
    void translationServiceChanged(const QString& serviceId);
    void configureButtonClicked();

private:
    QStringList m_displayNames;
    QStringList m_serviceIds;
    QWidget* m_serviceStrip;
    QList<QPushButton*> m_serviceButtons;
    QString m_currentService;
    QPushButton* m_configureButton;
};
