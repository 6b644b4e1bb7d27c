/*
 * Prepares a database with one customer, one property and a few template rows, and opens a
 * TDMAnlage on it for tests to derive from. SetUp clears the tables, inserts the rows, installs
 * callbacks for options and for the fuel kind question, and only then creates the module, which
 * can use them from its first call. TearDown goes the other way round. Tests steer the callbacks
 * through the public members and use the helpers to read committed data or the module's data sets.
 */
#pragma once

// The appliance module on a fresh property "A1" (2024) with templates, fuels and the default loader.
#include "appliances/data/DatenAnlage.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"

#include <QMap>
#include <memory>

class AnlageModuleTest : public ModuleDatabaseTest
{
public:
    // Parent of dm: resetting it destroys the module, so dm must not be deleted separately.
    std::unique_ptr<QObject> owner;
    std::unique_ptr<TDMLoadDefault> loader;
    TDMAnlage* dm = nullptr;
    // Read afresh on each request, so a test can change an entry at any time; a number without an
    // entry gives an empty text.
    QMap<int, QString> options;
    // Counts how often the module asked for the fuel kind. The two members below are the answer:
    // the accept flag and the chosen kind.
    int questions = 0;
    bool questionOk = true;
    QString questionArt = QStringLiteral("Ö");

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // Removes leftovers of earlier tests but keeps the '_Vorlage' property, which the
        // templates below refer to, and persons with IDs below 1000.
        for (const char* sql :
             {"DELETE FROM AUFGABEN", "DELETE FROM TERMINERLEDIGT", "DELETE FROM FEUERSTAETTE", "DELETE FROM RAUCHFANG",
              "DELETE FROM PARTEI", "DELETE FROM OBJEKT_JAHR", "DELETE FROM OBJEKT WHERE NUMMER <> '_Vorlage'",
              "DELETE FROM KUNDE", "DELETE FROM EMISSION", "DELETE FROM MESSGERAET", "DELETE FROM ADRESSBUCH", "DELETE FROM BRENNSTOFF", "DELETE FROM FIRMA",
              "DELETE FROM PERSON WHERE ID >= 1000"})
            execute(sql);
        execute("INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (1001, 'Huber', 'Anna')");
        execute("INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (1002, 'K1', 1001)");
        execute("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, JAHR) VALUES (1003, 'A1', 'K1', 1001, 2024)");
        execute("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER) VALUES (1004, 'A1', 2024, 'K1', 1001)");
        // Templates: a flue with one task, an oil appliance with two tasks, a gas appliance.
        execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, FANGART, KEHRTUER) VALUES (1010, '_Vorlage', 'V', "
                "'FE', 'N')");
        execute("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, TYPBEZEICHNUNG, W_BAUJAHR) VALUES "
                "(1011, '_Vorlage', 'V1', 'Ö', 'Ölkessel', 0)");
        execute("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, TYPBEZEICHNUNG) VALUES "
                "(1012, '_Vorlage', 'V2', 'G', 'Gastherme')");
        // REFERENZID ties a task to its template: 1010 is the flue, 1011 the oil appliance. The
        // gas appliance 1012 has none.
        execute("INSERT INTO AUFGABEN (ID, OBJEKT, BEZEICHNUNG, TERMINTYP, PERIODE, REFERENZID, REFERENZ) VALUES "
                "(1013, '_Vorlage', 'Kehrung Fang', 100, 12, 1010, 'V')");
        execute("INSERT INTO AUFGABEN (ID, OBJEKT, BEZEICHNUNG, TERMINTYP, PERIODE, REFERENZID, REFERENZ) VALUES "
                "(1014, '_Vorlage', 'Messung', 3, 12, 1011, 'V1')");
        execute("INSERT INTO AUFGABEN (ID, OBJEKT, BEZEICHNUNG, TERMINTYP, PERIODE, REFERENZID, REFERENZ) VALUES "
                "(1015, '_Vorlage', 'Überprüfung', 2, 24, 1011, 'V1')");
        execute("INSERT INTO BRENNSTOFF (KENNUNG, TEXT, BRENNSTOFFART) VALUES ('EG', 'Erdgas', 'G')");
        execute("INSERT INTO BRENNSTOFF (KENNUNG, TEXT, BRENNSTOFFART) VALUES ('HL', 'Heizöl leicht', 'Ö')");
        execute("INSERT INTO BRENNSTOFF (KENNUNG, TEXT, BRENNSTOFFART) VALUES ('FL', 'Flüssiggas', 'G')");
        options = {{1, QStringLiteral("2024")}, {274, QStringLiteral("0")}};
        // Both callbacks capture this fixture, so they must be withdrawn in TearDown before it is
        // gone.
        SetOptionTextReader([this](int number) { return options.value(number); });
        TDMAnlage::SetFuelKindQuestion([this](QString& art) {
            ++questions;
            art = questionArt;
            return questionOk;
        });
        loader = std::make_unique<TDMLoadDefault>(connection->DB());
        owner = std::make_unique<QObject>();
        dm = CreateDataModule<TDMAnlage>(owner.get());
        dm->SetObjekt(QStringLiteral("A1"), 2024);
    }
    void TearDown() override
    {
        // The module goes first, while the loader, the callbacks and the database are still there.
        owner.reset();
        loader.reset();
        TDMAnlage::SetFuelKindQuestion(nullptr);
        SetOptionTextReader(nullptr);
        ModuleDatabaseTest::TearDown();
    }
    // Converts to UTF-8 for the base version, which the using line below keeps visible beside this
    // overload.
    void execute(const QString& sql) { ModuleDatabaseTest::execute(sql.toUtf8().constData()); }
    using ModuleDatabaseTest::execute;
    // Like value(), sees committed data only; a change that is merely posted in dm does not show
    // up.
    int count(const QString& sql) { return committed(sql).value(0).toInt(); }
    QVariant value(const QString& sql) { return committed(sql).value(0); }

    static data::Field* field(TZPDataSet* ds, const char* name) { return ds->FieldByName(QString::fromLatin1(name)); }
    static QString text(TZPDataSet* ds, const char* name) { return field(ds, name)->AsString(); }
    // Does not call Edit(); the data set must already be in edit or insert state.
    static void set(TZPDataSet* ds, const char* name, const QVariant& v) { field(ds, name)->SetValue(v); }
    void open(TZPDataSet* ds)
    {
        // Closes an open data set first, so that the rows are read again.
        if (ds->Active()) ds->Close();
        ds->Open();
    }
    // Collects in the data set's own order and leaves the cursor at the end.
    QStringList designations(TZPDataSet* ds)
    {
        QStringList out;
        ds->First();
        while (!ds->Eof()) {
            out << text(ds, "BEZEICHNUNG");
            ds->Next();
        }
        return out;
    }
};
