/*
 * Builds a label and a list in one layout with a button row below. Lines and buttons are added
 * after construction; a click travels from the button group through buttonClicked to done, so the
 * button's id becomes the dialog's result. Each added line also goes through updateSize, which
 * accumulates the wanted content size and resizes the dialog.
 */
#include "widgets/GListDialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

GListDialog::GListDialog(QWidget* parent, const QString& title, const QString& message)
    : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("GListDialog"));
    resize(419, 225);

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(10);
    auto* content = new QVBoxLayout;
    content->setObjectName(QStringLiteral("verticalLayout"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("mLabel"));
    content->addWidget(m_label);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("mList"));
    content->addWidget(m_list);
    m_buttonLayout = new QHBoxLayout;
    m_buttonLayout->setObjectName(QStringLiteral("mButtonLayout"));
    // The expanding spacer stands first in the row, so buttons appended later are pushed to its
    // far end.
    m_buttonLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    outer->addLayout(content);
    outer->addLayout(m_buttonLayout);
    // Sets general texts, so it must run before the caller's title and message are set; a later
    // call puts the general texts back over them.
    retranslateUi();
    QMetaObject::connectSlotsByName(this);

    setWindowTitle(title);
    m_label->setText(message);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    connect(&m_group, &QButtonGroup::idClicked, this, &GListDialog::buttonClicked);
}

void GListDialog::addButton(const QString& text, int id)
{
    auto* button = new QPushButton(text, this);
    // QButtonGroup replaces an id of -1 with a negative one of its own choice, so -1 would not
    // come back as the result.
    m_group.addButton(button, id);
    m_buttonLayout->addWidget(button);
}

void GListDialog::addItem(const QString& text)
{
    m_list->addItem(text);
    updateSize(text);
}

void GListDialog::addItem(const QIcon& icon, const QString& text)
{
    m_list->addItem(new QListWidgetItem(icon, text));
    updateSize(text);
}

void GListDialog::retranslateUi()
{
    setWindowTitle(tr("Dialog"));
    m_label->setText(tr("Something happened:"));
}

void GListDialog::buttonClicked(int id)
{
    done(id);
}

void GListDialog::updateSize(const QString& text)
{
    const QFontMetrics metrics(m_list->font());
    // Heights add up while the width keeps the widest line. A default QSize is -1 by -1, so ten
    // lines at a font height of 16 give -1 + 10 * 19 = 189, and with the 150 added below the
    // dialog asks for 339.
    m_contentSize.setHeight(m_contentSize.height() + metrics.height() + 3);
    m_contentSize.setWidth(qMax(m_contentSize.width(), metrics.horizontalAdvance(text) + 40));

    const QWidget* active = QApplication::activeWindow();
    const QSize bound = active ? active->size() : QSize(640, 480);
    resize(QSize(m_contentSize.width() + 60, m_contentSize.height() + 150).boundedTo(bound));
}
