// The statistics catalogue on a "Statistik.sql" fixture against a schema database: the query list, the
// parameter questions by name, values bound as parameters, the money columns, the reports of TYP 1500.
#include "reports/engine/TDMREPAuswahlStatistik.h"

#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "reports/engine/TDMREPAuswahlRuvexa.h"
#include "reports/engine/tests/CatalogueTestSupport.h"
#include "reports/engine/tests/ProgramFolder.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/options/FrameOption.h"
#include "shell/search/FormParameter.h"

#include <QFile>
#include <memory>

namespace {

// The line before the first bracket belongs to no section, so the list has six names. A "#" parts
// the title from the statement, which may run over several lines to its semicolon. The sections
// differ in their parameters: year and customer, JN and ZL prefixes, a name used twice, a name
// inside another, and none.
const char* const kStatistikSql =
    "Auswertungen der Kanzlei\r\n"
    "[Umsatz]\r\n"
    "  Umsatz eines Kunden  # SELECT R.ID, R.RECHNUNGSBETRAG, R.KUNDESTRASSE FROM RECHNUNG R\r\n"
    "WHERE R.JAHR = :JAHR AND R.KUNDE = :KUNDE ORDER BY R.ID;\r\n"
    "[Offene]\r\n"
    "SELECT ID FROM RECHNUNG WHERE :JNOFFEN = 'J' AND ID > :ZLANZAHL ORDER BY ID;\r\n"
    "[Doppelt]\r\n"
    "SELECT ID FROM KUNDE WHERE SUCHCODE = :NAME OR NUMMER = :NAME;\r\n"
    "[Namen]\r\n"
    "SELECT ID FROM KUNDE WHERE SUCHCODE = :VORNAME OR SUCHCODE = :NAME ORDER BY ID;\r\n"
    "[Ja zweimal]\r\n"
    "SELECT ID FROM KUNDE WHERE :JNX = 'J' OR :JNX = 'X';\r\n"
    "[Alle]\r\n"
    "SELECT ID FROM KUNDE ORDER BY ID;\r\n";

// The database rows are inserted once for the suite, while the program folder, the catalogue and
// the recorded dialog rows are new for each test. A test that changes Statistik.sql does so before
// its first Katalog() call.
class StatistikKatalogTest : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        // Invoice 1 alone has both year 2025 and customer 100: invoice 2 misses the year, invoice
        // 3 the customer. Of the reports, 101 is the one to be listed, because 102 is inactive and
        // 103 has TYP 0.
        for (const char* sql :
             {"INSERT INTO KUNDE (ID, NUMMER, SUCHCODE) VALUES (1, '100', 'MAIER')",
              "INSERT INTO KUNDE (ID, NUMMER, SUCHCODE) VALUES (2, '101', 'HUBER')",
              "INSERT INTO RECHNUNG (ID, JAHR, KUNDE, RECHNUNGSBETRAG, KUNDESTRASSE) VALUES (1, 2025, '100', "
              "120.5, "
              "'Hauptstraße 1')",
              "INSERT INTO RECHNUNG (ID, JAHR, KUNDE, RECHNUNGSBETRAG) VALUES (2, 2024, '100', 80)",
              "INSERT INTO RECHNUNG (ID, JAHR, KUNDE, RECHNUNGSBETRAG) VALUES (3, 2025, '101', 45.25)",
              "INSERT INTO REPORT (ID, NAME, TYP, DMTYP, WIZARDTYP, FRVERSION, AKTIV, BESCHREIBUNG, OPTIONS) "
              "VALUES (101, 'Umsatz je Monat', 1500, 50, 100, 2, 'J', 'Umsätze nach Monaten', "
              "'Typ;Name;Text;Wert;Notiz;Format')",
              "INSERT INTO REPORT (ID, NAME, TYP, DMTYP, FRVERSION, AKTIV) VALUES (102, 'Alte Statistik', "
              "1500, 50, "
              "2, 'N')",
              "INSERT INTO REPORT (ID, NAME, TYP, DMTYP, FRVERSION, AKTIV) VALUES (103, 'Rechnung', 0, 50, "
              "2, 'J')"})
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }

protected:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        folder = std::make_unique<reporttest::ProgramFolder>();
        WriteStatistik(kStatistikSql);
        SetOptionDirect(1, 2025);
        // Stands in for the user at the parameter dialog. The rows are recorded before anything is
        // typed, so they show the presets, in the form name=value/option type.
        TDMREPAuswahlStatistik::SetParameterDialogRunner([this](TFOParameter& dialog) {
            ++asked;
            for (TFROption* frame : dialog.findChildren<TFROption*>())
                rows << frame->objectName() + u'=' + frame->GetValue() + u'/' +
                            QString::number(frame->GetOptionType());
            // The keys are parameter names without the FR of the frame. A key the dialog has no
            // input for is skipped, so it fails no test by itself.
            for (auto it = typed.cbegin(); it != typed.cend(); ++it)
                if (TFROption* input = dialog.Input(it.key())) input->SetValue(it.value());
            // The inputs are filled on cancel too, so a cancel test shows that typed values are
            // dropped and not merely absent.
            return answerOk ? int(mrOk) : int(mrCancel);
        });
    }
    void TearDown() override
    {
        // The catalogue is created without an owner, so the fixture must delete it. It goes while
        // the folder and the base fixture are still there.
        delete katalog;
        // The runner is static and its lambda holds this fixture's pointer, so it must not outlive
        // the test.
        TDMREPAuswahlStatistik::SetParameterDialogRunner(nullptr);
        ClearOptions();
        folder.reset();
        ModuleDatabaseTest::TearDown();
    }
    // A fatal assertion leaves only this helper, not the test that called it. The helper must
    // return void for ASSERT_TRUE to compile.
    void WriteStatistik(const char* text) { ASSERT_TRUE(folder->Write(s("Statistik.sql"), text)); }
    TDMREPAuswahlStatistik* Katalog()
    {
        if (!katalog) katalog = CreateDataModule<TDMREPAuswahlStatistik>(nullptr);
        return katalog;
    }
    // Values are compared as text, so an amount appears with its decimal comma. The loop leaves
    // the dataset at its end.
    QStringList Column(const char* field)
    {
        QStringList values;
        data::DataSet* ds = Katalog()->TAMaster;
        for (ds->First(); !ds->Eof(); ds->Next())
            values << ds->FieldByName(QString::fromLatin1(field))->AsString();
        return values;
    }
    QVariant Param(const char* name)
    {
        return Katalog()->TAMaster->ParamByName(QString::fromLatin1(name)).Value();
    }

    std::unique_ptr<reporttest::ProgramFolder> folder;
    TDMREPAuswahlStatistik* katalog = nullptr;
    int asked = 0;
    // Grows with each dialog, so a test that opens several queries either clears it or expects the
    // rows of them all.
    QStringList rows;
    QMap<QString, QString> typed;
    bool answerOk = true;
};

TEST_F(StatistikKatalogTest, ASectionGivesItsTitleAndAsksYearAndCustomer)
{
    EXPECT_EQ(Katalog()->GetStatistikNames(),
              (QStringList{s("Umsatz"), s("Offene"), s("Doppelt"), s("Namen"), s("Ja zweimal"), s("Alle")}));
    EXPECT_EQ(Katalog()->GetStatistikTitel(s("Umsatz")), s("Umsatz eines Kunden"));
    EXPECT_EQ(Katalog()->GetStatistikTitel(s("Alle")), QString()) << "no title without #";

    typed[s("KUNDE")] = s("100");
    Katalog()->OpenStatistik(s("Umsatz"));
    EXPECT_EQ(asked, 1);
    // The rows come in the order in which the statement names its parameters. JAHR is preset with
    // the 2025 stored in SetUp, while KUNDE starts empty.
    EXPECT_EQ(rows, (QStringList{s("FRJAHR=2025/6"), s("FRKUNDE=/3")}));
    EXPECT_EQ(Column("ID"), QStringList{s("1")}) << "year 2025 and customer 100";
    EXPECT_EQ(Param("KUNDE"), QVariant(s("100")));
}

TEST_F(StatistikKatalogTest, YesNoAndNumberParametersTakeTheRestOfTheirNames)
{
    // The input answers to ANZAHL although the statement says :ZLANZAHL, as the two leading
    // letters are not part of the name. With OFFEN left at J and ID > 1, invoices 2 and 3 remain.
    typed[s("ANZAHL")] = s("1");
    Katalog()->OpenStatistik(s("Offene"));
    // a number input without preset shows 0
    EXPECT_EQ(rows, (QStringList{s("FROFFEN=J/1"), s("FRANZAHL=0/6")}));
    EXPECT_EQ(Column("ID"), (QStringList{s("2"), s("3")}));
}

TEST_F(StatistikKatalogTest, ATextUsedTwiceIsAskedOnceAndANameInsideAnotherStillGetsItsRow)
{
    // The value 101 is a NUMMER and no SUCHCODE, so customer 2 is found only if the second use of
    // :NAME is bound as well.
    typed[s("NAME")] = s("101");
    Katalog()->OpenStatistik(s("Doppelt"));
    EXPECT_EQ(rows, QStringList{s("FRNAME=/3")});
    EXPECT_EQ(Column("ID"), QStringList{s("2")}) << "both uses take the value";

    rows.clear();
    typed.clear();
    typed[s("VORNAME")] = s("MAIER");
    // VORNAME comes first and contains NAME, so a search for NAME as mere text would take it for
    // already asked. The two different values also show that each parameter gets its own.
    typed[s("NAME")] = s("HUBER");
    Katalog()->OpenStatistik(s("Namen"));
    EXPECT_EQ(rows, (QStringList{s("FRVORNAME=/3"), s("FRNAME=/3")}));
    EXPECT_EQ(Column("ID"), (QStringList{s("1"), s("2")}));
}

TEST_F(StatistikKatalogTest, AYesNoParameterUsedTwiceIsRefusedTheSecondTime)
{
    // The second :JNX brings the message but no second row. With X at J the first comparison holds
    // for both customers, hence two records.
    Katalog()->OpenStatistik(s("Ja zweimal"));
    EXPECT_EQ(rows, QStringList{s("FRX=J/1")});
    EXPECT_TRUE(boxes.contains(s("Name des Parameters bereits vergeben!")));
    EXPECT_EQ(Column("ID").size(), 2) << "both uses take the first row's value";
}

TEST_F(StatistikKatalogTest, EmptyInputsAreNullAndCancelKeepsTheValues)
{
    Katalog()->OpenStatistik(s("Doppelt"));
    // An empty input is bound as Null, not as an empty text. In SQL a comparison with Null is
    // never true, so no customer matches.
    EXPECT_TRUE(Param("NAME").isNull());
    EXPECT_TRUE(Column("ID").isEmpty());

    typed[s("NAME")] = s("100");
    // The typed 100 would find customer 1 by its NUMMER. After the cancel the parameter still has
    // the Null of the first run.
    answerOk = false;
    Katalog()->OpenStatistik(s("Doppelt"));
    EXPECT_TRUE(Param("NAME").isNull()) << "cancel keeps what the parameter had";

    // what the user types never becomes SQL text
    answerOk = true;
    // Pasted between quotes this would read NUMMER = ''OR''='' and match both customers. As a
    // bound value it equals no SUCHCODE and no NUMMER.
    typed[s("NAME")] = s("'OR''='");
    Katalog()->OpenStatistik(s("Doppelt"));
    EXPECT_TRUE(Column("ID").isEmpty());
}

TEST_F(StatistikKatalogTest, AStatementWithoutParametersAsksNothing)
{
    Katalog()->OpenStatistik(s("Alle"));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Column("ID"), (QStringList{s("1"), s("2")}));
}

TEST_F(StatistikKatalogTest, AnUnknownQueryFailsInTheDatabaseWithAMessage)
{
    // No exception leaves OpenStatistik: the failure shows as one message box and a dataset that
    // stays closed.
    Katalog()->OpenStatistik(s("Gibt es nicht"));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(Katalog()->TAMaster->Active());
    EXPECT_EQ(boxes.size(), 1);
}

TEST_F(StatistikKatalogTest, MoneyShowsAsAPlainNumberAndWideColumnsAreCut)
{
    typed[s("KUNDE")] = s("100");
    Katalog()->OpenStatistik(s("Umsatz"));
    // The cast also checks the field's class, since the display format is set on a currency field.
    // The assertion stops the test before a null pointer is used.
    auto* betrag = dynamic_cast<TZPCurrencyField*>(Katalog()->TAMaster->FieldByName(s("RECHNUNGSBETRAG")));
    ASSERT_TRUE(betrag);
    EXPECT_FALSE(betrag->ShowsCurrency());
    EXPECT_EQ(betrag->DisplayFormat(), s("###,##0.00"));
    EXPECT_EQ(Katalog()->TAMaster->FieldByName(s("KUNDESTRASSE"))->DisplayWidth(), 50)
        << "a column of 255 characters";
}

TEST_F(StatistikKatalogTest, AnOlderFileInWindows1252IsReadAsWell)
{
    // The bytes F6 and DF are ö and ß in Windows-1252 and not valid UTF-8 here. The literals are
    // split before the "e" because it is a hex digit and would be read as part of the escape.
    WriteStatistik("[Gr\xf6\xdf"
                   "e]\r\nGr\xf6\xdf"
                   "e der Kunden # SELECT ID FROM KUNDE;\r\n");
    EXPECT_EQ(Katalog()->GetStatistikNames(), QStringList{s("Größe")});
    EXPECT_EQ(Katalog()->GetStatistikTitel(s("Größe")), s("Größe der Kunden"));
}

// The file the program ships: every query runs on a database of the whole schema, and the ones over
// customers and invoices count what is there.
TEST_F(StatistikKatalogTest, TheShippedQueriesRunOnTheSchema)
{
    // Read from the source tree and written over the fixture's file before the catalogue exists,
    // so the names below are those of the shipped queries.
    QFile shipped(ruvexa::BuildSourceDir() + s("/reports/engine/Statistik.sql"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    ASSERT_TRUE(folder->Write(s("Statistik.sql"), shipped.readAll()));
    const QStringList names = Katalog()->GetStatistikNames();
    EXPECT_EQ(names,
              (QStringList{s("Kunden und Objekte je Firma"), s("Objekte je Tarif"), s("Leistungen je Monat"),
                           s("Kunden je Zahlungsart"), s("Feuerstätten je Brennstoff"),
                           s("Aktuelle Tarifpreise"), s("Rechnungen je Firma")}));
    // The boxes and rows collect over the whole loop. One failing query would leave a box, and the
    // four rows mean that four of the seven queries ask for the year.
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(Katalog()->GetStatistikTitel(name).isEmpty());
        Katalog()->OpenStatistik(name);
        EXPECT_TRUE(Katalog()->TAMaster->Active());
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(rows,
              (QStringList{s("FRJAHR=2025/6"), s("FRJAHR=2025/6"), s("FRJAHR=2025/6"), s("FRJAHR=2025/6")}))
        << "the queries of the working year ask for the year, preset";

    Katalog()->OpenStatistik(s("Kunden je Zahlungsart"));
    EXPECT_EQ(Column("ZAHLUNGSART"), QStringList{s("Erlagschein")});
    EXPECT_EQ(Column("KUNDEN"), QStringList{s("2")});
    // Only 2025 counts: invoices 1 and 3 give 120.5 + 45.25 = 165.75, and the 80 of invoice 2
    // belongs to 2024.
    Katalog()->OpenStatistik(s("Rechnungen je Firma"));
    EXPECT_EQ(Column("RECHNUNGEN"), QStringList{s("2")});
    EXPECT_EQ(Column("RECHNUNGSBETRAG"), QStringList{s("165,75")});
    Katalog()->OpenStatistik(s("Leistungen je Monat"));
    EXPECT_EQ(Column("MONATSNAME").size(), 12);
    EXPECT_EQ(Column("MONATSNAME").first(), s("Jänner"));
}

TEST_F(StatistikKatalogTest, AMissingFileWarnsAndListsNothing)
{
    // The file must go before the first Katalog() call. The box list is compared as a whole, so a
    // second warning would fail the test.
    QFile::remove(folder->File(s("Statistik.sql")));
    EXPECT_TRUE(Katalog()->GetStatistikNames().isEmpty());
    EXPECT_EQ(boxes, QStringList{s("Datei ") + GetAppPath(apApplication) +
                                 s("Statistik.sql kann nicht geladen werden!")});
}

TEST_F(StatistikKatalogTest, OnlyActiveStatisticsReportsAreListedAndPreviewedWithoutWizard)
{
    cataloguetest::CountingEngine* engine = nullptr;
    RegisterReportCatalogue();
    // The creator writes to a local variable through a reference, so it has to be unregistered
    // before the test ends.
    RegisterReportEngine(2, [&engine](QObject* owner) {
        return engine = TDMREPEngineBasis::Create<cataloguetest::CountingEngine>(owner, 2);
    });
    RegisterReportWizardClass(
        s("TWIZFRObjekt"), []() -> TWIZVater* { return TFOVater::CreateForm<cataloguetest::TestWizard>(); });
    cataloguetest::TestWizard::built() = 0;

    EXPECT_EQ(Katalog()->GetReportNames(), QStringList{s("Umsatz je Monat")});
    EXPECT_EQ(Katalog()->GetBeschreibung(s("Umsatz je Monat")), s("Umsätze nach Monaten"));
    QString text = s("bleibt");
    // An unlisted report answers false and leaves the caller's text as it was.
    EXPECT_FALSE(Katalog()->GetBeschreibung(s("Rechnung"), text));
    EXPECT_EQ(text, s("bleibt"));

    // Row 101 has WIZARDTYP 100, yet the preview goes straight to the engine registered for 2 and
    // no wizard is built.
    Katalog()->PreviewByName(s("Umsatz je Monat"));
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->previews, 1);
    EXPECT_EQ(cataloguetest::TestWizard::built(), 0);
    EXPECT_FALSE(Katalog()->Wizard);

    delete katalog;
    // TearDown deletes this pointer again, which is harmless only when it is null.
    katalog = nullptr;
    RegisterReportEngine(2, nullptr);
    RegisterReportWizardClass(s("TWIZFRObjekt"), nullptr);
}

TEST_F(StatistikKatalogTest, TheStatisticsWindowFindsTheCatalogueByClassName)
{
    RegisterStatistikKatalog();
    const TStatistikKatalogCreator create = StatistikKatalogRegistry::Find(s("TDMREPAuswahlStatistik"));
    ASSERT_TRUE(create);
    QObject owner;
    // This catalogue belongs to the local owner and is destroyed with it, so it is neither deleted
    // here nor kept in the fixture's pointer.
    IStatistikKatalog* found = create(&owner);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->ModuleObject()->parent(), &owner);
    EXPECT_EQ(found->QueryDataSet(), dynamic_cast<TDMREPAuswahlStatistik*>(found)->TAMaster);
    EXPECT_EQ(found->GetStatistikNames().size(), 6);
}

} // namespace
