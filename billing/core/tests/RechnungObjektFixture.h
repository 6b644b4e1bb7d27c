#pragma once

#include "billing/core/DatenMahnung.h"
#include "billing/core/DatenRechnungObjekt.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/firebird/Database.h"
#include "shell/interfaces/WindowFactory.h"

#include <QDate>
#include <QString>
#include <QWidget>

// The invoices of property "O1" for the tests of the invoice module behind the object window, working year
// 2025: customer "K1" (person 6001 Hans Huber, e-mail, discount 7,5) and "K2" (person 6002 Karl Koch).
//   7001  K1  dated 01.03.2025, due 20.03.2025, 120,00 gross, debit 120 and a payment of 20, dunned once
//   7002  K2  dated 15.01.2025, due 30.01.2025,  60,00 gross, debit 60
//   7003  K1  dated 10.02.2025, due 24.02.2025, 240,00 gross, debit 240, a collective invoice "S7"
// The object's share of each is its net amount with its VAT; the occupant on the object rows is Eva Berger.
namespace rechnungobjekt {

// The IDs are fixed numbers, so this is called once for a database, from SetUpTestSuite, and not
// before each test. The tests rely on these exact amounts, dates and IDs; changing a row here
// changes expected values there.
inline void Grunddaten(fb::Database& db)
{
    // The order matters: the block that fills OBJEKTABRECHNUNG selects the three invoices, so they
    // must exist by then, and the dunning comes last, when the bookings of 7001 are in. The block
    // takes a fifth of the net as VAT, so 7001 gets 100 + 100 / 5 = 120. Account 159 is debited by
    // the 're' bookings and credited by the payment, which leaves 120 - 20 = 100 open on 7001.
    static const char* const kZeilen[] = {
        "INSERT INTO PERSON (ID, ANREDE, VORNAME, NAME1, EMAIL, EMAILPERMISSION) "
        "VALUES (6001, 'Herr', 'Hans', 'Huber', 'huber@example.at', 1)",
        "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART, RABATT) VALUES (6101, 'K1', 6001, '1', 7.5)",
        "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (6002, 'Karl', 'Koch')",
        "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART) VALUES (6102, 'K2', 6002, '0')",
        "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (6003, 'Eva', 'Berger')",
        "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, SAMMELNR, AKTIVIERT, KEHRKUNDE, JAHR) "
        "VALUES (6201, 'O1', 'K1', 6003, '0', 'J', 'J', 2025)",
        "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER) VALUES (6301, 'O1', 2025, 'K1', 6003)",
        "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, VONMONAT, BISMONAT, "
        "NETTOBETRAG, UST, RECHNUNGSBETRAG, ZAHLUNGSART, KUNDEVORNAME, KUNDENAME1, KUNDEEMAIL, "
        "KUNDEEMAILPERMISSION) VALUES (7001, 2025, 1, 1, '2025/1/1', 'K1', '01.03.2025', '20.03.2025', 1, 3, "
        "100, 20, 120, '1', 'Hans', 'Huber', 'huber@example.at', 1)",
        "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, VONMONAT, BISMONAT, "
        "NETTOBETRAG, UST, RECHNUNGSBETRAG, KUNDEVORNAME, KUNDENAME1) VALUES (7002, 2025, 1, 2, '2025/1/2', "
        "'K2', '15.01.2025', '30.01.2025', 1, 1, 50, 10, 60, 'Karl', 'Koch')",
        "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, VONMONAT, BISMONAT, "
        "NETTOBETRAG, UST, RECHNUNGSBETRAG, SAMMELRECHNUNG, SAMMELNR, KUNDEVORNAME, KUNDENAME1, KUNDEEMAIL, "
        "KUNDEEMAILPERMISSION) VALUES (7003, 2025, 1, 3, '2025/1/3', 'K1', '10.02.2025', '24.02.2025', 1, 2, "
        "200, 40, 240, 'J', 'S7', 'Hans', 'Huber', 'huber@example.at', 128)",
        "EXECUTE BLOCK AS DECLARE R INTEGER; DECLARE N DOUBLE PRECISION; BEGIN "
        "FOR SELECT ID, NETTOBETRAG FROM RECHNUNG WHERE ID IN (7001, 7002, 7003) INTO :R, :N DO "
        "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG, BETRAG, UST, VORNAME, NAME1, BESTELLUNG1) "
        "VALUES ('O1', :R, :N, :N / 5, 'Eva', 'Berger', 'B-' || :R); END",
        "INSERT INTO BUCHUNG (ID, DATUM, FIRMA, BUCHUNGSART, BELEGNR, TEXT, KUNDE, SOLLKTO, HABENKTO, "
        "BETRAG, "
        "UST, BRUTTO, RECHNUNG) VALUES (7101, '01.03.2025', 1, 're', '2025/1/1', 'Rechnung', 'K1', 159, 164, "
        "100, 20, 120, 7001)",
        "INSERT INTO BUCHUNG (ID, DATUM, FIRMA, BUCHUNGSART, BELEGNR, TEXT, KUNDE, SOLLKTO, HABENKTO, "
        "BETRAG, "
        "UST, BRUTTO, RECHNUNG) VALUES (7102, '05.03.2025', 1, 'zz', '2025/1/1', 'Zahlung', 'K1', 153, 159, "
        "20, 0, 20, 7001)",
        "INSERT INTO BUCHUNG (ID, DATUM, FIRMA, BUCHUNGSART, BELEGNR, TEXT, KUNDE, SOLLKTO, HABENKTO, "
        "BETRAG, "
        "UST, BRUTTO, RECHNUNG) VALUES (7103, '15.01.2025', 1, 're', '2025/1/2', 'Rechnung', 'K2', 159, 164, "
        "50, 10, 60, 7002)",
        "INSERT INTO BUCHUNG (ID, DATUM, FIRMA, BUCHUNGSART, BELEGNR, TEXT, KUNDE, SOLLKTO, HABENKTO, "
        "BETRAG, "
        "UST, BRUTTO, RECHNUNG) VALUES (7104, '10.02.2025', 1, 're', '2025/1/3', 'Rechnung', 'K1', 159, 164, "
        "200, 40, 240, 7003)",
        "UPDATE RECHNUNG SET UEBERNOMMEN = 'J' WHERE ID IN (7001, 7002, 7003)",
        "EXECUTE PROCEDURE MAHNUNG_ERSTELLEN (7001, '15.04.2025', NULL, 5, 1.2, 0)",
    };
    // One call for each statement, so the EXECUTE BLOCK with its inner semicolons goes to the
    // server whole.
    for (const char* sql : kZeilen)
        db.executeImmediate(QString::fromUtf8(sql));
}

// "TDLGMahnung" answering OK on the first level with neither fee nor interest; the date is the one Init saw.
class TTestMahnungDialog : public QWidget, public IMahnungDialog
{
public:
    // Static because the factory makes the window and the test never holds a pointer to it.
    static inline int aufrufe = 0;
    void BindModule(TDMMahnung*) override {}
    void SetFirma(data::DataSet*) override {}
    void SetSpesenEditable(bool) override {}
    // Only the date is kept; MahnDatum hands it back, so the dunning is dated as the caller
    // proposed.
    void Init(const QString&, Currency, const QDate& Faellig) override { m_datum = Faellig; }
    int ShowModal() override
    {
        ++aufrufe;
        return mrOk;
    }
    // The fixed day is used when Init was not called or passed an invalid date.
    QDate MahnDatum() const override { return m_datum.isValid() ? m_datum : QDate(2025, 4, 30); }
    QVariant MahnstufeParam() const override { return {}; }
    Currency Spesen() const override { return {}; }
    Currency Zinsen() const override { return {}; }

private:
    QDate m_datum;
};

// Pairs with UnregisterWindowClass for the same name when a test ends. The factory ignores the
// parent it is offered, so the new widget starts without one.
inline void RegisterTestMahnungDialog()
{
    RegisterWindowClass(QStringLiteral("TDLGMahnung"),
                        [](QWidget*) -> QWidget* { return new TTestMahnungDialog; });
}

} // namespace rechnungobjekt
