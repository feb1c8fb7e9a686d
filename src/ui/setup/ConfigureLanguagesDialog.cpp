#include "ui/setup/ConfigureLanguagesDialog.h"

#include "app/Metrics.h"
#include "frameworks/IFrameworkInfo.h"
#include "languages/SelectLanguageDialog.h"
#include "languages/SourceLanguageDialog.h"
#include "model/Language.h"
#include "model/Project.h"
#include "model/TranslationPackage.h"
#include "project/ProjectController.h"
#include "property/ChangeManager.h"
#include "property/GUndoStack.h"
#include "property/PropertyValues.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

ConfigureLanguagesDialog::ConfigureLanguagesDialog(QWidget* parent, ProjectController* controller,
                                                   bool openSourceLanguageDialog)
    : QDialog(parent, Qt::Sheet)
    , m_controller(controller)
    , m_project(controller->project())
    , m_emptyPathsHint(new QLabel(tr("Please set all translation file paths."), this))
    , m_languageList(new QListWidget(this))
    , m_addLanguageButton(new QPushButton(tr("Add language"), this))
    , m_removeLanguageButton(new QPushButton(tr("Remove language"), this))
    , m_sourceLanguageLabel(new QLabel(tr("Source language:"), this))
    , m_sourceLanguageButton(new QPushButton(this))
    , m_closeButton(new QPushButton(tr("Close"), this))
{
    setObjectName(QStringLiteral("ConfigureLanguagesDialog"));
    setWindowTitle(tr("Configure languages"));
    setWindowModality(Qt::WindowModal);
    setAcceptDrops(true);
    resize(632, 552);

    auto* title = new QLabel(tr("Configure languages"), this);
    title->setObjectName(QStringLiteral("title"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    m_languageList->setObjectName(QStringLiteral("languageList"));
    m_emptyPathsHint->setObjectName(QStringLiteral("emptyPathsHint"));
    m_addLanguageButton->setObjectName(QStringLiteral("addLanguageButton"));
    m_removeLanguageButton->setObjectName(QStringLiteral("removeLanguageButton"));
    m_sourceLanguageLabel->setObjectName(QStringLiteral("sourceLanguageLabel"));
    m_sourceLanguageButton->setObjectName(QStringLiteral("sourceLanguageButton"));
    m_sourceLanguageButton->setAutoDefault(false);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setDefault(true);

    auto* languageButtons = new QHBoxLayout;
    languageButtons->addWidget(m_addLanguageButton);
    languageButtons->addWidget(m_removeLanguageButton);
    languageButtons->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_sourceLanguageLabel);
    bottom->addWidget(m_sourceLanguageButton);
    bottom->addStretch();
    bottom->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_languageList);
    layout->addLayout(languageButtons);
    layout->addWidget(m_emptyPathsHint);
    layout->addLayout(bottom);

    refresh();
    if (m_project) {
        m_project->primaryLanguageProperty()->addObserver(this);
        m_project->languages()->addObserver(this);
        m_project->translationPackages()->addObserver(this);
        m_undoIndexAtOpen = m_project->undoStack()->index();
    }

    connect(m_addLanguageButton, &QPushButton::clicked, this, &ConfigureLanguagesDialog::addLanguageClicked);
    connect(m_removeLanguageButton, &QPushButton::clicked, this, &ConfigureLanguagesDialog::removeLanguageClicked);
    connect(m_sourceLanguageButton, &QPushButton::clicked, this,
            &ConfigureLanguagesDialog::changeSourceLanguageClicked);
    connect(m_closeButton, &QPushButton::clicked, this, &ConfigureLanguagesDialog::reject);

    if (openSourceLanguageDialog)
        QTimer::singleShot(0, this, &ConfigureLanguagesDialog::changeSourceLanguageClicked);
}

ConfigureLanguagesDialog::~ConfigureLanguagesDialog()
{
    ChangeManager::instance()->detachObserver(this);
}

void ConfigureLanguagesDialog::observableChanged(Observable* observable)
{
    Q_UNUSED(observable)
    refresh();
}

void ConfigureLanguagesDialog::refresh()
{
    m_languageList->clear();
    const bool hasLanguages = m_project && m_project->hasLanguages();
    int emptyPaths = 0;
    if (m_project) {
        m_languageList->addItems(m_project->languageCodes(1));
        PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
        for (int i = 0; i < packages->count(); ++i) {
            PropertyListT<TranslationUrl>* urls = packages->at(i)->translationUrls();
            urls->addObserver(this);
            for (int j = 0; j < urls->count(); ++j) {
                urls->at(j)->pathProperty()->addObserver(this);
                if (urls->at(j)->path().isEmpty())
                    ++emptyPaths;
            }
        }
    }
    m_emptyPathsHint->setVisible(emptyPaths > 0);
    m_removeLanguageButton->setEnabled(hasLanguages);
    m_sourceLanguageLabel->setVisible(hasLanguages);
    m_sourceLanguageButton->setVisible(hasLanguages);
    const QString source = m_project ? m_project->primaryLanguageProperty()->value() : QString();
    m_sourceLanguageButton->setText(source.isEmpty() ? tr("<none>") : source);

    const IFrameworkInfo* framework = m_project ? m_project->frameworkInfo() : nullptr;
    const bool mandatory = framework && framework->sourceLanguageIsMandatory();
    m_closeable = !(hasLanguages && source.isEmpty() && mandatory);
    m_closeButton->setEnabled(m_closeable);
}

void ConfigureLanguagesDialog::reject()
{
    if (!m_closeable)
        return;
    QDialog::reject();
    if (m_project && m_project->undoStack()->index() != m_undoIndexAtOpen) {
        m_project->undoStack()->clear();
        m_project->undoStack()->resetClean();
    }
}

void ConfigureLanguagesDialog::addLanguageClicked()
{
    if (!m_project)
        return;
    SelectLanguageDialog dialog(this, m_project);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString code = dialog.selectedLanguageCode();
    if (code.isEmpty())
        return;
    if (m_project->translationPackages()->count() == 0)
        m_controller->addPackage(QStringLiteral("main"));
    m_controller->addLanguage(code);
}

void ConfigureLanguagesDialog::removeLanguageClicked()
{
    if (!m_project || !m_project->hasLanguages())
        return;
    const QStringList codes = m_project->languageCodes(1);
    const int current = qMax(0, m_languageList->currentRow());
    bool ok = false;
    const QString code = QInputDialog::getItem(this, tr("Delete language"),
                                               tr("The selected language will be removed from all packages."),
                                               codes, current, false, &ok);
    if (ok && !code.isEmpty())
        m_controller->removeLanguage(code);
}

void ConfigureLanguagesDialog::changeSourceLanguageClicked()
{
    if (!m_project || !m_project->hasLanguages())
        return;
    SourceLanguageDialog dialog(this, m_project);
    // An empty code is a choice too: the project is to have no source language.
    if (dialog.exec() == QDialog::Accepted)
        m_controller->changeSourceLanguage(dialog.sourceLanguage(), dialog.isEmbeddedSource());
}

void ConfigureLanguagesDialog::handleFilesDropped(const QStringList& translationFiles, const QString& package)
{
    Metrics::trackEvent(QStringLiteral("vx add language"), {{QStringLiteral("mode"), QStringLiteral("dropped")}});
    emit filesDropped(translationFiles, package);
}

void ConfigureLanguagesDialog::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void ConfigureLanguagesDialog::dropEvent(QDropEvent* event)
{
    QStringList files;
    const QList<QUrl> urls = event->mimeData()->urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    handleFilesDropped(files, QString());
}
