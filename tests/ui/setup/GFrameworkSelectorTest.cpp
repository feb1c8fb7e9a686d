/*
 * Drives GFrameworkSelector through its widgets and checks the list rows, the selection, the OK
 * button and the values handed back. Frameworks owns the entries and lends the dialog raw
 * pointers, so a test declares it before the dialog and it is destroyed after it. visibleRows()
 * and selectedRows() turn the list into strings that compare in one go. For a modal run, a
 * ModalScript step is queued before exec(), which returns only once that step has closed the
 * dialog.
 */
#include "ui/setup/GFrameworkSelector.h"

#include "ui/setup/IFrameworkSelectorEntry.h"
#include "support/QtPrinters.h"
#include "widgets/GTextButton.h"

#include "ui/mainwindow/ModalScript.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class Entry : public IFrameworkSelectorEntry
{
public:
    Entry(const QString& id, const QString& name)
        : m_id(id)
        , m_name(name)
    {
    }
    QString identifier() const override { return m_id; }
    QString displayName() const override { return m_name; }
    QIcon icon() const override { return QIcon(); }

private:
    QString m_id;
    QString m_name;
};

// Three sections as a caller would fill them: "arb" in popular and all.
struct Frameworks
{
    Frameworks()
    {
        popular = {add(QStringLiteral("arb"), QStringLiteral("Flutter ARB")),
                   add(QStringLiteral("i18next"), QStringLiteral("i18next JSON"))};
        generic = {add(QStringLiteral("generic-json"), QStringLiteral("Generic JSON"))};
        // "arb" is added again as a separate Entry, so looking it up by identifier has two
        // candidate rows. With titles counted, the full list has 11 rows: titles at 0, 3 and 5,
        // popular at 1 and 2, generic at 4, all at 6 to 10.
        all = {add(QStringLiteral("angular"), QStringLiteral("Angular")),
               add(QStringLiteral("arb"), QStringLiteral("Flutter ARB")),
               add(QStringLiteral("ember-json"), QStringLiteral("Ember JSON")),
               add(QStringLiteral("old-json"), QStringLiteral("Old JSON (Deprecated)")),
               add(QStringLiteral("vue-json"), QStringLiteral("Vue JSON"))};
    }
    const IFrameworkSelectorEntry* add(const QString& id, const QString& name)
    {
        // The vector may move its unique_ptrs when it grows, but the Entry objects stay where they
        // are on the heap, so pointers returned earlier remain valid.
        entries.push_back(std::make_unique<Entry>(id, name));
        return entries.back().get();
    }
    std::vector<std::unique_ptr<Entry>> entries;
    GFrameworkSelector::Entries popular, generic, all;
};

// Reads the model that the view shows, so section titles are included and rows filtered out by the
// search are not.
QStringList visibleRows(const GFrameworkSelector& dialog)
{
    QStringList rows;
    const QAbstractItemModel* model = dialog.frameworkList()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString();
    return rows;
}

// Puts the row number before the text because two rows can read the same: "1 Flutter ARB" is the
// one in popular, "7 Flutter ARB" the one in all.
QStringList selectedRows(const GFrameworkSelector& dialog)
{
    QStringList rows;
    for (const QModelIndex& index : dialog.selectionModel()->selectedIndexes())
        rows << QStringLiteral("%1 %2").arg(index.row()).arg(index.data().toString());
    return rows;
}

// Records every URL the desktop services are asked to open.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    // QDesktopServices finds the slot by its name at run time, which is why the class needs
    // Q_OBJECT, open() is a slot and the .moc file is included at the end.
    OpenedUrls()
    {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // The handlers are global to the process and point to this object, so they are removed before
    // it goes away.
    ~OpenedUrls() override
    {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

} // namespace

// OK is enabled exactly when a row is selected, so the unknown preset gives "Convert" on a
// disabled button. "vue-json" is at row 10: three titles, two popular entries, one generic entry
// and four entries of all come before it.
TEST(GFrameworkSelector, PresetDecidesSelectionButtonTextAndCheckBox)
{
    const struct
    {
        const char* name;
        QString preset;
        bool checkBoxShown;
        QString okText;
        QStringList selected;
    } cases[] = {
        {"no preset", QString(), false, QStringLiteral("OK"), {}},
        {"in popular and all: the first occurrence", QStringLiteral("arb"), true, QStringLiteral("Convert"),
         {QStringLiteral("1 Flutter ARB")}},
        {"only in all", QStringLiteral("vue-json"), true, QStringLiteral("Convert"), {QStringLiteral("10 Vue JSON")}},
        {"in no list", QStringLiteral("unknown"), true, QStringLiteral("Convert"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Frameworks f;
        GFrameworkSelector dialog(nullptr, f.popular, f.generic, f.all, c.preset);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Convert to framework"));
        EXPECT_EQ(dialog.size(), QSize(502, 635));
        // isHidden() reads the explicit hide flag; isVisible() would be false in each case here,
        // since the dialog is not shown.
        EXPECT_EQ(!dialog.applyDefaultsCheckbox()->isHidden(), c.checkBoxShown);
        EXPECT_TRUE(dialog.applyDefaults());
        EXPECT_EQ(dialog.okButton()->text(), c.okText);
        EXPECT_EQ(selectedRows(dialog), c.selected);
        EXPECT_EQ(dialog.okButton()->isEnabled(), !c.selected.isEmpty());
    }
}

TEST(GFrameworkSelector, ListsSectionsWithTitlesThatCannotBePicked)
{
    Frameworks f;
    // The empty generic section moves the rows after it up by one: the title of all is row 4,
    // Angular row 5 and the deprecated entry row 8.
    GFrameworkSelector dialog(nullptr, f.popular, {}, f.all, QString());
    // An empty section keeps its title.
    EXPECT_EQ(visibleRows(dialog),
              (QStringList{QStringLiteral("---popular"), QStringLiteral("Flutter ARB"), QStringLiteral("i18next JSON"),
                           QStringLiteral("---generic"), QStringLiteral("---all"), QStringLiteral("Angular"),
                           QStringLiteral("Flutter ARB"), QStringLiteral("Ember JSON"),
                           QStringLiteral("Old JSON (Deprecated)"), QStringLiteral("Vue JSON")}));
    const QAbstractItemModel* model = dialog.frameworkList()->model();
    const QModelIndex title = model->index(0, 0);
    const QModelIndex popular = model->index(1, 0);
    const QModelIndex searchable = model->index(5, 0);
    const QModelIndex deprecated = model->index(8, 0);
    EXPECT_EQ(model->flags(title), Qt::NoItemFlags);
    EXPECT_TRUE(model->flags(popular) & Qt::ItemIsSelectable);
    EXPECT_FALSE(model->flags(popular) & Qt::ItemIsEditable);
    // Qt::UserRole carries the identifier and Qt::UserRole + 1 the text that the search compares.
    // The popular entry and the deprecated one lack the second, which keeps them out of the search
    // results.
    EXPECT_EQ(popular.data(Qt::UserRole).toString(), QStringLiteral("arb"));
    EXPECT_FALSE(popular.data(Qt::UserRole + 1).isValid()) << "only entries of all are searched";
    EXPECT_EQ(searchable.data(Qt::UserRole + 1).toString(), QStringLiteral("Angular"));
    EXPECT_FALSE(deprecated.data(Qt::UserRole + 1).isValid());
    EXPECT_FALSE(title.data(Qt::UserRole).isValid());

    // Clicking a title selects nothing; an entry enables OK.
    QListView* list = dialog.frameworkList();
    dialog.show();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(title).center());
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(popular).center());
    EXPECT_TRUE(dialog.okButton()->isEnabled());

    // Titles are one text line high; entries leave room for a 32 pixel icon.
    QStyleOptionViewItem option;
    option.initFrom(list);
    EXPECT_EQ(list->itemDelegate()->sizeHint(option, title), QSize(4, QFontMetrics(option.font).height()));
    EXPECT_EQ(list->itemDelegate()->sizeHint(option, popular).height(), 40);
    EXPECT_EQ(list->iconSize(), QSize(32, 32));
}

TEST(GFrameworkSelector, SearchShowsMatchesOfAllAndDownSelectsTheFirst)
{
    Frameworks f;
    GFrameworkSelector dialog(nullptr, f.popular, f.generic, f.all, QStringLiteral("arb"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_EQ(selectedRows(dialog).size(), 1);

    // "json" matches regardless of case and leaves two rows. "Old JSON (Deprecated)" carries no
    // search text, and "i18next JSON" and "Generic JSON" are not in all, so none of them appears.
    // The preset rows are filtered out too, so the selection is lost and OK disabled.
    QTest::keyClicks(dialog.filterLineEdit(), QStringLiteral("json"));
    EXPECT_EQ(visibleRows(dialog), (QStringList{QStringLiteral("Ember JSON"), QStringLiteral("Vue JSON")}));
    EXPECT_EQ(selectedRows(dialog), QStringList());
    EXPECT_FALSE(dialog.okButton()->isEnabled());

    // The key goes to the line edit, yet the list ends up with the focus and a selected row. Row 0
    // is counted in the filtered list.
    QTest::keyClick(dialog.filterLineEdit(), Qt::Key_Down);
    EXPECT_EQ(selectedRows(dialog), QStringList{QStringLiteral("0 Ember JSON")});
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_TRUE(dialog.frameworkList()->hasFocus());

    // Without a search text the first row is the title "popular".
    dialog.filterLineEdit()->setFocus();
    dialog.filterLineEdit()->selectAll();
    QTest::keyClick(dialog.filterLineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(visibleRows(dialog).size(), 11);
    // Down aims at row 0 again and does not move on to row 1; the title there cannot be selected,
    // so the selection ends up empty.
    QTest::keyClick(dialog.filterLineEdit(), Qt::Key_Down);
    EXPECT_EQ(selectedRows(dialog), QStringList());
    EXPECT_FALSE(dialog.okButton()->isEnabled());
}

TEST(GFrameworkSelector, OkAndDoubleClickAcceptWithTheIdentifier)
{
    const struct
    {
        const char* name;
        bool doubleClick;
        // Row in the unfiltered list; -1 marks the case that does not read it.
        int row;
        QString selected;
    } cases[] = {
        {"OK on the preset", false, -1, QStringLiteral("arb")},
        {"double click on an entry of all", true, 8, QStringLiteral("ember-json")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Frameworks f;
        GFrameworkSelector dialog(nullptr, f.popular, f.generic, f.all, QStringLiteral("arb"));
        dialog.applyDefaultsCheckbox()->setChecked(false);
        ModalScript script;
        script.then([&](QWidget*) {
            QListView* list = dialog.frameworkList();
            if (c.doubleClick) {
                const QModelIndex index = list->model()->index(c.row, 0);
                // visualRect() is in viewport coordinates, so the row has to be scrolled into view
                // before its centre can be clicked.
                list->scrollTo(index);
                const QPoint at = list->visualRect(index).center();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                // Without this exit, a double click that does not accept would leave exec()
                // waiting. reject() ends it, and the check for Accepted then fails as well.
                if (dialog.isVisible()) {
                    ADD_FAILURE() << "still open after a double click at " << at.x() << "," << at.y();
                    dialog.reject();
                }
            } else {
                QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
            }
        });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(dialog.selectedFramework(), c.selected);
        EXPECT_FALSE(dialog.applyDefaults());
    }
}

TEST(GFrameworkSelector, OwnFormatLinkOpensTheRedirectAndTheDialogStays)
{
    // Declared first, so the handlers are in place before the click and are removed after the
    // dialog is destroyed.
    OpenedUrls opened;
    Frameworks f;
    GFrameworkSelector dialog(nullptr, f.popular, f.generic, f.all, QString());
    dialog.show();
    QTest::mouseClick(dialog.createExporterLabel(), Qt::LeftButton);
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls.at(0).scheme(), QStringLiteral("https"));
    EXPECT_TRUE(opened.urls.at(0).path().endsWith(QStringLiteral("/api/redirect")));
    EXPECT_EQ(QUrlQuery(opened.urls.at(0)).queryItemValue(QStringLiteral("s")), QStringLiteral("custom-exporter"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.createExporterLabel()->text(), QStringLiteral("Create your own data format..."));
}

#include "GFrameworkSelectorTest.moc"

