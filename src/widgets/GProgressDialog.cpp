#include "widgets/GProgressDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

GProgressDialog::GProgressDialog(const QString& text, int minimum, int maximum, QWidget* parent,
                                 Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_progressBar(new QProgressBar(this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
{
    setMinimumWidth(200);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text, this), 0, Qt::AlignCenter);
    m_progressBar->setRange(minimum, maximum);
    m_progressBar->setTextVisible(false);
    layout->addWidget(m_progressBar, 100, Qt::AlignCenter);
    layout->addWidget(m_cancelButton, 0, Qt::AlignRight);

    connect(m_cancelButton, &QPushButton::clicked, this, &GProgressDialog::cancelClicked);
}

GProgressDialog::~GProgressDialog() = default;

int GProgressDialog::minimum() const
{
    return m_progressBar->minimum();
}

int GProgressDialog::maximum() const
{
    return m_progressBar->maximum();
}

int GProgressDialog::value() const
{
    return m_progressBar->value();
}

void GProgressDialog::setCancelEnabled(bool enabled)
{
    m_cancelButton->setEnabled(enabled);
}

void GProgressDialog::setCancelText(const QString& text)
{
    m_cancelButton->setText(text);
}

void GProgressDialog::setMinimum(int minimum)
{
    m_progressBar->setMinimum(minimum);
}

void GProgressDialog::setMaximum(int maximum)
{
    m_progressBar->setMaximum(maximum);
}

void GProgressDialog::setValue(int progress)
{
    m_progressBar->setValue(progress);
}

void GProgressDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject on Escape while the owner's work still runs.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void GProgressDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Centred in the layout, the bar would otherwise keep its size hint's width.
    const QMargins margins = layout()->contentsMargins();
    m_progressBar->setFixedWidth(width() - margins.left() - margins.right());
}

void GProgressDialog::closeEvent(QCloseEvent* event)
{
    // The title bar's close button (which some window managers show even for a
    // sheet) must not end the dialog while the owner's work runs: the owner
    // would take it for finished. It asks to cancel, as the button does. The
    // owner's own close() and done() arrive without the spontaneous flag.
    if (event->spontaneous()) {
        event->ignore();
        if (m_cancelButton->isEnabled())
            emit cancelClicked();
        return;
    }
    QDialog::closeEvent(event);
}
