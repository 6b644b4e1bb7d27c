#pragma once

#include "foundation/modules/TDMVater.h"
#include "platform/core/Currency.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>

class QWidget;
class TDMMahnung;
class TZPDataSet;
class TZPQuery;
namespace data {
class DataSet;
}

// "TDLGMahnung", "Mahnung erstellen": the dialog in which the user chooses the new dunning level, the
// dunning date, fee and rate. The dunning module makes it by that class name on first use and keeps it;
// Init on a dialog already shown keeps its choice and date and reads fee and rate anew.
class IMahnungDialog
{
public:
    virtual ~IMahnungDialog() = default;
    // The dialog's data module (its frame binds to it).
    virtual void BindModule(TDMMahnung* Module) = 0;
    // The firm row the fees and rates come from (the data set standing on it); nullptr: no row, both 0.
    virtual void SetFirma(data::DataSet* Firma) = 0;
    virtual void SetSpesenEditable(bool Editable) = 0;
    // Current level (the invoice's RECHNUNGART), open amount and due date; fee, rate and interest follow.
    virtual void Init(const QString& Stufe, Currency Offen, const QDate& Faellig) = 0;
    // The close result (mrOk, mrCancel).
    virtual int ShowModal() = 0;
    virtual QDate MahnDatum() const = 0;
    // The chosen level as :MAHNSTUFE takes it: Null for "Mahnstufe erhöhen", "0" keep, "1"-"3", "I".
    virtual QVariant MahnstufeParam() const = 0;
    // The fee rounded to cents and the interest amount of the last recalculation.
    virtual Currency Spesen() const = 0;
    virtual Currency Zinsen() const = 0;
};

// The dunning of one invoice: asks level, date, fee and rate (TDLGMahnung), computes the default interest
// and hands both to MAHNUNG_ERSTELLEN, which extends the customer's unprinted dunning or starts one. In a
// run without "always ask" the dialog is shown for the first invoice only; later ones reuse its choice and
// date with the fee and rate of their own firm. It never commits: the caller's transaction stays the
// caller's.
class TDMMahnung : public TDMVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMMahnung)

public:
    explicit TDMMahnung(QObject* owner = nullptr);
    ~TDMMahnung() override;

    // "EXECUTE PROCEDURE MAHNUNG_ERSTELLEN (...)" with its six parameters.
    TZPQuery* SPMahnung = nullptr;
    TZPQuery* SPDiesmalNicht = nullptr;
    TZPQuery* SPMahnsperreAufheben = nullptr;
    TZPQuery* SPDelete = nullptr;
    // The firms with their fees and rates of levels 1 to 3.
    TZPDataSet* TAFirma = nullptr;

    // The dunning of one invoice; true when MAHNUNG_ERSTELLEN ran. Cancel in the dialog gives false with
    // nothing done; a failure shows "Fehler beim Mahnungen erstellen" (constraint 66 first "Bereits
    // erstellte Mahnung wurde noch nicht gedruckt!") and gives false.
    bool CreateMahnung(int RechID, int Firma, bool SpesenEditierbar, bool ImmerFragen, Currency Offen,
                       const QString& Stufe, const QDate& Faellig);
    // MAHNTYP 2 ("Diesmal nicht") and 0 ("Mahnen") of the customer; a failure shows the error handler's
    // message and leaves the module unmodified.
    void SetDiesmalNicht(const QString& Kunde);
    void ClearMahnsperre(const QString& Kunde);
    // Deletes the invoice rows of a dunning and commits the module's transaction when it is active; on a
    // failure "Mahnung kann nicht gelöscht werden" and false.
    bool DeleteMahnungRechnungen(int MahnungID);
    // Inherited, then the statements and TAFirma.
    void ApplyTransaction(TZPTransaction* Transaction) override;
    // The dialog, made on first call and bound to this module; nullptr when no dialog class is registered.
    IMahnungDialog* GetDialog();
    // Set by the first confirmed dunning, never cleared.
    bool Bestaetigt() const { return m_bestaetigt; }

    // --- the rules of the dialog's frame
    // The level number of RECHNUNGART: "" 0, "1"-"3", "I" 4; any other value gives Bisher.
    static int StufeNummer(const QString& Rechnungsart, int Bisher);
    // Fee and yearly rate (percent) of a level from the firm row the data set stands on: levels 1 to 3
    // their own, 4 (debt collection) those of level 3, every other level and no row 0.
    static void FirmenWerte(data::DataSet* Firma, int Stufe, Currency& Gebuehr, double& Prozent);
    // Whole days from the due date to the dunning date; a dunning date before the due date counts 0, so
    // that no interest lowers the debt.
    static int Verzugstage(const QDate& Mahndatum, const QDate& Faellig);
    // RoundToCents(rate / 100 * days / 365 * open amount): simple interest, 365 days also in leap years.
    static Currency Zinsen(double Prozent, int Tage, Currency Offen);

private:
    // The update of the customer's dunning type; a failure goes to the error handler and its message.
    void setMahntyp(TZPQuery* Query, const QString& Kunde);

    std::unique_ptr<QWidget> m_dialogWindow;
    IMahnungDialog* m_dialog = nullptr;
    bool m_bestaetigt = false;
};
