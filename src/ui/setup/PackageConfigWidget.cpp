#include "ui/setup/PackageConfigWidget.h"

#include "model/TranslationPackage.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/DesktopInteraction.h"
#include "widgets/ElidedLabel.h"
#include "widgets/IconTools.h"
#include "widgets/Theme.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

namespace {

// One sheet for the whole panel, rows included: a sheet of its own on every
// label and button made the panels of a large project take seconds to build.
QString panelRules()
{
    return flatButtonStyleSheet()
        + framedLabelStyleSheet().replace(QStringLiteral("QLabel,ElidedLabel"),
                                          QStringLiteral("QLabel#packageName, QLabel#path"));
}

QString panelStyleSheet()
{
    return groupPanelStyleSheet() + panelRules();
}

QString panelHoverStyleSheet()
{
    return groupPanelHoverStyleSheet() + panelRules();
}

} // namespace

PackageConfigWidget::PackageConfigWidget(QWidget* parent, TranslationPackage* package, int fileMode)
    : QFrame(parent)
    , m_grid(new QGridLayout(this))
    , m_packageName(package ? package->name() : QString())
    , m_dropHandler(this, fileMode != 0 ? DragDropHelper::Folders : DragDropHelper::ExistingPaths)
    , m_fileMode(fileMode)
{
    setThemedStyleSheet(this, panelStyleSheet);
    m_grid->setColumnStretch(1, 100);
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(6);
    addNameRow(m_packageName);
    if (package) {
        PropertyListT<TranslationUrl>* urls = package->translationUrls();
        for (int i = 0; i < urls->count(); ++i)
            addLanguageRow(urls->at(i)->language(), urls->at(i)->path());
    }
    connect(&m_dropHandler, &DragDropHelper::filesDropped, this,
            [this](const QStringList& files) { emit filesDropped(files, m_packageName); });
}

PackageConfigWidget::~PackageConfigWidget() = default;

void PackageConfigWidget::addRow(QWidget* first, QWidget* second, QWidget* third, QWidget* fourth)
{
    const int row = m_grid->rowCount();
    m_grid->addWidget(first, row, 0, Qt::AlignRight);
    m_grid->addWidget(second, row, 1);
    m_grid->addWidget(third, row, 2);
    if (fourth)
        m_grid->addWidget(fourth, row, 3);
}

void PackageConfigWidget::addNameRow(const QString& name)
{
    auto* label = new QLabel(QStringLiteral("<b>Package name:</b>"), this);
    // The name is the user's: markup in it is shown, not obeyed.
    auto* nameLabel = new QLabel(QStringLiteral("<b>") + name.toHtmlEscaped() + QStringLiteral("</b>"), this);
    nameLabel->setTextFormat(Qt::RichText);
    nameLabel->setObjectName(QStringLiteral("packageName"));
    auto* rename = new QPushButton(this);
    rename->setObjectName(QStringLiteral("renameButton"));
    rename->setIcon(svgIcon(QStringLiteral(":fnw_icons/small/pen.svg")));
    rename->setToolTip(QStringLiteral("Rename package"));
    auto* remove = new QPushButton(this);
    remove->setObjectName(QStringLiteral("removeButton"));
    remove->setIcon(svgIcon(QStringLiteral(":fnw_icons/small/trash.svg")));
    remove->setToolTip(QStringLiteral("Remove package"));
    connect(rename, &QPushButton::clicked, this, [this] { emit renamePackageClicked(m_packageName); });
    connect(remove, &QPushButton::clicked, this, [this] { emit removePackageClicked(m_packageName); });
    addRow(label, nameLabel, rename, remove);
}

void PackageConfigWidget::addLanguageRow(const QString& language, const QString& path)
{
    auto* code = new QLabel(language, this);
    code->setTextFormat(Qt::PlainText);
    code->setObjectName(QStringLiteral("language"));
    auto* pathLabel = new ElidedLabel(path.isEmpty() ? QStringLiteral("<please select path>") : path, this,
                                      Qt::ElideLeft);
    pathLabel->setTextFormat(Qt::PlainText);
    pathLabel->setObjectName(QStringLiteral("path"));
    if (path.isEmpty()) {
        QPalette palette = pathLabel->palette();
        palette.setColor(QPalette::All, QPalette::Text, Qt::red);
        pathLabel->setPalette(palette);
    } else {
        pathLabel->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(pathLabel, &QWidget::customContextMenuRequested, this, [this, pathLabel, path](const QPoint& pos) {
            showCopyPathMenu(this, pathLabel->mapToGlobal(pos), path);
        });
    }
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("fileButton"));
    // One icon for every row of the panel.
    if (m_folderIcon.isNull())
        m_folderIcon = svgIcon(QStringLiteral(":fnw_icons/small/folder.svg"));
    button->setIcon(m_folderIcon);
    connect(button, &QPushButton::clicked, this, [this, language, button] { showFileMenu(language, button); });
    addRow(code, pathLabel, button);
}

void PackageConfigWidget::showFileMenu(const QString& language, QWidget* button)
{
    if (m_fileMode != 0) {
        emit setDirectoryClicked(m_packageName, language);
        return;
    }
    // On the heap: the button, and the menu with it, may be gone when exec
    // returns, if the choice made the holder rebuild the panels.
    QPointer<QMenu> menu = new QMenu(button);
    QAction* existing = menu->addAction(QStringLiteral("Select existing file..."));
    QAction* created = menu->addAction(QStringLiteral("Set new file..."));
    const QString package = m_packageName;
    connect(existing, &QAction::triggered, [this, package, language] { emit setExistingFileClicked(package, language); });
    connect(created, &QAction::triggered, [this, package, language] { emit setNewFileClicked(package, language); });
    menu->exec(mapToGlobal(button->pos()));
    delete menu.data();
}

void showCopyPathMenu(QObject* context, const QPoint& globalPosition, const QString& path)
{
    QMenu menu;
    QAction* copy = menu.addAction(QStringLiteral("Copy path"));
    QObject::connect(copy, &QAction::triggered, context, [path] { QGuiApplication::clipboard()->setText(path); });
    const QString reveal = DesktopInteraction::revealInExplorerText();
    if (!reveal.isEmpty()) {
        QAction* action = menu.addAction(reveal);
        QObject::connect(action, &QAction::triggered, context, [path] { DesktopInteraction::revealInExplorer(path); });
    }
    menu.exec(globalPosition);
}

void PackageConfigWidget::dragEnterEvent(QDragEnterEvent* event)
{
    m_dropHandler.handleDragEnter(event);
    if (event->isAccepted())
        setThemedStyleSheet(this, panelHoverStyleSheet);
}

void PackageConfigWidget::dragLeaveEvent(QDragLeaveEvent* event)
{
    setThemedStyleSheet(this, panelStyleSheet);
    m_dropHandler.handleDragLeave(event);
}

void PackageConfigWidget::dropEvent(QDropEvent* event)
{
    setThemedStyleSheet(this, panelStyleSheet);
    m_dropHandler.handleDrop(event);
}
