/*
 * Shows one translation package as a framed panel: the package name with its rename and remove
 * buttons on top, then a row per language with its code, path and file button. The constructor
 * fills the grid and refresh later brings the same widgets up to date, row by row in the order of
 * the package's list. Entry i of m_rows sits in grid row i + 1, and the handlers of a row look
 * their data up by that index when they fire. Clicks, menu choices and drops leave as signals
 * carrying the package name; the package itself is only read here.
 */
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
    // The framed look is narrowed from all labels to the two object names given in addNameRow and
    // addLanguageRow. The replacement needs the exact selector text "QLabel,ElidedLabel" in the
    // shared sheet; without a match every label in the panel would take those rules.
    return flatButtonStyleSheet()
        + framedLabelStyleSheet().replace(QStringLiteral("QLabel,ElidedLabel"),
                                          QStringLiteral("QLabel#packageName, QLabel#path"));
}

QString panelStyleSheet()
{
    return groupPanelStyleSheet() + panelRules();
}

// Ends in the same rules as the normal sheet, so swapping the two during a drag leaves labels and
// buttons styled as before.
QString panelHoverStyleSheet()
{
    return groupPanelHoverStyleSheet() + panelRules();
}

} // namespace

// A null package gives an empty name and no language rows. The name is stored before addNameRow
// runs, which shows it from the member.
PackageConfigWidget::PackageConfigWidget(QWidget* parent, TranslationPackage* package, int fileMode)
    : QFrame(parent)
    , m_grid(new QGridLayout(this))
    , m_package(package)
    , m_packageName(package ? package->name() : QString())
    , m_dropHandler(this, fileMode != 0 ? DragDropHelper::Folders : DragDropHelper::ExistingPaths)
    , m_fileMode(fileMode)
{
    setThemedStyleSheet(this, panelStyleSheet);
    // The path column takes the spare width, which keeps the buttons at the right edge.
    m_grid->setColumnStretch(1, 100);
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(6);
    addNameRow();
    if (package) {
        PropertyListT<TranslationUrl>* urls = package->translationUrls();
        for (int i = 0; i < urls->count(); ++i)
            addLanguageRow(urls->at(i)->language(), urls->at(i)->path());
    }
    // The name is read when the drop arrives, so a drop after a rename carries the new name.
    connect(&m_dropHandler, &DragDropHelper::filesDropped, this,
            [this](const QStringList& files) { emit filesDropped(files, m_packageName); });
}

PackageConfigWidget::~PackageConfigWidget() = default;

// Rows are matched by position, not by language. With rows en, de, fr and a package that now holds
// en, fr, row 1 is rewritten to fr and the last row is removed. A null package leaves an empty
// name and no rows.
void PackageConfigWidget::refresh(TranslationPackage* package)
{
    m_package = package;
    setName(package ? package->name() : QString());
    PropertyListT<TranslationUrl>* urls = package ? package->translationUrls() : nullptr;
    const int count = urls ? urls->count() : 0;
    // A widget shown in a visible panel lays out the panel, and the list
    // around it, there and then: three times a new row in every panel. The
    // new rows are shown with the grid switched off and laid out together
    // once control is back in the event loop.
    const qsizetype firstNew = m_rows.size();
    m_grid->setEnabled(false);
    // Each append lengthens m_rows, so the next index again equals its size: with 2 rows and 4
    // urls, 0 and 1 are rewritten, 2 and 3 appended.
    for (int i = 0; i < count; ++i) {
        if (i < m_rows.size())
            setLanguageRow(i, urls->at(i)->language(), urls->at(i)->path());
        else
            addLanguageRow(urls->at(i)->language(), urls->at(i)->path());
    }
    for (qsizetype i = firstNew; i < m_rows.size(); ++i) {
        const LanguageRow& row = m_rows.at(i);
        for (QWidget* widget : {static_cast<QWidget*>(row.code), static_cast<QWidget*>(row.pathLabel),
                                static_cast<QWidget*>(row.button)})
            widget->show();
    }
    m_grid->setEnabled(true);
    // Nothing has been removed yet, so a different size here can only mean added rows.
    if (m_rows.size() != firstNew)
        m_grid->invalidate();
    // Surplus rows go from the end, so the indexes held by the handlers of the remaining rows stay
    // right.
    while (m_rows.size() > count) {
        const LanguageRow row = m_rows.takeLast();
        for (QWidget* widget : {static_cast<QWidget*>(row.code), static_cast<QWidget*>(row.pathLabel),
                                static_cast<QWidget*>(row.button)}) {
            m_grid->removeWidget(widget);
            widget->hide();
            widget->setParent(nullptr);
            // Deletion waits for the event loop because the click of this very button may still be
            // running, with its file menu open.
            widget->deleteLater();
        }
    }
}

// The fourth widget may be null, as it is for language rows; the name row uses it for the remove
// button.
void PackageConfigWidget::addRow(int row, QWidget* first, QWidget* second, QWidget* third, QWidget* fourth)
{
    m_grid->addWidget(first, row, 0, Qt::AlignRight);
    m_grid->addWidget(second, row, 1);
    m_grid->addWidget(third, row, 2);
    if (fourth)
        m_grid->addWidget(fourth, row, 3);
}

void PackageConfigWidget::setName(const QString& name)
{
    m_packageName = name;
    // The name is the user's: markup in it is shown, not obeyed.
    const QString text = QStringLiteral("<b>") + name.toHtmlEscaped() + QStringLiteral("</b>");
    // An unchanged name leaves the label alone and so causes no new layout.
    if (m_nameLabel->text() != text)
        m_nameLabel->setText(text);
}

void PackageConfigWidget::addNameRow()
{
    auto* label = new QLabel(QStringLiteral("<b>Package name:</b>"), this);
    m_nameLabel = new QLabel(this);
    m_nameLabel->setTextFormat(Qt::RichText);
    m_nameLabel->setObjectName(QStringLiteral("packageName"));
    // Needs m_nameLabel to exist already, since setName compares with its current text.
    setName(m_packageName);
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
    addRow(0, label, m_nameLabel, rename, remove);
}

void PackageConfigWidget::addLanguageRow(const QString& language, const QString& path)
{
    // The row's place, not its language, is what its widgets remember: a
    // refresh may show another language in it.
    const int index = int(m_rows.size());
    LanguageRow row;
    row.code = new QLabel(this);
    row.code->setTextFormat(Qt::PlainText);
    row.code->setObjectName(QStringLiteral("language"));
    row.pathLabel = new ElidedLabel(QString(), this, Qt::ElideLeft);
    row.pathLabel->setTextFormat(Qt::PlainText);
    row.pathLabel->setObjectName(QStringLiteral("path"));
    ElidedLabel* pathLabel = row.pathLabel;
    // Fires only while the label has the custom menu policy, which setLanguageRow sets for a
    // non-empty path. For an index past the end, value yields a default row with an empty path,
    // and no menu opens.
    connect(pathLabel, &QWidget::customContextMenuRequested, this, [this, index, pathLabel](const QPoint& pos) {
        const QString shown = m_rows.value(index).path;
        if (!shown.isEmpty())
            showCopyPathMenu(this, pathLabel->mapToGlobal(pos), shown);
    });
    row.button = new QPushButton(this);
    row.button->setObjectName(QStringLiteral("fileButton"));
    // One icon for every row of the panel.
    if (m_folderIcon.isNull())
        m_folderIcon = svgIcon(QStringLiteral(":fnw_icons/small/folder.svg"));
    row.button->setIcon(m_folderIcon);
    QPushButton* button = row.button;
    connect(button, &QPushButton::clicked, this, [this, index, button] {
        if (index < m_rows.size())
            showFileMenu(m_rows.at(index).language, button);
    });
    // The row must be in the list before setLanguageRow, which finds it by index.
    m_rows.append(row);
    addRow(index + 1, row.code, row.pathLabel, row.button);
    // The fill flag is needed for an empty path: it equals the path of the fresh row, and without
    // the flag the placeholder and red colour would never be set.
    setLanguageRow(index, language, path, true);
}

// Rewrites only what differs. An unchanged path returns early, as its text, colour and menu policy
// already fit; fill forces that part for a new row.
void PackageConfigWidget::setLanguageRow(int index, const QString& language, const QString& path, bool fill)
{
    LanguageRow& row = m_rows[index];
    if (row.code->text() != language)
        row.code->setText(language);
    row.language = language;
    if (row.path == path && !fill)
        return;
    row.path = path;
    row.pathLabel->setText(path.isEmpty() ? QStringLiteral("<please select path>") : path);
    if (path.isEmpty()) {
        QPalette palette = row.pathLabel->palette();
        palette.setColor(QPalette::All, QPalette::Text, Qt::red);
        row.pathLabel->setPalette(palette);
        // Without a path there is nothing to copy or reveal, so the label stops asking for the
        // copy menu.
        row.pathLabel->setContextMenuPolicy(Qt::DefaultContextMenu);
    } else {
        // Back to the inherited colours, which a new row has anyway.
        if (!fill)
            row.pathLabel->setPalette(QPalette());
        row.pathLabel->setContextMenuPolicy(Qt::CustomContextMenu);
    }
}

// Returns the first row with the language, or null when the panel has none, which the caller has
// to check.
QPushButton* PackageConfigWidget::fileButton(const QString& language) const
{
    for (const LanguageRow& row : m_rows) {
        if (row.language == language)
            return row.button;
    }
    return nullptr;
}

// Any file mode other than 0 works on directories and skips the menu, as there is only one choice
// to offer.
void PackageConfigWidget::showFileMenu(const QString& language, QWidget* button)
{
    if (m_fileMode != 0) {
        emit setDirectoryClicked(m_packageName, language);
        return;
    }
    // On the heap: the button, and the menu with it, may be gone when exec
    // returns, if the choice removed the row or made the holder rebuild the
    // panels.
    QPointer<QMenu> menu = new QMenu(button);
    QAction* existing = menu->addAction(QStringLiteral("Select existing file..."));
    QAction* created = menu->addAction(QStringLiteral("Set new file..."));
    // The handlers keep their own copies of package and language, since a refresh can change both
    // while the menu is open.
    const QString package = m_packageName;
    connect(existing, &QAction::triggered, [this, package, language] { emit setExistingFileClicked(package, language); });
    connect(created, &QAction::triggered, [this, package, language] { emit setNewFileClicked(package, language); });
    // The button's position is relative to the panel, so the panel does the mapping; the menu
    // opens at the button's top left corner.
    menu->exec(mapToGlobal(button->pos()));
    // The pointer is null if the menu went with its button, and deleting null does nothing.
    delete menu.data();
}

// Blocks until the menu closes. The menu has no parent, so it can live on the stack even if the
// panel goes meanwhile; the context object ends the connections when it is destroyed. An empty
// reveal text leaves that entry out.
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
    // The panel is highlighted only for a drag that the handler accepts.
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
    // Qt sends no leave event after a drop, so the highlight has to be taken off here as well.
    setThemedStyleSheet(this, panelStyleSheet);
    m_dropHandler.handleDrop(event);
}
