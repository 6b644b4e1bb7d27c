#pragma once

#include "billing/core/IBuchungExport.h"
#include "reports/journal/DatenFRBuchung.h"

#include <QStringList>
#include <functional>

namespace data {
class DataSet;
}

// The save dialogs of the export modules: title, filter in the "Text|*.ext|..." form, the entry chosen
// first (1-based), the start folder; the chosen name, empty when the user cancelled. Tests put in their
// own answers.
using TExportDialogFunction = std::function<QString(const QString& Title, const QString& Filter,
                                                    int FilterIndex, const QString& Folder)>;
TExportDialogFunction StandardExportDialog();

// The file beside Name with Zusatz before the extension, which starts at the first "." of the file's
// own name (a folder with a point stays whole): Export.csv gives Export_Rechnung.csv.
QString ExportBegleitdatei(const QString& Name, const QString& Zusatz);

// Writes the lines in Windows-1252, each ended by CR LF, under a temporary name renamed to Name; a file
// there before stays whole when writing fails (ERuVexaError).
void SchreibeExportZeilen(const QString& Name, const QStringList& Zeilen);

// The booking export for an outside accounting package (made by class name "TDMFRBuchungExport" for
// the wizard "Datenexport Buchungen"): the bookings of the selection as BMD (".var"), RZL (".asc"),
// CSV or ACL lines, with the file of the accounts used ("_Kontorahmen").
class TDMFRBuchungExport : public TDMFRBuchung, public IBuchungExport
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRBuchungExport)

public:
    enum TFormat
    {
        fmBMD = 0,
        fmRZL = 1,
        fmCSV = 2,
        fmACL = 3
    };

    explicit TDMFRBuchungExport(QObject* owner = nullptr);
    ~TDMFRBuchungExport() override;

    // The chosen account (a "KONTO" selection): an account row id, 0 for none.
    int GewaehltesKonto = 0;
    TExportDialogFunction SaveDialog;

    // Asks for the file name and writes both files; a cancelled dialog writes nothing.
    void ExportBuchungen(int Format) override;
    // Both files for that name; false (after the message) when they could not be written.
    bool SchreibeExport(int Format, const QString& Dateiname);
    void ZPSoruceMessage(TZPMessage& Mess) override;
    void TAMasterCalcFields(data::DataSet& DataSet);

    // The lines of one booking (the current row of a booking list with the export's columns and
    // calculated fields) and of one account; the header lines.
    QStringList BuchungsZeilen(int Format, const data::DataSet& Buchung) const;
    static QString KontoZeile(int Format, const data::DataSet& Konto);
    static QString KopfZeile(int Format);

    // The export's booking statement (the columns of the journal, the accounts' kinds, VAT-return codes
    // and ids, the VAT side and account, the invoice's year, number and the customer's VAT id).
    static QString ExportSQL();
    // Adds RUst, RNetto, UstProzTat and Kundendaten to a booking list.
    static void AddExportFelder(data::DataSet& DataSet);
    static void BerechneExportFelder(data::DataSet& DataSet);

private:
    QStringList m_buchungen;
    QStringList m_konten;
};
