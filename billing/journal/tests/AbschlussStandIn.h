/*
 * Keeps the month list in memory and runs closing, reset and state query as SQL through one query
 * and one transaction. SetJahrMandant comes first: it fills the months and stores the year and
 * client that the later SQL uses. Closing takes its month from the current row of the list.
 * Closing and reset leave the transaction open, so whoever holds it decides on commit or rollback.
 */
#pragma once

// The month-closing module as the window needs it, until the report modules bring theirs: twelve months of a
// year in memory, the closing and the reset run on the database in the module's transaction (so that only
// "Speichern" makes them effective), the closing state read there, and every call written down.
#include "billing/core/IMonatsabschluss.h"
#include "foundation/NamedComponents.h"
#include "foundation/TDMModuleVater.h"
#include "foundation/ZPMemTab.h"
#include "foundation/ZPQuery.h"
#include "foundation/ZPTransaction.h"
#include "platform/data/Field.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

class AbschlussStandIn : public TDMModuleVater, public IMonatsabschluss
{
public:
    explicit AbschlussStandIn(QObject* owner) : TDMModuleVater(owner)
    {
        setObjectName(QStringLiteral("DMFRMonatsabschluss"));
        Trans = new TZPTransaction(this);
        Trans->setObjectName(QStringLiteral("Trans"));
        QRY = NamedQuery(this, "QRY");
        SetTransaction(Trans);
        TAMonat = tabelle("TAMonat", {"MONAT"}, "NR");
        // These three tables get their columns only; no code in this class puts rows into them.
        TAKonten = tabelle("TAKonten", {"KTONR", "KTONAME", "SALDO"});
        TAErfolg = tabelle("TAErfolg", {"KTONR", "KTONAME", "NETTO"});
        TAOffen = tabelle("TAOffen", {"KUNDE", "RENR", "KUNDENAME1"});
    }

    TZPTransaction* Trans = nullptr;
    TZPQuery* QRY = nullptr;
    TZPMemTab* TAMonat = nullptr;
    TZPMemTab* TAKonten = nullptr;
    TZPMemTab* TAErfolg = nullptr;
    TZPMemTab* TAOffen = nullptr;
    QStringList Aufrufe;
    int Jahr = 0;

    void SetJahrMandant(int J, int Mandant) override
    {
        Aufrufe << QStringLiteral("SetJahrMandant %1 %2").arg(J).arg(Mandant);
        Jahr = J;
        m_mandant = Mandant;
        TAMonat->Close();
        TAMonat->Open();
        // Emptying the table first keeps repeated calls at twelve rows instead of adding another
        // twelve.
        while (!TAMonat->IsEmpty())
            TAMonat->Delete();
        // The ascending order matters: December is posted last, so the cursor rests there when the
        // search after the loop finds no row.
        for (int m = 1; m <= 12; ++m) {
            TAMonat->Append();
            TAMonat->FieldByName(QStringLiteral("NR"))->SetValue(m);
            // Month 3 of 2025 becomes "März 2025"; the German locale is fixed so the text does not
            // depend on the machine's settings.
            TAMonat->FieldByName(QStringLiteral("MONAT"))
                ->SetValue(QLocale(QLocale::German).standaloneMonthName(m) + u' ' + QString::number(J));
            TAMonat->Post();
        }
        // the previous month; January stays on December
        TAMonat->Locate(QStringLiteral("NR"), Heute.month() - 1);
    }
    void MakeMonatsabschluss(int Mandant) override
    {
        // The month to close is the row the cursor stands on, so moving through the list changes
        // what this call closes.
        const int monat = TAMonat->FieldByName(QStringLiteral("NR"))->AsInteger();
        Aufrufe << QStringLiteral("MakeMonatsabschluss %1 %2").arg(Mandant).arg(monat);
        // The block calls the procedure once for each firm of the client. For client 5, month 3
        // and year 2025 the loop selects MANDANT = 5 and passes (:F, 3, 2025).
        ausfuehren(
            QStringLiteral("EXECUTE BLOCK AS DECLARE F SMALLINT; DECLARE A INTEGER; BEGIN "
                           "FOR SELECT FIRMA FROM VW_MANDANTEN WHERE MANDANT = %1 INTO :F DO "
                           "EXECUTE PROCEDURE MACHE_MONATSABSCHLUSS (:F, %2, %3) RETURNING_VALUES :A; END")
                .arg(Mandant)
                .arg(monat)
                .arg(Jahr));
    }
    void ResetAbschluss(int Mandant) override
    {
        Aufrufe << QStringLiteral("ResetAbschluss %1").arg(Mandant);
        // arg() fills the lowest-numbered place first, so the client goes into %1 and the year
        // into %2 although %2 stands earlier in the text. Other years of the same firms keep their
        // state.
        ausfuehren(QStringLiteral("UPDATE FIRMA_JAHR SET ABSCHLUSS = 0 WHERE JAHR = %2 AND FIRMA IN "
                                  "(SELECT FIRMA FROM VW_MANDANTEN WHERE MANDANT = %1)")
                       .arg(Mandant)
                       .arg(Jahr));
    }
    data::DataSet* Monate() const override { return TAMonat; }
    data::DataSet* Konten() const override { return TAKonten; }
    data::DataSet* Erfolgsrechnung() const override { return TAErfolg; }
    data::DataSet* OffeneRechnungen() const override { return TAOffen; }
    int Abschlussstand() const override
    {
        // The least advanced firm decides: firms closed up to 1 and 3 give 1. A firm without a row
        // for the year does not count, and with no rows at all COALESCE turns the null into 0.
        QRY->SetSQL(
            QStringLiteral("SELECT COALESCE(MIN(F.ABSCHLUSS), 0) FROM FIRMA_JAHR F WHERE F.JAHR = %2 AND "
                           "F.FIRMA IN (SELECT M.FIRMA FROM VW_MANDANTEN M WHERE M.MANDANT = %1)")
                .arg(m_mandant)
                .arg(Jahr));
        // An open transaction is joined, not replaced, so a closing that is not yet committed
        // already counts in the result.
        if (!Trans->Active()) Trans->StartTransaction();
        QRY->ExecQuery();
        const int stand = QRY->Fields(0).AsInteger();
        QRY->Close();
        return stand;
    }

    // The day the month list counts from.
    static inline QDate Heute = QDate::currentDate();

private:
    // Makes a memory table owned by the module. The optional integer column comes first, the text
    // columns follow with 40 characters each; the definitions must be complete before
    // CreateDataSet builds the table from them.
    TZPMemTab* tabelle(const char* name, std::initializer_list<const char*> felder,
                       const char* zahl = nullptr)
    {
        auto* t = new TZPMemTab(this);
        t->setObjectName(QString::fromLatin1(name));
        if (zahl) t->FieldDefs().Add(QString::fromLatin1(zahl), data::FieldType::Integer);
        for (const char* f : felder)
            t->FieldDefs().Add(QString::fromLatin1(f), data::FieldType::String, 40);
        t->CreateDataSet();
        return t;
    }
    void ausfuehren(const QString& sql)
    {
        // Starting only when none is active keeps a closing and a following reset in the same
        // transaction, so one commit or rollback covers both.
        if (!Trans->Active()) Trans->StartTransaction();
        QRY->SetSQL(sql);
        QRY->ExecQuery();
        QRY->Close();
    }
    // Applies until the first SetJahrMandant.
    int m_mandant = 99;
};
