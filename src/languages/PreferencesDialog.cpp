/*
 * Builds a dialog with a lone Close button, which a QDialogButtonBox reports through its rejected
 * signal, so closing ends the dialog as rejected.
 */
#include "languages/PreferencesDialog.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

PreferencesDialog::PreferencesDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PreferencesDialog"));
    setWindowTitle(tr("Preferences"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

PreferencesDialog::~PreferencesDialog() = default;
