#include "ui/setup/PackageConfigListWidget.h"

#include "model/IFrameworkInfo.h"
#include "model/Project.h"
#include "model/TranslationPackage.h"
#include "ui/setup/PackageConfigWidget.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/IconTools.h"
#include "widgets/Theme.h"

#include <QDragEnterEvent>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PackageConfigListWidget::PackageConfigListWidget(QWidget* parent)
    : QScrollArea(parent)
    , m_dropHandler(this, DragDropHelper::ExistingPaths)
{
    setWidgetResizable(true);
    // Drops land on the viewport, which hands them to the scroll area.
    viewport()->setAcceptDrops(true);
    setThemedStyleSheet(this, scrollAreaBorderStyleSheet, true);
    connect(&m_dropHandler, &DragDropHelper::filesDropped, this,
            [this](const QStringList& files) { emit filesDropped(files, QString()); });
}

PackageConfigListWidget::~PackageConfigListWidget() = default;

void PackageConfigListWidget::setProject(Project* project)
{
    const IFrameworkInfo* framework = project ? project->frameworkInfo() : nullptr;
    const int fileMode = framework ? framework->fileMode() : 0;
    if (fileMode == 1)
        m_dropHandler.setMode(DragDropHelper::Folders);
    PropertyListT<TranslationPackage>* packages = project ? project->translationPackages() : nullptr;
    const int packageCount = packages ? packages->count() : 0;
    // A new file mode or a drop zone that gains or loses its button starts
    // afresh; every other change keeps the panels: rebuilding them all for
    // one added language took a large project's dialog over a second.
    if (!m_content || fileMode != m_fileMode || (packageCount > 0) != m_withAddButton) {
        rebuild(project, fileMode);
        return;
    }

    // A panel shown in the visible list lays out the whole list there and
    // then; with the layout switched off it is laid out once, in the next
    // pass of the event loop.
    m_layout->setEnabled(false);
    QHash<const TranslationPackage*, PackageConfigWidget*> kept;
    for (PackageConfigWidget* panel : std::as_const(m_panels))
        kept.insert(panel->package(), panel);
    QList<PackageConfigWidget*> panels;
    panels.reserve(packageCount);
    for (int i = 0; i < packageCount; ++i) {
        TranslationPackage* package = packages->at(i);
        PackageConfigWidget* panel = kept.take(package);
        if (panel)
            panel->refresh(package);
        else
            panel = addPanel(package, fileMode);
        panels.append(panel);
    }
    // A panel's signal may still be on the stack (a menu of the old panel
    // may be open), so the panels of removed packages go once control is
    // back in the event loop.
    for (PackageConfigWidget* gone : std::as_const(kept)) {
        m_layout->removeWidget(gone);
        gone->hide();
        gone->setParent(nullptr);
        gone->deleteLater();
    }
    // The panels stand in the packages' order, above the drop zone.
    for (int i = 0; i < panels.size(); ++i) {
        if (m_layout->indexOf(panels.at(i)) != i) {
            m_layout->removeWidget(panels.at(i));
            m_layout->insertWidget(i, panels.at(i));
        }
        panels.at(i)->show();
    }
    m_panels = panels;
    m_layout->setEnabled(true);
    m_layout->invalidate();
}

void PackageConfigListWidget::rebuild(Project* project, int fileMode)
{
    m_fileMode = fileMode;
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_layout = new QVBoxLayout(m_content);
    m_panels.clear();
    int packageCount = 0;
    if (project) {
        PropertyListT<TranslationPackage>* packages = project->translationPackages();
        packageCount = packages->count();
        for (int i = 0; i < packageCount; ++i) {
            PackageConfigWidget* panel = addPanel(packages->at(i), fileMode);
            m_layout->addWidget(panel);
            m_panels.append(panel);
        }
    }
    m_withAddButton = packageCount > 0;
    addDropZone(fileMode == 1, m_withAddButton);
    m_layout->addStretch(100);
    // The project changes while a panel's signal is still being handled (a
    // menu of the old panel may still be on the stack), so the old panels go
    // once control is back in the event loop.
    if (QWidget* previous = takeWidget())
        previous->deleteLater();
    setWidget(m_content);
    m_content->show();
}

void PackageConfigListWidget::showLanguageRow(const QString& package, const QString& language)
{
    for (PackageConfigWidget* panel : std::as_const(m_panels)) {
        if (panel->packageName() != package)
            continue;
        if (QPushButton* button = panel->fileButton(language)) {
            ensureWidgetVisible(button);
            button->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
}

PackageConfigWidget* PackageConfigListWidget::addPanel(TranslationPackage* package, int fileMode)
{
    auto* panel = new PackageConfigWidget(m_content, package, fileMode);
    connect(panel, &PackageConfigWidget::renamePackageClicked, this, &PackageConfigListWidget::renamePackageClicked);
    connect(panel, &PackageConfigWidget::removePackageClicked, this, &PackageConfigListWidget::removePackageClicked);
    connect(panel, &PackageConfigWidget::setExistingFileClicked, this,
            &PackageConfigListWidget::setExistingFileClicked);
    connect(panel, &PackageConfigWidget::setNewFileClicked, this, &PackageConfigListWidget::setNewFileClicked);
    connect(panel, &PackageConfigWidget::setDirectoryClicked, this, &PackageConfigListWidget::setDirectoryClicked);
    connect(panel, &PackageConfigWidget::filesDropped, this, &PackageConfigListWidget::filesDropped);
    return panel;
}

void PackageConfigListWidget::addDropZone(bool folders, bool withAddButton)
{
    m_dropZone = new QFrame(m_content);
    m_dropZone->setObjectName(QStringLiteral("dropZone"));
    setThemedStyleSheet(m_dropZone, dropZoneStyleSheet, true);
    auto* layout = new QVBoxLayout(m_dropZone);
    auto* hint = new QLabel(folders ? QStringLiteral("Drop your language directories here")
                                    : QStringLiteral("Drop your language files here"),
                            m_dropZone);
    hint->setObjectName(QStringLiteral("dropHint"));
    setThemedStyleSheet(hint, dimTextStyleSheet);
    layout->addWidget(hint, 0, Qt::AlignHCenter);
    if (withAddButton) {
        auto* add = new QPushButton(QStringLiteral("Add package"), m_dropZone);
        add->setObjectName(QStringLiteral("addPackageButton"));
        add->setIcon(svgIcon(QStringLiteral(":fnw_icons/small/package.svg")));
        setThemedStyleSheet(add, flatButtonStyleSheet);
        connect(add, &QPushButton::clicked, this, &PackageConfigListWidget::addPackageClicked);
        layout->setSpacing(15);
        layout->addWidget(add, 0, Qt::AlignHCenter);
    } else {
        layout->setContentsMargins(0, 30, 0, 30);
    }
    m_content->layout()->addWidget(m_dropZone);
}

void PackageConfigListWidget::dragEnterEvent(QDragEnterEvent* event)
{
    m_dropHandler.handleDragEnter(event);
    if (event->isAccepted() && m_dropZone)
        setThemedStyleSheet(m_dropZone, dropZoneHoverStyleSheet, true);
}

void PackageConfigListWidget::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (m_dropZone)
        setThemedStyleSheet(m_dropZone, dropZoneStyleSheet, true);
    m_dropHandler.handleDragLeave(event);
}

void PackageConfigListWidget::dropEvent(QDropEvent* event)
{
    if (m_dropZone)
        setThemedStyleSheet(m_dropZone, dropZoneStyleSheet, true);
    m_dropHandler.handleDrop(event);
}
