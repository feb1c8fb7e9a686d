#pragma once

#include <QString>
#include <QWidget>

class Project;
class QComboBox;
class QLabel;

// A row with a label and a box of the project's package names, in list
// order. The row shows itself only when the project has more than one
// package: with one, the choice is made already. GUI thread only.
class PackageSelectorWidget : public QWidget
{
    Q_OBJECT

public:
    // The project is read once, here; it may be null (an empty box).
    PackageSelectorWidget(QWidget* parent, Project* project, const QString& labelText);
    ~PackageSelectorWidget() override;

    // An unknown name leaves the choice as it is.
    void setCurrentPackage(const QString& name);
    QString currentPackage() const;

    QComboBox* comboBox() const { return m_comboBox; }

signals:
    void selectedPackageChanged(const QString& name);

private:
    QLabel* m_label;
    QComboBox* m_comboBox;
};
