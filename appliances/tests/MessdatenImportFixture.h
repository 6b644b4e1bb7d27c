#pragma once

// The measurement import on a database with three properties ("00123" with one oil appliance, "4711"
// with three appliances, "555" without any), two testers (P1 is the employee "K", P2 is none), a
// measuring device with its own constants, and measurement services in the sweep book of 2024.
#include "appliances/data/DatenMessdatenImport.h"
#include "appliances/data/DatenMessdatenImportPicker.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/errors/TZPErrorLog.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"

#include <QDateTime>
#include <QMap>
#include <QTemporaryDir>
#include <memory>

// Answers the appliance question as the test says and writes down what it was asked.
class FakeFeuerstaettePicker : public IFeuerstaettePicker
{
public:
    TAntwort antwort;
    int calls = 0;
    QString gefragtKunde;
    TAntwort PickFeuerstaette(TDMMessdatenImport&, const TFeuerRec& Rec) override
    {
        ++calls;
        gefragtKunde = Rec.KundenNr;
        return antwort;
    }
};

// Writes down which file of which interface the run hands over.
class FakeMessdatenLeser : public IMessdatenLeser
{
public:
    explicit FakeMessdatenLeser(QStringList& calls) : m_calls(calls) {}
    void ReadImportFile(TDMMessdatenImport&, int Typ, const QString& Datei) override
    {
        m_calls << QStringLiteral("%1|%2").arg(Typ).arg(Datei);
    }

private:
    QStringList& m_calls;
};

class MessdatenImportTest : public ModuleDatabaseTest
{
public:
    std::unique_ptr<QObject> owner;
    TDMMessdatenImport* dm = nullptr;
    FakeFeuerstaettePicker* picker = nullptr;
    QStringList gelesen;
    QMap<int, QString> options;
    QTemporaryDir tempDir;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        for (const char* sql :
             {"DELETE FROM KEHRBUCH", "DELETE FROM PLANLEISTUNG", "DELETE FROM EMISSION", "DELETE FROM AUFGABEN",
              "DELETE FROM TERMINERLEDIGT", "DELETE FROM FEUERSTAETTE", "DELETE FROM RAUCHFANG",
              "DELETE FROM MITARBEITER WHERE ID >= 3000", "DELETE FROM ADRESSBUCH", "DELETE FROM MESSGERAET",
              "DELETE FROM PARTEI", "DELETE FROM OBJEKT_JAHR", "DELETE FROM OBJEKT WHERE NUMMER <> '_Vorlage'",
              "DELETE FROM KUNDE", "DELETE FROM PERSON WHERE ID >= 1000", "DELETE FROM ADRESSE WHERE ID >= 1000",
              "DELETE FROM TARIF WHERE TARIFNR IN ('MESS', 'KEHR')", "DELETE FROM EINGABE WHERE TYP = 5"})
            execute(sql);
        for (const char* sql : {
                 "INSERT INTO ADRESSE (ID, STRASSE) VALUES (1100, 'Hauptstraße')",
                 "INSERT INTO ADRESSE (ID, STRASSE) VALUES (1101, 'Ringweg')",
                 "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR, HNRTXT) VALUES (1001, 'Huber', 'Anna', 1100, 5, "
                 "'a')",
                 "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR) VALUES (1002, 'Maier', 'Karl', 1101, 12)",
                 "INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (1005, 'Pichler', 'Paul')",
                 "INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (1006, 'Gruber', 'Gerda')",
                 "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (1010, 'K1', 1001)",
                 "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, JAHR) VALUES (1020, '00123', 'K1', 1001, 2024)",
                 "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, JAHR) VALUES (1021, '4711', 'K1', 1002, 2024)",
                 "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, JAHR) VALUES (1022, '555', 'K1', 1002, 2024)",
                 "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, BRENNSTOFF) VALUES (2001, '00123', "
                 "'1', 'Ö', 'HEL')",
                 "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, BRENNSTOFF, ANLAGENNUMMER) VALUES "
                 "(2011, '4711', 'A', 'Ö', 'HEL', 'X-9')",
                 "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, BRENNSTOFF) VALUES (2012, '4711', "
                 "'B', 'G', 'Erdgas')",
                 "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, BRENNSTOFF) VALUES (2013, '4711', "
                 "'77', 'F', 'Holz')",
                 "INSERT INTO ADRESSBUCH (ID, PERSON, BEZEICHNUNG) VALUES (3001, 1005, 'P1')",
                 "INSERT INTO ADRESSBUCH (ID, PERSON, BEZEICHNUNG) VALUES (3002, 1006, 'P2')",
                 "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, PRUEFER) VALUES (3101, 'K', 1005, 3001)",
                 "INSERT INTO MESSGERAET (ID, NAME, KONSTANTEN) VALUES (4001, 'Testo 330', "
                 "'[Bezeichnungen]\nGeräteöl=Testöl\n[Brennstoff Testöl]\nName=Testöl\nTyp=2\nCO2Max=15,4\n')",
                 "INSERT INTO MESSGERAET (ID, NAME) VALUES (4002, 'Wöhler')",
                 "INSERT INTO TARIF (TARIFNR, NAME, KATEGORIE) VALUES ('MESS', 'Messung', 'Messung')",
                 "INSERT INTO TARIF (TARIFNR, NAME, KATEGORIE) VALUES ('KEHR', 'Kehrung', 'Kehrung')",
                 // The measurement of "00123"/"1", a sweep on the same appliance, and a measurement service
                 // with two sweeps that the import leaves alone.
                 "INSERT INTO PLANLEISTUNG (ID, OBJEKT, FEUERSTAETTE, JAHRESMODUS) VALUES (5001, '00123', '1', 1)",
                 "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, KEHRTAG, MITARBEITER) VALUES "
                 "(6001, 5001, 2024, 'MESS', 'FFFFTFFFFFFF', '0101+0202+', 'AB')",
                 "INSERT INTO PLANLEISTUNG (ID, OBJEKT, FEUERSTAETTE, JAHRESMODUS) VALUES (5003, '00123', '1', 1)",
                 "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG) VALUES (6003, 5003, 2024, 'MESS', "
                 "'TFFFFFTFFFFF')",
                 "INSERT INTO PLANLEISTUNG (ID, OBJEKT, FEUERSTAETTE, JAHRESMODUS) VALUES (5004, '00123', '1', 1)",
                 "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG) VALUES (6004, 5004, 2024, 'KEHR', "
                 "'FFFFFFFFFFFF')",
                 // A measurement every third year on "4711"/"A".
                 "INSERT INTO PLANLEISTUNG (ID, OBJEKT, FEUERSTAETTE, JAHRESMODUS, JAHRNEXT) VALUES (5002, '4711', "
                 "'A', 3, 2021)",
                 "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF) VALUES (6002, 5002, 2024, 'MESS')",
             })
            execute(sql);
        options = {{63, QStringLiteral("0")}};
        SetOptionTextReader([this](int number) { return options.value(number); });
        SetProgramSetting(QStringLiteral("TEMP"), tempDir.path() + QLatin1Char('/'));
        SetProgramSetting(QStringLiteral("ZIVDATEI"), tempDir.filePath(QStringLiteral("EMDat.txt")));
        owner = std::make_unique<QObject>();
        dm = CreateDataModule<TDMMessdatenImport>(owner.get());
        auto fake = std::make_unique<FakeFeuerstaettePicker>();
        picker = fake.get();
        dm->SetPicker(std::move(fake));
        dm->SetLeser(std::make_unique<FakeMessdatenLeser>(gelesen));
        dm->ProgramIni = tempDir.filePath(QStringLiteral("Ruvexa.ini"));
    }
    void TearDown() override
    {
        // The run's rows are never saved by the tests: what the module leaves is thrown away.
        if (dm && dm->Transaction->Active()) dm->Transaction->Rollback();
        owner.reset();
        ClearConnectionGlobals();
        SetOptionTextReader(nullptr);
        ModuleDatabaseTest::TearDown();
    }

    static QDateTime at(int month, int day, int hour = 10, int minute = 30)
    {
        return QDateTime(QDate(2024, month, day), QTime(hour, minute));
    }

    TMessParams params(int typ = 0, const QString& pruefer = QStringLiteral("P1")) const
    {
        TMessParams p;
        p.Typ = typ;
        p.PrueferNr = pruefer;
        p.Anlass = QStringLiteral("Routine");
        p.Geraet1 = QStringLiteral("Testo 330");
        return p;
    }

    // One record through the writing step.
    void write(const QString& kunde, const QString& anlagenID, const QDateTime& datum,
               const std::function<void(TFeuerRec&)>& fill = {})
    {
        TFeuerRec& r = dm->ImportRec;
        r.KundenNr = kunde;
        r.AnlagenID = anlagenID;
        r.Emission.Datum = datum;
        r.Emission.AT = 180;
        r.Emission.CO2 = 11.5;
        r.Emission.CO = 20;
        if (fill) fill(r);
        dm->WriteMessung();
    }

    // What the run itself sees (its rows are not committed).
    QVariantList inRun(const QString& sql)
    {
        TZPQuery q;
        q.SetDatabase(&connection->DB());
        q.SetTransaction(dm->Transaction);
        q.SetSQL(sql);
        q.ExecQuery();
        QVariantList row;
        if (!q.Eof())
            for (int i = 0; i < q.FieldCount(); ++i) row << q.Fields(i).Value();
        q.Close();
        return row;
    }
    int countInRun(const QString& sql) { return inRun(sql).value(0).toInt(); }
    QStringList logLines() const { return dm->ErrorLog->Lines(); }
};
