/*
 * Compares the IDs found in the source code with those of the project and lets the user add or
 * ignore the rest. fillIdList subtracts known and ignored IDs from the xref database's list,
 * validateIds stores a check message in each row, and the update methods turn those messages into
 * button states and a warning. Adding and ignoring end in addIds and ignoreIds, which remove the
 * handled rows with the list's signals blocked and then refresh the state by hand. A finished xref
 * scan refills the list, so rows can be replaced whenever events are processed.
 */
#include "ui/idtree/ExtractIDsFromSourceDialog.h"

#include "core/GSettings.h"
#include "core/Metrics.h"
#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/EditorConfiguration.h"
#include "model/FolderNode.h"
#include "model/Project.h"
#include "model/TranslationIdCheck.h"
#include "model/TranslationPackage.h"
#include "model/VerbaError.h"
#include "project/ProjectController.h"
#include "project/TreeManipulator.h"
#include "property/BulkOperation.h"
#include "property/GUndoStack.h"
#include "property/PropertyValues.h"
#include "services/help/ErrorDialog.h"
#include "services/xref/XrefDatabase.h"
#include "services/xref/XrefView.h"
#include "ui/idtree/CustomDelegate.h"
#include "ui/idtree/CustomListWidget.h"

#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QSplitter>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

const QString s_usageCounter = QStringLiteral("extractIDsFromSource");

// Returns the object with its own type, so that a widget can be created, named and passed to a
// layout in one expression.
template <typename T>
T* named(T* object, const char* name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

} // namespace

// The controller must not be null, but its project may be: the list then stays empty and the
// package row hidden. The order at the end matters: connections first, then the packages, then the
// IDs, whose check needs a current package.
ExtractIDsFromSourceDialog::ExtractIDsFromSourceDialog(QWidget* parent, ProjectController* controller)
    : QDialog(parent, Qt::Sheet)
    , m_controller(controller)
    , m_project(controller->project())
    , m_form(std::make_unique<Form>())
{
    Form& f = *m_form;
    setObjectName(QStringLiteral("ExtractIDsFromSourceDialog"));
    resize(859, 558);
    setWindowTitle(tr("Extract translation IDs from source"));
    auto* mainLayout = named(new QVBoxLayout(this), "verticalLayout_3");

    auto* splitter = named(new QSplitter(Qt::Horizontal, this), "splitter");
    splitter->setChildrenCollapsible(false);
    auto* left = named(new QWidget(splitter), "layoutWidget");
    auto* leftLayout = named(new QVBoxLayout(left), "verticalLayout_2");
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(named(new QLabel(tr("New translation IDs found:"), left), "label"));
    f.conceptsListWidget = named(new CustomListWidget(left), "conceptsListWidget");
    f.conceptsListWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    leftLayout->addWidget(f.conceptsListWidget);
    auto* right = named(new QWidget(splitter), "layoutWidget_2");
    auto* rightLayout = named(new QVBoxLayout(right), "verticalLayout");
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(named(new QLabel(tr("Source code references:"), right), "label_2"));
    f.xrefView = named(new XrefView(right, false), "xrefView");
    f.xrefView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    f.xrefView->setMinimumSize(200, 200);
    rightLayout->addWidget(f.xrefView);
    mainLayout->addWidget(splitter, 100);

    // Messages hold angle brackets ("<namespace>"): plain text, never tags.
    f.errorLabel = named(new QLabel(tr("error message"), this), "errorLabel");
    f.errorLabel->setTextFormat(Qt::PlainText);
    mainLayout->addWidget(f.errorLabel);

    // Created without a parent; mainLayout takes ownership when the grid is added to it below.
    auto* grid = named(new QGridLayout, "gridLayout");
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(0);
    f.addIdsButton = named(new QPushButton(tr("Add selected"), this), "addIdsButton");
    grid->addWidget(f.addIdsButton, 0, 1);
    f.addAllIdsButton = named(new QPushButton(tr("Add all"), this), "addAllIdsButton");
    grid->addWidget(f.addAllIdsButton, 0, 2);
    auto* packageRow = named(new QHBoxLayout, "horizontalLayout");
    f.packageLabel = named(new QLabel(tr("to package:"), this), "packageLabel");
    packageRow->addWidget(f.packageLabel);
    f.packageComboBox = named(new QComboBox(this), "packageComboBox");
    packageRow->addWidget(f.packageComboBox);
    grid->addLayout(packageRow, 0, 3);
    // The expanding spacer in column 4 takes the spare width and so keeps the Close button in
    // column 5 apart from the others.
    grid->addItem(new QSpacerItem(138, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 4);
    f.ignoreIdsButton = named(new QPushButton(tr("Ignore selected"), this), "ignoreIdsButton");
    grid->addWidget(f.ignoreIdsButton, 1, 1);
    f.ignoreAllIdsButton = named(new QPushButton(tr("Ignore all"), this), "ignoreAllIdsButton");
    grid->addWidget(f.ignoreAllIdsButton, 1, 2);
    f.resetIgnoresLabel = named(
        new QLabel(tr("<html><head/><body><p><a href=\"#\"><span style=\" font-size:small; text-decoration: "
                      "underline; color:#094fd1;\">Reset ignore list (%1)</span></a></p></body></html>"),
                   this),
        "resetIgnoresLabel");
    grid->addWidget(f.resetIgnoresLabel, 1, 3, Qt::AlignVCenter);
    f.closeButton = named(new QPushButton(tr("Close"), this), "closeButton");
    grid->addWidget(f.closeButton, 1, 5);
    mainLayout->addLayout(grid);
    // Push buttons in a dialog are auto-default, so the one with the focus would take over the
    // Enter key. With that off, addIdsButton stays the default button wherever the focus is.
    for (QPushButton* button : {f.addIdsButton, f.addAllIdsButton, f.ignoreIdsButton, f.ignoreAllIdsButton,
                                f.closeButton})
        button->setAutoDefault(false);

    connect(f.closeButton, &QPushButton::clicked, this, &QDialog::accept);
    f.addIdsButton->setDefault(true);
    m_list = f.conceptsListWidget;

    const QSharedPointer<XrefDatabase> xrefDatabase = controller->xrefDatabase();
    f.xrefView->setProject(m_project, xrefDatabase.data());

    f.addIdsButton->setShortcut(QKeySequence(QStringLiteral("Ctrl+Return")));
    f.ignoreIdsButton->setShortcut(QKeySequence::Delete);

    // The role must be the one validateIds writes the check message to.
    installCustomDelegate(m_list, Qt::UserRole);
    m_list->setPlaceholderText(tr("No new translation IDs found."));

    // Keeps the text with its %1 before the first update overwrites it; each later count is put
    // into this copy, not into the label's current text.
    m_resetLinkTemplate = f.resetIgnoresLabel->text();
    updateResetIgnoresLabel();

    connect(m_list, &QListWidget::itemSelectionChanged, this, &ExtractIDsFromSourceDialog::updateSelectionState);
    connect(f.packageComboBox, &QComboBox::currentIndexChanged, this, &ExtractIDsFromSourceDialog::validateIds);
    connect(f.addIdsButton, &QPushButton::clicked, this, &ExtractIDsFromSourceDialog::addSelectedIds);
    connect(f.addAllIdsButton, &QPushButton::clicked, this, &ExtractIDsFromSourceDialog::addAllIds);
    connect(f.ignoreIdsButton, &QPushButton::clicked, this, &ExtractIDsFromSourceDialog::ignoreSelectedIds);
    connect(f.ignoreAllIdsButton, &QPushButton::clicked, this, &ExtractIDsFromSourceDialog::ignoreAllIds);
    connect(f.resetIgnoresLabel, &QLabel::linkActivated, this, &ExtractIDsFromSourceDialog::resetIgnoreList);
    connect(f.xrefView, &XrefView::configureXrefViewClicked, this, [this] { done(2); });
    // There may be no database. With one, a scan that ends while the dialog is open refills the
    // list.
    if (xrefDatabase)
        connect(xrefDatabase.data(), &XrefDatabase::refreshFinished, this, &ExtractIDsFromSourceDialog::fillIdList);

    int packageCount = 0;
    if (m_project) {
        auto* packages = m_project->translationPackages();
        packageCount = packages->count();
        // Filled after the connection, but no check runs on the empty list.
        for (int i = 0; i < packageCount; ++i)
            f.packageComboBox->addItem(packages->at(i)->name());
    }
    // With a single package there is nothing to choose, but treePathForItem still reads the name
    // from the hidden combo box, where the first entry added became the current one.
    f.packageComboBox->setVisible(packageCount > 1);
    f.packageLabel->setVisible(packageCount > 1);

    fillIdList();
    // Selecting the first row emits itemSelectionChanged, which brings its references and the
    // button states up to date.
    if (m_list->count() > 0)
        m_list->item(0)->setSelected(true);
}

ExtractIDsFromSourceDialog::~ExtractIDsFromSourceDialog()
{
    // A run that added nothing is not counted. One that did raises the counter by one, however
    // many IDs it created.
    if (m_addedNodes.isEmpty())
        return;
    const int count = GSettings().incrementUsageCounter(s_usageCounter);
    Metrics::trackProperty(QStringLiteral("usage count: id extraction"), Metrics::bucket(count, {0, 1, 5}));
}

// A snapshot of the rows: callers can delete items while they loop over it, which would shift the
// rows under a loop by index.
QList<QListWidgetItem*> ExtractIDsFromSourceDialog::allItems() const
{
    QList<QListWidgetItem*> items;
    items.reserve(m_list->count());
    for (int i = 0; i < m_list->count(); ++i)
        items << m_list->item(i);
    return items;
}

// Rebuilds all rows from the current project, ignore list and xref database. The old items are
// deleted, so the selection is lost; a caller that wants to keep it must save the texts, as
// resetIgnoreList does.
void ExtractIDsFromSourceDialog::fillIdList()
{
    if (!m_project)
        return;
    QSet<QString> known;
    for (ConceptNode* concept : CollectNodesVisitor::collectConceptNodes(m_project->folderNode()))
        known.insert(concept->translationId(1));
    const QStringList ignoreList = m_project->editorConfiguration()->idExtractorIgnoresProperty()->value();
    const QSet<QString> ignored(ignoreList.cbegin(), ignoreList.cend());
    m_list->clear();
    const QSharedPointer<XrefDatabase> xrefDatabase = m_controller->xrefDatabase();
    const QStringList referenced = xrefDatabase ? xrefDatabase->referencedIds() : QStringList();
    QStringList shown;
    // The ID is looked up as it stands among the known ones, but with its white space simplified
    // in the ignore list. The row shows the unsimplified text.
    for (const QString& id : referenced) {
        if (!known.contains(id) && !ignored.contains(id.simplified()))
            shown << id;
    }
    m_list->addItems(shown);
    validateIds();
}

// Puts the chosen package in front of the ID before splitting: for package "main" and row
// "menu.open" the text split is "main:menu.open". The result therefore changes with the combo box.
QStringList ExtractIDsFromSourceDialog::treePathForItem(const QListWidgetItem* item) const
{
    return TreeManipulator(m_project).splitTranslationId(
        m_form->packageComboBox->currentText() + QLatin1Char(':') + item->text(), false);
}

// An empty string means that the ID can be created. The row data, the buttons and the warning all
// rely on this convention.
QString ExtractIDsFromSourceDialog::checkMessage(const QListWidgetItem* item) const
{
    const int result = m_project->validateTranslationId(treePathForItem(item));
    return result == IdOk ? QString() : translationIdCheckMessage(m_project.data(), result);
}

// Must run after whatever can change a verdict: another package, new rows, or IDs added to the
// project. The stored messages are what the update methods read; they do not check again.
void ExtractIDsFromSourceDialog::validateIds()
{
    for (QListWidgetItem* item : allItems()) {
        const QString message = checkMessage(item);
        // Unchanged rows are left alone, which spares the list needless change signals. A new row
        // without a problem also ends here, as its unset data reads as an empty string.
        if (item->data(Qt::UserRole).toString() == message)
            continue;
        item->setData(Qt::UserRole, message);
        // A tool tip takes "<namespace>" for a tag: give it the text escaped.
        item->setData(Qt::ToolTipRole, message.isEmpty() ? QString() : Qt::convertFromPlainText(message));
    }
    updateSelectionState();
    updateAllButtons();
}

// Works from the stored messages of the selected rows. With three rows selected and two of them
// faulty, adding stays enabled for the third and the general warning appears; with none selected 0
// < 0 is false and adding is disabled.
void ExtractIDsFromSourceDialog::updateSelectionState()
{
    const Form& f = *m_form;
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    QStringList problems;
    for (const QListWidgetItem* item : selected) {
        const QString message = item->data(Qt::UserRole).toString();
        if (!message.isEmpty())
            problems << message;
    }
    f.addIdsButton->setEnabled(problems.size() < selected.size());
    f.ignoreIdsButton->setEnabled(!selected.isEmpty());
    f.errorLabel->setVisible(!problems.isEmpty());
    if (problems.size() == 1)
        f.errorLabel->setText(tr("Warning: %1").arg(problems.first()));
    else if (problems.size() > 1)
        f.errorLabel->setText(tr("Warning: some ids cannot be created"));
    else
        f.errorLabel->clear();

    // Of several selected rows, the one under the mouse is taken as the one just clicked. If the
    // mouse is elsewhere or over an unselected row, the lowest selected row is used; with no
    // selection the view gets an empty ID.
    QListWidgetItem* shown = m_list->itemAt(m_list->viewport()->mapFromGlobal(QCursor::pos()));
    if (!shown || !shown->isSelected()) {
        shown = nullptr;
        for (int row = m_list->count() - 1; row >= 0 && !shown; --row) {
            if (m_list->item(row)->isSelected())
                shown = m_list->item(row);
        }
    }
    f.xrefView->showReferences(shown ? shown->text() : QString());
}

// "Add all" needs just one row without a message, so the search stops at the first; the faulty
// rows are reported by addIds. Ignoring has no such condition, only a list that is not empty.
void ExtractIDsFromSourceDialog::updateAllButtons()
{
    const Form& f = *m_form;
    f.ignoreAllIdsButton->setEnabled(m_list->count() > 0);
    bool anyValid = false;
    for (int i = 0; i < m_list->count() && !anyValid; ++i)
        anyValid = m_list->item(i)->data(Qt::UserRole).toString().isEmpty();
    f.addAllIdsButton->setEnabled(anyValid);
}

void ExtractIDsFromSourceDialog::updateResetIgnoresLabel()
{
    const int count = m_project ? m_project->editorConfiguration()->idExtractorIgnoresProperty()->count() : 0;
    QString text;
    if (count == 0)
        text = tr("empty");
    else if (count == 1)
        text = tr("1 ID");
    else
        text = tr("%1 IDs").arg(count);
    m_form->resetIgnoresLabel->setText(m_resetLinkTemplate.arg(text));
}

// Creates a concept for each item and deletes the row on success. A rejected item keeps its row
// and its selection, and all errors are shown together after the loop. The items must be rows of
// the list, and the caller must not use them afterwards.
void ExtractIDsFromSourceDialog::addIds(const QList<QListWidgetItem*>& items)
{
    BulkOperation operation(m_project->undoStack(), tr("add ids from source"), false);
    // Deleting selected rows would otherwise run updateSelectionState for each of them, in the
    // middle of the loop. The calls at the end do it once.
    const bool wasBlocked = m_list->blockSignals(true);
    ErrorDialog errors(this);
    TreeManipulator manipulator(m_project);
    for (QListWidgetItem* item : items) {
        const QStringList path = treePathForItem(item);
        // Checked again rather than read from the row, because the IDs added earlier in this loop
        // are now part of the project.
        const int result = m_project->validateTranslationId(path);
        if (result != IdOk) {
            errors.addError(VerbaError(6, QStringLiteral("%1: ") + translationIdCheckMessage(m_project.data(), result),
                                       {item->text()}));
            continue;
        }
        const ErrorOr<ConceptNode*> added = manipulator.addConcept(path);
        if (added.isError()) {
            errors.addError(added.error());
            continue;
        }
        m_addedNodes << added.value();
        // Deleting a QListWidgetItem also takes it out of its list. The loop runs over a separate
        // list of pointers, so it can go on.
        delete item;
    }
    if (errors.hasMessages()) {
        // Modal: a finished scan may refill the list meanwhile.
        errors.showMessages();
        // The IDs just added can change the verdict on the rows that are left, so their messages
        // are renewed before the buttons are updated.
        validateIds();
    }
    updateSelectionState();
    updateAllButtons();
    m_list->blockSignals(wasBlocked);
}

// Puts the texts on the project's ignore list and removes the rows, whether or not the IDs are
// valid. The texts are copied first, as the items are gone afterwards.
void ExtractIDsFromSourceDialog::ignoreIds(const QList<QListWidgetItem*>& items)
{
    BulkOperation operation(m_project->undoStack(), tr("add ids to ignore list"), false);
    const bool wasBlocked = m_list->blockSignals(true);
    QStringList texts;
    texts.reserve(items.size());
    for (const QListWidgetItem* item : items)
        texts << item->text();
    m_project->editorConfiguration()->addIdExtractorIgnores(texts);
    // Every row at once is one reset of the list, not a removal per row.
    if (items.size() == m_list->count()) {
        m_list->clear();
    } else {
        for (QListWidgetItem* item : items)
            delete item;
    }
    updateSelectionState();
    updateAllButtons();
    updateResetIgnoresLabel();
    m_list->blockSignals(wasBlocked);
}

// Picks the row to select once the selected ones are gone. With rows 0 to 4 and 1 and 3 selected
// it is row 4, below the last selected one; with 2 and 4 selected nothing follows, so it is row 3,
// the nearest unselected one above. With no selection it is row 0, and null when the list is empty
// or fully selected.
QListWidgetItem* ExtractIDsFromSourceDialog::itemAfterSelection() const
{
    const int count = m_list->count();
    if (count == 0)
        return nullptr;
    if (m_list->item(count - 1)->isSelected()) {
        for (int row = count - 1; row >= 0; --row) {
            if (!m_list->item(row)->isSelected())
                return m_list->item(row);
        }
        return nullptr;
    }
    int lastSelected = -1;
    for (int row = 0; row < count; ++row) {
        if (m_list->item(row)->isSelected())
            lastSelected = row;
    }
    return m_list->item(lastSelected + 1);
}

void ExtractIDsFromSourceDialog::selectItem(QListWidgetItem* item)
{
    m_list->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
}

void ExtractIDsFromSourceDialog::addSelectedIds()
{
    // By index, not by item: the error dialog of addIds runs an event loop in
    // which a finished scan may refill the list and delete every item.
    QListWidgetItem* after = itemAfterSelection();
    const QPersistentModelIndex remembered = after ? m_list->indexFromItem(after) : QModelIndex();
    addIds(m_list->selectedItems());
    // Rejected IDs stay selected so that their warning remains visible; the selection moves on
    // only when none is left. The index follows its row as others are removed: row 4 becomes row 2
    // after rows 1 and 3 go. A refill makes it invalid.
    if (m_list->selectedItems().isEmpty() && remembered.isValid())
        selectItem(m_list->item(remembered.row()));
}

void ExtractIDsFromSourceDialog::addAllIds()
{
    addIds(allItems());
}

void ExtractIDsFromSourceDialog::ignoreSelectedIds()
{
    QListWidgetItem* after = itemAfterSelection();
    const QPersistentModelIndex remembered = after ? m_list->indexFromItem(after) : QModelIndex();
    ignoreIds(m_list->selectedItems());
    // Ignoring removes every selected row, so unlike in addSelectedIds only the index needs a
    // test. It is invalid when all rows were selected.
    if (remembered.isValid())
        selectItem(m_list->item(remembered.row()));
}

void ExtractIDsFromSourceDialog::ignoreAllIds()
{
    ignoreIds(allItems());
}

QStringList ExtractIDsFromSourceDialog::selectedIds() const
{
    QStringList ids;
    for (const QListWidgetItem* item : m_list->selectedItems())
        ids << item->text();
    return ids;
}

// Sets the state of every row, so rows not named are deselected. IDs without a row are passed
// over.
void ExtractIDsFromSourceDialog::selectIds(const QStringList& ids)
{
    const QSet<QString> wanted(ids.cbegin(), ids.cend());
    for (QListWidgetItem* item : allItems())
        item->setSelected(wanted.contains(item->text()));
}

// The property is emptied first because fillIdList reads it. The selection is saved as texts
// before the refill deletes the items, then restored, so the IDs that reappear are not selected.
void ExtractIDsFromSourceDialog::resetIgnoreList()
{
    m_project->editorConfiguration()->idExtractorIgnoresProperty()->setValue(QStringList(), tr("reset ignore list"));
    updateResetIgnoresLabel();
    const QStringList selected = selectedIds();
    fillIdList();
    selectIds(selected);
}
