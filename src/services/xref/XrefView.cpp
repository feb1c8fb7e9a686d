/*
 * Shows where the selected translation ID is used: a sorted list of places above a page with
 * either the source code or a hint. Selection, focus and database changes all end in
 * setReferences, which rebuilds the rows if the references differ and then lets updateHint choose
 * the page. Each row stores an index into m_currentReferences, and the source view, context menu
 * and editor launch all go through it. m_shownId outlives a change of project or a rescan, so the
 * same ID is looked up again.
 */
#include "services/xref/XrefView.h"

#include "core/Metrics.h"
#include "model/ConceptNode.h"
#include "model/Project.h"
#include "project/GlobalSettings.h"
#include "project/ItemSelectionModel.h"
#include "services/xref/ListViewWithUsageHint.h"
#include "services/xref/SourceCodeWidget.h"
#include "services/xref/UsageHint.h"
#include "services/xref/XrefDatabase.h"
#include "widgets/DesktopInteraction.h"
#include "widgets/GMessageBox.h"
#include "widgets/IDesktopPlatform.h"
#include "widgets/NaturalSortListWidgetItem.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Builds the list and the two pages in one splitter. As a panel the view gets its own title bar
// with a hide button; otherwise the list and the pages get frames instead.
XrefView::XrefView(QWidget* parent, bool panel)
    : QWidget(parent)
    , m_panel(panel)
    , m_fileList(new ListViewWithUsageHint(this))
    , m_pages(new QStackedWidget(this))
    , m_sourceView(new SourceCodeWidget(m_pages))
    , m_usageHint(new UsageHint(m_pages))
{
    connect(&m_hintTimer, &QTimer::timeout, this, &XrefView::updateHint);
    m_pages->addWidget(m_sourceView);
    m_pages->addWidget(m_usageHint);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("xrefViewSplitter"));
    m_fileList->setFrameShape(QFrame::NoFrame);
    m_fileList->setWordWrap(false);
    // Long paths lose their beginning: the file name is what tells rows apart.
    m_fileList->setTextElideMode(Qt::ElideLeft);
    m_fileList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A font sized in points reports a pixel size of -1, so 60 then applies; a 24 pixel font gives
    // 72.
    m_fileList->setMinimumHeight(std::max(60, 3 * font().pixelSize()));
    m_fileList->setFocusPolicy(Qt::ClickFocus);
    // Natural order: line 9 of a file comes before line 10.
    m_fileList->setSortingEnabled(true);
    m_fileList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_fileList, &QListWidget::currentItemChanged, this, &XrefView::onFileSelected);
    connect(m_fileList, &QListWidget::itemDoubleClicked, this, &XrefView::onDoubleClick);
    connect(m_fileList, &QListWidget::customContextMenuRequested, this, &XrefView::onCustomContextMenu);
    splitter->addWidget(m_fileList);
    splitter->addWidget(m_pages);
    // Extra height goes almost entirely to the source page, at 100 to 1.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 100);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_panel) {
        auto* titleBar = new QHBoxLayout;
        titleBar->setContentsMargins(1, 1, 1, 1);
        titleBar->setSpacing(2);
        titleBar->addWidget(new QLabel(tr("Source code references"), this), 100);
        titleBar->addSpacing(10);
        m_hideButton = new QToolButton(this);
        m_hideButton->setText(QStringLiteral("\u2715"));
        m_hideButton->setToolTip(tr("Hide source code references"));
        m_hideButton->setAutoRaise(true);
        m_hideButton->setFocusPolicy(Qt::NoFocus);
        connect(m_hideButton, &QToolButton::clicked, this, &XrefView::hideViewClicked);
        titleBar->addWidget(m_hideButton);
        layout->addLayout(titleBar);
    } else {
        m_pages->setFrameShape(QFrame::StyledPanel);
        m_fileList->setFrameShape(QFrame::StyledPanel);
    }
    layout->addWidget(splitter, 100);

    showHint(QStringLiteral("No translation ID selected."), false);
}

XrefView::~XrefView()
{
    // This view may hold the project's last reference, and its nodes leave
    // the selection and the focus as they go: the view stops listening (the
    // selection model may be gone already, so the connections themselves are
    // cut) and lets go while it is whole.
    for (const QMetaObject::Connection& connection : std::as_const(m_selectionConnections))
        disconnect(connection);
    m_project.reset();
}

// Swaps the data source and looks the shown ID up again in the new database. The old database is
// disconnected first, so its state changes no longer reach this view. The project is set before
// the lookup because setReferences takes the source root from it. A null database leaves an empty
// list.
void XrefView::setProject(const QSharedPointer<Project>& project, XrefDatabase* xrefDatabase)
{
    if (m_xrefDatabase)
        disconnect(m_xrefDatabase, nullptr, this, nullptr);
    m_project = project;
    m_xrefDatabase = xrefDatabase;
    if (m_xrefDatabase)
        connect(m_xrefDatabase, &XrefDatabase::stateChanged, this, &XrefView::onDatabaseStateChanged);
    showReferences(m_shownId);
}

// Null detaches the view from any model. The current selection is not read here: the view follows
// the model from its next signal on.
void XrefView::setSelectionModel(ItemSelectionModel* selectionModel)
{
    for (const QMetaObject::Connection& connection : std::as_const(m_selectionConnections))
        disconnect(connection);
    m_selectionConnections.clear();
    m_selectionModel = selectionModel;
    if (!m_selectionModel)
        return;
    m_selectionConnections
        << connect(m_selectionModel, &ItemSelectionModel::selectionChanged, this, &XrefView::onSelectionChanged)
        << connect(m_selectionModel, &ItemSelectionModel::focusChanged, this, &XrefView::onFocusChanged);
}

// The ID is stored before setReferences runs, since updateHint reads it to tell "nothing selected"
// from "nothing found".
void XrefView::showReferences(const QString& id)
{
    m_shownId = id;
    setReferences(m_xrefDatabase ? m_xrefDatabase->references(id) : QList<Xreference>());
}

// The database turns the node into its ID; without a database the ID is empty.
void XrefView::showReferencesForNode(TreeNode* node)
{
    showReferences(m_xrefDatabase ? m_xrefDatabase->nodeKey(node) : QString());
}

// Rebuilds the rows only when the references differ, so a rescan that changes nothing keeps the
// user's current row and the open source text. The hint is brought up to date either way, because
// the database state may have changed alone.
void XrefView::setReferences(const QList<Xreference>& references)
{
    if (references != m_currentReferences) {
        // Replaced before the rows, because onFileSelected resolves a row's index against this
        // list as soon as a row becomes current.
        m_currentReferences = references;
        m_fileList->clear();
        const QDir root(m_project ? m_project->sourceRootDir() : QString());
        for (int i = 0; i < m_currentReferences.size(); ++i) {
            const Xreference& reference = m_currentReferences.at(i);
            // Filled before it goes in, so the sorting list places it by its text.
            auto* item = new NaturalSortListWidgetItem(nullptr);
            item->setText(
                QStringLiteral("%1:%2").arg(root.relativeFilePath(reference.filePath())).arg(reference.line()));
            item->setToolTip(QStringLiteral("%1:%2").arg(reference.filePath()).arg(reference.line()));
            // Sorting moves rows around, so the row number says nothing about the position in
            // m_currentReferences; the index travels with the item.
            item->setData(Qt::UserRole, i);
            m_fileList->addItem(item);
        }
        if (!m_currentReferences.isEmpty()) {
            m_pages->setCurrentWidget(m_sourceView);
            // Picks the first row in sorted order, not the first reference. The change of current
            // item runs onFileSelected, which loads the source.
            m_fileList->setCurrentRow(0);
        }
    }
    updateHint();
}

QListWidget* XrefView::fileList() const
{
    return m_fileList;
}

bool XrefView::isShowingHint() const
{
    return m_pages->currentWidget() == m_usageHint;
}

void XrefView::setXrefVisible(bool visible)
{
    setVisible(visible);
}

// Chooses the page, with the database state ahead of the selection: an ID with three rows still
// gives way to the hint while a scan runs or when no sources were found. Initializing and Ready
// have no hint of their own and fall through to the ID and the row count. A missing database
// counts as Initializing.
void XrefView::updateHint()
{
    const XrefState state = m_xrefDatabase ? m_xrefDatabase->xrefState() : XrefState::Initializing;
    if (state == XrefState::Scanning)
        showHint(QStringLiteral("Scanning sources..."), false);
    else if (state == XrefState::NoSourceRootSet)
        showHint(QStringLiteral("No source root set."), true);
    else if (state == XrefState::NoSourcesFound)
        showHint(QStringLiteral("No sources found."), true);
    else if (m_shownId.isEmpty())
        showHint(QStringLiteral("No translation ID selected."), false);
    else if (m_fileList->count() > 0)
        m_pages->setCurrentWidget(m_sourceView);
    else
        showHint(QStringLiteral("No references found."), false);
    // Makes the delayed hint a single event, and cancels a pending one when the page was settled
    // by another call.
    m_hintTimer.stop();
}

void XrefView::showHint(const QString& text, bool settingsButton)
{
    m_pages->setCurrentWidget(m_usageHint);
    m_usageHint->setText(text);
    if (settingsButton) {
        m_usageHint->setButton(QStringLiteral(":fnw_icons/toolbar/settings.svg"), QStringLiteral("Settings"), this,
                               [this] { emit configureXrefViewClicked(QStringLiteral("sourceRoot")); });
    } else {
        // The hint widget is reused, so a button left from an earlier hint has to be hidden.
        m_usageHint->hideButton();
    }
}

// Ignores the signal's lists and asks the model for the whole selection. Only exactly one concept
// counts: with none or with two, a null node is passed on.
void XrefView::onSelectionChanged(const QList<TreeNode*>&, const QList<TreeNode*>&)
{
    const QList<ConceptNode*> concepts =
        m_selectionModel ? m_selectionModel->selectedConcepts() : QList<ConceptNode*>();
    showReferencesForNode(concepts.size() == 1 ? concepts.first() : nullptr);
}

// Losing the focus leaves the shown references as they are; only a newly focused concept replaces
// them.
void XrefView::onFocusChanged(ConceptNode*, Translation*, ConceptNode* focusedConcept, Translation*)
{
    if (focusedConcept)
        showReferencesForNode(focusedConcept);
}

// A scan that ends within 250 ms shows no hint through this path: the finishing state goes through
// setReferences to updateHint, which stops the timer. A repeated Scanning signal starts the delay
// anew.
void XrefView::onDatabaseStateChanged(XrefState state)
{
    if (state == XrefState::Scanning) {
        // Rows stay visible meanwhile; only a scan that outlasts the delay shows its hint.
        m_hintTimer.start(250);
        return;
    }
    // Any finished scan, not only a successful one: rows of files that left
    // the source root must not stay listed under the hint.
    setReferences(m_xrefDatabase ? m_xrefDatabase->references(m_shownId) : QList<Xreference>());
}

// Initializing, Scanning and Ready are not told apart: they give "active" if the database holds
// any referenced ID, otherwise "no xrefs". A scan over an already filled database therefore still
// reads "active".
QString XrefView::databaseStateText() const
{
    const XrefState state = m_xrefDatabase ? m_xrefDatabase->state() : XrefState::Initializing;
    if (state == XrefState::NoSourceRootSet)
        return QStringLiteral("no source root");
    if (state == XrefState::NoSourcesFound)
        return QStringLiteral("no sources");
    return m_xrefDatabase && !m_xrefDatabase->referencedIds().isEmpty() ? QStringLiteral("active")
                                                                          : QStringLiteral("no xrefs");
}

// Translates a row into a position in m_currentReferences. Returns -1 for no item or an index
// outside the list, so callers need only test the sign.
int XrefView::referenceIndex(const QListWidgetItem* item) const
{
    const int index = item ? item->data(Qt::UserRole).toInt() : -1;
    return index >= 0 && index < m_currentReferences.size() ? index : -1;
}

// The item is null when the list has no current row, which empties the source view.
void XrefView::onFileSelected(QListWidgetItem* current)
{
    const int index = referenceIndex(current);
    if (index < 0)
        m_sourceView->clearFile();
    else
        m_sourceView->showFile(m_currentReferences.at(index));
}

void XrefView::onDoubleClick(QListWidgetItem* item)
{
    const int index = referenceIndex(item);
    if (index >= 0)
        openReferenceInEditor(index);
}

// Returns null when the point hits no row. Otherwise the caller must delete the menu; its parent
// would free it only together with the view. The point is in viewport coordinates, as itemAt
// expects.
QMenu* XrefView::createContextMenu(const QPoint& point)
{
    const int index = referenceIndex(m_fileList->itemAt(point));
    if (index < 0)
        return nullptr;
    auto* menu = new QMenu(this);
    menu->addAction(tr("Open in editor"), this, [this, index] { openReferenceInEditor(index); });
    const QString revealText = DesktopInteraction::revealInExplorerText();
    // An empty text means the entry is left out.
    if (!revealText.isEmpty()) {
        // The path is copied into the action, so that entry does not need the list when it is
        // chosen.
        const QString path = m_currentReferences.at(index).filePath();
        menu->addAction(revealText, this, [path] { DesktopInteraction::revealInExplorer(path); });
    }
    return menu;
}

void XrefView::onCustomContextMenu(const QPoint& point)
{
    QMenu* menu = createContextMenu(point);
    if (!menu)
        return;
    // Blocks until the menu closes, and a chosen action runs before it returns, so the menu can be
    // deleted right after.
    menu->exec(m_fileList->viewport()->mapToGlobal(point));
    delete menu;
}

// Tries the editor first; on failure it offers the way to the configuration. The index is checked
// again here because the menu action stores it and calls later.
void XrefView::openReferenceInEditor(int index)
{
    if (index < 0 || index >= m_currentReferences.size())
        return;
    const Xreference reference = m_currentReferences.at(index);
    if (launchExternalEditor(reference.filePath(), reference.line()))
        return;
    QMessageBox* box = GMessageBox::create(GMessageBox::Information);
    GMessageBox::setTexts(box, QStringLiteral("No valid editor set!"),
                          QStringLiteral("You can set the editor for opening source files in \"Configuration\"."));
    GMessageBox::addButton(box, QStringLiteral("Configuration..."), QMessageBox::ActionRole);
    GMessageBox::exec(box);
    // The chosen role must be read before the box is deleted. The signal is sent after that, so
    // the configuration does not open over a box still alive.
    const bool configureChosen = GMessageBox::clickedButtonRole(box) == QMessageBox::ActionRole;
    delete box;
    if (configureChosen)
        emit configureXrefViewClicked(QStringLiteral("sourceCodeEditor"));
}

// Without a configured editor the platform picks one and writes its name into editor; otherwise
// the configured program is started with its parameters. Returns false when nothing could be
// started, which makes the caller show its message.
bool XrefView::launchExternalEditor(const QString& filePath, int line)
{
    const GlobalSettings settings;
    QString editor = settings.sourceCodeEditor();
    QString parameters = settings.sourceCodeEditorParameters();
    if (editor.isEmpty()) {
        const bool ok = DesktopInteraction::openFileInEditor(filePath, line, &editor);
        reportEditorUsage(editor);
        return ok;
    }
    const QFileInfo editorInfo(editor);
    // Needs a path to an executable file: a bare command name is looked for in the working
    // directory, not in the search path.
    if (!editorInfo.isFile() || !editorInfo.isExecutable())
        return false;
    if (parameters.isEmpty())
        parameters = QStringLiteral("%1");
    // Split before the file path goes in, so a path with spaces stays one
    // argument and no path can add arguments of its own. The line goes in
    // first: a "%2" inside the path must stay as it is.
    QStringList arguments = parameters.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& argument : arguments) {
        argument.replace(QStringLiteral("%2"), QString::number(line));
        argument.replace(QStringLiteral("%1"), filePath);
    }
    // Reported before the start, so an attempt that fails is counted too.
    reportEditorUsage(editor);
    return DesktopInteraction::platform()->startDetached(editor, arguments);
}

// Sends only a short name, never the path. The base name ends at the first dot and is lowercased,
// so "/opt/Edit.exe" gives "edit"; a few known names are mapped to a common form, and others go
// out as they are. An empty name sends no event.
void XrefView::reportEditorUsage(const QString& editorPath)
{
    QString kind = QFileInfo(editorPath).baseName().toLower();
    if (kind == QLatin1String("webstorm64"))
        kind = QStringLiteral("webstorm");
    else if (kind == QLatin1String("phpstorm64"))
        kind = QStringLiteral("phpstorm");
    else if (kind == QLatin1String("sublime_text"))
        kind = QStringLiteral("sublime text");
    else if (kind == QLatin1String("code"))
        kind = QStringLiteral("visual studio code");
    if (!kind.isEmpty())
        Metrics::trackEvent(QStringLiteral("vx open external editor"), {{QStringLiteral("name"), kind}});
}
