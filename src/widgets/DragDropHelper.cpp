#include "widgets/DragDropHelper.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

// The proposed actions, limited to a copy: a drop never moves the user's files.
Qt::DropAction copyAction(const QDropEvent* event)
{
    return Qt::DropAction(int(event->possibleActions() & Qt::CopyAction));
}

} // namespace

DragDropHelper::DragDropHelper(QWidget* widget, int mode)
    : m_widget(widget)
    , m_mode(mode)
{
    m_widget->setAcceptDrops(true);
}

DragDropHelper::DragDropHelper(QWidget* widget, const QStringList& extensions)
    : DragDropHelper(widget, MatchingFiles)
{
    if (extensions.isEmpty())
        return;
    QStringList escaped;
    for (const QString& extension : extensions)
        escaped.append(QRegularExpression::escape(extension));
    m_pattern.setPattern(QStringLiteral("(.*\\.") + escaped.join(QStringLiteral("|.*\\.")) + QStringLiteral(")$"));
}

void DragDropHelper::setMode(int mode)
{
    m_mode = mode;
}

int DragDropHelper::mode() const
{
    return m_mode;
}

QRegularExpression DragDropHelper::pattern() const
{
    return m_pattern;
}

QStringList DragDropHelper::files() const
{
    return m_files;
}

void DragDropHelper::handleDragEnter(QDragEnterEvent* event)
{
    // A modal dialog of another window blocks this one, drops included.
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != m_widget->window()) {
        event->ignore();
        return;
    }

    m_files.clear();
    const QMimeData* mimeData = event->mimeData();
    if (mimeData) {
        for (const QUrl& url : mimeData->urls()) {
            const QString path = url.toLocalFile();
            if (accepts(path))
                m_files.append(path);
        }
    }
    if (m_files.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(copyAction(event));
    event->accept();
}

void DragDropHelper::handleDragLeave(QDragLeaveEvent*)
{
    // The list stays for a drop that follows; the next drag enter replaces it.
}

void DragDropHelper::handleDrop(QDropEvent* event)
{
    if (m_files.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(copyAction(event));
    event->accept();
    // The receiver is this helper, so a helper destroyed meanwhile emits nothing.
    QTimer::singleShot(10, this, [this] { emit filesDropped(m_files); });
}

bool DragDropHelper::accepts(const QString& path) const
{
    // An empty path stands for a URL that is not a local file.
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    switch (m_mode) {
    case ExistingPaths:
        return info.exists();
    case Folders:
        return info.isDir();
    case MatchingFiles:
        return info.isFile() && m_pattern.match(path).hasMatch();
    default:
        return false;
    }
}
