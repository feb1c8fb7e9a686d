#pragma once

#include "services/help/GHelpItem.h"

#include <QList>
#include <QObject>
#include <QString>

// A source of one category of notices: each updateHelpItems says that the
// category now holds exactly these items. Made without a parent.
class GHelpItemProvider : public QObject
{
    Q_OBJECT

public:
    GHelpItemProvider();
    ~GHelpItemProvider() override;

signals:
    void updateHelpItems(const QString& category, const QList<GHelpItem>& items);
};
