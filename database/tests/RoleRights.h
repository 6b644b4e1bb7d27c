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
        if (e.sqlCode() == -836) return true;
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
        {"INSERT INTO ANWENDER_UPDATES (ID, NAME) VALUES (1, 'PC1')", true, true, true, true, false, false},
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
        // A device deletes device rows only, through its procedure, never a workstation's row directly.
        {"DELETE FROM ANWENDER WHERE NAME = 'PC1'", true, true, true, true, false, false},
        {"EXECUTE PROCEDURE DELETE_MOBILECLIENT('Tablet1')", true, true, true, true, true, false},
        {"UPDATE ANWENDER SET DEVICEID = 'x' WHERE NAME = 'Tablet1'", true, true, true, true, true, false},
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
