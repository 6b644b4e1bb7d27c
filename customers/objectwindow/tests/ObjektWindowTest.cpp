// The property tabs of the object window, headless on a fixture property with its input module and
// stand-ins of the appliance, defect, findings and sketch modules over the real tables: which tabs the
// options show, which sources each tab switches on, the record counts, the route boxes, the line keys
// per tab, the deletes (documents, refused ones), the painting of appliances and defects, and a picture
// of each tab.
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/ObjektFensterTestdaten.h"

#include "components/controls/ZPPageControl.h"
#include "components/grids/ZPDBCtrlGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/DatenObjektEingabe.h"
#include "customers/objectwindow/FormObjekt.h"
#include "customers/objectwindow/ObjectWindowClasses.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/master/DatenVaterMaster.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "shell/core/MaskenAuswahl.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A data set of a stand-in module over one table of the property, following the module's master row.
TZPDataSet* fakeListe(TDMVaterMaster* owner, const char* name, const QString& select, const QString& del)
{
    // The data set belongs to the module and is freed with it. Its name is set because the
    // window's code and the tests know these lists by name.
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->SetSelectSQL(select);
    ds->SetDeleteSQL(del);
    // The master source supplies :NUMMER, so the list follows the master's current property.
    // TFakeAnlage replaces it afterwards with a source on its own master row.
    ds->SetDataSource(owner->MSMaster);
    // The fields are there once the set is open, so this is where their required flag is dropped.
    // Otherwise a new row that fills just a few columns could be refused when it is posted.
    ds->AfterOpen = [](data::DataSet& d) {
        for (data::Field* f : d.Fields())
            f->SetRequired(false);
    };
    return ds;
}

// The defects of the property, as the appliance module's defect module lists them.
class TFakeMangel : public TDMVaterMaster
{
public:
    explicit TFakeMangel(QObject* owner) : TDMVaterMaster(owner)
    {
        setObjectName(QStringLiteral("DMMangel"));
        // The two extra columns are computed in the SELECT and do not exist in MANGEL. For a
        // defect numbered D1, Titel reads "D1 Titel".
        TAMaster->SetSelectSQL(
            QStringLiteral("SELECT M.*, M.NUMMER || ' Titel' AS Titel, CAST('' AS VARCHAR(40)) AS "
                           "TITELNAME FROM MANGEL M WHERE M.OBJEKT = :NUMMER ORDER BY M.LFDNR"));
        // Writes back just the two columns that deactivating and reactivating a defect change.
        // :OLD_ID is the key as it was read, so the row is found by its stored key.
        TAMaster->SetUpdateSQL(
            QStringLiteral("UPDATE MANGEL SET STATUS = :STATUS, BEANSTANDUNG = :BEANSTANDUNG WHERE "
                           "ID = :OLD_ID"));
        TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM MANGEL WHERE ID = :OLD_ID"));
        TAMaster->AfterOpen = [](data::DataSet& d) {
            for (data::Field* f : d.Fields())
                f->SetRequired(false);
        };
    }
    // Leaves the number it is handed untouched. The tests insert their defects by SQL and need no
    // new number from here.
    void GetNewNummer(QVariant&) override {}
};

// Flues and appliances of the property with the defect module beneath.
class TFakeAnlage : public TDMVaterMaster
{
public:
    // Both lists hang on SRMaster, which stands on this module's TAMaster, which in turn follows
    // MSMaster. A change of property therefore passes through the module's own row before it
    // reaches flues and appliances.
    TZPDataSet* TAFang;
    TZPDataSet* TAFeuer;
    TZPDataSource* SRMaster;
    explicit TFakeAnlage(QObject* owner) : TDMVaterMaster(owner)
    {
        TAMaster->SetSelectSQL(QStringLiteral("SELECT * FROM OBJEKT WHERE NUMMER = :NUMMER"));
        TAMaster->SetDataSource(MSMaster);
        SRMaster = new TZPDataSource(this);
        SRMaster->SetDataSet(TAMaster);
        TAFang =
            fakeListe(this, "TAFang",
                      QStringLiteral("SELECT R.*, CAST('' AS VARCHAR(20)) AS LaengeBreite FROM RAUCHFANG R "
                                     "WHERE R.OBJEKT = :NUMMER ORDER BY R.BEZEICHNUNG"),
                      QStringLiteral("DELETE FROM RAUCHFANG WHERE ID = :OLD_ID"));
        // The three columns written here are the ones neueZeile fills. A further column in the
        // INSERT would need a value from there too.
        TAFang->SetInsertSQL(QStringLiteral(
            "INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (:ID, :OBJEKT, :BEZEICHNUNG)"));
        TAFang->AfterInsert = [this](data::DataSet& d) { neueZeile(d, "F"); };
        // Replaces the source that fakeListe set, so the flues follow TAMaster of this module.
        TAFang->SetDataSource(SRMaster);
        // The left join keeps appliances without a party, such as K2 and K3. The due date is the
        // last inspection plus 365 days: 2022-01-10 becomes 2023-01-10, and 2024-01-10 becomes
        // 2025-01-09 because 2024 is a leap year. The painting test depends on these dates.
        TAFeuer = fakeListe(
            this, "TAFeuer",
            QStringLiteral("SELECT F.*, F.TYPBEZEICHNUNG AS Kesselanzeige, P.WGSNR, "
                           "CAST('' AS VARCHAR(40)) AS ParteiName, F.LETZTEPRUEFUNG + 365 AS "
                           "MESSUNGFAELLIG FROM FEUERSTAETTE F LEFT JOIN PARTEI P ON P.ID = F.PARTEIID "
                           "WHERE F.OBJEKT = :NUMMER ORDER BY F.BEZEICHNUNG"),
            QStringLiteral("DELETE FROM FEUERSTAETTE WHERE ID = :OLD_ID"));
        TAFeuer->SetInsertSQL(QStringLiteral(
            "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG) VALUES (:ID, :OBJEKT, :BEZEICHNUNG)"));
        TAFeuer->AfterInsert = [this](data::DataSet& d) { neueZeile(d, "K"); };
        TAFeuer->SetDataSource(SRMaster);
        // The defect module is owned by this one and takes it as master, so its :NUMMER comes from
        // the same property.
        auto* mangel = CreateDataModule<TFakeMangel>(this);
        mangel->SetMasterModule(this);
    }
    void neueZeile(data::DataSet& d, const char* kennung)
    {
        // The counter is static and shared by both lists, so keys do not repeat within a test run.
        // It starts above the fixture's 92xxx keys: the first new row gets 93001 and, if it is a
        // flue, the name "F93001".
        static int id = 93000;
        ++id;
        SetNamed(&d, "ID", id);
        // The property is taken from the master row. Without it the new row would not belong to W1
        // and would be missing from the list after a reload.
        SetNamed(&d, "OBJEKT", NamedValue(TAMaster, "NUMMER"));
        SetNamed(&d, "BEZEICHNUNG", QString::fromLatin1(kennung) + QString::number(id));
    }
    void GetNewNummer(QVariant&) override {}
};

// A list module of the property over one table: the findings (BEFUND) or the sketches (OLE).
class TFakeListe : public TDMVaterMaster
{
public:
    TFakeListe(QObject* owner, const QString& Select, const QString& Tabelle) : TDMVaterMaster(owner)
    {
        TAMaster->SetSelectSQL(Select);
        // The table name is put into the text because SQL parameters cannot stand for table names.
        // For "BEFUND" this gives DELETE FROM BEFUND WHERE ID = :OLD_ID.
        TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM %1 WHERE ID = :OLD_ID").arg(Tabelle));
    }
    void GetNewNummer(QVariant&) override {}
};

// SetUp writes property W1 with its detail rows and installs the fake modules; open() then shows
// the window on it. Tests switch pages with tab(), reach a page's rows through set() and read
// saved rows with count(). Messages the window sends to the appliance windows are collected in
// gesendet. Options and extra rows have to be set before open().
class ObjektWindowTest : public CustomerDatabaseTest
{
public:
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        RegisterObjectWindowClasses();
        // The window's modules are created by name from the registry, so registering the fakes
        // under these names before open() is what puts them into the window.
        RegisterModuleClass(s("TDMAnlage"),
                            [](QObject* o) -> TDMModuleVater* { return CreateDataModule<TFakeAnlage>(o); });
        RegisterModuleClass(s("TDMBefund"), [](QObject* o) -> TDMModuleVater* {
            return CreateDataModule<TFakeListe>(
                o,
                s("SELECT B.*, CAST('' AS VARCHAR(40)) AS TITELNAME FROM BEFUND B WHERE "
                  "B.OBJEKT = :NUMMER AND B.DEL <> 'J' ORDER BY B.DATUM DESC, B.ID DESC"),
                s("BEFUND"));
        });
        RegisterModuleClass(s("TDMOLE"), [](QObject* o) -> TDMModuleVater* {
            return CreateDataModule<TFakeListe>(
                o,
                s("SELECT O.*, CAST('' AS VARCHAR(40)) AS FORMULARART FROM OLE O WHERE "
                  "O.OBJEKT = :NUMMER ORDER BY O.DATUM DESC, O.ID DESC"),
                s("OLE"));
        });
        // Some tests save or write directly, so the fixture starts by removing what may be left.
        // Detail rows go before the parties, the property, the customer and the person. The tables
        // from MANGEL to PARTEI are emptied completely, while the remaining ones lose just the
        // rows with this fixture's keys.
        for (const char* sql :
             {"DELETE FROM MANGEL", "DELETE FROM FEUERSTAETTE", "DELETE FROM RAUCHFANG",
              "DELETE FROM KONTAKT", "DELETE FROM DOKUMENT", "DELETE FROM BEFUND", "DELETE FROM OLE",
              "DELETE FROM PARTEI", "DELETE FROM OBJEKT_JAHR WHERE OBJEKT = 'W1'",
              "DELETE FROM OBJEKT WHERE NUMMER = 'W1'", "DELETE FROM KUNDE WHERE NUMMER = 'W1'",
              "DELETE FROM PERSON WHERE ID = 92001", "DELETE FROM ROUTE WHERE ID IN (92601, 92602)"})
            execute(sql);
        execute("INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (92001, 'Huber', 'Anna')");
        execute("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, KEHRKUNDE, JAHR, AKTIVIERT) VALUES "
                "(92001, 'W1', 'W1', 92001, 'J', 2024, 'J')");
        execute("INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (92001, 'W1', 92001)");
        // The property's row for 2024 matches option 1 and the clock. The route test reads its
        // saved keys from this row.
        execute("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER) VALUES (292001, 'W1', 2024, "
                "'W1', 92001)");
        execute("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR) VALUES (92101, 'W1', '1', 1)");
        execute("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR) VALUES (92102, 'W1', '2', 2)");
        execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (92201, 'W1', 'R1')");
        // The three appliances differ in what the painting depends on: K1 is an old installation
        // last inspected in 2022, K2 has the same date but is not old, and K3 was inspected in
        // 2024. K1 is also the one with a party.
        execute("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, RAUCHFANG, PARTEIID, ALTANLAGE, "
                "LETZTEPRUEFUNG) "
                "VALUES (92301, 'W1', 'K1', 'R1', 92101, 'J', '2022-01-10')");
        execute(
            "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, RAUCHFANG, ALTANLAGE, LETZTEPRUEFUNG) VALUES "
            "(92302, 'W1', 'K2', 'R1', 'N', '2022-01-10')");
        execute(
            "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, RAUCHFANG, ALTANLAGE, LETZTEPRUEFUNG) VALUES "
            "(92303, 'W1', 'K3', 'R1', 'N', '2024-01-10')");
        execute(
            "INSERT INTO KONTAKT (ID, OBJEKT, KONTAKTART, INFO) VALUES (92401, 'W1', 3, 'Hausverwaltung')");
        execute("INSERT INTO BEFUND (ID, OBJEKT, JAHR, DATUM, ART, NAME, DEL) VALUES (92501, 'W1', 2024, "
                "'2024-02-01', 'DATEI', 'Befund.pdf', 'N')");
        execute("INSERT INTO OLE (ID, OBJEKT, NAME, DATUM) VALUES (92551, 'W1', 'Skizze', '2024-02-02')");
        // The tab options all start as "J", so the tabs are there unless a test switches them off.
        // open() passes this map to the window, and the reader below answers from it as well.
        options = {{1, s("2024")}, {105, s("J")}, {107, s("J")}, {108, s("J")}, {109, s("J")},
                   {110, s("J")},  {111, s("J")}, {112, s("J")}, {113, s("J")}, {114, s("J")},
                   {115, s("J")},  {116, s("J")}, {142, s("J")}, {266, s("2")}};
        SetOptionTextReader([this](int number) { return options.value(number); });
        // Due dates and warning dates are judged against this day, 15 March 2024. Moving it
        // changes the colours expected in the painting test.
        SetProgramClock([] { return QDateTime(QDate(2024, 3, 15), QTime(9, 0)); });
        archiviertBis = GetArchivedUntilYear();
        SetArchivedUntilYear(2020);
        ASSERT_TRUE(docs.isValid());
        // The folder is handed over with its trailing slash, so a document's stored file name can
        // be appended directly.
        SetDocumentFolderReader([this] { return docs.path() + s("/"); });
        // This state belongs to the window class, not to one window, and would otherwise carry
        // over from the previous test. TearDown resets it again for the tests that follow.
        TFOObjekt::ResetPlanungstypSechs();
        lauscher = std::make_unique<TZPMessageSource>(&lauscherOwner, bus.get());
        // Records three kinds of message as message, value and data object, in the order they are
        // sent. Other traffic on the bus is ignored, which lets the tests compare the size of
        // gesendet exactly.
        lauscher->SetOnMessage([this](TZPMessage& m) {
            if (m.Msg == MSG_OPEN_ANLAGE || m.Msg == MSG_OPEN_ANLAGENEXPLORER ||
                m.Msg == MSG_OBJEKT_TO_ANLAGE)
                gesendet << QVariantList{m.Msg, m.Value, QVariant::fromValue(static_cast<QObject*>(m.Data))};
        });
    }
    void TearDown() override
    {
        // The window goes while the listener, the modules and the readers are still in place,
        // because closing may still use them. Tests that deleted it themselves leave a null
        // pointer here.
        delete window.data();
        lauscher.reset();
        for (const char* name : {"TDMAnlage", "TDMBefund", "TDMOLE"})
            UnregisterModuleClass(QString::fromLatin1(name));
        SetDocumentFolderReader(nullptr);
        SetProgramClock(nullptr);
        SetArchivedUntilYear(archiviertBis);
        SetConnectionCredentials(QString(), QString());
        SetOptionTextReader(nullptr);
        TFOObjekt::ResetPlanungstypSechs();
        CustomerDatabaseTest::TearDown();
    }

    void open()
    {
        // The role is set before the form is created, since form and module are built under the
        // current credentials.
        SetConnectionCredentials(QString(), s("ROLLE_MEISTER"));
        window = TFOVater::CreateForm<TFOObjekt>();
        // The module comes from the window and is not created here, so TearDown deletes only the
        // window. Do not use dm after the window is gone.
        dm = window->GetInputModule();
        ASSERT_NE(dm, nullptr);
        ASSERT_TRUE(ObjektFensterZeigen(*window, *dm, false, options, bus.get(), {1100, 760}, s("W1")));
    }
    void tab(QWidget* page)
    {
        // Switching the page alone is not enough for the tests: UpdateControls is called
        // explicitly so that sources, panels and buttons match the new page before anything is
        // checked.
        window->PageControl()->setCurrentWidget(page);
        window->UpdateControls();
    }
    bool shown(QWidget* page) const
    {
        // A switched-off tab keeps its place in the page control and is just not visible, so
        // indexOf still finds it.
        return window->PageControl()->isTabVisible(window->PageControl()->indexOf(page));
    }
    data::DataSet* set(TZPDataSource* source) const { return source->DataSet(); }
    QColor farbe(TDBCtrlGrid* grid, const char* name) const
    {
        // Reads the text colour a cell has now, so the paint handler has to run for the wanted row
        // first. The name must be that of an existing cell in the panel, because the result of
        // findChild is used directly.
        return grid->Panel()
            ->findChild<QWidget*>(QString::fromLatin1(name))
            ->palette()
            .color(QPalette::WindowText);
    }
    void kopfSenden(const QVariantList& kopf)
    {
        // Sends the record counts the way the window receives them in use, as a bus message from
        // its module. Other tests call ApplyHeader directly and skip the bus.
        TZPMessage m;
        m.Msg = MSG_OBJEKT_HEADER;
        m.Sender = dm;
        m.Target = window;
        m.Value = kopf;
        bus->Dispatch(m);
    }
    // Reads committed data, so changes in the window show up here only after a save. It returns
    // the first value as a number, which also serves to read a stored key, and 0 when there is no
    // row.
    int count(const char* sql) { return committed(QString::fromUtf8(sql)).value(0).toInt(); }

    QMap<int, QString> options;
    QTemporaryDir docs;
    int archiviertBis = 0;
    QPointer<TFOObjekt> window;
    TDMObjektEingabe* dm = nullptr;
    QObject lauscherOwner;
    std::unique_ptr<TZPMessageSource> lauscher;
    QList<QVariantList> gesendet;
};

TEST_F(ObjektWindowTest, OptionsShowTabsOnlyForTheExactJ)
{
    open();
    const struct
    {
        int option;
        QWidget* (TFOObjekt::*page)() const;
    } tabs[] = {{107, &TFOObjekt::TSPartei}, {108, &TFOObjekt::TSFang}, {109, &TFOObjekt::TSFeuer},
                {110, &TFOObjekt::TSMangel}, {111, &TFOObjekt::TSOLE},  {142, &TFOObjekt::TSEvidenzen}};
    for (const auto& t : tabs) {
        QWidget* page = (window->*t.page)();
        // The value must be exactly "J": a small letter or a leading blank hides the tab like "N"
        // does. "J" comes last, so the check also proves that a hidden tab comes back, and the
        // page is left visible for the next option.
        for (const auto& [wert, sichtbar] :
             {std::pair{"N", false}, std::pair{"j", false}, std::pair{" J", false}, std::pair{"J", true}}) {
            window->OptionChanged(t.option, s(wert));
            EXPECT_EQ(shown(page), sichtbar) << t.option << " " << wert;
        }
    }
    EXPECT_TRUE(shown(window->TSKontakt()));

    // The correspondence tab shows while either of its lists does.
    const struct
    {
        const char *dokumente, *befunde;
        bool tab, dokumentListe, befundListe;
    } korrespondenz[] = {{"N", "J", true, false, true},
                         {"J", "N", true, true, false},
                         {"N", "N", false, false, false},
                         {"N", "j", false, false, false},
                         {"J", "J", true, true, true}};
    // Option 105 governs the documents list and 115 the findings list. With "N" and "J" the tab
    // stays because of the findings alone; with "N" and "j" both lists are off and the tab goes
    // with them.
    for (const auto& k : korrespondenz) {
        window->OptionChanged(105, s(k.dokumente));
        window->OptionChanged(115, s(k.befunde));
        EXPECT_EQ(shown(window->TSBefund()), k.tab) << k.dokumente << k.befunde;
        // isHidden tells whether the list itself was switched off. isVisible would also be false
        // just because another tab is in front.
        EXPECT_EQ(!window->GridDokumente()->isHidden(), k.dokumentListe) << k.dokumente << k.befunde;
        EXPECT_EQ(!window->GridBefund()->isHidden(), k.befundListe) << k.dokumente << k.befunde;
    }
}

TEST_F(ObjektWindowTest, EachTabSwitchesOnItsSourcesAndItsList)
{
    open();
    const struct
    {
        QWidget* (TFOObjekt::*page)() const;
        quint32 mask;
        int kind;
        std::initializer_list<TZPDataSource* (TFOObjekt::*)() const> an;
    } faelle[] = {
        {&TFOObjekt::TSFeuer,
         0x0B380000,
         8,
         {&TFOObjekt::SRAnlage, &TFOObjekt::SRFeuer, &TFOObjekt::SRFang, &TFOObjekt::SRMangel}},
        {&TFOObjekt::TSFang, 0x0A380000, 7, {&TFOObjekt::SRAnlage, &TFOObjekt::SRFang, &TFOObjekt::SRMangel}},
        {&TFOObjekt::TSMangel, 0x08380000, 9, {&TFOObjekt::SRAnlage, &TFOObjekt::SRMangel}},
        {&TFOObjekt::TSPartei,
         0x083C0000,
         6,
         {&TFOObjekt::SRAnlage, &TFOObjekt::SRWohnung, &TFOObjekt::SRMangel}},
        {&TFOObjekt::TSBefund, 0x30380000, 11, {&TFOObjekt::SRDokument, &TFOObjekt::SRBefund}},
        {&TFOObjekt::TSOLE, 0x00381000, 5, {&TFOObjekt::SROLE}},
        {&TFOObjekt::TSKontakt,
         0x402C0000,
         5,
         {&TFOObjekt::SRWohnung, &TFOObjekt::SRKontakt, &TFOObjekt::SRKontaktart}},
        {&TFOObjekt::TSEvidenzen, 0x00390020, 5, {&TFOObjekt::SRDurchgefuehrteAufgaben}},
    };
    const std::initializer_list<TZPDataSource* (TFOObjekt::*)() const> alle = {
        &TFOObjekt::SRAnlage,
        &TFOObjekt::SRFang,
        &TFOObjekt::SRFeuer,
        &TFOObjekt::SRWohnung,
        &TFOObjekt::SRMangel,
        &TFOObjekt::SRDokument,
        &TFOObjekt::SRBefund,
        &TFOObjekt::SROLE,
        &TFOObjekt::SRKontakt,
        &TFOObjekt::SRKontaktart,
        &TFOObjekt::SRDurchgefuehrteAufgaben};
    for (const auto& f : faelle) {
        QWidget* page = (window->*f.page)();
        tab(page);
        const std::string name = page->objectName().toStdString();
        EXPECT_EQ(window->DataSourceMask(), f.mask) << name;
        EXPECT_EQ(window->DetailKind(), f.kind) << name;
        // The page is compared with all eleven sources, not only with those it needs. A source
        // left on from the previous page therefore fails the test as well.
        for (auto quelle : alle) {
            const bool erwartet = std::find(f.an.begin(), f.an.end(), quelle) != f.an.end();
            TZPDataSource* source = (window->*quelle)();
            EXPECT_EQ(source->Active(), erwartet) << name << " " << source->objectName().toStdString();
        }
    }
    // The lists read the fixture's rows while their tab is active.
    tab(window->TSFeuer());
    EXPECT_EQ(set(window->SRFeuer())->RecordCount(), 3);
    tab(window->TSBefund());
    EXPECT_EQ(NamedText(set(window->SRBefund()), "NAME"), s("Befund.pdf"));
    EXPECT_TRUE(window->findChild<QWidget*>(s("SBCopy1"))->isEnabled());
    // The correspondence page holds two lists, and the one entered last decides the detail kind.
    // It was 11 for the findings; entering the documents makes it 10 and disables the copy button.
    window->GridDokumenteEnter();
    EXPECT_EQ(window->DetailKind(), 10);
    EXPECT_FALSE(window->findChild<QWidget*>(s("SBCopy1"))->isEnabled());
}

TEST_F(ObjektWindowTest, PanelsAndLineButtonsFollowTheActiveTab)
{
    open();
    const char* const panels[] = {
        "PAFeuerbeschau",     "BtnEStatus",     "PADokument",         "PACopyPasteSymbols",
        "BtnParteiAlsObjekt", "PAKundeSymbols", "TBOffenAusgleichen", "TBSonderObjekt",
        "TBRechNeu",          "PAAddOn",        "BtnRequestBefund"};
    const struct
    {
        QWidget* (TFOObjekt::*page)() const;
        // The position in the string is the index into panels. For the master page "x.x...x..x."
        // means that PAFeuerbeschau, PADokument, TBOffenAusgleichen and PAAddOn show and the other
        // seven are hidden. A new panel needs another letter in each string.
        const char* sichtbar; // one letter per panel above
        quint32 zeilenKnoepfe;
    } faelle[] = {
        {&TFOObjekt::TSStamm, "x.x...x..x.", 0x800},    {&TFOObjekt::TSPartei, "x..xxxx.xx.", 0x9C0},
        {&TFOObjekt::TSKontakt, ".....xx....", 0x000},  {&TFOObjekt::TSFang, "......x..x.", 0x9C0},
        {&TFOObjekt::TSBefund, "x.x...x...x", 0x9C0},   {&TFOObjekt::TSOLE, "..x...x....", 0x1C0},
        {&TFOObjekt::TSRechnung, "...x.xx.x..", 0x9C0}, {&TFOObjekt::TSEvidenzen, "xx.x.x.x...", 0x140}};
    for (const auto& f : faelle) {
        QWidget* page = (window->*f.page)();
        tab(page);
        const std::string name = page->objectName().toStdString();
        const QString soll = QString::fromLatin1(f.sichtbar);
        for (int i = 0; i < int(std::size(panels)); ++i)
            EXPECT_EQ(!window->findChild<QWidget*>(s(panels[i]))->isHidden(), soll.at(i) == u'x')
                << name << " " << panels[i];
        // The mask 0x9C0 keeps four of the button bits, 0x800, 0x100, 0x080 and 0x040, so other
        // buttons may change without touching this test. The sketches' 0x1C0, for example, is that
        // set without 0x800.
        EXPECT_EQ(window->EnabledToolButtons() & 0x9C0u, f.zeilenKnoepfe) << name;
    }
}

TEST_F(ObjektWindowTest, RecordCountsHighlightTabsAndHideThePagesOfAMissingYear)
{
    open();
    QVariantList kopf;
    // The list starts with twenty zeros, and the lines below set just the counts of interest. A
    // tab that is highlighted without a count of its own would then be noticed.
    for (int i = 0; i < 20; ++i)
        kopf << 0;
    kopf[0] = 2;  // parties
    kopf[3] = 1;  // appliances
    kopf[9] = 1;  // linked documents
    kopf[12] = 1; // agreements
    kopf[13] = 1; // the year row exists
    kopfSenden(kopf);
    auto markiert = [](QWidget* page) { return TZPPageControl::PageHighlighted(page); };
    EXPECT_TRUE(markiert(window->TSPartei()));
    EXPECT_TRUE(markiert(window->TSFeuer()));
    EXPECT_TRUE(markiert(window->TSBefund()));
    // The info page is highlighted by the agreements count at index 12, although the other info
    // counts are zero.
    EXPECT_TRUE(markiert(window->TSInfo()));
    EXPECT_FALSE(markiert(window->TSKontakt()));
    EXPECT_FALSE(markiert(window->TSFang()));
    EXPECT_FALSE(markiert(window->TSEvidenzen()));
    EXPECT_FALSE(window->PageControl()->isHidden());

    // Everything else stays as it was, so the year entry alone hides the page control, even with
    // parties and appliances counted.
    kopf[13] = 0;
    kopfSenden(kopf);
    EXPECT_TRUE(window->PageControl()->isHidden());
}

TEST_F(ObjektWindowTest, RouteBoxesFollowTheirCountsOnlyWithAnActivePlanningTypeSixRoute)
{
    const struct
    {
        const char* route; // an extra route row, or none
        int route2, route3;
        bool an2, an3;
    } faelle[] = {
        {nullptr, 0, 0, true, true},
        {"INSERT INTO ROUTE (ID, PLANUNGSTYP, AKTIVIERT) VALUES (92601, '6', 'N')", 0, 0, true, true},
        {"INSERT INTO ROUTE (ID, PLANUNGSTYP, AKTIVIERT) VALUES (92602, '6', 'J')", 0, 0, false, false},
        {"INSERT INTO ROUTE (ID, PLANUNGSTYP, AKTIVIERT) VALUES (92602, '6', 'J')", 1, 0, true, false}};
    // Each case builds its own window, since the routes are changed before open(). The first two
    // cases have no active route of type 6, so the boxes stay enabled despite zero counts. In the
    // last two such a route exists and the counts decide: 1 and 0 enable the second pair and
    // disable the third.
    for (const auto& f : faelle) {
        execute("DELETE FROM ROUTE WHERE ID IN (92601, 92602)");
        // Switches off routes of this type that the database may already hold, so the case's own
        // row alone decides.
        execute("UPDATE ROUTE SET AKTIVIERT = 'N' WHERE PLANUNGSTYP = '6'");
        if (f.route) execute(f.route);
        // The answer is kept at class level, so it has to be dropped after the routes change and
        // before the next window asks for it.
        TFOObjekt::ResetPlanungstypSechs();
        open();
        QVariantList kopf;
        // The other counts are 1, which includes the year entry at index 13 and so keeps the pages
        // shown. Indexes 17 and 18 then carry the counts of the second and third route.
        for (int i = 0; i < 20; ++i)
            kopf << 1;
        kopf[17] = f.route2;
        kopf[18] = f.route3;
        window->ApplyHeader(kopf);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(s("|")).toStdString();
        for (const char* n : {"DBRoute2", "DBMitarbeiter2"})
            EXPECT_EQ(window->findChild<QWidget*>(s(n))->isEnabled(), f.an2)
                << (f.route ? f.route : "-") << n;
        for (const char* n : {"DBRoute3", "DBMitarbeiter3"})
            EXPECT_EQ(window->findChild<QWidget*>(s(n))->isEnabled(), f.an3)
                << (f.route ? f.route : "-") << n;
        // The next pass calls open() again and would overwrite the pointer, so this window has to
        // go first.
        delete window.data();
    }
}

TEST_F(ObjektWindowTest, LineKeysActOnTheListOfTheActiveTab)
{
    open();
    // F6 appends to the tab's list.
    const struct
    {
        QWidget* (TFOObjekt::*page)() const;
        TZPDataSource* (TFOObjekt::*liste)() const;
        int vorher;
        data::DataSetState zustand;
    } einfuegen[] = {{&TFOObjekt::TSPartei, &TFOObjekt::SRWohnung, 2, data::DataSetState::Insert},
                     {&TFOObjekt::TSKontakt, &TFOObjekt::SRKontakt, 1, data::DataSetState::Insert},
                     {&TFOObjekt::TSFang, &TFOObjekt::SRFang, 1, data::DataSetState::Insert},
                     {&TFOObjekt::TSFeuer, &TFOObjekt::SRFeuer, 3, data::DataSetState::Browse}};
    for (const auto& e : einfuegen) {
        tab((window->*e.page)());
        data::DataSet* ds = set((window->*e.liste)());
        ASSERT_EQ(ds->RecordCount(), e.vorher) << (window->*e.page)()->objectName().toStdString();
        // The key handler is called directly, so the result does not depend on which control has
        // the focus.
        window->FormKeyDown(Qt::Key_F6, Qt::NoModifier);
        EXPECT_EQ(ds->State(), e.zustand) << (window->*e.page)()->objectName().toStdString();
        // Drops the unposted row, so the party, contact and flue lists are back at their old
        // counts before the next page. The appliance list is already in Browse state, so its new
        // row stays.
        ds->Cancel();
    }
    // The appliance row was posted at once.
    EXPECT_EQ(set(window->SRFeuer())->RecordCount(), 4);

    // F7 on the appliance tabs opens the explorer and the appliance window on the current row.
    const struct
    {
        QWidget* (TFOObjekt::*page)() const;
        int art;
        QVariant id;
    } bearbeiten[] = {{&TFOObjekt::TSFang, 2, 92201}, {&TFOObjekt::TSFeuer, 3, QVariant()}};
    for (const auto& b : bearbeiten) {
        tab((window->*b.page)());
        gesendet.clear();
        window->FormKeyDown(Qt::Key_F7, Qt::NoModifier);
        // The order matters: the explorer is opened first, then the appliance window, and last the
        // current row is passed on. The first message carries the input module as data, the second
        // the appliance module.
        ASSERT_EQ(gesendet.size(), 3);
        EXPECT_EQ(gesendet[0][0].toInt(), int(MSG_OPEN_ANLAGENEXPLORER));
        EXPECT_EQ(gesendet[0][2].value<QObject*>(), dm);
        EXPECT_EQ(gesendet[1][0].toInt(), int(MSG_OPEN_ANLAGE));
        EXPECT_EQ(gesendet[1][1].toInt(), b.art);
        EXPECT_EQ(gesendet[1][2].value<QObject*>(), dm->GetAnlage());
        EXPECT_EQ(gesendet[2][0].toInt(), int(MSG_OBJEKT_TO_ANLAGE));
        EXPECT_EQ(gesendet[2][1].toList().value(0).toInt(), b.art);
        if (b.id.isValid()) EXPECT_EQ(gesendet[2][1].toList().value(1).toInt(), b.id.toInt());
    }

    // F8 deletes the current row of the tab's list; without flues the appliance list takes no input.
    tab(window->TSFang());
    // The flue R1 is still there, so the appliance list takes input. Once the F8 below has removed
    // it, the grid is disabled although appliance rows still exist.
    EXPECT_TRUE(window->GridFeuer()->isEnabled());
    window->FormKeyDown(Qt::Key_F8, Qt::NoModifier);
    EXPECT_EQ(set(window->SRFang())->RecordCount(), 0);
    EXPECT_FALSE(window->GridFeuer()->isEnabled());
    tab(window->TSKontakt());
    window->FormKeyDown(Qt::Key_F8, Qt::NoModifier);
    EXPECT_TRUE(set(window->SRKontakt())->IsEmpty());
    tab(window->TSBefund());
    window->FormKeyDown(Qt::Key_F8, Qt::NoModifier);
    EXPECT_TRUE(set(window->SRBefund())->IsEmpty());
    tab(window->TSOLE());
    window->FormKeyDown(Qt::Key_F8, Qt::NoModifier);
    EXPECT_TRUE(set(window->SROLE())->IsEmpty());
    // The deletes above happened in the window's transaction. The counts that follow read
    // committed data and would still find the rows without this save.
    dm->Save();
    EXPECT_EQ(count("SELECT COUNT(*) FROM RAUCHFANG WHERE OBJEKT = 'W1'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KONTAKT WHERE OBJEKT = 'W1'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BEFUND WHERE OBJEKT = 'W1'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM OLE WHERE OBJEKT = 'W1'"), 0);
}

TEST_F(ObjektWindowTest, DefectLinesAreDeactivatedFirstAndDeletedOnlyWhenDeactivated)
{
    execute("INSERT INTO MANGEL (ID, OBJEKT, LFDNR, NUMMER, STATUS, BEANSTANDUNG) VALUES (92701, 'W1', 1, "
            "'M1', 2, 'J')");
    open();
    tab(window->TSMangel());
    data::DataSet* maengel = set(window->SRMangel());
    ASSERT_NE(maengel, nullptr);
    ASSERT_EQ(maengel->RecordCount(), 1);
    // The status runs 2, then 7 by the first F8, stays 7 on the pop-up's deactivation, goes to 1
    // by reactivation and to 7 by deactivation. Only then does the second F8 remove the row.
    window->FormKeyDown(Qt::Key_F8, Qt::NoModifier);
    EXPECT_EQ(NamedValue(maengel, "STATUS").toInt(), 7);
    EXPECT_EQ(NamedText(maengel, "BEANSTANDUNG"), s("N"));
    // The pop-up's deactivation leaves a deactivated defect alone; reactivation sets it to 1.
    window->MENMangelAktivierenClick(false);
    EXPECT_EQ(NamedValue(maengel, "STATUS").toInt(), 7);
    window->MENMangelAktivierenClick(true);
    EXPECT_EQ(NamedValue(maengel, "STATUS").toInt(), 1);
    window->MENMangelAktivierenClick(false);
    window->FormKeyDown(Qt::Key_F8, Qt::NoModifier);
    EXPECT_TRUE(maengel->IsEmpty());
}

TEST_F(ObjektWindowTest, ALinkedDocumentsFileGoesOnlyWithTheSave)
{
    struct TFall
    {
        int antwort;
        bool speichern;
        bool dateiDanach;
    };
    // The three cases separate answer and save. No with a save removes the row and keeps the file;
    // yes with a save removes both; yes followed by a cancel keeps both.
    const TFall faelle[] = {{mrNo, true, true}, {mrYes, true, false}, {mrYes, false, true}};
    int n = 0;
    for (const TFall& f : faelle) {
        ++n;
        // Every pass has its own file and key, brief1.txt with 92801 up to brief3.txt with 92803,
        // so one case cannot influence the next.
        const QString name = s("brief%1.txt").arg(n);
        QFile datei(docs.path() + s("/") + name);
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write("Inhalt");
        datei.close();
        execute(
            QStringLiteral("INSERT INTO DOKUMENT (ID, OBJEKT, PFAD, TITEL) VALUES (%1, 'W1', '%2', 'Brief')")
                .arg(92800 + n)
                .arg(name)
                .toUtf8()
                .constData());
        open();
        tab(window->TSBefund());
        window->GridDokumenteEnter();
        // The question appears while FormKeyDown runs, so the answer has to be in place before the
        // key is sent.
        answer = f.antwort;
        boxes.clear();
        window->FormKeyDown(Qt::Key_F8, Qt::NoModifier);
        // Checks that the question is among the boxes rather than the only one, so a further
        // confirmation does not break the test.
        ASSERT_TRUE(boxes.contains(s("Soll die verknüpfte Datei auch aus dem Verzeichnis gelöscht werden?")));
        EXPECT_TRUE(set(window->SRDokument())->IsEmpty()) << n;
        // Until the save the file is there whatever the answer.
        EXPECT_TRUE(QFile::exists(datei.fileName())) << n;
        if (f.speichern)
            dm->Save();
        else
            window->CancelChanges();
        EXPECT_EQ(QFile::exists(datei.fileName()), f.dateiDanach) << n;
        // After a save the row must be gone from the committed data; after a cancel it must still
        // be there, even though the list had already shown it as deleted.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DOKUMENT WHERE ID = %1")
                            .arg(92800 + n)
                            .toUtf8()
                            .constData()),
                  f.speichern ? 0 : 1)
            << n;
        // The window and its transaction go before the table is emptied and the next pass opens a
        // new one.
        delete window.data();
        execute("DELETE FROM DOKUMENT");
    }
}

TEST_F(ObjektWindowTest, ARefusedLineDeleteIsShownAndKeepsTheRow)
{
    // The database refuses the delete of this contact.
    execute("CREATE EXCEPTION E_KONTAKT_GESPERRT 'Kontakt ist gesperrt'");
    // The trigger raises its exception for contact 92401 alone, so deletes of other contacts are
    // unaffected while it exists.
    execute("CREATE TRIGGER KONTAKT_GESPERRT FOR KONTAKT BEFORE DELETE AS BEGIN IF (OLD.ID = 92401) THEN "
            "EXCEPTION E_KONTAKT_GESPERRT; END");
    open();
    tab(window->TSKontakt());
    data::DataSet* kontakte = set(window->SRKontakt());
    ASSERT_EQ(kontakte->RecordCount(), 1);
    boxes.clear();
    window->FormKeyDown(Qt::Key_F8, Qt::NoModifier);
    // The database's refusal reaches the user through the program's error display.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_FALSE(boxes[0].isEmpty());
    // A refused delete must leave the list unchanged: the row is still there, it is the current
    // one, and the window stays open.
    EXPECT_EQ(kontakte->RecordCount(), 1);
    EXPECT_EQ(NamedValue(kontakte, "ID").toInt(), 92401);
    EXPECT_TRUE(window->isVisible());
    // The window goes first, so it no longer uses KONTAKT when the trigger is dropped. The
    // exception comes after the trigger, because the database does not drop an exception a trigger
    // still depends on.
    delete window.data();
    execute("DROP TRIGGER KONTAKT_GESPERRT");
    execute("DROP EXCEPTION E_KONTAKT_GESPERRT");
    EXPECT_EQ(count("SELECT COUNT(*) FROM KONTAKT WHERE ID = 92401"), 1);
}

TEST_F(ObjektWindowTest, AppliancesAndDefectsArePaintedByAgeDueDateAndStatus)
{
    // The five defects vary status, warning date and repair date around the fixed day, 15 March
    // 2024. Four warning dates have passed and that of D5, 1 April, has not; D4 alone has a repair
    // date.
    execute("INSERT INTO MANGEL (ID, OBJEKT, LFDNR, NUMMER, STATUS, WARNDATUM, BEHEBUNGSDATUM) VALUES "
            "(92711, 'W1', 1, 'D1', 7, '2024-01-01', NULL)");
    execute("INSERT INTO MANGEL (ID, OBJEKT, LFDNR, NUMMER, STATUS, WARNDATUM, BEHEBUNGSDATUM) VALUES "
            "(92712, 'W1', 2, 'D2', 4, '2024-03-01', NULL)");
    execute("INSERT INTO MANGEL (ID, OBJEKT, LFDNR, NUMMER, STATUS, WARNDATUM, BEHEBUNGSDATUM) VALUES "
            "(92713, 'W1', 3, 'D3', 2, '2024-03-01', NULL)");
    execute("INSERT INTO MANGEL (ID, OBJEKT, LFDNR, NUMMER, STATUS, WARNDATUM, BEHEBUNGSDATUM) VALUES "
            "(92714, 'W1', 4, 'D4', 2, '2024-03-01', '2024-03-02')");
    execute("INSERT INTO MANGEL (ID, OBJEKT, LFDNR, NUMMER, STATUS, WARNDATUM, BEHEBUNGSDATUM) VALUES "
            "(92715, 'W1', 5, 'D5', 2, '2024-04-01', NULL)");
    open();
    const QColor normal = window->palette().color(QPalette::WindowText);
    const QColor grau(0x80, 0x80, 0x80), rot(0xFF, 0, 0), lila(0x80, 0, 0x80);

    tab(window->TSFeuer());
    TDBCtrlGrid* feuer = window->GridFeuer();
    data::DataSet* anlagen = set(window->SRFeuer());
    const struct
    {
        int id;
        // An old installation is grey throughout, so K1 is not red although it was due on
        // 2023-01-10. K2 has the same due date without being old, and just its due date turns red.
        // K3 is due on 2025-01-09 and keeps the normal colour.
        QColor faellig, rest;
    } geraete[] = {{92301, grau, grau}, {92302, rot, normal}, {92303, normal, normal}};
    for (const auto& g : geraete) {
        ASSERT_TRUE(anlagen->Locate(s("ID"), g.id));
        // The handler paints the current row, so Locate comes first, and the colours are read
        // before the next row is painted.
        window->GridFeuerPaintCurrent(anlagen);
        EXPECT_EQ(farbe(feuer, "DBFaellig"), g.faellig) << g.id;
        for (const char* spalte : {"DBFeuerBez", "DBFeuerTypBez", "DBKw", "DBLetztePruefung"})
            EXPECT_EQ(farbe(feuer, spalte), g.rest) << g.id << spalte;
    }
    // 30.12.1899 is day zero of the date type the program's data comes from and stands for no
    // date, so it is shown as empty. A real date passes through unchanged.
    EXPECT_EQ(TFOObjekt::FaelligText(s("30.12.1899")), QString());
    EXPECT_EQ(TFOObjekt::FaelligText(s("10.01.2025")), s("10.01.2025"));

    tab(window->TSMangel());
    TDBCtrlGrid* grid = window->GridMangel();
    data::DataSet* maengel = set(window->SRMangel());
    ASSERT_NE(maengel, nullptr);
    const struct
    {
        int id;
        // frist is the expected colour of the deadline cell. An invalid colour, as for the
        // deactivated D1, leaves that cell unchecked. With status 2 a passed date is red, with
        // status 4 it is purple, and a repaired defect has a grey deadline and no repaired box.
        QColor kopf, frist;
        bool behobenBox;
    } defekte[] = {{92711, grau, QColor(), true},
                   {92712, normal, lila, true},
                   {92713, normal, rot, true},
                   {92714, normal, grau, false},
                   {92715, normal, normal, true}};
    for (const auto& d : defekte) {
        ASSERT_TRUE(maengel->Locate(s("ID"), d.id));
        window->GridMangelPaintCurrent(maengel);
        for (const char* spalte : {"DBMNummer", "DBMTitel", "DBMStatus", "DBMLfdNr"})
            EXPECT_EQ(farbe(grid, spalte), d.kopf) << d.id << spalte;
        if (d.frist.isValid()) EXPECT_EQ(farbe(grid, "DBMFrist"), d.frist) << d.id;
        EXPECT_EQ(!grid->Panel()->findChild<QWidget*>(s("DBMBehoben"))->isHidden(), d.behobenBox) << d.id;
    }

    // The desired day: 1 to 7 by name, anything else empty; a name is stored as its number.
    for (const auto& [wert, text] :
         {std::pair{QVariant(0), ""}, std::pair{QVariant(8), ""}, std::pair{QVariant(), ""},
          std::pair{QVariant(1), "Montag"}, std::pair{QVariant(7), "Sonntag"}})
        EXPECT_EQ(TFOObjekt::WunschtagText(wert), s(text)) << wert.toString().toStdString();
    // Names must match exactly: "Mittwoch" gives 3, while the same word in small letters gives
    // null.
    EXPECT_EQ(TFOObjekt::WunschtagWert(s("Mittwoch")), QVariant(3));
    EXPECT_TRUE(TFOObjekt::WunschtagWert(s("mittwoch")).isNull());
}

TEST_F(ObjektWindowTest, AColumnLabelSortsItsListByItsField)
{
    // The types are chosen so that sorting by them differs from the order by name: Alpha, Mitte,
    // Zeta puts K2 before K3 before K1.
    execute("UPDATE FEUERSTAETTE SET TYPBEZEICHNUNG = CASE BEZEICHNUNG WHEN 'K1' THEN 'Zeta' WHEN 'K2' THEN "
            "'Alpha' "
            "ELSE 'Mitte' END WHERE OBJEKT = 'W1'");
    open();
    tab(window->TSFeuer());
    // Finds a column label by its caption, restricted to the appliance panel because other tabs
    // may use the same captions. It returns null if no label fits.
    auto label = [this](const char* caption) {
        for (QLabel* l : window->findChild<QWidget*>(s("PALabelsFeuer"))->findChildren<QLabel*>())
            if (l->text() == s(caption)) return l;
        return static_cast<QLabel*>(nullptr);
    };
    // Walks the data set from its first row to the end, so the current row has moved when it
    // returns. The result reflects the list's order and not what the grid has painted.
    auto reihenfolge = [this] {
        QStringList namen;
        data::DataSet* ds = set(window->SRFeuer());
        for (ds->First(); !ds->Eof(); ds->Next())
            namen << NamedText(ds, "BEZEICHNUNG");
        return namen.join(u',');
    };
    ASSERT_EQ(reihenfolge(), s("K1,K2,K3"));
    QTest::mouseClick(label("Type"), Qt::LeftButton);
    EXPECT_EQ(reihenfolge(), s("K2,K3,K1"));
    EXPECT_TRUE(boxes.isEmpty());
    // A label without a field does nothing; one naming a field the list lacks says so.
    QTest::mouseClick(label("Partei"), Qt::LeftButton);
    EXPECT_TRUE(boxes.isEmpty());
    // The label's HelpKeyword property names the field to sort by. Giving it an unknown name leads
    // to the message box, and the earlier order K2, K3, K1 must survive the failed attempt.
    label("Partei")->setProperty("HelpKeyword", s("GIBTESNICHT"));
    QTest::mouseClick(label("Partei"), Qt::LeftButton);
    EXPECT_EQ(boxes, QStringList{s("Sortierung nach diesem Feld leider nicht möglich!")});
    EXPECT_EQ(reihenfolge(), s("K2,K3,K1"));
}

TEST_F(ObjektWindowTest, AClickOnAnApplianceCellPlacesItsEditorOverIt)
{
    open();
    tab(window->TSFeuer());
    window->activateWindow();
    // Focus changes work reliably only in the active window, and this test depends on editors
    // gaining and losing the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* panel = window->GridFeuer()->Panel();
    const struct
    {
        const char *zelle, *editor;
        // The number of pixels by which the editor is wider than its cell. The date editor gets
        // 15, the other two get 10.
        int breite;
    } faelle[] = {{"DBFeuerBrennstoff", "FCKAgg", 10},
                  {"DBLetztePruefung", "FBKDatum", 15},
                  {"DBEigen", "FCKEigenpr", 10}};
    for (const auto& f : faelle) {
        QWidget* zelle = panel->findChild<QWidget*>(s(f.zelle));
        QWidget* editor = window->findChild<QWidget*>(s(f.editor));
        ASSERT_TRUE(zelle && editor) << f.zelle;
        QTest::mouseClick(zelle, Qt::LeftButton);
        EXPECT_TRUE(editor->isVisible()) << f.editor;
        EXPECT_EQ(editor->width(), zelle->width() + f.breite) << f.editor;
        // Cell and editor have different parents, so their positions are compared in screen
        // coordinates.
        EXPECT_EQ(editor->mapToGlobal(QPoint(0, 0)), zelle->mapToGlobal(QPoint(0, 0))) << f.editor;
        // Leaving the editor hides it again.
        editor->setFocus();
        // A compound editor may pass the focus to an inner widget, so a focused child counts as
        // well. Without the focus in the editor, the step below would not test leaving it.
        ASSERT_TRUE(editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget())) << f.editor;
        window->GridFeuer()->setFocus();
        EXPECT_FALSE(editor->isVisible()) << f.editor;
    }
}

// The party name typed over an appliance row still has the focus when the window goes (with the end of
// the program, say): the window stops watching the focus before the parts it works on go.
TEST_F(ObjektWindowTest, TheWindowGoesWhileThePartyNameOverTheApplianceRowHasTheFocus)
{
    open();
    tab(window->TSFeuer());
    window->activateWindow();
    // Waits up to 120000 ms, that is two minutes, because the test makes no sense without an
    // active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 120000));
    // a party made through the appliance's party box
    auto* partei = window->findChild<TZPDBLookupCombo*>(s("FCKPartei"));
    ASSERT_TRUE(partei && partei->AfterInsert);
    // The handler is called directly with the party list, as if a party had just been added
    // through the box. It brings up the name field over the row and puts the focus in it.
    partei->AfterInsert(*window->SRWohnung()->DataSet());
    QWidget* name = window->findChild<QWidget*>(s("DBKParteiName"));
    ASSERT_TRUE(name && name->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), name);
    // Deleting the window takes the focus away from the name field while the window is being
    // destroyed. The test passes if that focus change no longer reaches parts that are already
    // gone.
    delete window.data();
    EXPECT_TRUE(window.isNull());
}

TEST_F(ObjektWindowTest, BusMessagesOpenTheApplianceWindowsAndTheMasterPageFollowsTheObjectRow)
{
    open();
    auto sende = [this](int msg, const QVariant& wert) {
        TZPMessage m;
        m.Msg = msg;
        m.Value = wert;
        m.Target = window;
        bus->Dispatch(m);
    };
    // A copied appliance opens the window of its kind; kind 1 takes the masks last chosen.
    const int masken = MaskenAuswahl();
    SetMaskenAuswahl(6);
    const struct
    {
        int nachricht;
        QVariant wert;
        // A copied appliance of kind 3 gives the explorer with 0 and the window with 3; kind 1
        // gives the window with 6, the masks set above. The panel message opens just the explorer
        // and passes its value on.
        QList<int> erwartet; // messages, each followed by its payload
    } faelle[] = {{MSG_ANLAGE_COPIED, 3, {MSG_OPEN_ANLAGENEXPLORER, 0, MSG_OPEN_ANLAGE, 3}},
                  {MSG_ANLAGE_COPIED, 1, {MSG_OPEN_ANLAGENEXPLORER, 0, MSG_OPEN_ANLAGE, 6}},
                  {MSG_ANLAGENEXPLORER_PANEL, 1, {MSG_OPEN_ANLAGENEXPLORER, 1}}};
    for (const auto& f : faelle) {
        gesendet.clear();
        sende(f.nachricht, f.wert);
        QList<int> ist;
        for (const QVariantList& g : gesendet)
            ist << g[0].toInt() << g[1].toInt();
        EXPECT_EQ(ist, f.erwartet) << f.nachricht;
        // value() returns an empty result if nothing was sent, so a missing message fails the
        // comparison instead of reading past the end.
        EXPECT_EQ(gesendet.value(0).value(2).value<QObject*>(), dm) << f.nachricht;
    }
    SetMaskenAuswahl(masken);

    // The sweep-plan text buttons: one for a property without own texts, the other with one.
    tab(window->TSStamm());
    EXPECT_FALSE(window->findChild<QWidget*>(s("BtnKPTextNichtVorh"))->isHidden());
    EXPECT_TRUE(window->findChild<QWidget*>(s("BtnKPTextVorh"))->isHidden());
    execute("UPDATE OBJEKT SET TERMINANMERKUNG = 'Bitte anrufen' WHERE NUMMER = 'W1'");
    // The text was written past the data set, so the row is read again and the field's change
    // handler is called by hand before the buttons are checked.
    dm->TAObjekt->Refresh();
    window->DBField1FieldChanged();
    EXPECT_TRUE(window->findChild<QWidget*>(s("BtnKPTextNichtVorh"))->isHidden());
    EXPECT_FALSE(window->findChild<QWidget*>(s("BtnKPTextVorh"))->isHidden());

    // The tax number's label by the configured region.
    delete window.data();
    for (const auto& [land, text] : {std::pair{0, "Steuernr:"}, std::pair{2, "Liefer-ID:"}}) {
        // The value is copied into the lambda by name, since C++17 does not allow capturing a
        // structured binding directly. The copy also keeps the reader valid until the next one
        // replaces it.
        SetFederalStateReader([land = land] { return land; });
        window = TFOVater::CreateForm<TFOObjekt>();
        EXPECT_EQ(window->findChild<QLabel*>(s("LbSteuernr"))->text(), s(text));
        delete window.data();
    }
    SetFederalStateReader(nullptr);
}

TEST_F(ObjektWindowTest, PictureOfEachPropertyTab)
{
    // The fixture has no defect and no linked document, so one of each is added to give those two
    // pages a row to show.
    execute(
        "INSERT INTO MANGEL (ID, OBJEKT, LFDNR, NUMMER, STATUS, WARNDATUM) VALUES (92721, 'W1', 1, 'B7', 2, "
        "'2024-03-01')");
    execute("INSERT INTO DOKUMENT (ID, OBJEKT, PFAD, TITEL) VALUES (92821, 'W1', 'angebot.doc', 'Angebot')");
    open();
    QVariantList kopf;
    for (int i = 0; i < 20; ++i)
        kopf << 1;
    // Counts of 1 highlight the tabs in the pictures, and the 1 at index 13 keeps the page control
    // visible.
    window->ApplyHeader(kopf);
    const QString dir = ruvexa::BuiltFile("screenshots");
    QDir().mkpath(dir);
    for (QWidget* page :
         {window->TSStamm(), window->TSPartei(), window->TSKontakt(), window->TSFang(), window->TSFeuer(),
          window->TSMangel(), window->TSBefund(), window->TSOLE(), window->TSEvidenzen()}) {
        tab(page);
        // The page's object name ends the file name, so a repeated run overwrites its earlier
        // pictures. The test checks that each picture can be saved, not what it shows.
        const QString file = dir + s("/objektverwaltung-") + page->objectName() + s(".png");
        ASSERT_TRUE(window->grab().save(file));
    }
}

} // namespace

TEST_F(ObjektWindowTest, TheDoorNumberOfAServiceItemPicksOneOfTheParties)
{
    // SetUp does not clear these two tables, so rows of an aborted run are removed here. The
    // KEHRBUCH row refers to the service item and goes first.
    execute("DELETE FROM KEHRBUCH WHERE KBID = 92701");
    execute("DELETE FROM PLANLEISTUNG WHERE ID = 92701");
    execute("INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG, JAHRESMODUS, PARTEIID) VALUES "
            "(92701, 'W1', 'W1', 1, 'Fang Küche', 1, 92101)");
    execute("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, KEHRUNG, PLANTAG, STK) VALUES "
            "(92701, 92701, 2024, 'TFFTFFTFFTFF', '', 1)");
    // Has to be in the map before open(), which hands the options to the module and the window.
    options[83] = s("J");
    open();
    tab(window->TSLeistung());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* tuer = window->Control(s("DBLTuer"));
    auto* box = window->findChild<TZPDBLookupCombo*>(s("FCTuerNr"));
    ASSERT_TRUE(tuer && box);
    ASSERT_TRUE(tuer->isVisible());
    EXPECT_TRUE(box->isHidden());
    // Focus on the door field is what brings up the box, which was hidden until then and must lie
    // exactly on the field.
    tuer->setFocus();
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->mapToGlobal(QPoint(0, 0)), tuer->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(box->DataField(), s("PARTEIID"));
    EXPECT_EQ(box->LookupField(), s("WGSNR"));
    // The box lists the property's parties even on a tab that does not show them.
    data::DataSet* parteien = box->LookupSource()->DataSet();
    ASSERT_TRUE(parteien && parteien->Active());
    EXPECT_TRUE(parteien->Locate(s("ID"), 92102));
    EXPECT_EQ(NamedText(parteien, "WGSNR"), s("2"));
    // Choosing door "2" moves the item to the second party.
    data::DataSet* leistung = box->DataSource()->DataSet();
    // The item must be in edit state before the box may change it. The box looks up "2" in WGSNR
    // and stores the ID of that party, so PARTEIID moves from 92101 to 92102.
    leistung->Edit();
    box->SetFieldValue(s("2"));
    EXPECT_EQ(NamedValue(leistung, "PARTEIID").toInt(), 92102);
    // The change is dropped, so the item is not left in edit state when its rows are deleted
    // below.
    leistung->Cancel();
    execute("DELETE FROM KEHRBUCH WHERE KBID = 92701");
    execute("DELETE FROM PLANLEISTUNG WHERE ID = 92701");
}

namespace {

// Numbers and texts: a key and the column it fills are of one kind.
bool zahl(data::FieldType t)
{
    using data::FieldType;
    // Integer and decimal types count as one kind. Whatever is not listed, texts as well as dates,
    // counts as the other.
    return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::LargeInt ||
           t == FieldType::Float || t == FieldType::Currency || t == FieldType::BCD;
}

} // namespace

// Every look-up box of the window finds the stored value by a column of its list that holds values of
// the stored column's kind, and shows a column the list has.
TEST_F(ObjektWindowTest, EveryLookupKeysItsListByAColumnOfTheStoredKind)
{
    open();
    int geprueft = 0;
    for (TZPDBLookupCombo* box : window->findChildren<TZPDBLookupCombo*>()) {
        data::DataSet* liste = box->LookupSource() ? box->LookupSource()->DataSet() : nullptr;
        data::DataSet* daten = box->DataSource() ? box->DataSource()->DataSet() : nullptr;
        // A box can be checked only while both its list and its data are open; boxes of pages
        // whose sources are off are passed over. The count at the end makes sure the loop did not
        // skip nearly everything.
        if (!liste || !daten || !liste->Active() || !daten->Active()) continue;
        const data::Field* gespeichert = daten->FindField(box->DataField());
        if (!gespeichert) continue;
        // Adds the box's name to any failure below, as the messages themselves name just the
        // columns.
        SCOPED_TRACE(box->objectName().toStdString());
        const data::Field* schluessel = liste->FindField(box->KeyField());
        ASSERT_NE(schluessel, nullptr) << "no key column " << box->KeyField().toStdString();
        EXPECT_NE(liste->FindField(box->LookupField()), nullptr)
            << "no shown column " << box->LookupField().toStdString();
        // Only the kind is compared, so a SmallInt key may fill an Integer column, while a text
        // key for a numeric column fails.
        EXPECT_EQ(zahl(schluessel->DataType()), zahl(gespeichert->DataType()))
            << box->KeyField().toStdString() << " for " << box->DataField().toStdString();
        ++geprueft;
    }
    EXPECT_GE(geprueft, 5) << "the boxes of the master page";
}

// The route is picked by its short name and stored as its key, in each of the three route boxes; a
// route made while the window is open is offered once the clerk enters the box.
TEST_F(ObjektWindowTest, ARouteIsPickedByItsShortNameAndStoredByItsKey)
{
    execute("INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME, PLANUNGSTYP, AKTIVIERT) VALUES "
            "(92601, 'GS', 'Graz Süd', '0', 'J')");
    open();
    // Added after open(), so the lists already read do not contain it. Finding "LB" below depends
    // on the box's OnEnter handler having run.
    execute("INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME, PLANUNGSTYP, AKTIVIERT) VALUES "
            "(92602, 'LB', 'Leibnitz', '0', 'J')");
    for (const char* name : {"DBRoute", "DBRoute2", "DBRoute3"}) {
        SCOPED_TRACE(name);
        auto* box = window->findChild<TZPDBLookupCombo*>(s(name));
        ASSERT_NE(box, nullptr);
        data::DataSet* jahr = box->DataSource()->DataSet();
        const QString spalte = box->DataField();
        if (box->OnEnter) box->OnEnter(box);
        for (const auto& [kurz, id] : {std::pair{"GS", 92601}, std::pair{"LB", 92602}}) {
            // After the first short name the year row is already being edited, so Edit is called
            // only from Browse state.
            if (jahr->State() == data::DataSetState::Browse) jahr->Edit();
            box->SetFieldValue(s(kurz));
            // The column holds the key while the box shows the short name: "GS" is stored as 92601
            // and read back as "GS".
            EXPECT_EQ(jahr->FieldByName(spalte)->AsInteger(), id) << kurz;
            EXPECT_EQ(box->GetFieldValue().toString(), s(kurz));
        }
        jahr->Post();
        dm->Save();
        // The column's name comes from the box, so one statement serves all three route columns.
        // "LB" was chosen last, hence 92602 is the saved key.
        EXPECT_EQ(count(QStringLiteral("SELECT %1 FROM OBJEKT_JAHR WHERE OBJEKT = 'W1' AND JAHR = 2024")
                            .arg(spalte)
                            .toUtf8()
                            .constData()),
                  92602);
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(s("|")).toStdString();
}
