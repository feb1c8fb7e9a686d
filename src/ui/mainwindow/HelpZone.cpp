#include "ui/mainwindow/HelpZone.h"

#include "model/Project.h"
#include "widgets/GLinkDispatcher.h"

HelpZone::HelpZone(QWidget* parent, GLinkDispatcher* linkDispatcher)
    : QWidget(parent)
    , m_linkDispatcher(linkDispatcher)
{
    setObjectName("helpZone");
}

HelpZone::~HelpZone() = default;

void HelpZone::setProject(const QSharedPointer<Project>& project)
{
    m_project = project;
    checkAll();
}

void HelpZone::refresh()
{
    checkAll();
    emit projectStateChanged();
}

void HelpZone::recheckOnlineTranslations()
{
    checkAll();
}

void HelpZone::recheckSourceLanguage()
{
    checkAll();
}

void HelpZone::observableChanged(Observable*)
{
    refresh();
}

void HelpZone::checkAll()
{
}
