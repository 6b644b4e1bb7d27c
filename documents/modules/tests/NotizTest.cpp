// The notes module on a schema database: the defaults of a new note, the warning date, the open-notes
// filter, the remembered keys and the move of a note into the text of another record.
#include "documents/modules/DatenNotizBasis.h"

#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The literals are UTF-8, which matters for texts with umlauts such as "Schlüssel".
QString n(const char* text)
{
    return QString::fromUtf8(text);
}

// The module is created through the registry by its class name and works on the connection's one
// transaction for reading and writing. Tests can therefore look at posted notes before anything is
// committed.
class NotizModul : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // Several tests read NOTIZ without a condition, so the table has to start empty.
        execute("DELETE FROM NOTIZ");
        // The class must be registered before it can be created by name.
        RegisterTDMNotiz();
        dm.reset(dynamic_cast<TDMNotizBasis*>(CreateModuleOfClass(n("TDMNotiz"), nullptr)));
        ASSERT_NE(dm, nullptr);
        dm->SetTransaction(&connection->Transaction());
        dm->SetReadTransaction(&connection->Transaction());
    }
    void TearDown() override
    {
        // The module goes first, while its class, transaction and database still exist. Whatever
        // the test left uncommitted is then rolled back.
        dm.reset();
        UnregisterModuleClass(n("TDMNotiz"));
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        ModuleDatabaseTest::TearDown();
    }
    // The query runs inside the connection's transaction and so sees posted but uncommitted rows.
    QVariantList gesehen(const char* sql)
    {
        return fb::testing::seenIn(connection->DB(), connection->Transaction(), n(sql));
    }
    // A transaction may already be active from an opened set, so it is started only when needed.
    void beginne()
    {
        if (!connection->Transaction().Active()) connection->Transaction().StartTransaction();
    }
    std::unique_ptr<TZPDataSet> datenmenge(const char* select)
    {
        auto ds = std::make_unique<TZPDataSet>();
        ds->SetSelectSQL(n(select));
        ds->SetDatabase(&connection->DB());
        ds->SetTransaction(&connection->Transaction());
        return ds;
    }

    std::unique_ptr<TDMNotizBasis> dm;
};

TEST_F(NotizModul, ANoteSavedWithoutTypeAndTableCodeIsANoteOfTheOwnersObject)
{
    // The owner's current record: the note takes its object number through the parameter and its key.
    auto objekt = datenmenge("SELECT 4711 AS ID, 'N1' AS NUMMER FROM RDB$DATABASE");
    objekt->Open();
    dm->MSMaster->SetDataSet(objekt.get());
    // The :Nummer parameter is filled from the record behind MSMaster, so the set shows only notes
    // of object N1.
    dm->AddSelectLines(n("WHERE Notiz.Objekt=:Nummer"), n("ORDER BY Erstelldatum DESC"));
    dm->TAMaster->Open();
    // One second of slack keeps a small rounding of the stored time from failing the comparison.
    const QDateTime vorher = QDateTime::currentDateTime().addSecs(-1);
    dm->TAMaster->Insert();
    // The type is already set on insert. Clearing it together with QUITTIERT shows that saving
    // fills both in again.
    EXPECT_EQ(NamedValue(dm->TAMaster, "TYP").toInt(), 200002);
    SetNamed(dm->TAMaster, "TYP", QVariant());
    SetNamed(dm->TAMaster, "QUITTIERT", QVariant());
    SetNamed(dm->TAMaster, "INHALT", n("Hund im Hof"));
    dm->PostEdits();
    // Joining with a null would make the whole string null, so COALESCE turns a missing part into
    // a visible "-". Object N1 and key 4711 come from the owner's record, the other three values
    // are defaults.
    EXPECT_EQ(
        gesehen("SELECT COALESCE(TYP, '-') || ' ' || COALESCE(TABELLE, '-') || ' ' || COALESCE(OBJEKT, '-') "
                "|| ' ' || COALESCE(DATENSATZ, '-') || ' ' || COALESCE(QUITTIERT, '-') "
                "FROM NOTIZ"),
        QVariantList{n("200002 100001 N1 4711 N")});
    const QDateTime erstellt = gesehen("SELECT ERSTELLDATUM FROM NOTIZ").value(0).toDateTime();
    EXPECT_GE(erstellt, vorher);
    EXPECT_EQ(NamedText(dm->TAMaster, "StrTyp"), n("Notiz"));
    EXPECT_EQ(dm->TAMaster->RecordCount(), 1);
}

TEST_F(NotizModul, RememberedKeysGoIntoTheNextNoteOnlyWhileAssigned)
{
    // The keys are set once and stay set through both passes; only AssignKeys changes. With it
    // off, the note gets the default table 100001 and neither key nor object, as there is no
    // owner's record here.
    dm->Datensatz = 77;
    dm->Tabelle = 100011;
    dm->Objekt = n("N2");
    dm->TAMaster->Open();
    const struct
    {
        bool zuweisen;
        const char* erwartet;
    } faelle[] = {{true, "77 100011 N2"}, {false, "- 100001 -"}};
    for (const auto& f : faelle) {
        execute("DELETE FROM NOTIZ");
        dm->AssignKeys = f.zuweisen;
        dm->TAMaster->Insert();
        dm->PostEdits();
        EXPECT_EQ(gesehen("SELECT COALESCE(DATENSATZ, '-') || ' ' || TABELLE || ' ' || COALESCE(OBJEKT, '-') "
                          "FROM NOTIZ"),
                  QVariantList{n(f.erwartet)})
            << f.zuweisen;
        // Each pass ends with a commit, so the delete at the start of the next one does not meet a
        // note still held in an open transaction.
        connection->Transaction().Commit();
    }
}

// The date is checked when it is assigned and not only on saving, so a refused value never gets
// into the record.
TEST_F(NotizModul, AWarningDateBeforeTheCreationIsRefusedAndNotStored)
{
    dm->TAMaster->Open();
    dm->TAMaster->Insert();
    SetNamed(dm->TAMaster, "ERSTELLDATUM", QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    // The comparison is by day: the note is created on 5 March at 10:00, and a warning for 5
    // March, which carries no time, is accepted although midnight lies before ten. No date at all
    // is allowed too.
    const struct
    {
        QVariant warnung;
        bool abgelehnt;
    } faelle[] = {{QDate(2024, 3, 4), true},
                  {QDate(2024, 3, 5), false},
                  {QDate(2024, 4, 1), false},
                  {QVariant(), false}};
    for (const auto& f : faelle) {
        SetNamed(dm->TAMaster, "WARNDATUM", QVariant());
        if (f.abgelehnt) {
            try {
                SetNamed(dm->TAMaster, "WARNDATUM", f.warnung);
                // If the assignment does not throw, the failure is recorded here, as the handler
                // below would never run.
                ADD_FAILURE() << "accepted " << f.warnung.toString().toStdString();
            } catch (const ERVFieldError& e) {
                EXPECT_STREQ(e.what(), "Warnung vor Erstellungsdatum !");
            }
            // The field was emptied before the attempt, so null means the refused date did not
            // stick.
            EXPECT_TRUE(dm->TAMaster->FieldByName(n("WARNDATUM"))->IsNull());
        } else {
            EXPECT_NO_THROW(SetNamed(dm->TAMaster, "WARNDATUM", f.warnung));
        }
    }
    SetNamed(dm->TAMaster, "WARNDATUM", QVariant());
    // After another refusal the record can still be saved, and it goes into the table without a
    // warning date.
    EXPECT_THROW(SetNamed(dm->TAMaster, "WARNDATUM", QDate(2023, 12, 31)), ERVFieldError);
    dm->PostEdits();
    EXPECT_EQ(gesehen("SELECT COALESCE(WARNDATUM, 'keines') FROM NOTIZ"), QVariantList{n("keines")});
}

TEST_F(NotizModul, TheOpenNotesFilterHidesAcknowledgedNotes)
{
    execute(
        "INSERT INTO NOTIZ (ID, OBJEKT, TYP, INHALT, QUITTIERT) VALUES (81001, 'F1', 200001, 'offen', 'N')");
    execute("INSERT INTO NOTIZ (ID, OBJEKT, TYP, INHALT, QUITTIERT) VALUES (81002, 'F1', 200003, 'erledigt', "
            "'J')");
    execute(
        "INSERT INTO NOTIZ (ID, OBJEKT, TYP, INHALT, QUITTIERT) VALUES (81003, 'F2', 200009, 'fremd', 'N')");
    dm->SetObjekt(n("F1"));
    dm->TAMaster->Open();
    // The note of F2 is open as well but must be missing in both cases, since the filter narrows
    // the object's notes and does not replace the object condition.
    const struct
    {
        bool offene;
        QStringList inhalte;
    } faelle[] = {{true, {n("offen")}}, {false, {n("offen"), n("erledigt")}}};
    for (const auto& f : faelle) {
        // The filter is switched while the set is open, so the change has to take effect without
        // the caller reopening it.
        dm->SetFilterOffene(f.offene);
        QStringList inhalte;
        for (dm->TAMaster->First(); !dm->TAMaster->Eof(); dm->TAMaster->Next())
            inhalte << NamedText(dm->TAMaster, "INHALT");
        // Both lists are sorted because the order of the notes is not what is being tested.
        inhalte.sort();
        QStringList erwartet = f.inhalte;
        erwartet.sort();
        EXPECT_EQ(inhalte, erwartet) << f.offene;
    }
    // An object number with an apostrophe is a value, not a piece of the statement.
    EXPECT_NO_THROW(dm->SetObjekt(n("O'B")));
    EXPECT_TRUE(dm->TAMaster->Active());
    EXPECT_EQ(dm->TAMaster->RecordCount(), 0);
}

// The types with a text run from 200001 to 200006. The numbers just outside, 200000 and 200007,
// and a null type give an empty text and no error.
TEST_F(NotizModul, TheTypeTextIsEmptyForTypesWithoutOne)
{
    const struct
    {
        QVariant typ;
        const char* text;
    } faelle[] = {{200001, "Privat"},      {200002, "Notiz"}, {200003, "Termin"}, {200004, "Beschwerde"},
                  {200005, "Verrechnung"}, {200006, "Lob"},   {200007, ""},       {200000, ""},
                  {QVariant(), ""}};
    for (const auto& f : faelle)
        EXPECT_EQ(TDMNotizBasis::TypText(f.typ), n(f.text)) << f.typ.toString().toStdString();
}

// Adds one note and the record whose text is to receive it. The target set is handed to the module
// unopened.
class NotizVerschieben : public NotizModul
{
public:
    void SetUp() override
    {
        NotizModul::SetUp();
        execute("DELETE FROM OBJEKT WHERE NUMMER = 'MV1'");
        execute("INSERT INTO OBJEKT (ID, NUMMER) VALUES (81100, 'MV1')");
        // The content holds an umlaut, braces and a backslash, the characters that need escaping
        // in RTF and must stay as they are in plain text.
        execute("INSERT INTO NOTIZ (ID, OBJEKT, TYP, INHALT, QUITTIERT, ERSTELLDATUM) VALUES "
                "(81101, 'MV1', 200002, 'Schlüssel {links} C:\\Kasten', 'N', '2024-02-03 14:05:06')");
        ziel = datenmenge("SELECT ID, NUMMER, TEXT FROM OBJEKT WHERE NUMMER = 'MV1'");
        // :OLD_ID is the key as it was read, so the update hits the record the text came from.
        ziel->SetUpdateSQL(n("UPDATE OBJEKT SET TEXT = :TEXT WHERE ID = :OLD_ID"));
        dm->SetObjekt(n("MV1"));
        dm->TAMaster->Open();
    }
    // The text goes in as a parameter, so RTF with its braces and backslashes arrives unchanged.
    // It runs in the connection's transaction, so beginne() has to be called first.
    void setzeText(const QString& text)
    {
        fb::Statement st(connection->DB(), connection->Transaction());
        st.prepare(n("UPDATE OBJEKT SET TEXT = ? WHERE NUMMER = 'MV1'"));
        st.setParam(0, text);
        st.execute();
    }
    QString text() { return gesehen("SELECT TEXT FROM OBJEKT WHERE NUMMER = 'MV1'").value(0).toString(); }

    std::unique_ptr<TZPDataSet> ziel;
};

TEST_F(NotizVerschieben, APlainTextGetsTheNoteAsANewLine)
{
    beginne();
    setzeText(n("Hund im Hof"));
    dm->MoveNotizToText(ziel.get());
    // The existing text is followed by a line break, the note's creation time, a tab and its
    // content. The note itself is gone afterwards, so it was moved and not copied.
    EXPECT_EQ(text(), n("Hund im Hof\r\n03.02.2024 14:05:06\tSchlüssel {links} C:\\Kasten"));
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM NOTIZ WHERE ID = 81101"), QVariantList{0});
}

TEST_F(NotizVerschieben, AnRtfTextGetsTheNoteEscapedBeforeItsFirstParagraph)
{
    const QString unrtf = QStandardPaths::findExecutable(n("unrtf"));
    // Without the converter the whole test is skipped, including the exact comparison that does
    // not need it.
    if (unrtf.isEmpty()) GTEST_SKIP() << "unrtf is not installed";
    beginne();
    setzeText(n("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0 Erste Zeile\\par Zweite Zeile\\par}"));
    dm->MoveNotizToText(ziel.get());
    const QString rtf = text();
    EXPECT_EQ(rtf,
              n("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0 Erste Zeile\\par 03.02.2024 14:05:06\\tab "
                "Schl\\u252?ssel \\{links\\} C:\\\\Kasten\\par Zweite Zeile\\par}"));
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM NOTIZ WHERE ID = 81101"), QVariantList{0});

    QTemporaryFile datei;
    ASSERT_TRUE(datei.open());
    // Nothing is lost in Latin-1, since the umlaut has already been escaped and the rest is ASCII.
    // Closing flushes the content to disk, and the file stays until the object is destroyed.
    datei.write(rtf.toLatin1());
    datei.close();
    QProcess p;
    p.start(unrtf, {n("--text"), datei.fileName()});
    ASSERT_TRUE(p.waitForFinished(-1));
    const QString lesbar = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(lesbar.contains(n("{links} C:\\Kasten"))) << lesbar.toStdString();
    EXPECT_TRUE(lesbar.contains(n("Erste Zeile"))) << lesbar.toStdString();
}

TEST_F(NotizVerschieben, AFailedPostKeepsTheNoteAndTheRecordsText)
{
    beginne();
    setzeText(n("Hund im Hof"));
    // KEINESPALTE does not exist, so the update fails when the target is saved.
    ziel->SetUpdateSQL(n("UPDATE OBJEKT SET TEXT = :TEXT WHERE ID = :OLD_ID AND KEINESPALTE = 1"));
    // The error reaches the caller. The note must be deleted only after the text has been saved,
    // or it would be lost here.
    EXPECT_ANY_THROW(dm->MoveNotizToText(ziel.get()));
    EXPECT_EQ(text(), n("Hund im Hof"));
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM NOTIZ WHERE ID = 81101"), QVariantList{1});
    EXPECT_EQ(dm->TAMaster->RecordCount(), 1);
}

TEST_F(NotizVerschieben, NothingHappensWithoutACurrentNote)
{
    dm->SetObjekt(n("KEINS"));
    beginne();
    setzeText(n("Hund im Hof"));
    dm->MoveNotizToText(ziel.get());
    EXPECT_EQ(text(), n("Hund im Hof"));
    // The count covers the whole table: the fixture's note of MV1 is still there, because the
    // module's set was empty and had nothing to move.
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM NOTIZ"), QVariantList{1});
}

} // namespace
