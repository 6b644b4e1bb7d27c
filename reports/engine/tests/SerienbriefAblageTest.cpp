// Filing serial letters on a schema database: the report module files the letter through the store it
// makes by class name (a recording stand-in here) and one finding row per object; a second letter of the
// same name on the same day asks whether to add or to overwrite.
#include "components/controls/ZPButton.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "documents/modules/DatenBlobdataWordRuvexa.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMModuleVater.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "reports/engine/DatenExecStoreSerienbrief.h"
#include "reports/engine/MessageSerienbriefVorhanden.h"
#include "reports/engine/TDMFRBasis.h"

#include "shell/windows/tests/AnswerModalDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace {

// The document store as the serial letters see it: every letter stored is written down.
class RecordingStore : public TDMModuleVater, public ISerienbriefBlobdata
{
public:
    explicit RecordingStore(QObject* owner) : TDMModuleVater(owner) {}
    // The arguments of one StoreSerialLetter call, plus the day of the call, which
    // FindSerialLetter compares together with the name.
    struct Brief
    {
        QVariant ID;
        QString Name;
        QDate Datum;
        QString LetterFile;
        QString DataFile;
        bool Overwrite;
    };
    // Static, because the module makes the instance itself by class name and the test reads the
    // records without holding it. They outlive the instance, so SetUp has to empty them.
    static inline QList<Brief> briefe;
    static inline bool fail = false;

    QVariant FindSerialLetter(const QString& Name, const QDate& Datum) override
    {
        // The first match wins: after a further letter of the same name on the same day this still
        // gives the older ID. A null QVariant means that there is none.
        for (const Brief& b : briefe)
            if (b.Name == Name && b.Datum == Datum) return b.ID;
        return QVariant();
    }
    void StoreSerialLetter(const QVariant& ID, const QString& Name, const QString& LetterFile,
                           const QString& DataFile, bool Overwrite) override
    {
        // Thrown before anything is written down, so a failed call leaves no entry.
        if (fail) throw std::runtime_error("Das Dokumentenarchiv ist nicht erreichbar.");
        // An overwrite is appended as well and does not replace the earlier entry. The list is a
        // log of calls, and its size counts the calls that succeeded.
        briefe.append({ID, Name, QDate::currentDate(), LetterFile, DataFile, Overwrite});
    }
    ISerienbriefWord* GetWordServer() override { return nullptr; }
};

class SerienbriefAblageTest : public ModuleDatabaseTest
{
public:
    std::unique_ptr<TDMFR> module;

    void SetUp() override
    {
        // The base class comes first, because execute() below needs its database. The store class
        // must be registered before a module asks for it.
        ModuleDatabaseTest::SetUp();
        execute("DELETE FROM BEFUND");
        RecordingStore::briefe.clear();
        RecordingStore::fail = false;
        RegisterModuleClass(s("TDMBlobdataWordRuvexa"), [](QObject* owner) -> TDMModuleVater* {
            return CreateDataModule<RecordingStore>(owner);
        });
        module.reset(CreateDataModule<TDMFR>(nullptr));
    }
    void TearDown() override
    {
        // The module ends before its store class is unregistered and before the base class takes
        // down its part.
        module.reset();
        UnregisterModuleClass(s("TDMBlobdataWordRuvexa"));
        ModuleDatabaseTest::TearDown();
    }

    // The findings rows of that name after the module committed, as "object:nr:reference".
    QStringList rows(const QString& Name)
    {
        // This transaction would not see uncommitted work of the module, so that is committed
        // first. It also means that a call of rows() cannot prove that the module committed by
        // itself; seenElsewhere() is there for that.
        if (module->Transaction()->Active()) module->Transaction()->Commit();
        QStringList result;
        fb::Transaction tr(temp->db());
        tr.start();
        fb::Statement st(temp->db(), tr);
        st.prepare(s("SELECT OBJEKT, NR, REFERENZID, ART, FORMULARTYP, INHALT, JAHR, STRINGFELD, "
                     "LETZTEAENDERUNG FROM BEFUND WHERE NAME=:NAME ORDER BY REFERENZID, NR"));
        st.setParam(s("NAME"), Name);
        st.execute();
        while (st.fetch()) {
            EXPECT_EQ(st.value(3).toString(), s("Serienbrief"));
            EXPECT_EQ(st.value(4).toInt(), 100);
            // INHALT, JAHR, STRINGFELD and LETZTEAENDERUNG stay NULL in the row of a serial
            // letter. The checks sit in the helper so that each test reading rows makes them too.
            for (int i = 5; i <= 8; ++i)
                EXPECT_TRUE(st.value(i).isNull());
            result << s("%1:%2:%3")
                          .arg(st.value(0).toString())
                          .arg(st.value(1).toInt())
                          .arg(st.value(2).toInt());
        }
        tr.commit();
        return result;
    }
    QStringList drei() const { return {s("1001"), s("1002"), s("1003")}; }
    // The findings rows of that name another transaction sees, without committing the module.
    int seenElsewhere(const QString& Name)
    {
        fb::Transaction tr(temp->db());
        tr.start();
        fb::Statement st(temp->db(), tr);
        st.prepare(s("SELECT COUNT(*) FROM BEFUND WHERE NAME=:NAME"));
        st.setParam(s("NAME"), Name);
        st.execute();
        // -1 keeps a fetch without a row apart from a real count of 0.
        const int n = st.fetch() ? st.value(0).toInt() : -1;
        tr.commit();
        return n;
    }
};

} // namespace

TEST_F(SerienbriefAblageTest, ANewLetterIsStoredOnceAndFiledWithEveryObjectNumberedFromOne)
{
    ASSERT_NE(module->GetBlobdata(), nullptr);
    EXPECT_EQ(module->GetBlobdata(), module->GetBlobdata()); // made once
    ASSERT_TRUE(
        module->StoreSerienbrief(s("Rundschreiben"), s("/tmp/brief.doc"), drei(), s("/tmp/steuer.csv")));
    ASSERT_EQ(RecordingStore::briefe.size(), 1);
    // The module chooses the ID and uses it twice: the store gets it with the letter, and each
    // finding row carries it in REFERENZID.
    const int id = RecordingStore::briefe[0].ID.toInt();
    EXPECT_GT(id, 0);
    EXPECT_FALSE(RecordingStore::briefe[0].Overwrite);
    EXPECT_EQ(RecordingStore::briefe[0].LetterFile, s("/tmp/brief.doc"));
    // filed for good: the rows are committed with the letter
    EXPECT_EQ(seenElsewhere(s("Rundschreiben")), 3);
    // Has to stand after the check of the commit, since rows() commits the module itself. With the
    // ID 5 the rows would read 1001:1:5, 1002:2:5 and 1003:3:5.
    EXPECT_EQ(rows(s("Rundschreiben")),
              QStringList({s("1001:1:%1").arg(id), s("1002:2:%1").arg(id), s("1003:3:%1").arg(id)}));
}

TEST_F(SerienbriefAblageTest, TheSameNameOnTheSameDayAsksAndEachAnswerDoesItsOwnThing)
{
    ASSERT_TRUE(
        module->StoreSerienbrief(s("Rundschreiben"), s("/tmp/brief.doc"), drei(), s("/tmp/steuer.csv")));
    const int id = RecordingStore::briefe[0].ID.toInt();

    // "Überschreiben": the letter keeps its ID, each object keeps one row
    QString titel;
    // Arranged beforehand, because the dialog opens inside StoreSerienbrief and holds that call
    // until it is answered.
    AnswerModalDialog(s("BtnUeberschreiben"), &titel);
    ASSERT_TRUE(
        module->StoreSerienbrief(s("Rundschreiben"), s("/tmp/brief.doc"), drei(), s("/tmp/steuer.csv")));
    EXPECT_EQ(titel, s("Serienbrief schon vorhanden"));
    ASSERT_EQ(RecordingStore::briefe.size(), 2);
    EXPECT_EQ(RecordingStore::briefe[1].ID.toInt(), id);
    EXPECT_TRUE(RecordingStore::briefe[1].Overwrite);
    // Three rows and not six: the rows of the day are rewritten, while the log of the store has
    // grown to two calls.
    EXPECT_EQ(rows(s("Rundschreiben")).size(), 3);

    // the close box and "Abbruch" store nothing
    for (const QString& knopf : {QString(), s("BtnCancel")}) {
        // Arranged anew for each round. The empty name stands for the close box. Both ways out
        // make the call return false and leave the two logged calls and the three rows as they
        // were.
        AnswerModalDialog(knopf);
        EXPECT_FALSE(
            module->StoreSerienbrief(s("Rundschreiben"), s("/tmp/brief.doc"), drei(), s("/tmp/steuer.csv")));
        EXPECT_EQ(RecordingStore::briefe.size(), 2);
        EXPECT_EQ(rows(s("Rundschreiben")).size(), 3);
    }

    // "Neu erstellen": a further letter under a new ID with three rows of its own
    AnswerModalDialog(s("BtnNeu"));
    ASSERT_TRUE(
        module->StoreSerienbrief(s("Rundschreiben"), s("/tmp/brief.doc"), drei(), s("/tmp/steuer.csv")));
    ASSERT_EQ(RecordingStore::briefe.size(), 3);
    const int neu = RecordingStore::briefe[2].ID.toInt();
    EXPECT_NE(neu, id);
    EXPECT_FALSE(RecordingStore::briefe[2].Overwrite);
    const QStringList alle = rows(s("Rundschreiben"));
    // Three rows still refer to the first letter and three to the new one, so each object now has
    // two findings of this name today.
    EXPECT_EQ(alle.size(), 6);
    EXPECT_EQ(alle.filter(s(":%1").arg(neu)).size(), 3);
}

TEST_F(SerienbriefAblageTest, AnErrorOnTheSecondRowLeavesNoRowAndNoLetter)
{
    // the second object number does not fit the column
    const QStringList objekte = {s("1001"), s("OBJEKT-MIT-ZU-LANGER-NUMMER"), s("1003")};
    // The first row fits and goes in before the second fails, so the empty result shows that it
    // was taken back. This failure comes as false with a message box, while an error of the store
    // comes as an exception.
    EXPECT_FALSE(module->StoreSerienbrief(s("Rundschreiben"), s("/tmp/brief.doc"), objekte, s("/tmp/s.csv")));
    EXPECT_TRUE(rows(s("Rundschreiben")).isEmpty());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(s("Der Serienbrief konnte nicht bei den Objekten abgelegt werden")));
}

TEST_F(SerienbriefAblageTest, TheStoresErrorReachesTheCallerAndNothingIsFiled)
{
    RecordingStore::fail = true;
    EXPECT_THROW(module->StoreSerienbrief(s("Rundschreiben"), s("/tmp/brief.doc"), drei(), s("/tmp/s.csv")),
                 std::runtime_error);
    // rows() commits what the module may have left open, so an empty result also rules out rows
    // that were merely waiting for a commit.
    EXPECT_TRUE(rows(s("Rundschreiben")).isEmpty());
}

TEST_F(SerienbriefAblageTest, WithoutAStoreNothingIsFiled)
{
    UnregisterModuleClass(s("TDMBlobdataWordRuvexa"));
    // A new module is made after the class is gone, so that it has no store from an earlier
    // lookup. GetBlobdata() then gives nullptr, and filing answers false without an exception.
    module.reset(CreateDataModule<TDMFR>(nullptr));
    EXPECT_EQ(module->GetBlobdata(), nullptr);
    EXPECT_FALSE(module->StoreSerienbrief(s("Rundschreiben"), s("/tmp/brief.doc"), drei(), s("/tmp/s.csv")));
    EXPECT_TRUE(rows(s("Rundschreiben")).isEmpty());
}

// The write-back alone, in its own transaction: a failing row takes the rows before it with it.
TEST_F(SerienbriefAblageTest, TheWriteBackInItsOwnTransactionCommitsAllOrNothing)
{
    std::unique_ptr<TDMExecStoreSerienbrief> exec(CreateDataModule<TDMExecStoreSerienbrief>(nullptr));
    EXPECT_FALSE(exec->AddRows(77, s("Einzeln"), {s("1001"), s("VIEL-ZU-LANGE-NUMMER")}));
    EXPECT_FALSE(exec->LastError().isEmpty());
    // The same object works again after its failure. The row of 1001 from the failed call is gone,
    // so the list below holds it once.
    EXPECT_TRUE(exec->AddRows(77, s("Einzeln"), {s("1001"), s("1002")}));
    EXPECT_FALSE(exec->Trans->Active());
    EXPECT_EQ(rows(s("Einzeln")), QStringList({s("1001:1:77"), s("1002:2:77")}));
    // a replacement rewrites the day's row of each object (with a new ID) and adds the missing one
    EXPECT_TRUE(exec->ReplaceRows(78, s("Einzeln"), {s("1002"), s("1003")}));
    // Numbers follow the position in the new list: 1002 goes from 2 to 1 and from letter 77 to 78,
    // and 1003 is added as number 2. 1001 is not in the list and keeps its row for letter 77.
    EXPECT_EQ(rows(s("Einzeln")), QStringList({s("1001:1:77"), s("1002:1:78"), s("1003:2:78")}));
}

// With the program's own document store, made by class name as the serial-letter grid makes it: the letter
// lands in the store under the ID its three finding rows refer to, both committed together.
class SerienbriefAblageImArchivTest : public ModuleDatabaseTest
{
public:
    QTemporaryDir dir;
    std::unique_ptr<TDMFR> module;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        execute("DELETE FROM BEFUND");
        // Registers the program's store under the class name that TearDown takes out again, so it
        // must come before the module looks it up.
        RegisterBlobdataWordRuvexa();
        module.reset(CreateDataModule<TDMFR>(nullptr));
    }
    void TearDown() override
    {
        module.reset();
        UnregisterModuleClass(s("TDMBlobdataWordRuvexa"));
        ModuleDatabaseTest::TearDown();
    }
    // Writes a small file into the temporary folder and gives its full path. The QFile closes when
    // the function ends, so the content is on disk before the store reads it.
    QString file(const char* name, const QByteArray& content)
    {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }
    // Gives the first column of each row, read in a transaction of its own. Other than rows() of
    // the fixture above it does not commit the module first, so what it finds was committed by the
    // module.
    QVariantList seen(const QString& sql)
    {
        fb::Transaction tr(temp->db());
        tr.start();
        fb::Statement st(temp->db(), tr);
        st.prepare(sql);
        st.execute();
        QVariantList result;
        while (st.fetch())
            result << st.value(0);
        tr.commit();
        return result;
    }
};

TEST_F(SerienbriefAblageImArchivTest, TheLetterIsStoredUnderTheIdItsRowsReferTo)
{
    const QString brief = file("Rundschreiben.doc", "Brief");
    const QString daten = file("Steuerdat.csv", "OBJEKT;NAME");
    ASSERT_NE(dynamic_cast<TDMModuleVater*>(module->GetBlobdata()), nullptr);
    ASSERT_TRUE(
        module->StoreSerienbrief(s("Rundschreiben"), brief, {s("1001"), s("1002"), s("1003")}, daten));
    // The ID is read back from the store and then used to check the finding rows, so the test
    // fails if letter and rows were filed under different IDs.
    const QVariantList ids = seen(s("SELECT ID FROM DATEN WHERE OBJEKT = 'SB' AND NAME = 'Rundschreiben'"));
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(seen(s("SELECT DATA FROM DATEN WHERE ID = %1").arg(ids[0].toInt())).value(0).toByteArray(),
              QByteArray("Brief"));
    EXPECT_EQ(seen(s("SELECT STEUER FROM DATEN WHERE ID = %1").arg(ids[0].toInt())).value(0).toByteArray(),
              QByteArray("OBJEKT;NAME"));
    EXPECT_EQ(
        seen(s("SELECT OBJEKT || ':' || NR || ':' || REFERENZID FROM BEFUND WHERE NAME = 'Rundschreiben' "
               "ORDER BY NR")),
        QVariantList({s("1001:1:%1").arg(ids[0].toInt()), s("1002:2:%1").arg(ids[0].toInt()),
                      s("1003:3:%1").arg(ids[0].toInt())}));
    // the same name today is found in the store and asked about
    AnswerModalDialog(s("BtnCancel"));
    // One object is enough to bring up the question, since it depends on the name and the day. The
    // refusal leaves the three rows, and no message box appears because a cancel is not an error.
    EXPECT_FALSE(module->StoreSerienbrief(s("Rundschreiben"), brief, {s("1001")}, daten));
    EXPECT_EQ(seen(s("SELECT COUNT(*) FROM BEFUND WHERE NAME = 'Rundschreiben'")), QVariantList{3});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST(SerienbriefVorhandenDialog, TextsButtonsAndHints)
{
    TMSSerienbriefVorhanden dialog;
    EXPECT_EQ(dialog.windowTitle(), s("Serienbrief schon vorhanden"));
    EXPECT_EQ(dialog.LblText1()->text(),
              s("Es wurde heute schon ein Serienbrief mit diesem Namen gespeichert."));
    EXPECT_EQ(dialog.LblText2()->text(), s("Soll der bisherige Serienbrief überschrieben werden?"));
    EXPECT_EQ(dialog.BtnNeu()->text(), s("Neu erstellen"));
    EXPECT_EQ(dialog.BtnNeu()->toolTip(), s("Es wird ein weiterer Serienbrief mit diesem Namen gespeichert"));
    EXPECT_EQ(dialog.BtnUeberschreiben()->text(), s("Überschreiben"));
    EXPECT_EQ(dialog.BtnUeberschreiben()->toolTip(), s("Der bisherige Serienbrief wird überschrieben"));
    EXPECT_EQ(dialog.BtnCancel()->toolTip(), s("Abbruch"));
    // isHidden() and not isVisible(): the dialog has not been shown yet, so its children are all
    // invisible. isHidden() is true only for a button that was hidden on purpose.
    EXPECT_TRUE(dialog.BtnOK()->isHidden());
    const QString folder = ruvexa::BuildBinaryDir() + s("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    // show() returns at once, where exec() would wait for an answer that nobody gives here.
    dialog.show();
    EXPECT_TRUE(dialog.grab().save(folder + s("/SerienbriefVorhanden.png")));
}
