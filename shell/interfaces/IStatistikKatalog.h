#pragma once

#include "shell/interfaces/ClassRegistry.h"

#include <QString>
#include <QStringList>
#include <functional>

class QObject;

namespace data {
class DataSet;
}

// What the statistics window asks of the statistics report catalogue ("TDMREPAuswahlStatistik"), which
// the report library registers under that class name: its active reports, its stored queries with their
// titles, a report's description, a query opened into the catalogue's query data set (asking the
// query's parameters), and a report previewed by name without its selection wizard.
class IStatistikKatalog
{
public:
    virtual ~IStatistikKatalog() = default;
    // The catalogue as a component, owned by the window's owner argument.
    virtual QObject* ModuleObject() = 0;
    virtual QStringList GetReportNames() = 0;
    virtual QStringList GetStatistikNames() = 0;
    // The BESCHREIBUNG of the report of that name; empty when there is none.
    virtual QString GetBeschreibung(const QString& Name) = 0;
    // The trimmed text before "#" of the query; empty when it has none.
    virtual QString GetStatistikTitel(const QString& Name) = 0;
    virtual void OpenStatistik(const QString& Name) = 0;
    virtual void PreviewByName(const QString& Name) = 0;
    // The data set the queries open into.
    virtual data::DataSet* QueryDataSet() = 0;
};

using TStatistikKatalogCreator = std::function<IStatistikKatalog*(QObject* Owner)>;
using StatistikKatalogRegistry = ClassRegistry<TStatistikKatalogCreator>;
