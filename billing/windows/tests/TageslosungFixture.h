#pragma once

// The day takings on a schema database per suite, working year 2024 on 17 May 2024, with the real price
// engine and the module in a transaction of the test, which is rolled back after each test. Revenue
// without VAT, so that the invoices come to round gross amounts.
//
// Customers: KB pays cash (arrears: an open invoice of 30,00), K1 by transfer form, KE by bank
// collection. Objects, each swept in January:
//   TB  KB  100,00                              TU  K1  100,00          TE  KE  100,00
//   TM  K1  100,00 (billed monthly in the list) TN  K1  100,00
//   TZ  KB  100,00 (firm 1) + 80,00 (firm 2): two invoices
//   TD  KB  100,00 (firm 1) + 80,00 (firm 2) + K1 200,00 (firm 1): three invoices
//   BX  KB  the database refuses its line
//   TJ  K1  100,00, swept in June
// Employees: "A" with revenue account 7993 and the cash account 7990 (kind 7), "F" with the receipt
// account 7992 (kind 6) that has no bank account, so that a payment on it cannot be posted.
#include "billing/core/DatenAusbuchen.h"
#include "billing/core/tests/RechnungErstellenTestDatabase.h"
#include "billing/windows/DatenRechnungTageslosung.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "shell/interfaces/WindowFactory.h"

#include <QWidget>
#include <memory>

namespace tageslosung {

inline const char* const kZeilen[] = {
    "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART) VALUES (7013, 'KB', 7001, '2')",
    "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART) VALUES (7014, 'KE', 7002, '1')",
    "INSERT INTO KONTONAME (ID, BEZEICHNUNG, NUMMER, KONTOART, UST_PROZ) VALUES (7990, 'Kassa Filiale', "
    "2790, 7, 0)",
    "INSERT INTO KONTONAME (ID, BEZEICHNUNG, NUMMER, KONTOART, UST_PROZ) VALUES (7991, 'Erlöse ohne Ust', "
    "4090, 1, 0)",
    "INSERT INTO KONTONAME (ID, BEZEICHNUNG, NUMMER, KONTOART, UST_PROZ) VALUES (7992, 'Sparbuch', 2810, 6, "
    "0)",
    "INSERT INTO KONTONAME (ID, BEZEICHNUNG, NUMMER, KONTOART, UST_PROZ) VALUES (7993, 'Erlöse Filiale', "
    "4095, 1, 0)",
    "EXECUTE BLOCK AS BEGIN "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA) VALUES ('TD100', 'Kehrung', 7991, 1); "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA) VALUES ('TD80', 'Kehrung Firma 2', 7991, 2); "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA) VALUES ('TD200', 'Kehrung groß', 7991, 1); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7911, 'TD100', 0, "
    "'2024-01-01', 100); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7912, 'TD80', 0, "
    "'2024-01-01', 80); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7913, 'TD200', 0, "
    "'2024-01-01', 200); "
    "END",
    "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, KASSAKONTO, ERLOESKONTO) VALUES (7051, 'A', 7990, 7993)",
    "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, KASSAKONTO) VALUES (7052, 'F', 7992)",
    // The cash customer's arrears.
    "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, VONMONAT, BISMONAT, "
    "NETTOBETRAG, UST, RECHNUNGSBETRAG, KUNDEVORNAME, KUNDENAME1, UEBERNOMMEN) VALUES (7601, 2024, 1, 901, "
    "'2024/1/901', 'KB', '10.01.2024', '20.01.2024', 1, 1, 30, 0, 30, 'Hans', 'Huber', 'J')",
    "INSERT INTO BUCHUNG (ID, DATUM, FIRMA, BUCHUNGSART, BELEGNR, TEXT, KUNDE, SOLLKTO, HABENKTO, BETRAG, "
    "UST, "
    "BRUTTO, RECHNUNG) VALUES (7611, '10.01.2024', 1, 're', '2024/1/901', 'Rechnung', 'KB', 159, 7991, 30, "
    "0, "
    "30, 7601)",
};

inline const FixtureObjekt kObjekte[] = {
    {"TB", "KB", {{"TD100", "KB"}}},
    {"TU", "K1", {{"TD100", "K1"}}},
    {"TE", "KE", {{"TD100", "KE"}}},
    {"TM", "K1", {{"TD100", "K1"}}},
    {"TN", "K1", {{"TD100", "K1"}}},
    {"TZ", "KB", {{"TD100", "KB"}, {"TD80", "KB"}}},
    {"TD", "KB", {{"TD100", "KB"}, {"TD80", "KB"}, {"TD200", "K1"}}},
    {"BX", "KB", {{"TX", "KB"}}},
    {"TJ", "K1", {{"TD100", "K1", "FFFFFTFFFFFF"}}},
};

// One row of the day list: object, customer, payment type, billing mode, employee, entry number.
struct Zeile
{
    const char* objekt;
    const char* kunde;
    int zahlungsart;
    int modus = 0;
    const char* mitarbeiter = "";
    int eintragNr = 1;
};

inline const Zeile kVier[] = {
    {"TB", "KB", 2},
    {"TU", "K1", 0},
    {"TE", "KE", 1},
    {"TM", "K1", 0, 1},
};

// "Buchung - Fehlbetrag" for a cash payment below the invoice: the clerk posts the payment only.
class TTestFehlbetrag : public QWidget, public IFehlbetragDialog
{
public:
    void BindModule(TDMAusbuchenBasis*) override {}
    void Zeige(const TFehlbetragVorschlag&) override {}
    int ShowModal() override { return mrNo; }
    int Konto() const override { return 0; }
    Currency Differenz() const override { return {}; }
};

class TageslosungTestBasis : public RechnungErstellenTestBasis
{
public:
    static void SetUpTestSuite()
    {
        RechnungErstellenTestBasis::SetUpTestSuite();
        for (const char* sql : kRechnungFixtureZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
        for (const char* sql : kZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
        int id = 7700;
        for (const FixtureObjekt& o : kObjekte)
            FixtureObjektAnlegen(temp->db(), o, ++id);
    }

    // The day list's object table as the work recording holds it.
    TZPMemoryData tagesliste;

    void SetUp() override
    {
        RechnungErstellenTestBasis::SetUp();
        SetProgramClock([] { return QDateTime(QDate(2024, 5, 17), QTime(9, 0)); });
        SetArbeitsdatum(QDateTime(QDate(2024, 5, 17), QTime(0, 0)));
        RegisterWindowClass(QStringLiteral("TFODlgBuchungFehlbetrag"),
                            [](QWidget*) -> QWidget* { return new TTestFehlbetrag; });
        auto& d = tagesliste.FieldDefs();
        d.Add(QStringLiteral("OBJEKT"), data::FieldType::String, 10);
        d.Add(QStringLiteral("KEHRMITARBEITER"), data::FieldType::String, 1);
        d.Add(QStringLiteral("KUNDE"), data::FieldType::String, 10);
        d.Add(QStringLiteral("FIRMA"), data::FieldType::Integer);
        d.Add(QStringLiteral("SAMMELNR"), data::FieldType::String, 10);
        d.Add(QStringLiteral("PO_ID"), data::FieldType::Integer);
        d.Add(QStringLiteral("KEHRBUCH"), data::FieldType::String, 20);
        d.Add(QStringLiteral("TITELNAME"), data::FieldType::String, 255);
        d.Add(QStringLiteral("ADRESSE"), data::FieldType::String, 255);
        d.Add(QStringLiteral("ZAHLUNGSART"), data::FieldType::String, 1);
        d.Add(QStringLiteral("MODUS"), data::FieldType::Integer);
        d.Add(QStringLiteral("EintragNr"), data::FieldType::Integer);
        d.Add(QStringLiteral("MONAT"), data::FieldType::Integer);
        d.Add(QStringLiteral("MONPR"), data::FieldType::Currency);
        d.Add(QStringLiteral("BetragKASSA"), data::FieldType::Currency);
        d.Add(QStringLiteral("BetragREST"), data::FieldType::Currency);
        d.Add(QStringLiteral("BetragRECH"), data::FieldType::Currency);
        d.Add(QStringLiteral("Kassiert"), data::FieldType::Boolean);
        d.Add(QStringLiteral("Verrechnen"), data::FieldType::Boolean);
        d.Add(QStringLiteral("BelegNr"), data::FieldType::String, 30);
        tagesliste.Open();
    }
    void TearDown() override
    {
        UnregisterWindowClass(QStringLiteral("TFODlgBuchungFehlbetrag"));
        ClearArbeitsdatum();
        SetProgramClock(nullptr);
        RechnungErstellenTestBasis::TearDown();
    }

    template <class Zeilen> void liste(const Zeilen& zeilen)
    {
        tagesliste.EmptyTable();
        for (const Zeile& z : zeilen) {
            tagesliste.Append();
            SetNamed(tagesliste, "OBJEKT", QString::fromLatin1(z.objekt));
            SetNamed(tagesliste, "KEHRMITARBEITER", QString::fromLatin1(z.mitarbeiter));
            SetNamed(tagesliste, "KUNDE", QString::fromLatin1(z.kunde));
            SetNamed(tagesliste, "FIRMA", 1);
            SetNamed(tagesliste, "SAMMELNR", QStringLiteral("0"));
            SetNamed(tagesliste, "PO_ID", 7001);
            SetNamed(tagesliste, "KEHRBUCH", QStringLiteral("KB-%1").arg(QString::fromLatin1(z.objekt)));
            SetNamed(tagesliste, "TITELNAME", QStringLiteral("Objekt %1").arg(QString::fromLatin1(z.objekt)));
            SetNamed(tagesliste, "ADRESSE", QStringLiteral("Hauptstraße 1, 8010 Graz"));
            SetNamed(tagesliste, "ZAHLUNGSART", QString::number(z.zahlungsart));
            SetNamed(tagesliste, "MODUS", z.modus);
            SetNamed(tagesliste, "EintragNr", z.eintragNr);
            SetNamed(tagesliste, "MONAT", 5);
            tagesliste.Post();
        }
        tagesliste.First();
    }

    static Currency geld(data::DataSet* ds, const char* name)
    {
        return Currency::fromDouble(NamedValue(ds, name).toDouble());
    }
    static bool gehe(TDMRechnungTageslosung& dm, const char* objekt)
    {
        return dm.MAObjekt->Locate(QStringLiteral("NUMMER"), QString::fromLatin1(objekt));
    }
    // Gross amount, "zz" payments and balance of each invoice of the object, by invoice key.
    QVariantList rechnungen(const char* objekt)
    {
        return seen(
            QStringLiteral("SELECT R.RECHNUNGSBETRAG, (SELECT SUM(B.BRUTTO) FROM BUCHUNG B WHERE "
                           "B.RECHNUNG = R.ID AND B.BUCHUNGSART = 'zz'), RK.SALDO FROM RECHNUNG R JOIN "
                           "OBJEKTABRECHNUNG OA ON OA.RECHNUNG = R.ID LEFT JOIN RECHNUNGSKONTO RK ON "
                           "RK.ID = R.ID WHERE OA.OBJEKT = '%1' ORDER BY R.ID")
                .arg(QString::fromLatin1(objekt)));
    }
};

} // namespace tageslosung
