#pragma once

#include "foundation/master/DatenVaterMaster.h"

#include <QList>
#include <QStringList>
#include <functional>

class TFOParameter;
class TZPExcel;
class TZPTransaction;

// One evaluation of a query workbook: the target sheet's name, the SELECT and the "PAS" text, which
// is kept with the query and not used.
struct TExcelSQLQuery
{
    QString Name;
    QStringList SQL;
    QStringList PAS;
};

// The query generator: the sheet "SQL" of a workbook names SELECT statements; running them fills one
// sheet per statement with its rows and saves the workbook. The workbook is held by the spreadsheet
// component ZPExcel; the statements run through TAMaster in the module's own read-only work.
class TDMAbfragengenerator : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMAbfragengenerator)

public:
    explicit TDMAbfragengenerator(QObject* owner = nullptr);
    ~TDMAbfragengenerator() override;

    using TProgressEvent = std::function<void(const QString& Name, int Row, int Count)>;
    // Shows the parameter dialog; true after OK. Tests answer it.
    static std::function<bool(TFOParameter& Dialog)> AskParameters;

    TZPExcel* ZPExcel = nullptr;
    TZPTransaction* Trans = nullptr;
    TProgressEvent OnProgress;

    // Opens an existing file and appends its queries; Names gets the names of all loaded queries.
    // False on any error; a file that does not exist gives true and changes nothing.
    bool OpenWorkbook(const QString& FileName, QStringList& Names);
    // Appends the queries of the open workbook's sheet "SQL".
    void LoadQueries();
    // Runs every query into its sheet, saves the workbook and shows it; false after an error (shown
    // as "Fehler beim Ausführen der Abfragen"; the file is then not written).
    bool RunQueries();
    void Cancel() { m_cancel = true; }
    bool CancelRequested() const { return m_cancel; }
    const QList<TExcelSQLQuery>& Queries() const { return m_queries; }
    QString CurrentName() const { return m_currentName; }

    void GetNewNummer(QVariant& Nummer) override;

private:
    void runQuery(const TExcelSQLQuery& Query);

    QList<TExcelSQLQuery> m_queries;
    QString m_currentName;
    bool m_cancel = false;
};
