#pragma once

#include "foundation/modules/TDMVater.h"
#include "shell/windows/MessageDialog.h"

#include <QByteArray>
#include <QStringList>
#include <functional>

class QIODevice;
class TZPDataSet;
class TZPDataSource;
namespace data {
class MemTable;
}
class TZPQuery;
class TZPTransaction;
class TZPXDBGrid;

// The stored printouts: the prepared report of a print run, zipped, under the run's printout id; the
// list of the printouts recorded for a record, and the choice of one to reopen.
class TDMSaveReport : public TDMVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMSaveReport)

public:
    explicit TDMSaveReport(QObject* owner = nullptr);
    ~TDMSaveReport() override;

    // "SELECT ... FROM BLOB_GET_REPORTS(NULL, :ArchivID ) WHERE ID IN @ReportID ORDER BY ID"
    TZPDataSet* TADaten = nullptr;
    // "EXECUTE PROCEDURE BLOB_EDIT_REPORTS (:ID, :Datum, :ReportTyp, :Version, :Data)", committed at once.
    TZPQuery* SPInsertReport = nullptr;
    TZPTransaction* WriteTrans = nullptr;
    // The printouts offered for choice.
    data::MemTable* TAReports = nullptr;
    TZPDataSource* DSReports = nullptr;

    // Stores the prepared report as printout Id: zipped as the single entry "Report.frp" (type 2), or
    // unchanged (type 1) when zipping fails.
    void StoreReport(int Id, int Version, QIODevice& Stream);
    void WritePrintout(int Id, int ReportTyp, const QByteArray& Data, int Version);
    // Fetches the printouts of the lines "archive=(ids)" ("NULL" for this database), lets the user
    // choose one and writes its prepared report into Stream; the chosen VERSION, or 0 when there is
    // none or the user cancels.
    int ChoosePrintout(const QStringList& List, QIODevice& Stream);

    // "(1,2,3)": only such a list of keys may take the place of an id macro in a statement.
    static bool IsIdList(const QString& Text);
    // A zip archive in memory holding Data as the single entry "Report.frp", deflated at the highest
    // level; empty when libzip fails.
    static QByteArray ZipPrintout(const QByteArray& Data);
    // The entry "Report.frp" of such an archive.
    static QByteArray UnzipPrintout(const QByteArray& Archive);

    // Shows the list modally; tests answer instead (true = OK, with the chosen row current).
    static void SetChooseRunner(std::function<bool(class TMSPrintedReports& Window)> Runner);

private:
    void openDaten(const QVariant& ArchivId, const QString& IdList);
};

// "Gedruckte Reports": the printouts recorded for a record, to choose one.
class TMSPrintedReports : public TMSDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSPrintedReports)

public:
    explicit TMSPrintedReports(QWidget* parent = nullptr);
    ~TMSPrintedReports() override;

    TZPXDBGrid* Grid() const { return m_grid; }
    void SetSource(TZPDataSource* Source);

private:
    TZPXDBGrid* m_grid;
};
