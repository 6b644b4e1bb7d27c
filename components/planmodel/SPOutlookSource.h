#pragma once

#include "components/planmodel/SPPlanner.h"

#include <QColor>
#include <QList>
#include <QString>
#include <functional>

// The planner source of the user's Outlook calendars as the employee calendar uses it: the folder tree,
// the calendars to show (each with its folder path, the resource name its items carry and a colour, or
// the default calendar), their items, showing one item in Outlook and an activation that can fail.
// Outlook itself is reached by the calendar store's source; without one, TSPNoOutlookSource answers that
// none can be reached.

// Outlook cannot be reached or refused a request.
class ESPOutlookError : public ESPDBError
{
public:
    using ESPDBError::ESPDBError;
};

// A folder of Outlook's tree; DefaultItemType 1 holds appointments.
struct TSPOutlookFolder
{
    QString Name;
    int DefaultItemType = 0;
    QList<TSPOutlookFolder> Folders;
};

// A calendar to show.
struct TSPOutlookCalendar
{
    QString FolderPath;
    QString ResourceName;
    QColor Color;
};

// An appointment read from Outlook.
class TSPOutlookItem : public TSPPlanItem
{
public:
    using TSPPlanItem::TSPPlanItem;
    QString EntryID;
    QString Location;
    QString Body;
};

class TSPOutlookSource : public TSPCustomSource
{
    Q_OBJECT
    Q_DISABLE_COPY(TSPOutlookSource)

public:
    explicit TSPOutlookSource(QObject* parent = nullptr) : TSPCustomSource(parent) {}

    // Outlook's folders (raises ESPOutlookError when Outlook cannot be reached).
    virtual QList<TSPOutlookFolder> Folders() = 0;

    const QList<TSPOutlookCalendar>& Calendars() const { return m_calendars; }
    void ClearCalendars() { m_calendars.clear(); }
    void AddCalendar(const QString& FolderPath, const QString& ResourceName, const QColor& Color)
    {
        m_calendars.append({FolderPath, ResourceName, Color});
    }
    // Without calendars the default calendar is read.
    bool UseDefaultCalendar() const { return m_useDefault; }
    void SetUseDefaultCalendar(bool Value) { m_useDefault = Value; }

    bool Active() const { return m_active; }
    // True reads the items of the chosen calendars (or the default one) in one update bracket; a
    // failure leaves the source off, without items, and is raised. False clears the items.
    void SetActive(bool Value);

    // Opens the item in Outlook.
    virtual void ShowItem(TSPOutlookItem* Item) = 0;

protected:
    // Adds the items of one calendar (ResourceName on each); Calendar is null for the default one.
    virtual void ReadCalendar(const TSPOutlookCalendar* Calendar) = 0;

private:
    QList<TSPOutlookCalendar> m_calendars;
    bool m_useDefault = false;
    bool m_active = false;
};

// The source where no Outlook can be reached: every request fails.
class TSPNoOutlookSource : public TSPOutlookSource
{
    Q_OBJECT
    Q_DISABLE_COPY(TSPNoOutlookSource)

public:
    using TSPOutlookSource::TSPOutlookSource;
    QList<TSPOutlookFolder> Folders() override;
    void ShowItem(TSPOutlookItem* Item) override;

protected:
    void ReadCalendar(const TSPOutlookCalendar* Calendar) override;
};

// The Outlook source the employee calendar places on its form: the one registered at start-up by the
// calendar store's library, else TSPNoOutlookSource. An empty creator takes the registration back.
using TSPOutlookSourceCreator = std::function<TSPOutlookSource*(QObject* parent)>;
void RegisterOutlookSource(TSPOutlookSourceCreator Creator);
TSPOutlookSource* CreateOutlookSource(QObject* parent);
