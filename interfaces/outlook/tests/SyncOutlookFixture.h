#pragma once

// The fixture of the synchronisation's tests: a schema database with appointments of April 2025, a
// calendar store in a temporary folder named by the user's registry, script 301 without text functions
// (the built-in texts), and another calendar program (python3-icalendar) that changes entries.
#include "interfaces/outlook/DatenSyncOutlook.h"
#include "interfaces/outlook/DatenSyncOutlookManuell.h"

#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "planning/employeecalendar/tests/KalenderTestdaten.h"
#include "platform/data/MemTable.h"
#include "platform/firebird/FibQuery.h"
#include "platform/registry/Registry.h"
#include "reports/engine/TDMScript.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/interfaces/IScriptStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace syncoutlooktest {

inline QString s(const char* text)
{
    return QString::fromUtf8(text);
}

const QString kPfad = QStringLiteral("Postfach\\Kalender");

// Beside the calendar's day data, April 2025 for E: a measurement on the 7th at 09:00 (30 minutes, a
// reminder), a private appointment on the 8th at 10:00, the sweeps of MK1 and MK2 (route R1) on the 8th;
// for F a measurement on the 7th. A done single appointment of E on the 9th.
inline QStringList syncDaten()
{
    QStringList sql = KalenderTestdaten();
    sql << "UPDATE OBJEKT SET ROUTE = 98051 WHERE NUMMER IN ('MK1', 'MK2')"
        << "UPDATE OBJEKT SET ROUTE = 98052 WHERE NUMMER IN ('MK3', 'MK4')"
        << "UPDATE TERMINTYPEN SET KATEGORIE = 'Kehrtermin' WHERE ID = 1"
        << "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, ZEIT, MITARBEITER, TERMINTYP, HK, BEZEICHNUNG, "
           "TEXT, "
           "REMINDER) VALUES (98701, 'MK4', 2025, '2025-04-07 09:00', 30, 'E', 9, 'N', 'Kessel', 'Zähler', "
           "15)"
        << "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, ZEIT, MITARBEITER, TERMINTYP, HK, BEZEICHNUNG) "
           "VALUES "
           "(98702, 'MK3', 2025, '2025-04-08 10:00', 60, 'E', 4, 'N', 'Beratung')"
        << "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, HK) VALUES (98703, "
           "'MK1', 2025, 4, '2025-04-08', 'E', 1, 'N')"
        << "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, HK) VALUES (98704, "
           "'MK2', 2025, 4, '2025-04-08', 'E', 1, 'N')"
        << "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, ZEIT, MITARBEITER, TERMINTYP, HK, BEZEICHNUNG) "
           "VALUES "
           "(98711, 'MK4', 2025, '2025-04-07 10:00', 30, 'F', 9, 'N', 'Messung F')"
        << "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, MITARBEITER, TERMINTYP, HK, ERLEDIGTID) VALUES "
           "(98705, 'MK3', 2025, '2025-04-09 08:00', 'E', 9, 'N', 98111)";
    return sql;
}

inline QDateTime at(int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2025, 4, day), QTime(hour, minute, second));
}

class SyncOutlook : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const QString& sql : syncDaten())
            temp->db().executeImmediate(sql);
    }
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        ASSERT_TRUE(registry.isValid() && store.isValid());
        Registry::setRootFolder(RegistryRoot::CurrentUser, registry.path().toStdString());
        Registry reg;
        ASSERT_TRUE(reg.OpenKey(("\\" + GetUserRegistryBase() + s("Outlook")).toStdString(), true));
        reg.WriteString("Kalenderordner", store.path().toStdString());
        QDir().mkpath(kalender());
        QFile name(kalender() + s("/displayname"));
        ASSERT_TRUE(name.open(QIODevice::WriteOnly));
        name.write("Kalender");
        name.close();
        // The built-in texts of the entries (a script without the text functions).
        fb::testing::execute(temp->db(), s("DELETE FROM SCRIPT"));
        fb::testing::execute(temp->db(), s("INSERT INTO SCRIPT (TYP, DATA, ORIGINAL) VALUES (301, ?, 'J')"),
                             {QByteArray("begin end.")});
        script = std::make_unique<TDMScript>(temp->db());
    }
    void TearDown() override
    {
        // The module would commit its transaction when freed: every test starts from the same data.
        if (dm && dm->Trans->Active()) dm->Trans->Rollback();
        dm.reset();
        script.reset();
        Registry::setRootFolder(RegistryRoot::CurrentUser, std::string());
        ModuleDatabaseTest::TearDown();
    }

    static bool haveIcal()
    {
        QProcess p;
        p.start(s("/usr/bin/python3"), {s("-c"), s("import icalendar")});
        return p.waitForFinished(60000) && p.exitCode() == 0;
    }

    QString kalender() const { return store.filePath(s("Postfach/Kalender")); }

    TDMSyncOutlook* modul(const char* mitarbeiter = "E", bool bidirektional = false)
    {
        dm.reset(CreateDataModule<TDMSyncOutlookManuell>(nullptr));
        EXPECT_TRUE(dm->Outlook->Active());
        if (mitarbeiter) EXPECT_TRUE(dm->AddRelation(kPfad, s(mitarbeiter), bidirektional));
        return dm.get();
    }
    int kalenderId() { return NamedValue(dm->TAKalender, "ID").toInt(); }

    bool april(TDMSyncOutlook* m) { return m->SyncCalendar(at(1), at(30)); }

    // What the module's transaction sees.
    QStringList zeilen(const QString& sql)
    {
        fb::FibQuery q;
        ausfuehren(q, sql);
        QStringList result;
        for (; !q.Eof(); q.Next()) {
            QStringList row;
            for (int i = 0; i < q.FieldCount(); ++i)
                row << (q.Fields(i).IsNull() ? s("<null>") : q.Fields(i).AsString());
            result << row.join(u'|');
        }
        return result;
    }
    QString wert(const QString& sql)
    {
        const QStringList z = zeilen(sql);
        return z.isEmpty() ? QString() : z.first();
    }
    void ausfuehren(const QString& sql)
    {
        fb::FibQuery q;
        ausfuehren(q, sql);
    }
    void ausfuehren(fb::FibQuery& q, const QString& sql)
    {
        q.SetDatabase(&connection->DB());
        q.SetTransaction(dm->Trans);
        if (!dm->Trans->Active()) dm->Trans->StartTransaction();
        q.SetSQL(sql);
        q.ExecQuery();
    }

    // The entries of the calendar by their files, read as the store reads them.
    QList<TOutlookAppointmentItem> eintraege() const
    {
        QList<TOutlookAppointmentItem> result;
        office::CalendarItems items(kalender());
        for (int i = 1; i <= items.Count(); ++i)
            if (auto item = items.Item(i)) result << item;
        return result;
    }
    TOutlookAppointmentItem eintrag(int rvid) const
    {
        for (const auto& item : eintraege())
            if (GetItemUserProperty(item, s("RVID")).toInt() == rvid) return item;
        return nullptr;
    }
    int anzahl(int rvid) const
    {
        int n = 0;
        for (const auto& item : eintraege())
            n += GetItemUserProperty(item, s("RVID")).toInt() == rvid;
        return n;
    }

    // Another calendar program changes the entry; its file time moves on by a minute, as a later edit's
    // would (the store tells changes apart to the second).
    void aendern(const TOutlookAppointmentItem& item, const QStringList& werte)
    {
        ASSERT_TRUE(item);
        const QDateTime vorher = QFileInfo(item->FileName()).lastModified();
        QProcess python;
        python.start(s("/usr/bin/python3"),
                     QStringList{s(RUVEXA_ICAL_ORACLE), s("set"), item->FileName()} + werte);
        ASSERT_TRUE(python.waitForFinished(60000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        QFile f(item->FileName());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(vorher.addSecs(60), QFileDevice::FileModificationTime));
    }
    // An entry of this calendar written by hand; no user properties when Rvid is 0.
    TOutlookAppointmentItem fremd(const QDateTime& start, int rvid, const QString& mitarbeiter, int zuordnung,
                                  const QString& kategorien = QString())
    {
        auto item = office::CalendarItems(kalender()).Add();
        item->Subject = s("Von Hand");
        item->Start = start;
        item->End = start.addSecs(1800);
        item->Categories = kategorien;
        if (rvid)
            WriteItemUserProperties(item, {{s("RVID"), 3, rvid},
                                           {s("RVMitarbeiter"), 1, mitarbeiter},
                                           {s("RVIDTyp"), 3, 1},
                                           {s("RVKalenderID"), 3, zuordnung}});
        item->Save();
        return item;
    }
    QString zeile(int termin)
    {
        return wert(s("SELECT COALESCE(UPDSTATUS, '-') || COALESCE(SYNCSTATUS, '-') FROM OUTLOOKAPPOINTMENT "
                      "WHERE TERMINID = %1")
                        .arg(termin));
    }

    QTemporaryDir registry;
    QTemporaryDir store;
    std::unique_ptr<TDMScript> script;
    std::unique_ptr<TDMSyncOutlook> dm;
};

} // namespace syncoutlooktest
