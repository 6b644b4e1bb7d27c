#pragma once
// What each role of the login may do: a table of statements, each allowed or refused by the engine for a
// user of each role. The embedded test and the server test run the same table.
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace rolerights {

// The login roles, the devices' role and the service account's role, which only reads the login list
// before a user logs in.
inline const char* const kRoles[] = {"ROLLE_MEISTER", "ROLLE_LAPTOP", "ROLLE_GESELLE",
                                     "ROLLE_TECHNIK", "ROLLE_SYNC",   "ROLLE_ANMELDUNG"};

// The rows the table's statements find, put in by the owner.
inline void putRows(fb::Database& owner)
{
    owner.executeImmediate(QStringLiteral("INSERT INTO UPDATES (ID, NR, VERSION) VALUES (1, 1, '3.8.1')"));
    owner.executeImmediate(
        QStringLiteral("INSERT INTO DBUSER (NAME, ROLLE) VALUES ('ANNA', 'ROLLE_GESELLE')"));
    // a workstation, a device, a stored printout and a property year with its flat amount
    owner.executeImmediate(QStringLiteral("INSERT INTO ANWENDER (NAME, TYP) VALUES ('PC1', '2')"));
    owner.executeImmediate(
        QStringLiteral("INSERT INTO ANWENDER (NAME, TYP, IDRANGE) VALUES ('TABLET1', '5', 1)"));
    owner.executeImmediate(QStringLiteral("INSERT INTO REPORTS_STORED (ID, REPORTTYP) VALUES (5, 1)"));
    owner.executeImmediate(QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER) VALUES (5001, 'R1')"));
    owner.executeImmediate(QStringLiteral(
        "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, PAUSCHALBETRAG, OBJGEB) VALUES (5002, 'R1', 2025, 120, 3)"));
}

// True when the statement ran, or stopped at a procedure's own check of its arguments (past the rights);
// false when the engine refused it for want of a right. Nothing stays.
inline bool allowed(fb::Database& db, const QString& sql)
{
    fb::Transaction tr(db);
    try {
        fb::Statement st(db, tr);
        st.prepare(sql);
        st.execute();
        st.close();
        tr.rollback();
        return true;
    } catch (const fb::Error& e) {
        if (tr.isActive()) tr.rollback();
        // a trigger's refusal of a column or row the role may not change counts as refused
        if (e.sqlCode() == -836) return e.exceptionName() != QLatin1String("FEHLER_BERECHTIGUNG");
        if (e.sqlCode() != -551) throw;
        return false;
    }
}

// Attaches a user of each role through `attach` and checks every statement of the table.
inline void checkEveryRole(const std::function<std::unique_ptr<fb::Database>(const QString& role)>& attach)
{
    struct Case
    {
        const char* sql;
        bool meister, laptop, geselle, technik, sync, login;
    };
    const Case cases[] = {
        // Update packages: stored and removed by the roles that install updates; read by every office role,
        // which marks what its workstation installed.
        {"SELECT COUNT(*) FROM UPDATES", true, true, true, true, false, false},
        {"INSERT INTO UPDATES (ID, NR, VERSION) VALUES (2, 20, '3.8.2')", true, true, false, false, false,
         false},
        {"UPDATE UPDATES SET DATEN = 'x' WHERE ID = 1", true, true, false, false, false, false},
        {"DELETE FROM UPDATES WHERE ID = 1", true, true, false, false, false, false},
        // Each workstation marks its own installs (the name it works under on this connection; the
        // server test tries another workstation's); only master and laptop remove marks.
        {"INSERT INTO ANWENDER_UPDATES (ID, NAME) SELECT 1, COALESCE(UPPER(RDB$GET_CONTEXT('SYSTEM', "
         "'CLIENT_HOST')), 'PC1') FROM RDB$DATABASE",
         true, true, true, true, false, false},
        {"DELETE FROM ANWENDER_UPDATES WHERE 1 = 0", true, true, false, false, false, false},
        // The login list: read by every office role, written by the administrator's role only.
        {"SELECT ROLLE FROM DBUSER WHERE NAME = 'ANNA'", true, true, true, true, false, true},
        {"UPDATE DBUSER SET ROLLE = 'ROLLE_MEISTER' WHERE NAME = 'ANNA'", true, false, false, false, false,
         false},
        {"INSERT INTO DBUSER (NAME, ROLLE) VALUES ('OTTO', 'ROLLE_MEISTER')", true, false, false, false,
         false, false},
        {"DELETE FROM DBUSER WHERE NAME = 'ANNA'", true, false, false, false, false, false},
        // The service account reads the login list before the user logs in, and nothing else: not the
        // options, the people or the workstations, and it draws no keys.
        {"SELECT NAME, SACHBEARBEITER FROM DBUSER", true, true, true, true, false, true},
        {"SELECT COUNT(*) FROM OPTIONS", true, true, true, true, false, false},
        {"SELECT COUNT(*) FROM ANWENDER", true, true, true, true, true, false},
        {"SELECT COUNT(*) FROM PERSON", true, true, true, true, false, false},
        {"EXECUTE PROCEDURE GET_ID", true, true, true, true, true, false},
        // Workstations and devices are the office's: a device deletes device rows only, through its
        // procedure, never a workstation's row directly, and changes no other row than its own.
        {"DELETE FROM ANWENDER WHERE NAME = 'PC1'", true, true, false, false, false, false},
        {"EXECUTE PROCEDURE DELETE_MOBILECLIENT('Tablet1')", true, true, false, false, true, false},
        {"EXECUTE PROCEDURE ADD_MOBILECLIENT('SYSDBA')", true, true, false, false, true, false},
        {"UPDATE ANWENDER SET DEVICEID = 'x' WHERE NAME = 'Tablet1'", true, true, false, false, true, false},
        {"UPDATE ANWENDER SET DEVICEID = 'x' WHERE NAME = 'PC1'", true, true, false, false, false, false},
        {"UPDATE ANWENDER SET DEVICEID = 'x' WHERE NAME = 'TABLET1'", true, true, false, false, false, false},
        {"INSERT INTO ANWENDER (NAME, TYP) VALUES ('SYSDBA', '5')", true, true, false, false, false, false},
        // Which logins are devices only the device synchronisation notes, as the owner.
        {"SELECT COUNT(*) FROM GERAETEANMELDUNG", true, true, true, true, false, false},
        {"INSERT INTO GERAETEANMELDUNG (NAME) VALUES ('SYSDBA')", false, false, false, false, false, false},
        {"DELETE FROM GERAETEANMELDUNG", false, false, false, false, false, false},
        // Invoices, bookings and dunnings: read by every office role (the windows list them), written and
        // run by master and laptop only; journeyman and technician see no prices and no balances.
        {"SELECT COUNT(*) FROM RECHNUNG", true, true, true, true, false, false},
        {"UPDATE RECHNUNG SET KUNDE = KUNDE WHERE 1 = 0", true, true, false, false, false, false},
        {"DELETE FROM RECHNUNG WHERE 1 = 0", true, true, false, false, false, false},
        {"SELECT COUNT(*) FROM BUCHUNG", true, true, true, true, false, false},
        {"INSERT INTO BUCHUNG (ID) SELECT ID FROM BUCHUNG WHERE 1 = 0", true, true, false, false, false,
         false},
        {"UPDATE BUCHUNG SET BETRAG = 0 WHERE 1 = 0", true, true, false, false, false, false},
        {"DELETE FROM MAHNUNG WHERE 1 = 0", true, true, false, false, false, false},
        {"DELETE FROM RECHNUNGSKONTO WHERE 1 = 0", true, true, false, false, false, false},
        {"EXECUTE PROCEDURE RECHNUNGSKONTO_RECHNEN(0)", true, true, false, false, false, false},
        // Prices, the firm, reports, scripts: the office's; options are read and written by every office
        // role (the start notes the backup check in them), deleted only by master and laptop.
        {"UPDATE TARIFPREIS SET HAUPTBETRAG = 0 WHERE 1 = 0", true, true, false, false, false, false},
        {"DELETE FROM TARIF WHERE 1 = 0", true, true, false, false, false, false},
        {"UPDATE FIRMA SET BEZEICHNUNG = BEZEICHNUNG WHERE 1 = 0", true, true, false, false, false, false},
        {"SELECT COUNT(*) FROM FIRMA", true, true, true, true, false, false},
        {"UPDATE SCRIPT SET DATA = 'begin end.' WHERE 1 = 0", true, true, false, false, false, false},
        {"INSERT INTO REPORT (ID, NAME) VALUES (99, 'X')", true, true, false, false, false, false},
        {"SELECT COUNT(*) FROM REPORT", true, true, true, true, false, false},
        {"UPDATE OPTIONS SET WERT = 'x' WHERE NAME = 'BACKUP_X'", true, true, true, true, false, false},
        {"INSERT INTO OPTIONS (NAME, WERT) VALUES ('BACKUP_X', 'x')", true, true, true, true, false, false},
        {"DELETE FROM OPTIONS WHERE NAME = 'BACKUP_X'", true, true, false, false, false, false},
        // The master data of a journeyman's work, with what their triggers and procedures pull along
        // into the invoices (a property renumbered, a property's customer changed).
        {"UPDATE OBJEKT SET NUMMER = NUMMER WHERE 1 = 0", true, true, true, true, false, false},
        {"UPDATE OBJEKT_JAHR SET KUNDE = KUNDE WHERE 1 = 0", true, true, true, true, false, false},
        {"EXECUTE PROCEDURE OBJEKT_UMNUMMERIEREN('X1', 'X2')", true, true, true, true, false, false},
        {"EXECUTE PROCEDURE CHANGE_KUNDE('X1', 'K1', 2025)", true, true, true, true, false, false},
        {"EXECUTE PROCEDURE DO_CHANGEADRBUCH(0, 0)", true, true, true, true, false, false},
        {"EXECUTE PROCEDURE EXTRAPOSITIONEN_AUS_AUFTRAG(0, 0)", true, true, false, false, false, false},
        {"DELETE FROM FEUERSTAETTE WHERE 1 = 0", true, true, true, true, false, false},
        {"UPDATE EMISSION SET OBJEKT = OBJEKT WHERE 1 = 0", true, true, true, true, false, false},
        {"UPDATE KUNDE SET PERSON = PERSON WHERE 1 = 0", true, true, true, true, false, false},
        {"UPDATE PERSON SET NAME1 = NAME1 WHERE 1 = 0", true, true, true, true, false, false},
        {"DELETE FROM TERMINERLEDIGT WHERE 1 = 0", true, true, true, true, false, false},
        {"UPDATE KEHRBUCH SET KEHRUNG = KEHRUNG WHERE 1 = 0", true, true, true, true, false, false},
        {"UPDATE AUFTRAG SET STATUS = STATUS WHERE 1 = 0", true, true, true, true, false, false},
        {"DELETE FROM MANGEL WHERE 1 = 0", true, true, true, true, false, false},
        {"SELECT COUNT(*) FROM TARIFPREIS", true, true, true, true, false, false},
        // The firm's bank account, which invoices, payment slips, the bank file and the SEPA conversion
        // read, and the banks: a journeyman's person window adds a new bank code, nothing more.
        {"SELECT COUNT(*) FROM BANKKONTO", true, true, true, true, false, false},
        {"UPDATE BANKKONTO SET IBAN = 'AT611904300234573201', EMPFAENGER = 'X' WHERE ID = (SELECT BANK FROM "
         "FIRMA WHERE 1 = 0)",
         true, true, false, false, false, false},
        {"INSERT INTO BANKKONTO (ID, IBAN) VALUES (77, 'AT611904300234573201')", true, true, false, false,
         false, false},
        {"INSERT INTO BANK (BLZ, BANKNAME) VALUES ('99999', 'Neue Bank')", true, true, true, true, false,
         false},
        {"UPDATE BANK SET SWIFT = 'X' WHERE 1 = 0", true, true, false, false, false, false},
        {"DELETE FROM BANK WHERE 1 = 0", true, true, false, false, false, false},
        {"UPDATE SEPAMANDAT SET IBAN = 'AT611904300234573201' WHERE 1 = 0", true, true, false, false, false,
         false},
        // The flat amount and the object fee of a property year are prices; the rest of the year row is
        // a journeyman's, and a window writing back the unchanged amount passes.
        {"UPDATE OBJEKT_JAHR SET PAUSCHALBETRAG = 1 WHERE OBJEKT = 'R1'", true, true, false, false, false,
         false},
        {"UPDATE OBJEKT_JAHR SET OBJGEB = 0 WHERE OBJEKT = 'R1'", true, true, false, false, false, false},
        {"UPDATE OBJEKT_JAHR SET KEHRBUCHTEXT = 'x', PAUSCHALBETRAG = PAUSCHALBETRAG, OBJGEB = OBJGEB WHERE "
         "OBJEKT = 'R1'",
         true, true, true, true, false, false},
        // The sweep book's billing marks: set by the billing procedures, never by hand; the procedure
        // that fits them to changed sweep months works for everyone.
        {"UPDATE KEHRBUCH SET ABRSTATUS = 0 WHERE 1 = 0", true, true, false, false, false, false},
        {"UPDATE KEHRBUCH SET ABREXTRA = 0 WHERE 1 = 0", true, true, false, false, false, false},
        {"EXECUTE PROCEDURE ABRSTATUS_ANPASSEN('R1', 2025)", true, true, true, true, false, false},
        // Order and offer lines carry prices.
        {"DELETE FROM ARBEIT WHERE 1 = 0", true, true, false, false, false, false},
        {"UPDATE ANGEBOTSZEILE SET ANZAHL = 1 WHERE 1 = 0", true, true, false, false, false, false},
        {"UPDATE AUFTRAGSZAEHLER SET LFDNR = 0 WHERE 1 = 0", true, true, false, false, false, false},
        // Stored printouts: every office role stores a new one; replacing or deleting is the office's.
        {"DELETE FROM REPORTS_STORED WHERE 1 = 0", true, true, false, false, false, false},
        {"EXECUTE PROCEDURE BLOB_EDIT_REPORTS(6, NULL, 1, 1, NULL)", true, true, true, true, false, false},
        {"EXECUTE PROCEDURE BLOB_EDIT_REPORTS(5, NULL, 1, 1, NULL)", true, true, false, false, false, false},
    };
    for (const char* role : kRoles) {
        auto db = attach(QLatin1String(role));
        ASSERT_TRUE(db) << role;
        for (const Case& c : cases) {
            const bool expected = QLatin1String(role) == QLatin1String("ROLLE_MEISTER")   ? c.meister
                                  : QLatin1String(role) == QLatin1String("ROLLE_LAPTOP")  ? c.laptop
                                  : QLatin1String(role) == QLatin1String("ROLLE_GESELLE") ? c.geselle
                                  : QLatin1String(role) == QLatin1String("ROLLE_TECHNIK") ? c.technik
                                  : QLatin1String(role) == QLatin1String("ROLLE_SYNC")    ? c.sync
                                                                                          : c.login;
            EXPECT_EQ(allowed(*db, QString::fromLatin1(c.sql)), expected) << role << ": " << c.sql;
        }
        db->detach();
    }
}

// A device's login changes its own device row (the row of its name) but neither its name, kind or key
// range nor any other row; `user` is the device's login, which the owner gives a row here.
inline void checkOwnDeviceRow(fb::Database& owner, fb::Database& device, const QString& user)
{
    owner.executeImmediate(
        QStringLiteral("INSERT INTO ANWENDER (NAME, TYP, IDRANGE) VALUES ('%1', '5', 2)").arg(user));
    const auto own = [&](const char* set) {
        return QStringLiteral("UPDATE ANWENDER SET %1 WHERE NAME = '%2'").arg(QLatin1String(set), user);
    };
    EXPECT_TRUE(allowed(device, own("LASTSYNC = 'NOW', DEVICEID = 'abc', DBVERSION = '3.8'")));
    EXPECT_TRUE(allowed(device, QStringLiteral("EXECUTE PROCEDURE CHECKANWENDER(2)")));
    EXPECT_FALSE(allowed(device, own("NAME = 'SYSDBA'")));
    EXPECT_FALSE(allowed(device, own("TYP = '2'")));
    EXPECT_FALSE(allowed(device, own("IDRANGE = 1")));
    EXPECT_FALSE(allowed(device, QStringLiteral("EXECUTE PROCEDURE CHECKANWENDER(1)")));
    EXPECT_FALSE(allowed(device, QStringLiteral("UPDATE ANWENDER SET LASTSYNC = 'NOW'")));
}

// The service account of a database it does not own: with its role it reads the login list before a user
// logs in, and nothing else; without the role not even that. The owner does all of it.
inline void checkServiceAccount(fb::Database& owner, fb::Database& service, fb::Database& withoutRole)
{
    struct Case
    {
        const char* sql;
        bool service;
    };
    const Case cases[] = {
        {"SELECT NAME, SACHBEARBEITER FROM DBUSER", true},
        {"SELECT ROLLE FROM DBUSER WHERE NAME = 'ANNA'", true},
        {"UPDATE DBUSER SET ROLLE = 'ROLLE_MEISTER' WHERE NAME = 'ANNA'", false},
        {"INSERT INTO DBUSER (NAME, ROLLE) VALUES ('OTTO', 'ROLLE_MEISTER')", false},
        {"SELECT COUNT(*) FROM OPTIONS", false},
        {"SELECT COUNT(*) FROM PERSON", false},
        {"SELECT COUNT(*) FROM UPDATES", false},
        {"UPDATE FIRMA SET BEZEICHNUNG = BEZEICHNUNG WHERE 1 = 0", false},
        {"EXECUTE PROCEDURE GET_ID", false},
        {"EXECUTE PROCEDURE DELETE_MOBILECLIENT('Tablet1')", false},
    };
    for (const Case& c : cases) {
        const QString sql = QString::fromLatin1(c.sql);
        EXPECT_TRUE(allowed(owner, sql)) << c.sql;
        EXPECT_EQ(allowed(service, sql), c.service) << c.sql;
        EXPECT_FALSE(allowed(withoutRole, sql)) << c.sql;
    }
}

} // namespace rolerights
