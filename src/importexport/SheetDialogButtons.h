#pragma once

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

// The button row the import and export dialogs end with: Cancel, then the
// default button that accepts, pushed to the right. Both are children of
// the dialog and connected to reject and accept.
struct SheetDialogButtons
{
    QPushButton* cancel = nullptr;
    QPushButton* accept = nullptr;
};

inline SheetDialogButtons addSheetDialogButtons(QDialog* dialog, QVBoxLayout* layout, const QString& cancelText,
                                                const QString& acceptText, const char* acceptName)
{
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("buttonLayout"));
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    SheetDialogButtons result;
    result.cancel = new QPushButton(cancelText, dialog);
    result.cancel->setObjectName(QStringLiteral("cancelButton"));
    result.cancel->setAutoDefault(false);
    result.accept = new QPushButton(acceptText, dialog);
    result.accept->setObjectName(QString::fromLatin1(acceptName));
    result.accept->setDefault(true);
    buttons->addWidget(result.cancel);
    buttons->addWidget(result.accept);
    layout->addLayout(buttons);
    QObject::connect(result.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(result.accept, &QPushButton::clicked, dialog, &QDialog::accept);
    return result;
}
