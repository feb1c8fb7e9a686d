/*
 * Builds a dialog of fixed size whose child widgets lie at absolute positions over a picture. The
 * constructor loads the picture and fills the text browser from a resource, and paintEvent draws
 * the picture on every repaint. Positions and sizes must be changed together with the picture,
 * since no layout adjusts them.
 */
#include "app/About.h"

#include "core/FileTools.h"
#include "widgets/IconTools.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QTextBrowser>

About::About(QWidget* parent)
    : QDialog(parent, Qt::WindowFlags())
{
    m_aboutBackground = loadPixmap2x(QStringLiteral(":/AboutBox.png"), devicePixelRatioF(), 0, 0);

    setObjectName(QStringLiteral("About"));
    resize(600, 370);
    setMinimumSize(600, 370);
    setMaximumSize(600, 370);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_textBrowser = new QTextBrowser(this);
    m_textBrowser->setObjectName(QStringLiteral("textBrowser"));
    m_textBrowser->setGeometry(200, 145, 381, 144);
    m_textBrowser->setFrameShape(QFrame::Box);
    m_textBrowser->setFrameShadow(QFrame::Plain);
    m_textBrowser->setLineWidth(1);

    m_versionLabel = new QLabel(this);
    m_versionLabel->setObjectName(QStringLiteral("label"));
    m_versionLabel->setGeometry(470, 57, 120, 30);
    // The picture behind is the same in both schemes, so the colours are fixed.
    m_versionLabel->setStyleSheet(QStringLiteral("QLabel { color:#334a5a; font: 16pt \"Arial\"; }"));
    // A placeholder only: the application version replaces it further down, so that version must
    // be set before the dialog is made.
    m_versionLabel->setText(QStringLiteral("X.X.X dbg"));
    m_versionLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);

    m_textBrowser->setStyleSheet(QStringLiteral("QTextBrowser { background-color: white; color: black; }"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    const QByteArray credits = FileTools::readFile(QStringLiteral(":/about.html"));
    m_textBrowser->setHtml(QString::fromUtf8(credits));
    m_textBrowser->setOpenExternalLinks(true);

    m_versionLabel->setText(QCoreApplication::applicationVersion());
    // Not translated: the program's name is the same in every language.
    setWindowTitle(QStringLiteral("About ") + QCoreApplication::applicationName());
    // Shifts the label left from 470 to 380 and keeps its y of 57; with its width of 120 it now
    // ends at 500.
    m_versionLabel->move(380, m_versionLabel->y());
    setMinimumHeight(370);
    setMinimumWidth(600);
}

void About::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends the painter before the base class handles the event, so two
        // painters are never active on the widget at once.
        QPainter painter(this);
        painter.drawPixmap(rect(), m_aboutBackground);
    }
    QDialog::paintEvent(event);
}
