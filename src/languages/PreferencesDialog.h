/*
 * Declares a plain dialog that hands no settings to its caller.
 */
#pragma once

#include <QDialog>

// The program-wide preferences.
class PreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PreferencesDialog(QWidget* parent);
    ~PreferencesDialog() override;
};
