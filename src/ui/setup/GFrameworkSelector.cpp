/*
 * Lets the user pick one framework from a list and reports its identifier. The constructor fills a
 * source model whose rows carry the identifier in the user role and, for some of them, a search
 * text in a second role; a proxy filters on that second role, and the selection model works on
 * proxy indexes. Selection changes switch OK on and off, while OK and a double click both map back
 * to the source row, store its identifier and accept. The delegate recognises section titles by
 * their text prefix alone, so building and drawing must agree on it.
 */
#include "ui/setup/GFrameworkSelector.h"

#include "core/GApplicationAddons.h"
#include "core/GUrlProvider.h"
#include "ui/setup/IFrameworkSelectorEntry.h"
#include "widgets/GLinkDispatcher.h"
#include "widgets/GTextButton.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Kept apart from Qt::UserRole, which holds the identifier. A row without data in this role
// matches only the empty filter, so typing one character hides section titles and the "popular"
// and "generic" rows.
const int searchRole = Qt::UserRole + 1;
// Marks a row as a section title for the delegate, which has only the text to go by. An entry
// whose display name began with it would be drawn as a title too.
const QString sectionMark = QStringLiteral("---");

} // namespace

// The order matters in the second half: addFrameworks selects the preset through the proxy and the
// selection model, so both must exist, and m_okButton must be set, before the first row goes in.
GFrameworkSelector::GFrameworkSelector(QWidget* parent, const Entries& popular, const Entries& generic,
                                       const Entries& all, const QString& presetFramework)
    : QDialog(parent, Qt::Sheet)
    , m_selectFrameworkLabel(new QLabel(tr("<b>Convert to framework:</b>"), this))
    , m_frameworkList(new QListView(this))
    , m_filterLineEdit(new QLineEdit(this))
    , m_applyDefaultsCheckbox(new QCheckBox(tr("Update project settings to recommended values"), this))
    , m_createExporterLabel(new GTextButton(this))
    , m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
    , m_presetFramework(presetFramework)
{
    setObjectName(QStringLiteral("GFrameworkSelector"));
    setWindowTitle(tr("Convert to framework"));
    resize(502, 635);
    m_selectFrameworkLabel->setObjectName(QStringLiteral("selectFrameworkLabel"));
    m_selectFrameworkLabel->setContextMenuPolicy(Qt::NoContextMenu);
    m_frameworkList->setObjectName(QStringLiteral("frameworkList"));
    m_frameworkList->setViewMode(QListView::ListMode);
    m_filterLineEdit->setObjectName(QStringLiteral("filterLineEdit"));
    m_filterLineEdit->setPlaceholderText(tr("Search"));
    m_applyDefaultsCheckbox->setObjectName(QStringLiteral("applyDefaultsCheckbox"));
    m_applyDefaultsCheckbox->setChecked(true);
    m_createExporterLabel->setObjectName(QStringLiteral("createExporterLabel"));
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_buttonBox->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);

    auto* rightHorizontalLayout = new QHBoxLayout;
    rightHorizontalLayout->setObjectName(QStringLiteral("rightHorizontalLayout"));
    rightHorizontalLayout->addWidget(m_createExporterLabel);
    rightHorizontalLayout->addWidget(m_buttonBox);
    auto* rightLayout = new QVBoxLayout;
    rightLayout->setObjectName(QStringLiteral("rightLayout"));
    rightLayout->setSpacing(12);
    rightLayout->addWidget(m_selectFrameworkLabel);
    rightLayout->addWidget(m_frameworkList);
    rightLayout->addWidget(m_filterLineEdit);
    rightLayout->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
    rightLayout->addWidget(m_applyDefaultsCheckbox);
    rightLayout->addLayout(rightHorizontalLayout);
    auto* mainLayout = new QHBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setSpacing(20);
    mainLayout->setContentsMargins(20, 20, 20, 20);
    mainLayout->addLayout(rightLayout, 2);
    setTabOrder(m_frameworkList, m_filterLineEdit);
    setTabOrder(m_filterLineEdit, m_applyDefaultsCheckbox);

    m_okButton = m_buttonBox->button(QDialogButtonBox::Ok);
    setWindowModality(Qt::WindowModal);
    // Hidden without a preset but still checked, so applyDefaults returns true in that case
    // although the user was not asked.
    m_applyDefaultsCheckbox->setVisible(!m_presetFramework.isEmpty());
    if (!m_presetFramework.isEmpty())
        m_okButton->setText(tr("Convert"));
    m_filterLineEdit->setFocus();
    m_createExporterLabel->setTextAndUpdate(tr("Create your own data format..."));
    m_createExporterLabel->setLinkStyle();

    connect(m_createExporterLabel, &QAbstractButton::clicked, this, &GFrameworkSelector::createExporterClicked);
    // OK is wired to createButtonClicked rather than to accept, so the dialog closes only once an
    // identifier has been read from the selected row.
    connect(m_okButton, &QAbstractButton::clicked, this, &GFrameworkSelector::createButtonClicked);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_listModel = std::make_unique<QStandardItemModel>();
    m_proxyModel = std::make_unique<QSortFilterProxyModel>();
    m_proxyModel->setSourceModel(m_listModel.get());
    m_proxyModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_proxyModel->setFilterRole(searchRole);
    // Owned by the proxy, so it goes with it. The view must get its model first: setModel installs
    // a selection model of its own, and setSelectionModel refuses one that works on a different
    // model.
    m_selectionModel = new QItemSelectionModel(m_proxyModel.get(), m_proxyModel.get());
    m_frameworkList->setModel(m_proxyModel.get());
    m_frameworkList->setSelectionModel(m_selectionModel);

    connect(m_selectionModel, &QItemSelectionModel::selectionChanged, this,
            &GFrameworkSelector::frameworkSelectionChanged);
    connect(m_frameworkList, &QAbstractItemView::doubleClicked, this, &GFrameworkSelector::frameworkDoubleClicked);
    connect(m_filterLineEdit, &QLineEdit::textEdited, this, &GFrameworkSelector::setFilter);
    connect(m_filterLineEdit, &QLineEdit::editingFinished, this, &GFrameworkSelector::filterFinished);
    auto* down = new QShortcut(QKeySequence::MoveToNextLine, m_filterLineEdit);
    // Limits the key to the time the search field itself has the focus; in the list the same key
    // goes on moving from row to row.
    down->setContext(Qt::WidgetShortcut);
    connect(down, &QShortcut::activated, this, &GFrameworkSelector::filterFinished);

    addSectionHeader(tr("popular"));
    addFrameworks(popular, false);
    addSectionHeader(tr("generic"));
    addFrameworks(generic, false);
    addSectionHeader(tr("all"));
    addFrameworks(all, true);

    // A view does not take ownership of its delegate, so the dialog is the parent.
    m_frameworkList->setItemDelegate(new GFrameworkListRenderDelegate(this));
    // Without a matching preset no selection signal has fired yet; this call gives OK its disabled
    // start.
    frameworkSelectionChanged();
}

// The unique_ptr members are destroyed before the QDialog base deletes its child widgets, so the
// view would outlive the models it shows.
GFrameworkSelector::~GFrameworkSelector()
{
    // The view lets go of the models before they go.
    m_frameworkList->setModel(nullptr);
}

bool GFrameworkSelector::applyDefaults() const
{
    return m_applyDefaultsCheckbox->isChecked();
}

// Leaves the OK button's text alone; that depends only on the preset.
void GFrameworkSelector::setTexts(const QString& title, const QString& labelText)
{
    setWindowTitle(title);
    m_selectFrameworkLabel->setText(labelText);
}

void GFrameworkSelector::addSectionHeader(const QString& name)
{
    auto* item = new QStandardItem(sectionMark + name);
    // Without flags the row is neither enabled nor selectable, so it does not count among the
    // selected indexes and cannot enable OK.
    item->setFlags(Qt::NoItemFlags);
    m_listModel->appendRow(item);
}

// Appends one row per entry, in the given order. An entry given under "popular" as well as "all"
// gets a row in each; because only the searchable one carries search text, a filtered list does
// not repeat it.
void GFrameworkSelector::addFrameworks(const Entries& entries, bool searchable)
{
    if (entries.isEmpty())
        return;
    const int iconHeight = 32;
    for (const IFrameworkSelectorEntry* entry : entries) {
        const QString identifier = entry->identifier();
        const QString name = entry->displayName();
        auto* item = new QStandardItem(entry->icon(), name);
        item->setEditable(false);
        item->setSizeHint(QSize(-1, iconHeight * 5 / 4));
        item->setData(identifier, Qt::UserRole);
        // A deprecated framework can still be picked from the full list but drops out as soon as
        // something is typed.
        if (searchable && !name.contains(QStringLiteral("deprecated"), Qt::CaseInsensitive))
            item->setData(name, searchRole);
        m_listModel->appendRow(item);
        // The item has a valid index only after appendRow. The hasSelection test keeps the first
        // match: a preset listed under "popular" and "all" is selected under "popular".
        if (identifier == m_presetFramework && !m_selectionModel->hasSelection())
            m_selectionModel->select(m_proxyModel->mapFromSource(item->index()), QItemSelectionModel::ClearAndSelect);
    }
    m_frameworkList->setIconSize(QSize(iconHeight, iconHeight));
}

void GFrameworkSelector::frameworkSelectionChanged()
{
    const bool one = m_selectionModel->selectedIndexes().size() == 1;
    m_okButton->setEnabled(one);
    m_okButton->setDefault(one);
}

// Turns the selected proxy index into a source index before asking for the item, since the list
// model knows only its own indexes. An empty identifier leaves the dialog open.
void GFrameworkSelector::createButtonClicked()
{
    const QModelIndexList selected = m_selectionModel->selectedIndexes();
    if (selected.isEmpty())
        return;
    const QModelIndex source = m_proxyModel->mapToSource(selected.first());
    m_selectedFramework = m_listModel->itemFromIndex(source)->data(Qt::UserRole).toString();
    if (!m_selectedFramework.isEmpty())
        done(QDialog::Accepted);
}

// Takes the clicked row itself, whatever the selection holds. A section title has no identifier
// and so cannot close the dialog.
void GFrameworkSelector::frameworkDoubleClicked(const QModelIndex& index)
{
    QStandardItem* item = m_listModel->itemFromIndex(m_proxyModel->mapToSource(index));
    m_selectedFramework = item ? item->data(Qt::UserRole).toString() : QString();
    if (!m_selectedFramework.isEmpty())
        done(QDialog::Accepted);
}

void GFrameworkSelector::setFilter(const QString& filter)
{
    m_proxyModel->setFilterFixedString(filter);
    // A row chosen earlier may now be hidden; dropping the selection disables OK until a visible
    // row is chosen.
    m_selectionModel->clear();
}

void GFrameworkSelector::filterFinished()
{
    m_frameworkList->setFocus();
    // With a filter set, row 0 is the first matching entry, as titles carry no search text. If
    // nothing matches the index is invalid and nothing is selected.
    m_selectionModel->select(m_proxyModel->index(0, 0),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Current);
}

// The dialog stays open, so the user can still choose a framework afterwards.
void GFrameworkSelector::createExporterClicked()
{
    // Outside a framework application (a plain QApplication) a provider of
    // the application's name builds the same address.
    GApplicationAddons* addons = applicationAddons();
    const QSharedPointer<GUrlProvider> provider = addons && addons->urlProvider()
        ? addons->urlProvider()
        : QSharedPointer<GUrlProvider>::create(QCoreApplication::applicationName());
    // The address is configuration; the dispatcher's content rules let only
    // web addresses reach the desktop.
    GLinkDispatcher dispatcher(nullptr);
    dispatcher.contentLinkActivated(provider->redirectUrl(QStringLiteral("custom-exporter")).toString());
}

GFrameworkListRenderDelegate::GFrameworkListRenderDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

GFrameworkListRenderDelegate::~GFrameworkListRenderDelegate() = default;

// Centres the title and draws a line on either side with a gap of 10. In a row 480 wide starting
// at 0, a title 60 wide begins at 240 - 30 = 210; the lines end at 200 and start again at 280.
void GFrameworkListRenderDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.startsWith(sectionMark)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QString title = text;
    title.remove(sectionMark);
    const QFontMetrics metrics(option.font);
    const int width = metrics.size(Qt::TextSingleLine, title).width();
    QRectF textRect(option.rect);
    textRect.translate(float(option.rect.width()) / 2.0f - float(width) / 2.0f, 0);
    // The view paints its rows with the same painter, so the pen and font set here must not leak
    // into the next row.
    painter->save();
    painter->setPen(QPen(QPalette().dark(), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setFont(option.font);
    painter->drawText(textRect, title, QTextOption());
    const int y = option.rect.center().y();
    painter->drawLine(option.rect.left(), y, int(textRect.left() - 10), y);
    painter->drawLine(int(textRect.left() + width + 10), y, option.rect.right(), y);
    painter->restore();
}

// Must use the same test as paint, or a title would get the height of an entry, or an entry that
// of a title.
QSize GFrameworkListRenderDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.data(Qt::DisplayRole).toString().startsWith(sectionMark))
        return QSize(4, QFontMetrics(option.font).height());
    return QStyledItemDelegate::sizeHint(option, index);
}
