#pragma once

#include "billing/core/DatenRechnungObjekt.h"
#include "platform/core/Currency.h"

#include <QDate>
#include <QString>

class TFOTageslosung;
class TZPDataSet;
class TZPMemoryData;

namespace data {
class DataSet;
class Field;
} // namespace data

// The day takings: the objects a journeyman visited on one day of his day list, each with what is due
// now, the customer's arrears and the cash collected, billed and booked in one go. The day list hands in
// its object table (LoadObjekte) and takes the values back (WriteBackObjekte); an interrupted run is
// restored from the day list's ".vx1" exchange file (LoadStateFile). Everything is written in the day
// list's transaction, which the day list commits.
//
// The rows of MAObjekt are ticked for billing ("Verrechnen") and for booking the cash ("Kassiert") by
// the two filter modes, or by hand:
//   0 "Individuell" leaves the flag, 1 "Alle", 2 "Keinen", 3 "Nur Barzahler" (ZAHLUNGSART 2),
//   4 "Nur Erlagscheinkunden" (0), 5 "Nur Bankeinzugskunden" (1), 6 "Nur Monatliche" (MODUS 1).
class TDMRechnungTageslosung : public TDMRechnungObjekt
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMRechnungTageslosung)

public:
    // When the owner is the day-takings window, the module follows its month and its account button and
    // shows the account names in it.
    explicit TDMRechnungTageslosung(QObject* owner = nullptr);
    ~TDMRechnungTageslosung() override;

    // One row per object of the day list; money columns are currency.
    TZPMemoryData* MAObjekt = nullptr;
    // "SELECT BEZEICHNUNG, ERLOESKONTO, KASSAKONTO FROM MITARBEITER": each employee's accounts.
    TZPDataSet* TAMitarbeiter = nullptr;

    // The filter item texts in mode order.
    static const QStringList& FilterTexte();
    // The mode of an item text without regard to case; -1 when it is none of them.
    static int FilterModus(const QString& Text);

    // --- what the window sets: the invoice date, the billing month, "Nachholkehrung für Monat" and
    // "Akonto-Zahlung"
    QDate Rechnungsdatum;
    int Monat = 1;
    bool Nachholung = false;
    bool AkontoZahlung = false;
    int AbrechnenModus() const { return m_abrechnenModus; }
    int EingangModus() const { return m_eingangModus; }
    // While the state file is read the change handlers of the flags stay silent.
    bool Laden() const { return m_laden; }
    TFOTageslosung* Fenster() const { return m_fenster; }

    // --- what the day list calls, in this order
    // Empties MAObjekt and takes one row per row of the day list's object table (whose current row is
    // kept); ends on the first row.
    void LoadObjekte(data::DataSet& Objekte);
    // The ".vx1" of the exchange set FileName, for the rows of that entry number.
    void LoadStateFile(const QString& FileName, int EintragNr);
    // The values of the takings into the day list's rows of the same object, each posted.
    void WriteBackObjekte(data::DataSet& Objekte);
    // Bills every row ticked for billing and not billed before, from the first; an error of the invoice
    // creation ends the run at that row.
    void AbrechnenAlle();
    void SetAbrechnenFilter(int Modus);
    void SetEingangFilter(int Modus);
    // Every row computed again (nothing while the state file is read), the current row kept.
    void RecalcAll();

    // Reads a state file's bytes as ".vx1" records (separator ";", header of column names).
    void ReadStateBytes(const QByteArray& Bytes, int EintragNr);
    void ReadStateFile(const QString& FileName, int EintragNr);
    // Appends the current row of the day list's table.
    void AddObjekt(data::DataSet& Quelle);
    // The current row: not billed, with the amount computed anew when asked, and the flags by the modes.
    void UpdateObjekt(bool MitPreis);
    // Bills the current row; false when nothing was billed or a payment could not be posted.
    bool AbrechnenObjekt();
    // The employee's revenue and cash account, where he has them, become the accounts of the bookings.
    void MitarbeiterKonten();

    // The exchange set's name without the extension of its last component: a dotted folder never cuts
    // it.
    static QString StateBasis(const QString& FileName);

    // --- handlers
    void MAObjektCalcFields(data::DataSet& DataSet);
    void MAObjektKassiertChange(data::Field& Sender);
    void MAObjektVerrechnenChange(data::Field& Sender);
    void MAObjektAkontoChange(data::Field& Sender);
    void MAObjektAfterScroll(data::DataSet& DataSet);
    void KontenChanged() override;

private:
    bool regel(int Modus) const;
    int m_abrechnenModus = 3;
    int m_eingangModus = 3;
    bool m_laden = false;
    TFOTageslosung* m_fenster = nullptr;
};
