/*
 * Shows the project's custom languages and sends each change through one cycle: a button slot
 * changes the list or a language, updateList rebuilds the rows from the project, and updateButtons
 * derives m_current and the button states from the selection. Edit and Remove act on m_current,
 * and updateList reads it on entry to select the same language again. Rows hold only an index into
 * the project's list, so they have to be rebuilt after a change before an index is used again.
 */
#include "languages/CustomLanguagesDialog.h"

#include "languages/CustomLanguageEditDialog.h"
#include "model/EditorConfiguration.h"
#include "model/Language.h"
#include "model/Project.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// The list widget sorts its rows, so each row carries the index of its
// language in the project's list as its item type.
int itemTypeOf(int index)
{
    // Types from UserType (1000) upwards are free for applications: index 0 becomes 1000 and index
    // 2 becomes 1002.
    return QListWidgetItem::UserType + index;
}

// The result is right only as long as the project's list keeps the order it had when the row was
// made.
int indexOf(const QListWidgetItem* item)
{
    return item->type() - QListWidgetItem::UserType;
}

} // namespace

CustomLanguagesDialog::CustomLanguagesDialog(QWidget* parent, const ProjectPtr& project)
    : QDialog(parent, Qt::Sheet)
    , m_project(project)
    , m_listWidget(new QListWidget(this))
    , m_newButton(new QPushButton(tr("New..."), this))
    , m_editButton(new QPushButton(tr("Edit..."), this))
    , m_removeButton(new QPushButton(tr("Remove"), this))
    , m_closeButton(new QPushButton(tr("Close"), this))
{
    setObjectName(QStringLiteral("CustomLanguagesDialog"));
    setWindowModality(Qt::WindowModal);
    // Keeps the window modality set just before; without that line it would make the dialog
    // application-modal.
    setModal(true);
    resize(350, 248);
    setWindowTitle(tr("Define custom language codes"));

    auto* title = new QLabel(tr("<b>Custom language codes:</b>"), this);
    title->setObjectName(QStringLiteral("title"));
    m_listWidget->setObjectName(QStringLiteral("listWidget"));
    m_listWidget->setSortingEnabled(true);
    m_newButton->setObjectName(QStringLiteral("newButton"));
    m_editButton->setObjectName(QStringLiteral("editButton"));
    m_removeButton->setObjectName(QStringLiteral("removeButton"));
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    // Push buttons in a dialog are auto-default, which would let Enter press Close.
    m_closeButton->setAutoDefault(false);

    auto* buttons = new QVBoxLayout;
    buttons->setObjectName(QStringLiteral("verticalLayout"));
    buttons->addWidget(m_newButton);
    buttons->addWidget(m_editButton);
    buttons->addWidget(m_removeButton);
    buttons->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    buttons->addWidget(m_closeButton);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->addWidget(m_listWidget);
    row->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    layout->addWidget(title);
    layout->addLayout(row);
    setTabOrder(m_listWidget, m_newButton);
    setTabOrder(m_newButton, m_editButton);
    setTabOrder(m_editButton, m_removeButton);
    setTabOrder(m_removeButton, m_closeButton);

    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_newButton, &QPushButton::clicked, this, &CustomLanguagesDialog::newLanguageClicked);
    connect(m_editButton, &QPushButton::clicked, this, &CustomLanguagesDialog::editLanguageClicked);
    connect(m_removeButton, &QPushButton::clicked, this, &CustomLanguagesDialog::removeLanguageClicked);
    // The first press of the double click has already selected the row, so m_current is set when
    // the slot runs.
    connect(m_listWidget, &QListWidget::itemDoubleClicked, this, &CustomLanguagesDialog::editLanguageClicked);
    connect(m_listWidget, &QListWidget::itemSelectionChanged, this, &CustomLanguagesDialog::updateButtons);
    // m_current is still null here, so no row gets selected and Edit and Remove start disabled.
    updateList();
}

CustomLanguagesDialog::~CustomLanguagesDialog() = default;

void CustomLanguagesDialog::updateList()
{
    // Clearing the rows clears the selection and with it the current language.
    const CustomLanguage* remembered = m_current;
    m_listWidget->clear();
    CustomLanguageList* languages = m_project->editorConfiguration()->customLanguages();
    for (int i = 0; i < languages->count(); ++i) {
        const CustomLanguage* language = languages->at(i);
        // Giving the widget as parent inserts the row at its sorted place. With the codes "xx" and
        // "aa" in the project's list, "aa" lands in row 0 while its type still yields index 1.
        auto* item = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(language->code(), language->name()),
                                         m_listWidget, itemTypeOf(i));
        // Only the pointers are compared; the remembered language is not dereferenced. Making the
        // row current also selects it, which brings m_current back through updateButtons.
        if (language == remembered)
            m_listWidget->setCurrentItem(item);
    }
    // Covers the case that no row matched: m_current becomes null and both buttons are disabled.
    updateButtons();
}

void CustomLanguagesDialog::updateButtons()
{
    // The list widget is in its default single-selection mode, so the first selected item is the
    // only one.
    const QList<QListWidgetItem*> selected = m_listWidget->selectedItems();
    if (selected.isEmpty()) {
        m_current = nullptr;
        m_editButton->setEnabled(false);
        m_removeButton->setEnabled(false);
        // Otherwise the explanation for a language in use would linger after its row lost the
        // selection.
        m_removeButton->setToolTip(QString());
        return;
    }
    m_current = m_project->editorConfiguration()->customLanguages()->at(indexOf(selected.first()));
    const bool inUse = isInUse(m_current);
    m_editButton->setEnabled(true);
    m_removeButton->setEnabled(!inUse);
    m_removeButton->setToolTip(
        inUse ? QCoreApplication::translate("QDialog", "Language code cannot be removed\nbecause it is used in your "
                                                       "project.")
              : QString());
}

bool CustomLanguagesDialog::isInUse(const CustomLanguage* language) const
{
    // Mode 1: the source language counts also while its texts are embedded.
    return m_project->languageCodes(1).contains(language->code());
}

void CustomLanguagesDialog::newLanguageClicked()
{
    // The shared pointer owns the language until the list takes it over; after a cancel it is
    // freed at the end of this slot.
    const QSharedPointer<CustomLanguage> language(new CustomLanguage(m_project.data()));
    CustomLanguageEditDialog dialog(this, language.data(), m_project);
    if (dialog.exec() == QDialog::Accepted)
        m_project->editorConfiguration()->customLanguages()->add(language, QStringLiteral("add new language"));
    // A cancelled language is in no row, so no row gets selected.
    m_current = language.data();
    // Must run while the shared pointer is alive: it leaves m_current on a listed language or
    // null, so no pointer to a cancelled one remains.
    updateList();
}

void CustomLanguagesDialog::editLanguageClicked()
{
    if (m_current) {
        CustomLanguageEditDialog dialog(this, m_current, m_project);
        dialog.exec();
    }
    // Row texts are copies of code and name, so a renamed language shows its new name only after
    // the rebuild.
    updateList();
}

void CustomLanguagesDialog::removeLanguageClicked()
{
    // Asks again instead of relying on the button state, which dates from the last selection
    // change or rebuild.
    if (m_current && !isInUse(m_current)) {
        m_project->editorConfiguration()->customLanguages()->remove(m_current,
                                                                   QStringLiteral("Remove custom language"));
        m_current = nullptr;
    }
    updateList();
}
