/*
 * Shows log categories as a tree of checkable levels and writes each tick to the log server.
 * populate splits every known category into parts, and addPath walks them down from the root row,
 * creating missing nodes. Each box below the root carries its full path and level bit as item
 * data, so onItemChanged needs only the item to find the mask and bit to change.
 */
#include "widgets/GLogSettingsWidget.h"

#include "core/GLogServer.h"

#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

constexpr int pathRole = Qt::UserRole + 1;
constexpr int levelRole = Qt::UserRole + 2;
// In the order of the headings DEBG, WARN and FUNC: addPath appends one box per entry, so the two
// lists must agree.
constexpr int levelBits[] = {GLogLevels::Debug, GLogLevels::Warning, GLogLevels::Function};

QStandardItem* checkItem()
{
    auto* item = new QStandardItem;
    item->setCheckable(true);
    return item;
}

} // namespace

GLogSettingsWidget::GLogSettingsWidget()
    : QWidget(nullptr)
{
    auto* layout = new QVBoxLayout(this);
    m_view = new QTreeView(this);
    layout->addWidget(m_view);

    m_model = new QStandardItemModel(0, 4, this);
    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("Facility"), QStringLiteral("DEBG"), QStringLiteral("WARN"), QStringLiteral("FUNC")});

    // The top row has no path, so its boxes change nothing.
    m_rootItem = new QStandardItem(QStringLiteral("/"));
    m_model->appendRow({m_rootItem, checkItem(), checkItem(), checkItem()});

    populate();
    // Only now: building the tree sets check states, which must change no level.
    connect(m_model, &QStandardItemModel::itemChanged, this, &GLogSettingsWidget::onItemChanged);

    m_view->setModel(m_model);
    m_view->expandAll();
}

void GLogSettingsWidget::onItemChanged(QStandardItem* item)
{
    // Name items carry no path either, so editing a name in the view changes no level.
    const QString path = item->data(pathRole).toString();
    if (path.isEmpty())
        return;
    const int bit = item->data(levelRole).toInt();
    GLogServer* server = GLogServer::instance();
    // The current mask is the starting point, so the other levels survive: ticking WARN while DEBG
    // is set leaves both set.
    const int mask = server->categoryLevel(path);
    server->setLevel(path, item->checkState() == Qt::Checked ? mask | bit : mask & ~bit);
}

void GLogSettingsWidget::populate()
{
    const QStringList categories = GLogServer::instance()->knownCategories();
    for (const QString& category : categories) {
        // One separator serves the whole category: "a/b::c" splits into "a/b" and "c".
        const QString separator = category.contains(QStringLiteral("::")) ? QStringLiteral("::") : QStringLiteral("/");
        addPath(QString(), m_rootItem, category.split(separator), separator);
    }
}

void GLogSettingsWidget::addPath(const QString& prefix, QStandardItem* parent, QStringList parts,
                                 const QString& separator)
{
    // Needs at least one part: split returns one even for an empty text, and the recursion below
    // runs only while parts remain.
    const QString part = parts.takeFirst();
    const QString path = prefix.isEmpty() ? part : prefix + separator + part;

    QStandardItem* node = nullptr;
    // A row that already has this text is reused, so "a::b" and "a::c" share one "a" row.
    for (int row = 0; row < parent->rowCount() && !node; ++row) {
        if (parent->child(row)->text() == part)
            node = parent->child(row);
    }
    if (!node) {
        node = new QStandardItem(part);
        QList<QStandardItem*> row{node};
        GLogServer* server = GLogServer::instance();
        for (const int bit : levelBits) {
            QStandardItem* item = checkItem();
            item->setData(path, pathRole);
            item->setData(bit, levelRole);
            item->setCheckState(server->isEnabled(path, bit) ? Qt::Checked : Qt::Unchecked);
            row.append(item);
        }
        parent->appendRow(row);
    }

    if (!parts.isEmpty())
        addPath(path, node, parts, separator);
}
