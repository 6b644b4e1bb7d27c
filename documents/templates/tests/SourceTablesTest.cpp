// The tables of the template source: the name rule, the modules found on the caller's transaction
// (stand-ins of the fire inspection, the invoice source and an invoice module), lookup positioning,
// records left out of loops, the document key and what each run tells the windows.
#include "documents/templates/tests/TemplateTestSupport.h"

#include "reports/engine/tests/RtfTestSupport.h"

#include "customers/objects/DatenObjektAngebot.h"
#include "customers/objects/DatenObjektEingabe.h"
#include "customers/objects/ObjektEingabeSeams.h"
#include "customers/persons/tests/FakePreisEngine.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "documents/templates/DatenSrcHelper.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMModuleVater.h"
#include "foundation/prices/IPreisEngine.h"
#include "foundation/texts/ArrayLists.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace templatetest;

namespace {

// A memory table with the columns given as "NAME:type" (s text, i integer) and the rows.
TZPMemTab* table(QObject* owner, const char* name, const QStringList& columns,
                 const QList<QVariantList>& rows)
{
    // The table belongs to the owner, so callers may drop the returned pointer; tests get the
    // table back through findChild and the object name set here.
    auto* t = new TZPMemTab(owner);
    t->setObjectName(QString::fromLatin1(name));
    for (const QString& c : columns) {
        const QStringList parts = c.split(u':');
        // A column without a type part gives an empty string here and becomes a text column of 40
        // characters; only "i" makes an integer.
        if (parts.value(1) == u"i")
            t->FieldDefs().Add(parts.at(0), data::FieldType::Integer);
        else
            t->FieldDefs().Add(parts.at(0), data::FieldType::String, 40);
    }
    // The columns must be complete before the set is created, and rows can be appended only after
    // that.
    t->CreateDataSet();
    for (const QVariantList& r : rows)
        t->AppendRecord(r);
    // Back to the first row, so a tag outside a loop reads row one wherever the appends left the
    // cursor.
    t->First();
    return t;
}

} // namespace

namespace standin {

// The caller's module: it owns the transaction the source looks for further modules on.
class TDMCaller : public TDMModuleVater, public IBefundInterface
{
    Q_OBJECT
public:
    explicit TDMCaller(QObject* owner) : TDMModuleVater(owner) {}
    // The caller has no findings module and no blob data and names itself as object and input
    // module. It brings no tables of its own, so what a test reads through it comes from other
    // modules on the transaction.
    TDMModuleVater* BefundModule() override { return nullptr; }
    TDMModuleVater* ObjektModule() override { return this; }
    TDMModuleVater* EingabeModule() override { return this; }
    IBlobdata* Blobdata() override { return nullptr; }
    QObject* GetBefundInterface() override { return this; }
};

// An invoice module of the special-work kind (the source knows it by its class name).
class TDMRechnungObjekt : public standin::TDMCaller
{
    Q_OBJECT
public:
    // Adds no tables. It puts this class name into the inheritance chain between the caller and
    // the special-work module.
    explicit TDMRechnungObjekt(QObject* owner) : TDMCaller(owner) {}
};
class TDMRechnungSonderarbeit : public standin::TDMRechnungObjekt
{
    Q_OBJECT
public:
    explicit TDMRechnungSonderarbeit(QObject* owner) : TDMRechnungObjekt(owner)
    {
        // The tables are children of the module, found by name. The amount 100 is what the
        // rechnungskonto tag must print, since that source is bound to this same TAMaster.
        table(this, "TAMaster", {s("ID:i"), s("BETRAG:s")}, {{41, s("100")}});
        table(this, "TAFirma", {s("ID:i"), s("BEZEICHNUNG:s")}, {{1, s("Firma A")}});
        table(this, "TAObjekt", {s("ID:i"), s("NUMMER:s")}, {{9, s("O-9")}});
        // These three sets stay empty: no test reads a row from them, and TABuchung is only
        // compared by pointer.
        table(this, "TASollbuchung", {s("ID:i")}, {});
        table(this, "TAHabenbuchung", {s("ID:i")}, {});
        table(this, "TABuchung", {s("ID:i")}, {});
    }
};

// The fire inspection module: its inspections, employees and, through GetMangel, its defect module.
class TDMBasisFeuerbeschau : public TDMModuleVater
{
    Q_OBJECT
public:
    explicit TDMBasisFeuerbeschau(QObject* owner) : TDMModuleVater(owner)
    {
        table(this, "TAMaster", {s("ID:i"), s("TEXT:s")}, {{77, s("Beschau")}});
        table(this, "TAMitarbeiter", {s("ID:i"), s("NAME:s")}, {{1, s("Huber")}});
        // The defect object has a TAMaster too, one level below the module's own. Tests tell the
        // two apart by content: "Beschau" comes from the outer table, "Riss" from this one.
        mangel = new QObject(this);
        table(mangel, "TAMaster", {s("ID:i"), s("INHALT:s")}, {{5, s("Riss")}});
        table(mangel, "TAPartei", {s("ID:i")}, {});
    }
    // Invokable, so code that has only a QObject pointer can call it by name through the
    // meta-object without knowing this class.
    Q_INVOKABLE QObject* GetMangel() { return mangel; }
    QObject* mangel;
};

// The appliance module: the appliances of the property.
class TDMAnlage : public TDMModuleVater
{
    Q_OBJECT
public:
    explicit TDMAnlage(QObject* owner) : TDMModuleVater(owner)
    {
        // The three rows cover the old-appliance mark as N, J and null. K1 stands first but points
        // to F2, the second row of TAFang, so a flue that was not looked up shows as ID 10 instead
        // of 11.
        table(this, "TAFeuer", {s("ID:i"), s("BEZEICHNUNG:s"), s("ALTANLAGE:s"), s("RAUCHFANG:s")},
              {{1, s("K1"), s("N"), s("F2")},
               {2, s("K2"), s("J"), s("F1")},
               {3, s("K3"), QVariant(), s("F1")}});
        table(this, "TAFang", {s("ID:i"), s("BEZEICHNUNG:s")}, {{10, s("F1")}, {11, s("F2")}});
        table(this, "TAEmission", {s("ID:i"), s("CO:s")}, {{31, s("12")}});
    }
};

// The property tests' price engine with the result table and the month range it was set to.
class TDMPreise : public TFakePreisEngine
{
    Q_OBJECT
public:
    explicit TDMPreise(QObject* owner) : TFakePreisEngine(owner)
    {
        table(this, "TARechnung", {s("TEXT:s"), s("BETRAG:s")}, {{s("Kehrung"), s("40")}});
    }
    int von = 0, bis = 0;
    // Only the last value set is kept, so a test can put in its own start value and see afterwards
    // whether a run changed it.
    void SetVonMonat(int Monat) override { von = Monat; }
    void SetBisMonat(int Monat) override { bis = Monat; }
};

// The offer module of the offers layer.
class TDMAngebot : public TDMModuleVater
{
    Q_OBJECT
public:
    explicit TDMAngebot(QObject* owner) : TDMModuleVater(owner)
    {
        table(this, "TAMaster", {s("ID:i"), s("TITEL:s")}, {{3, s("Angebot 3")}});
        // Two rows, so that a loop over the lines gives a different text than a single read of the
        // first one.
        table(this, "TALeistAbr", {s("ID:i"), s("TEXT:s")}, {{1, s("Zeile 1")}, {2, s("Zeile 2")}});
    }
};

// The findings module and the task module of the property.
class TDMBefund : public TDMModuleVater
{
    Q_OBJECT
public:
    explicit TDMBefund(QObject* owner) : TDMModuleVater(owner)
    {
        table(this, "TABefund", {s("ID:i")}, {{1}});
        // The object input module has a TAEingabe as well. Both must be bound, each to its own
        // source, so this set needs no rows, only an identity.
        table(this, "TAEingabe", {s("ID:i")}, {});
    }
};
class TDMEvidenzenObjekt : public TDMModuleVater
{
    Q_OBJECT
public:
    explicit TDMEvidenzenObjekt(QObject* owner) : TDMModuleVater(owner)
    {
        // One set serves two sources: SREvidenzen and SRAufgabe are both expected to point to it.
        table(this, "TAMaster", {s("ID:i")}, {});
        table(this, "TATermine", {s("ID:i")}, {});
        table(this, "TAErledigt", {s("ID:i")}, {});
    }
};

// A caller that records its saves.
class TDMSpeichernd : public standin::TDMCaller
{
    Q_OBJECT
public:
    explicit TDMSpeichernd(QObject* owner) : TDMCaller(owner) {}
    void Save() override
    {
        // Counted before the throw, so the number means attempts to save and includes those that
        // fail.
        ++saved;
        if (fails) throw ERuVexaError(s("Der Datensatz wird gerade bearbeitet."));
    }
    int saved = 0;
    bool fails = false;
};

// The invoice source module of the report modules.
class TDMFRRechnungSrc : public TDMModuleVater
{
    Q_OBJECT
public:
    explicit TDMFRRechnungSrc(QObject* owner) : TDMModuleVater(owner)
    {
        // Created disabled and without a data set, so that an active MSMaster, or one bound to the
        // caller's invoice, shows the work of the source under test.
        auto* ms = new TZPDataSource(this);
        ms->setObjectName(s("MSMaster"));
        ms->SetEnabled(false);
        table(this, "TAMaster", {s("ID:i"), s("RECHNUNGNR:s")}, {{555, s("R-1")}});
        table(this, "TAObjekt", {s("ID:i")}, {});
        table(this, "TALeistung", {s("ID:i")}, {});
        table(this, "TALeistungText", {s("ID:i")}, {});
    }
};

} // namespace standin

namespace {

// Fixture with one source and one transaction per test. Modules, tables and the source hang below
// one owner object, so they go together, and a test adds just the modules it needs.
class SourceTables : public ModuleDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base class is set up first and torn down last, so what it provides is there for the
        // whole life of the objects made here.
        ModuleDatabaseTest::SetUp();
        editor = std::make_unique<ScriptedEditor>();
        owner = std::make_unique<QObject>();
        transaction = new TZPTransaction(owner.get());
        source = new TSRCRtf(owner.get());
    }
    void TearDown() override
    {
        // Deletes the source, the transaction and the modules as children of the owner. This comes
        // before the factories are unregistered and before the editor goes, so no source outlives
        // the editor it was given.
        owner.reset();
        // What a test registered goes also when it failed half-way.
        for (const char* name :
             {"TDMFRRechnungSrc", "TDMBefund", "TDMEvidenzenObjekt", "TDMAngebot", "TDMAnlage"})
            UnregisterModuleClass(QString::fromLatin1(name));
        // The price engine and the option reader are set through free functions and not held by
        // the fixture. Left in place, they would still answer in the next test.
        RegisterPreisEngine(s("TDMPreise"), nullptr);
        SetOptionTextReader(nullptr);
        editor.reset();
        ModuleDatabaseTest::TearDown();
    }
    // Makes a module and puts it on the shared transaction, which is where FindModule looks. A
    // module made with plain new is not found that way and has to be bound by hand.
    template <class T> T* module()
    {
        auto* m = new T(owner.get());
        m->SetTransaction(transaction);
        return m;
    }
    // Connects the source to an empty caller. Tables that are bound while connecting need a second
    // SetSource when their module is added later, as the appliance tests do.
    standin::TDMCaller* connect()
    {
        auto* caller = module<standin::TDMCaller>();
        source->SetSource(static_cast<QObject*>(caller));
        return caller;
    }
    // Writes the body to a template, executes it and returns the result as plain text. The counter
    // gives each call its own file, t1.rtf and then t2.rtf, so a second run in a test cannot read
    // the first template.
    QString run(const QString& body)
    {
        source->SetVorlage(WriteTemplate(folder, s("t%1.rtf").arg(++files), body));
        source->Execute();
        return rtftest::UnrtfText(source->GetResult());
    }

    QTemporaryDir folder;
    int files = 0;
    std::unique_ptr<ScriptedEditor> editor;
    std::unique_ptr<QObject> owner;
    // Plain pointers to children of the owner: they hold until the owner is reset, and a test that
    // deletes the source itself has to clear its pointer.
    TZPTransaction* transaction = nullptr;
    TSRCRtf* source = nullptr;
};

// A missing source becomes "-", so found and not found names can stand in one table of expected
// texts.
QString sourceName(TZPDataSource* source)
{
    return source ? source->objectName() : s("-");
}

} // namespace

// No caller is connected, so this shows the name rule alone. Case does not count, and digits or an
// underscore with any tail are dropped: "objekt3" and "Objekt_2" give objekt, "rauchfang_alt"
// gives rauchfang. "objektx" fails, because a letter is no suffix and a matching beginning is not
// enough.
TEST_F(SourceTables, TableNamesResolveByKeyWithDigitOrUnderscoreSuffixes)
{
    struct Case
    {
        const char* name;
        const char* source;
    } const cases[] = {
        {"objekt", "SRMaster"},
        {"Objekt_2", "SRMaster"},
        {"objekt3", "SRMaster"},
        {"objektx", "-"},
        {"objektstamm", "SRObjekt"},
        {"termine", "SRTermine"},
        {"termin", "SRTermin"},
        {"terminerledigt", "SRTerminErledigt"},
        {"Feuerungsfang", "SRFang"},
        {"rauchfang", "SRFang"},
        {"rauchfang_alt", "SRFang"},
        {"messgerät", "SRMessgeraet"},
        {"Prüfer2", "SRPruefer"},
        {"feuerstätte", "SRFeuer"},
        {"verfüger", "SRVerfueger"},
        {"eigentuemer", "SREigentuemer"},
        {"adressbuch", "SRInstallateur"},
        {"partei", "SRWohnung"},
        {"messung", "SRMessung"},
        {"mangel", "SRMangel"},
        {"befund", "SRBefund"},
        {"erledigt", "SRErledigt"},
        {"kontakt2", "-"},
        {"kontakt_1", "-"},
        {"leistungtext", "-"}, // no invoice source module
        {"unbekannt", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resolving is more than a lookup, as it also switches sources on. The checks after the
        // loop depend on the names resolved here.
        EXPECT_EQ(sourceName(source->ResolveSource(s(c.name))), s(c.source));
    }
    // messung switches the emission on, not the measurements
    EXPECT_TRUE(source->SREmission->Active());
    EXPECT_TRUE(source->SRMaster->Active());

    // These names are served by ResolveTable from the caller or its modules. Without a caller each
    // must give null, with or without a suffix, and not an error.
    for (const char* name : {"preise", "jpreise", "kontakt", "Kontakt2", "kontakt1", "kontakt_1", "fbtermin",
                             "fbmangel", "angebot", "angebotszeile", "rechnung", "objektabrechnung"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(source->ResolveTable(s(name)), nullptr);
    }
}

// The inspection module joins the transaction after the source was connected, so its tables must
// be looked up when a tag asks for them and not when connecting.
TEST_F(SourceTables, FireInspectionTablesComeFromTheModuleOnTheCallersTransaction)
{
    connect();
    auto* beschau = module<standin::TDMBasisFeuerbeschau>();
    EXPECT_EQ(source->FindModule(s("TDMBasisFeuerbeschau")), beschau);
    // A base class name also matches derived modules. The caller was put on the transaction before
    // the inspection module, so it is the one returned.
    EXPECT_EQ(source->FindModule(s("TDMModuleVater")), source->SourceModule()); // the first of that class
    EXPECT_EQ(source->FindModule(s("TDMAngebot")), nullptr);

    EXPECT_EQ(run(s("{\\v fbtermin.TEXT;}/{\\v fbmangel.INHALT;}/{\\v fbmitarbeiter.NAME;}")),
              s("Beschau/Riss/Huber"));
    // 77 is the ID of the inspection. The defect with ID 5 and the employee with ID 1 are read
    // later in the same run and must not replace it.
    EXPECT_EQ(source->Key, QVariant(77));
    EXPECT_EQ(source->ResolveTable(s("fbpartei"))->objectName(), s("TAPartei"));
}

// Two tables that can both give a key are read in both orders. The first one read wins, and the
// second run has to start without the 31 left by the first.
TEST_F(SourceTables, TheKeyIsTakenOnlyWhileNoneIsSetInTheRun)
{
    connect();
    module<standin::TDMBasisFeuerbeschau>();
    // Bound by hand, since no appliance module is present that could supply the emission table.
    source->SREmission->SetDataSet(table(owner.get(), "Emission", {s("ID:i"), s("CO:s")}, {{31, s("12")}}));
    run(s("{\\v emission.CO;}{\\v fbtermin.TEXT;}"));
    EXPECT_EQ(source->Key, QVariant(31));
    run(s("{\\v fbtermin.TEXT;}{\\v emission.CO;}"));
    EXPECT_EQ(source->Key, QVariant(77));

    // the invoice source module is made on first use and gives the invoice as key
    RegisterModuleClass(s("TDMFRRechnungSrc"), [](QObject* owner) -> TDMModuleVater* {
        return new standin::TDMFRRechnungSrc(owner);
    });
    // No module of this class is on the transaction yet, so the text can only come from the one
    // the factory makes.
    EXPECT_EQ(run(s("{\\v rechnung.RECHNUNGNR;}")), s("R-1"));
    EXPECT_EQ(source->Key, QVariant(555));
    // Without the invoice source module the same name gave no source at all, as the first test
    // checks.
    EXPECT_EQ(sourceName(source->ResolveSource(s("leistungtext"))), s("SRLeistText"));
    EXPECT_TRUE(source->SRLeistAbr->Active());
    EXPECT_TRUE(source->GetRechnungSrc()->findChild<TZPDataSource*>(s("MSMaster"))->Active());
}

TEST_F(SourceTables, OldAppliancesAreLeftOutOfTheLoopOverFeuerstaetteOnly)
{
    connect();
    module<standin::TDMAnlage>();
    source->SetSource(source->SourceModule()); // connected again: the appliance module is there now
    // Both loops run over the same set. The plain name leaves out K2, marked J, and keeps K3,
    // whose mark is null; the name with the suffix writes all three. The second loop must also
    // start again at the first row, though the first one ran to the end.
    EXPECT_EQ(run(s("{\\v loop('feuerstätte');}{\\v feuerstätte.BEZEICHNUNG;};{\\v endloop;}|"
                    "{\\v loop('feuerstätte2');}{\\v feuerstätte2.BEZEICHNUNG;};{\\v endloop;}")),
              s("K1;K3;|K1;K2;K3;"));
}

TEST_F(SourceTables, OnlyTheRecordsTheEditorMarkedAreWritten)
{
    connect();
    auto* anlage = module<standin::TDMAnlage>();
    source->SetSource(source->SourceModule());
    // Marks are stored by data set pointer, so this must be the very set that SRFeuer is bound to.
    auto* feuer = anlage->findChild<data::DataSet*>(s("TAFeuer"));
    editor->marks[feuer] = {1, 3};
    // The suffixed name is used on purpose: under the plain name K2 would be missing as an old
    // appliance anyway, and the marks would prove nothing.
    EXPECT_EQ(run(s("{\\v loop('feuerstätte2');}{\\v feuerstätte2.BEZEICHNUNG;};{\\v endloop;}")),
              s("K1;K3;"));
}

// The wanted rows are all second rows, so a cursor that was not moved gives a wrong text. The
// object names "Zweite" and "Berger", which lead to Linz and 2; the appliance K1 names F2, which
// leads to ID 11.
TEST_F(SourceTables, LookupTablesArePositionedOnTheObjectsValues)
{
    source->SRMaster->SetDataSet(table(owner.get(), "Objekt",
                                       {s("NUMMER:s"), s("FIRMA:s"), s("MITARBEITER:s")},
                                       {{s("O-1"), s("Zweite"), s("Berger")}}));
    source->SRFirma->SetDataSet(table(owner.get(), "Firma", {s("BEZEICHNUNG:s"), s("ORT:s")},
                                      {{s("Erste"), s("Graz")}, {s("Zweite"), s("Linz")}}));
    source->SRMitarbeiter->SetDataSet(table(owner.get(), "Mitarbeiter", {s("BEZEICHNUNG:s"), s("TEL:s")},
                                            {{s("Auer"), s("1")}, {s("Berger"), s("2")}}));
    // Serves only as a holder of tables here. It is not put on the transaction, and its sets are
    // bound by hand below.
    auto* anlage = new standin::TDMAnlage(owner.get());
    source->SRFeuer->SetDataSet(anlage->findChild<data::DataSet*>(s("TAFeuer")));
    source->SRFang->SetDataSet(anlage->findChild<data::DataSet*>(s("TAFang")));
    EXPECT_EQ(run(s("{\\v firma.ORT;}/{\\v mitarbeiter.TEL;}/{\\v feuerungsfang.ID;}")), s("Linz/2/11"));
    // other names of the same tables are not positioned
    source->SRFirma->DataSet()->First();
    // The run before left both cursors on second rows. Without going back, the next check would
    // read Linz and 11 even though nothing was positioned.
    source->SRFang->DataSet()->First();
    EXPECT_EQ(run(s("{\\v firma2.ORT;}/{\\v rauchfang.ID;}")), s("Graz/10"));
}

TEST_F(SourceTables, AnInvoiceModuleBindsItsSetsAndTheSpecialWorkAlsoFirmAndObject)
{
    auto* rechnung = module<standin::TDMRechnungSonderarbeit>();
    source->SetSource(static_cast<QObject*>(rechnung));
    EXPECT_EQ(source->SRMasterRechnung->DataSet(), rechnung->findChild<data::DataSet*>(s("TAMaster")));
    // Master invoice and account share one set, so moving the cursor through one source moves it
    // for the other.
    EXPECT_EQ(source->SRRechnungskonto->DataSet(), rechnung->findChild<data::DataSet*>(s("TAMaster")));
    EXPECT_EQ(source->SRBuchung->DataSet(), rechnung->findChild<data::DataSet*>(s("TABuchung")));
    EXPECT_EQ(run(s("{\\v firma.BEZEICHNUNG;}/{\\v objekt.NUMMER;}/{\\v rechnungskonto.BETRAG;}")),
              s("Firma A/O-9/100"));
    // the invoice source module follows the caller's invoice
    RegisterModuleClass(s("TDMFRRechnungSrc"), [](QObject* owner) -> TDMModuleVater* {
        return new standin::TDMFRRechnungSrc(owner);
    });
    // The invoice source module has a TAMaster of its own, but its data source must show the
    // caller's invoice instead.
    EXPECT_EQ(source->GetRechnungSrc()->findChild<TZPDataSource*>(s("MSMaster"))->DataSet(),
              rechnung->findChild<data::DataSet*>(s("TAMaster")));
}

TEST_F(SourceTables, TheSourceNeverFreesTheCallersDataSets)
{
    auto* rechnung = module<standin::TDMRechnungSonderarbeit>();
    source->SetSource(static_cast<QObject*>(rechnung));
    // A QPointer turns null when its object is destroyed, so the check after the delete touches no
    // freed memory.
    QPointer<QObject> master = rechnung->findChild<QObject*>(s("TAMaster"));
    delete source;
    // The deleted source has removed itself from its owner, so the owner will not delete it again;
    // clearing the pointer keeps the fixture from holding a dead address.
    source = nullptr;
    EXPECT_TRUE(master);
    // and a caller that goes first leaves the source without it
    auto* second = new TSRCRtf(owner.get());
    auto* caller = module<standin::TDMCaller>();
    second->SetSource(static_cast<QObject*>(caller));
    EXPECT_TRUE(second->Source());
    delete caller;
    EXPECT_FALSE(second->Source());
    // The transaction still exists, but a source whose caller is gone has to answer null rather
    // than search on.
    EXPECT_EQ(second->FindModule(s("TDMCaller")), nullptr);
}

TEST_F(SourceTables, PricesAreComputedOncePerRunForTheObjectInputModule)
{
    SetOptionTextReader([](int number) { return number == 1 ? s("2024") : QString(); });
    RegisterPreisEngine(s("TDMPreise"),
                        [](QObject* owner) -> IPreisEngine* { return new standin::TDMPreise(owner); });
    RegisterModuleClass(s("TDMAnlage"),
                        [](QObject* owner) -> TDMModuleVater* { return new standin::TDMAnlage(owner); });
    auto* eingabe = CreateDataModule<TDMObjektEingabe>(owner.get());
    source->SetSource(eingabe);
    // The counter is static and keeps its value from one test to the next, so it starts from zero
    // here.
    TFakePreisEngine::aufrufe = 0;
    EXPECT_EQ(
        run(s(
            "{\\v preise.TEXT;}:{\\v preise.BETRAG;}|{\\v loop('preise');}{\\v preise.TEXT;}{\\v endloop;}")),
        s("Kehrung:40|Kehrung"));
    // The template names the table three times, in two tags and one loop, yet the prices are
    // computed once.
    EXPECT_EQ(TFakePreisEngine::aufrufe, 1);
    run(s("{\\v preise.TEXT;}"));
    EXPECT_EQ(TFakePreisEngine::aufrufe, 2); // once per run
    // jpreise sets the whole year first
    auto* engine = dynamic_cast<standin::TDMPreise*>(eingabe->GetPreise());
    ASSERT_TRUE(engine);
    // 5 is neither the initial 0 nor one of the expected limits, so the 1 and 12 below must have
    // been set by the jpreise run.
    engine->von = engine->bis = 5;
    run(s("{\\v jpreise.TEXT;}"));
    EXPECT_EQ(engine->von, 1);
    EXPECT_EQ(engine->bis, 12);
    // the appliance sub-module is bound through the object input module
    EXPECT_EQ(run(s("{\\v loop('feuerstätte');}{\\v feuerstätte.BEZEICHNUNG;}{\\v endloop;}")), s("K1K3"));
}

TEST_F(SourceTables, OffersAreTablesOnlyOfTheOfferVariant)
{
    SetOptionTextReader([](int number) { return number == 1 ? s("2024") : QString(); });
    RegisterModuleClass(s("TDMAngebot"),
                        [](QObject* owner) -> TDMModuleVater* { return new standin::TDMAngebot(owner); });
    auto* angebot = CreateDataModule<TDMObjektAngebot>(owner.get());
    source->SetSource(angebot);
    EXPECT_EQ(
        run(s("{\\v angebot.TITEL;}:{\\v loop('angebotszeile');}{\\v angebotszeile.TEXT;};{\\v endloop;}")),
        s("Angebot 3:Zeile 1;Zeile 2;"));

    auto* other = new TSRCRtf(owner.get());
    other->SetSource(CreateDataModule<TDMObjektEingabe>(owner.get()));
    // The offer module is still registered at this point, so null comes from the kind of caller
    // and not from a module that could not be made.
    EXPECT_EQ(other->ResolveTable(s("angebot")), nullptr);
    EXPECT_EQ(other->ResolveTable(s("angebotszeile")), nullptr);
}

TEST_F(SourceTables, ContactListsTakeTheirParametersFromTheSourcesList)
{
    SetOptionTextReader([](int number) { return number == 1 ? s("2024") : QString(); });
    auto* eingabe = CreateDataModule<TDMObjektEingabe>(owner.get());
    source->SetSource(eingabe);
    // Taken by reference: the values have to land in the source's own list, since a copy would
    // leave the parameters unset.
    TFieldArrayList& params = source->GetFieldList();
    params.SetValue(s("K1"), 3);
    params.SetValue(s("K2"), 1);
    params.SetValue(s("KMaxResults"), 2);
    params.SetValue(s("O1"), 4);
    params.SetValue(s("OMaxResults"), 1);
    const auto param = [](data::DataSet* ds, const char* name) {
        // The static cast does not check the type, so this helper may be used only on sets that
        // really are a TZPDataSet, as the contact lists are.
        return static_cast<TZPDataSet*>(ds)->ParamByName(QString::fromLatin1(name)).Value().toInt();
    };
    for (const char* name : {"kontakt", "Kontakt2"}) {
        SCOPED_TRACE(name);
        data::DataSet* ds = source->ResolveTable(s(name));
        ASSERT_TRUE(ds);
        EXPECT_EQ(param(ds, "K1"), 3);
        EXPECT_EQ(param(ds, "K2"), 1);
        EXPECT_EQ(param(ds, "K3"), 0); // not in the list
        EXPECT_EQ(param(ds, "MAXRESULTS"), 2);
    }
    data::DataSet* ds = source->ResolveTable(s("kontakt1"));
    ASSERT_TRUE(ds);
    // kontakt1 takes its values from the O entries of the list, but the parameters of the query
    // keep their K names: O1 with 4 becomes K1.
    EXPECT_EQ(param(ds, "K1"), 4);
    // The list holds a K2 of 1 but no O2. The 0 shows that values of the other group do not leak
    // into this one.
    EXPECT_EQ(param(ds, "K2"), 0);
    EXPECT_EQ(param(ds, "MAXRESULTS"), 1);
    // With a caller connected, null now depends on the name alone: the contact lists do not follow
    // the general suffix rule.
    EXPECT_EQ(source->ResolveTable(s("kontakt_1")), nullptr);
    EXPECT_EQ(source->ResolveTable(s("kontakt3")), nullptr);
}

TEST_F(SourceTables, PdfFormSavesTheCallersPendingChangesFirst)
{
    auto* caller = module<standin::TDMSpeichernd>();
    source->SetSource(static_cast<QObject*>(caller));
    source->StartPdfFormular(); // no form: nothing
    EXPECT_EQ(caller->saved, 0);
    source->SetPdfFormular(s("Befund.pdf"));
    source->StartPdfFormular();
    EXPECT_EQ(caller->saved, 1);
    // nobody answers with a key here
    EXPECT_EQ(boxes,
              QStringList{s("Bitte wählen sie im Anlagenexplorer den Datensatz aus, für den das Formular "
                            "erstellt werden soll")});
}

TEST_F(SourceTables, AnUnknownTableLeavesTheEnginesErrorAndTheRunGoesOn)
{
    connect();
    const QString text = run(s("A{\\v unbekannt.NAME;}B"));
    // The letters around the tag show that the text before it is kept and that the run reaches the
    // text after it; between them stands a message naming the table.
    EXPECT_TRUE(text.startsWith(u'A'));
    EXPECT_TRUE(text.endsWith(u'B'));
    EXPECT_TRUE(text.contains(s("unbekannt"))) << text.toStdString();
    EXPECT_EQ(GetVorlageGenerierung(), 3);
}

TEST_F(SourceTables, TheAddressModuleIsMadeOnceOnTheCallersTransaction)
{
    connect();
    TDMSrcHelper* helper = source->GetSrcHelper();
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->Transaction(), transaction);
    EXPECT_EQ(source->GetSrcHelper(), helper);
    QString text;
    helper->GetAddressText(s("GIBTSNICHT"), QString(), text);
    // An unknown number still writes a single space. The text started empty, so the space shows
    // that the call filled it in.
    EXPECT_EQ(text, s(" "));
}

TEST_F(SourceTables, FirmaStandsOnTheFirmOfTheObjectInputModulesProperty)
{
    SetOptionTextReader([](int number) { return number == 1 ? s("2024") : QString(); });
    // The object carries firm 2, which is a BEZEICHNUNG and not an ID, as the firms have IDs 71
    // and 72. UPDATE OR INSERT with MATCHING takes over a row that already exists, so the test
    // works whether or not the database holds these firms and the route.
    for (const char* sql :
         {"INSERT INTO PERSON (ID, NAME1) VALUES (70001, 'Berger')",
          "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, KEHRKUNDE, JAHR, FIRMA) VALUES (70001, 'T1', "
          "'T1', 70001, "
          "'J', 2024, 2)",
          "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (70001, 'T1', 70001)",
          "UPDATE OR INSERT INTO ROUTE (ID, KURZBEZEICHNUNG) VALUES (7, '7') MATCHING (ID)",
          "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, ROUTE, ROUTE2) VALUES (70001, 'T1', "
          "2024, 'T1', "
          "70001, 7, 100)",
          "UPDATE OR INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (71, 1) MATCHING (BEZEICHNUNG)",
          "UPDATE OR INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (72, 2) MATCHING (BEZEICHNUNG)"})
        execute(sql);
    auto* eingabe = CreateDataModule<TDMObjektEingabe>(owner.get());
    // The rows must be stored before the sets are opened, and the module must stand on T1 before
    // the template runs, because the firm is looked up from the current object.
    eingabe->OpenDataSets();
    ASSERT_TRUE(eingabe->TAMaster->Locate(s("NUMMER"), s("T1")));
    source->SetSource(eingabe);
    EXPECT_EQ(run(s("{\\v objekt.NUMMER;}: Firma {\\v firma.BEZEICHNUNG;}")), s("T1: Firma 2"));
    // the firm was found, not merely the first
    eingabe->TAFirma->First();
    // Firm 1 is the first row, so the 2 printed above cannot come from a cursor that was never
    // moved.
    EXPECT_EQ(eingabe->TAFirma->FieldByName(s("BEZEICHNUNG"))->AsString(), s("1"));
}

TEST_F(SourceTables, TheSubModulesOfTheObjectInputModuleAreBoundAndTheEditorGetsTheFindings)
{
    SetOptionTextReader([](int number) { return number == 1 ? s("2024") : QString(); });
    RegisterModuleClass(s("TDMBefund"),
                        [](QObject* owner) -> TDMModuleVater* { return new standin::TDMBefund(owner); });
    RegisterModuleClass(s("TDMEvidenzenObjekt"), [](QObject* owner) -> TDMModuleVater* {
        return new standin::TDMEvidenzenObjekt(owner);
    });
    auto* eingabe = CreateDataModule<TDMObjektEingabe>(owner.get());
    source->SetSource(eingabe);
    QObject* befund = eingabe->GetBefund();
    QObject* evidenzen = eingabe->GetEvidenzen();
    ASSERT_TRUE(befund && evidenzen);
    // Searches direct children only, because TAMaster and TAEingabe each occur in more than one
    // module and a deep search could return the set of another one.
    const auto set = [](QObject* module, const char* name) {
        return module->findChild<data::DataSet*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    };
    EXPECT_EQ(source->SRMaster->DataSet(), eingabe->TAMaster);
    EXPECT_EQ(source->SRFirma->DataSet(), eingabe->TAFirma);
    EXPECT_EQ(source->SRWohnung->DataSet(), eingabe->TAWohnung);
    EXPECT_EQ(source->SREingabeObjekt->DataSet(), set(eingabe, "TAEingabe"));
    EXPECT_EQ(source->SRBefund->DataSet(), set(befund, "TABefund"));
    EXPECT_EQ(source->SREingabeBefund->DataSet(), set(befund, "TAEingabe"));
    EXPECT_EQ(source->SREvidenzen->DataSet(), set(evidenzen, "TAMaster"));
    EXPECT_EQ(source->SRAufgabe->DataSet(), set(evidenzen, "TAMaster"));
    EXPECT_EQ(source->SRTermin->DataSet(), set(evidenzen, "TATermine"));
    EXPECT_EQ(source->SRTerminErledigt->DataSet(), set(evidenzen, "TAErledigt"));
    // the editor works with the findings module and saves through this source
    EXPECT_EQ(editor->dataModule, befund);
    // Checked before the call below, since without a handler from the source there would be
    // nothing to call.
    ASSERT_TRUE(editor->saveRequest);
    source->SetVorlage(s("befund.rtf"));
    // Plays the editor asking for a save; the request must come back through the source as exactly
    // one merge.
    editor->saveRequest();
    EXPECT_EQ(editor->merges, 1);
}

#include "SourceTablesTest.moc"
