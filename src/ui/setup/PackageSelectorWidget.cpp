/*
 * Fills a combo box once from the project's packages and passes its text changes on as the
 * widget's own signal, so callers deal in package names, not indexes.
 */
#include "ui/setup/PackageSelectorWidget.h"

#include "model/Project.h"
#include "model/TranslationPackage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

PackageSelectorWidget::PackageSelectorWidget(QWidget* parent, Project* project, const QString& labelText)
    : QWidget(parent)
    , m_label(new QLabel(labelText, this))
    , m_comboBox(new QComboBox(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    m_comboBox->setAttribute(Qt::WA_MacSmallSize);
    layout->addWidget(m_comboBox);
    layout->addStretch(100);
    int count = 0;
    if (project) {
        auto* packages = project->translationPackages();
        count = packages->count();
        for (int i = 0; i < count; ++i)
            m_comboBox->addItem(packages->at(i)->name());
    }
    setVisible(count > 1);
    // Connected after the filling, because the first addItem makes itself current and would
    // otherwise signal a choice nobody made.
    connect(m_comboBox, &QComboBox::currentTextChanged, this, &PackageSelectorWidget::selectedPackageChanged);
}

PackageSelectorWidget::~PackageSelectorWidget() = default;

void PackageSelectorWidget::setCurrentPackage(const QString& name)
{
    // findText compares the whole name, case included; of two equal names the first is selected.
    const int index = m_comboBox->findText(name);
    if (index >= 0)
        m_comboBox->setCurrentIndex(index);
}

QString PackageSelectorWidget::currentPackage() const
{
    return m_comboBox->currentText();
}
