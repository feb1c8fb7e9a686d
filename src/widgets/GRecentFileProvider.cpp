/*
 * Keeps a fixed set of menu actions in step with the stored list of recent files. A change is
 * stored first, then refresh rebuilds names and actions, and only then is fileListRefreshed
 * emitted, so listeners read the new state. A triggered action goes through openRecentFile to
 * loadFile, with the path taken from the action's data.
 */
#include "widgets/GRecentFileProvider.h"

#include "core/FileTools.h"
#include "core/GSettings.h"
#include "widgets/GAction.h"

#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace {

bool hasSuffix(const QString& path, const QString& suffix)
{
    // QFileInfo gives the part after the last dot, without the dot: "a.tar.gz" has the suffix
    // "gz".
    return suffix.isEmpty() || QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0;
}

} // namespace

GRecentFileProvider* GRecentFileProvider::instance()
{
    static GRecentFileProvider* const provider = new GRecentFileProvider;
    return provider;
}

GRecentFileProvider::GRecentFileProvider()
{
    for (int i = 0; i < ActionCount; ++i) {
        auto* action = new GAction(this);
        action->setVisible(false);
        connect(action, &QAction::triggered, this, &GRecentFileProvider::openRecentFile);
        m_recentActions.append(action);
    }
    refresh();
}

void GRecentFileProvider::addActionsToMenu(QWidget* widget) const
{
    for (QAction* action : m_recentActions)
        widget->addAction(action);
}

void GRecentFileProvider::addFile(const QString& path)
{
    QString stored = path;
    stored.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!hasSuffix(stored, m_documentSuffix))
        return;
    GSettings().addRecentFile(stored);
    refresh();
    emit fileListRefreshed();
}

void GRecentFileProvider::clear()
{
    GSettings().clearRecentFiles();
    refresh();
    emit fileListRefreshed();
}

void GRecentFileProvider::setDocumentSuffix(const QString& suffix)
{
    m_documentSuffix = suffix;
    refresh();
    emit fileListRefreshed();
}

QString GRecentFileProvider::mostRecentFile() const
{
    // Tests the names, since a hidden action keeps the path of its last use: refresh clears its
    // text but not its data.
    return m_displayNames.isEmpty() ? QString() : m_recentActions.first()->data().toString();
}

QList<QAction*> GRecentFileProvider::actions() const
{
    return m_recentActions;
}

QStringList GRecentFileProvider::files() const
{
    return m_displayNames;
}

void GRecentFileProvider::refresh()
{
    QStringList listed;
    for (const QString& path : GSettings().recentFileList()) {
        if (QFile::exists(path) && hasSuffix(path, m_documentSuffix))
            listed.append(path);
    }
    // Cut only after filtering, so missing files use up no place: of 8 stored paths with 2
    // missing, 6 pass and the first 5 stay.
    while (listed.size() > ActionCount)
        listed.removeLast();

    // Made from the shortened list, so only files shown together need telling apart; names and
    // paths are matched by index below.
    m_displayNames = FileTools::distinguishingNames(listed);
    for (int i = 0; i < ActionCount; ++i) {
        QAction* action = m_recentActions.at(i);
        if (i < listed.size()) {
            // A lone "&" in a menu text marks a mnemonic; "Q&A.verba" must show as it is.
            action->setText(QString(m_displayNames.at(i)).replace(QLatin1Char('&'), QStringLiteral("&&")));
            action->setData(listed.at(i));
            action->setToolTip(listed.at(i));
            action->setVisible(true);
        } else {
            action->setVisible(false);
            action->setText(QString());
        }
    }
}

void GRecentFileProvider::openRecentFile()
{
    if (auto* action = qobject_cast<GAction*>(sender()))
        emit loadFile(action->data().toString());
}
