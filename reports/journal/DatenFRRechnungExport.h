#pragma once

#include "reports/modules/DatenFRRechnung.h"

#include <QStringList>
#include <functional>

class TZPAsciiWriter;
class TZPFilter;

namespace data {
class Field;
}

// The invoices of a range of years with their service lines and the bookings of the same range as three
// ";" files for an outside audit ("ACL-Exportdatei"): N_Rechnung.E, N_RechPos.E and N_Buchung.E beside
// the chosen name N.E.
class TDMFRRechnungExport : public TDMFRRechnung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRRechnungExport)

public:
    explicit TDMFRRechnungExport(QObject* owner = nullptr);
    ~TDMFRRechnungExport() override;

    TZPDataSet* TABuchungen = nullptr;
    TZPFilter* FLTBuchungen = nullptr;
    TZPDataSet* TAAuswFirma = nullptr;
    TZPAsciiWriter* AWRechnung = nullptr;
    TZPAsciiWriter* AWLeistung = nullptr;
    TZPAsciiWriter* AWBuchungen = nullptr;

    // The save dialog (title, filter, entry, folder); empty when cancelled. Tests put in their answer.
    std::function<QString(const QString& Title, const QString& Filter, int Index, const QString& Folder)>
        SaveDialog;
    // The progress of the export (text, percent), set by the window.
    std::function<void(const QString& Text, int Prozent)> OnProgress;

    // Firma: the firm number as text, empty for all; NachDatum: by invoice date instead of year.
    void ExportRechnungen(const QString& Firma, bool NachDatum, int BisJahr, int VonJahr);

    void AWRechnungWriteFieldData(data::Field* Field, QString& Result, bool& Skip);
    void AWRechnungAfterWriteRecord();
    void AWBuchungenAfterWriteRecord();

private:
    void fortschritt(const QString& Text, int Prozent);
    int m_rechnungen = 0;
    int m_buchungen = 0;
    int m_anzahlRechnungen = 0;
    int m_anzahlBuchungen = 0;
};
