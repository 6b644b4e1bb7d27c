// The layers of the report modules on a schema database: options and run parameters, the engine
// binding, the script objects, the firm and employee data sets, the master statements and the clicks
// in the preview.
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/texts/BusinessCodes.h"
#include "platform/data/Field.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/engine/TDMFastScript.h"
#include "reports/engine/TDMREPAuswahlRuvexa.h"
#include "reports/engine/tests/ReportModuleTestSupport.h"

#include <QBuffer>

using namespace reportmoduletest;

namespace {

// Writes down what the module hears of options and selections, and what it adds after preparing.
class OptionRecorder : public TDMFR
{
public:
    explicit OptionRecorder(QObject* owner) : TDMFR(owner) {}
    void ReportOptionChanged(int Nummer, const QVariant& Value) override
    {
        options << qMakePair(Nummer, Value);
    }
    void ZPSoruceMessage(TZPMessage& Mess) override
    {
        // The base runs first, so what is recorded is the value as the module left it.
        TDMFR::ZPSoruceMessage(Mess);
        if (Mess.Msg == MSG_REPORT_SELECTION) selections << Mess.Value;
    }
    void AfterPrepareMaster() override { ++prepared; }
    void SetEngine(TDMREPEngineBasis* Engine) override
    {
        // Recorded before the base call and without a null check, so losing the engine leaves an
        // entry of its own.
        engines << Engine;
        TDMFR::SetEngine(Engine);
    }
    QList<QPair<int, QVariant>> options;
    QVariantList selections;
    QList<TDMREPEngineBasis*> engines;
    int prepared = 0;
};

} // namespace

TEST_F(ReportModuleTest, ANewModuleHearsEveryOptionOnceThenTheChangesAndTheRunParameters)
{
    // Both options are in place before the module exists, so it can learn them only from the pass
    // over all options at its construction.
    SetOptionDirect(1, s("2026"));
    SetOptionDirect(58, s("06:30"));
    std::unique_ptr<OptionRecorder> first(CreateDataModule<OptionRecorder>(nullptr));
    // The pass delivers numbers 1 to 290 in ascending order, so option n stands at index n - 1:
    // option 58 is found at index 57.
    ASSERT_EQ(first->options.size(), 290);
    for (int i = 0; i < 290; ++i)
        ASSERT_EQ(first->options.at(i).first, i + 1);
    EXPECT_EQ(first->options.at(57).second, QVariant(s("06:30")));
    // The payload is itself a list of name and value. The extra QVariant keeps it as one entry;
    // without it the expected list would hold two.
    EXPECT_EQ(first->selections, (QVariantList{QVariant(QVariantList{s("JAHR"), s("2026")})}))
        << "its year filters start on the working year";

    // a second module's options go to that module only
    std::unique_ptr<OptionRecorder> second(CreateDataModule<OptionRecorder>(nullptr));
    // The first count must stay at 290: constructing another module may not replay the options to
    // those already alive.
    EXPECT_EQ(first->options.size(), 290);
    EXPECT_EQ(second->options.size(), 290);

    // From here on every living module hears each change. The second message carries 1000, a
    // number outside the initial pass, and must arrive just the same. 290 first options and two
    // changes make 292, with the changes at indexes 290 and 291.
    SetOption(58, s("07:00"));
    SendProgramMessage(MSG_OPTION_CHANGED, MakeOptionPayload(1000, s("J")), nullptr);
    for (OptionRecorder* module : {first.get(), second.get()}) {
        ASSERT_EQ(module->options.size(), 292);
        EXPECT_EQ(module->options.at(290), qMakePair(58, QVariant(s("07:00"))));
        EXPECT_EQ(module->options.at(291), qMakePair(1000, QVariant(s("J"))));
    }
}

TEST_F(ReportModuleTest, ConstructionForgetsTheReportTitle)
{
    // The report selection is shared state that outlives a module, so a title left by an earlier
    // report would otherwise still be there for the next one.
    ReportSelection().Titel = s("Liste vom Vortag");
    std::unique_ptr<TDMFR> module(CreateDataModule<TDMFR>(nullptr));
    EXPECT_TRUE(ReportSelection().Titel.isEmpty());
    EXPECT_TRUE(module->MasterSQLName().isEmpty());
    // The module's own read transaction is the one it hands out and the one its data sets use, so
    // they read in the same transaction.
    EXPECT_EQ(module->ReadTransaction(), module->ReadTrans);
    for (data::DataSet* ds :
         {static_cast<data::DataSet*>(module->TAFirma), static_cast<data::DataSet*>(module->TAMaster)})
        EXPECT_EQ(static_cast<TZPDataSet*>(ds)->Transaction(), module->ReadTrans);
}

TEST_F(ReportModuleTest, TheEngineGetsTheDeclarationsInOrderAndItsLossUnbindsTheModule)
{
    // The engine is made without an owner and deleted by hand below, because the module has to
    // survive it.
    auto* engine4 = TDMREPEngineBasis::Create<TDMREPEngine4>(nullptr);
    std::unique_ptr<OptionRecorder> recorder(CreateDataModule<OptionRecorder>(nullptr));
    recorder->SetEngine(engine4);
    const auto& declared = recorder->UserFunctionList();
    // Adding or removing a declared function changes this count, and a new function at either end
    // also changes the first or last declaration checked below.
    ASSERT_EQ(declared.size(), 34);
    EXPECT_EQ(declared.first().first,
              s("function UF_Uhrzeit(VonZeit, BisZeit: Integer; FormatStr: String): String"));
    EXPECT_EQ(declared.last().first, s("function UF_QRCode(BIC, IBAN, Empfaenger, Kundendaten: String; "
                                       "Betrag: Currency; Text: String): String"));
    // A declaration is compared as a pair of signature and description, so a changed help text
    // counts as a different entry.
    for (const auto& declaration : declared)
        EXPECT_TRUE(engine4->RegisteredFunctions.contains(declaration)) << declaration.first.toStdString();
    const auto filter = std::find_if(declared.begin(), declared.end(), [](const auto& d) {
        return d.first.startsWith(u"function UF_FILTER(");
    });
    ASSERT_NE(filter, declared.end());
    EXPECT_EQ(filter->second,
              s("Filtert beliebige Tabelle auf EINEN Wert\r\nGibt TRUE zurück, wenn die Filterung "
                "aktiv ist\r\nWird die Condition in ()-Klammer gesetzt, so wird die gesamte "
                "Condition als Filterkriterum eingesetzt."));
    // These names are answered when a report calls them but must not appear among the
    // declarations, neither followed by a parameter list nor at the end of a signature.
    for (const char* undeclared : {"UF_EINAUS", "UF_RECHZEITRAUM", "UF_AdressbuchFuerTermin"})
        EXPECT_TRUE(std::none_of(declared.begin(), declared.end(), [&](const auto& d) {
            return d.first.contains(s(undeclared) + u'(') || d.first.endsWith(s(undeclared));
        })) << undeclared;

    // Deleting the engine has to reach the module as a call of SetEngine with null. Otherwise
    // Engine() would keep pointing at freed memory.
    delete engine4;
    EXPECT_EQ(recorder->Engine(), nullptr);
    // The deleted engine's address is only compared here, not followed.
    EXPECT_EQ(recorder->engines, (QList<TDMREPEngineBasis*>{engine4, nullptr}));
}

TEST_F(ReportModuleTest, ScriptsCallTheUserFunctionsAndSeeTheDataSourcesAsObj)
{
    SetOptionDirect(1, s("2026"));
    bind();
    // The callback lets the module put its objects into the new script before any text is
    // compiled; the script text below relies on ExecuteUserFunction and ObjSRMaster being known.
    std::unique_ptr<TDMFastScript> script(
        TDMFastScript::CreateEmpty(nullptr, [this](IScriptModule& m) { module->RegisterScriptObjects(m); }));
    // Arguments travel as one variant array in P and the answer comes back in V. Land and Direkt
    // return V, while Gefunden and Unbekannt return what ExecuteUserFunction itself gives, which
    // is False for an unknown name.
    script->SetScriptText(
        s("function Land: String;\nvar P, V: Variant;\nbegin\n  P := VarArrayOf(['D']);\n"
          "  ExecuteUserFunction('UF_Land', P, V);\n  Result := V;\nend;\n\n"
          "function Direkt: String;\nvar P, V: Variant;\nbegin\n  P := VarArrayOf(['0101+0502+', 2]);\n"
          "  ExecuteUserFunction('UF_Kehrtag', P, V);\n  Result := V;\nend;\n\n"
          "function Gefunden: Boolean;\nvar P, V: Variant;\nbegin\n  P := "
          "VarArrayOf(['[Firma.\"BEZEICHNUNG\"]', 2]);\n"
          "  Result := ExecuteUserFunction('UF_Locate', P, V);\nend;\n\n"
          "function Unbekannt: Boolean;\nvar P, V: Variant;\nbegin\n  P := VarArrayOf([1]);\n"
          "  Result := ExecuteUserFunction('UF_Unbekannt', P, V);\nend;\n\n"
          "function Quelle: String;\nbegin\n  Result := ObjSRMaster.Name;\nend;\n\nbegin\nend."));
    ASSERT_TRUE(script->Compile()) << script->LastCompileError().toString().toStdString();
    EXPECT_EQ(script->CallFunction(s("Land"), QVariant()).toString(), s("Deutschland"));
    EXPECT_EQ(script->CallFunction(s("Direkt"), QVariant()).toString(), s("05.02"));
    EXPECT_TRUE(script->CallFunction(s("Gefunden"), QVariant()).toBool()) << "the Boolean value itself";
    EXPECT_FALSE(script->CallFunction(s("Unbekannt"), QVariant()).toBool());
    // A data source appears in the script under its component name with Obj in front: SRMaster is
    // reached as ObjSRMaster.
    EXPECT_EQ(script->CallFunction(s("Quelle"), QVariant()).toString(), s("SRMaster"));
}

TEST_F(ReportModuleTest, TheCatalogueMakesTheFirmModuleForThirtyAndTheCommonModuleForFifty)
{
    // The class names of the numbers are fixed, but a creator is found only after its class is
    // registered, so this call has to come before the lookups.
    RegisterReportCatalogue();
    QObject owner;
    TDMFRBasis* firma = GetReportModuleClass(30)(&owner);
    ASSERT_NE(firma, nullptr);
    EXPECT_TRUE(firma->inherits("TDMFRFirma"));
    // The firm module must not descend from the master layer, so code that needs a master data set
    // cannot take it for granted here.
    EXPECT_FALSE(firma->inherits("TDMFRMaster"));
    TDMFRBasis* common = GetReportModuleClass(50)(&owner);
    ASSERT_NE(common, nullptr);
    // The exact class name is compared because inherits() would also accept a derived class.
    EXPECT_STREQ(common->metaObject()->className(), "TDMFR");
    EXPECT_STREQ(GetReportModuleClass(20)(&owner)->metaObject()->className(), "TDMFRBasis");
}

TEST_F(ReportModuleTest, EveryFirmIsListedWithTheBankAccountItPaysInTo)
{
    // One module is walked from firm 1 to firm 4 with Next(), so the checks depend on the order of
    // the rows and on each step being taken.
    std::unique_ptr<TDMFRFirma> module(CreateDataModule<TDMFRFirma>(nullptr));
    EXPECT_EQ(module->GetFirmaDataSet(), module->TAFirma);
    module->TAFirma->Open();
    EXPECT_EQ(column(module->TAFirma, "BEZEICHNUNG"), (QStringList{"1", "2", "3", "4"}))
        << "a firm without a bank account or bank row still has its letterhead";
    module->TAFirma->First();
    // An Austrian IBAN is AT, two check digits, five digits of bank code and eleven of account
    // number: AT02 20815 00012345678. CheckIban then confirms that the check digits fit the rest.
    const QString iban = module->TAFirma->FieldByName(s("IBAN"))->AsString();
    EXPECT_EQ(iban, s("AT022081500012345678"));
    EXPECT_TRUE(CheckIban(iban));
    EXPECT_EQ(module->TAFirma->FieldByName(s("BANKNAME"))->AsString(), s("Steiermärkische Sparkasse"));
    EXPECT_EQ(module->TAFirma->FieldByName(s("SWIFT"))->AsString(), s("STSPAT2GXXX"));
    EXPECT_EQ(module->TAFirma->FieldByName(s("TITELNAME"))->AsString(), s("Ing. Franz Huber"));
    EXPECT_EQ(module->TAFirma->FieldByName(s("ADRESSE"))->AsString().left(10), s("Hauptplatz"));
    EXPECT_EQ(module->TAFirma->FieldByName(s("MAHNGEBUEHR_1"))->AsCurrency(), Currency::fromInt(5));
    module->TAFirma->Next();
    EXPECT_EQ(module->TAFirma->FieldByName(s("IBAN"))->AsString(), s("AT501200000052110001"));

    // No account: name and address, an empty payment slip.
    module->TAFirma->Next();
    EXPECT_EQ(module->TAFirma->FieldByName(s("TITELNAME"))->AsString(), s("Otto Ohnebank"));
    EXPECT_EQ(module->TAFirma->FieldByName(s("ORT"))->AsString(), s("Wien"));
    EXPECT_EQ(module->TAFirma->FieldByName(s("IBAN"))->AsString(), QString());
    EXPECT_EQ(module->TAFirma->FieldByName(s("BANKNAME"))->AsString(), QString());

    // The account the firm pays in to, not the owner's own bank: its stored IBAN and its bank.
    module->TAFirma->Next();
    EXPECT_EQ(module->TAFirma->FieldByName(s("TITELNAME"))->AsString(), s("Ida Ibanhaus"));
    EXPECT_EQ(module->TAFirma->FieldByName(s("IBAN"))->AsString(), s("AT611904300234573201"));
    // The account part of the IBAN above is 00234573201, which differs from this account number.
    // An IBAN put together from KTONR would therefore fail the check, and only the stored one
    // passes.
    EXPECT_EQ(module->TAFirma->FieldByName(s("KTONR"))->AsString(), s("00052110002"));
    EXPECT_EQ(module->TAFirma->FieldByName(s("SWIFT"))->AsString(), s("BKAUATWWXXX"));

    // The kinds of the fields that carry a rule.
    data::DataSet* firma = module->TAFirma;
    // The field class matters and not just the value: the cast gives null for any other kind of
    // numeric field.
    EXPECT_TRUE(dynamic_cast<TZPCurrencyField*>(firma->FieldByName(s("MAHNGEBUEHR_3"))));
    EXPECT_EQ(firma->FieldByName(s("MAHNTEXT_2"))->DataType(), data::FieldType::Blob);
    EXPECT_EQ(firma->FieldByName(s("LOGO"))->DataType(), data::FieldType::Blob);
    EXPECT_EQ(firma->FieldByName(s("TEXT5"))->DataType(), data::FieldType::Memo);
    EXPECT_EQ(firma->FieldByName(s("CREDITORID"))->Size(), 18);
    EXPECT_EQ(firma->FieldByName(s("SWIFT"))->Size(), 11);
    // The IBAN is a calculated field, so it is not read straight from a column. Its size of 34 is
    // the longest length an IBAN can have, as 11 is for the SWIFT code.
    EXPECT_TRUE(firma->FieldByName(s("IBAN"))->Calculated());
    EXPECT_EQ(firma->FieldByName(s("IBAN"))->Size(), 34);

    // The firm module lists every employee, the common module the active ones with their extra columns.
    module->TAMitarbeiter->Open();
    // Employee C marks the difference: the firm module lists C, the common module leaves C out
    // because it takes active employees only.
    EXPECT_EQ(column(module->TAMitarbeiter, "BEZEICHNUNG"), (QStringList{"A", "B", "C", "Z"}));
    EXPECT_FALSE(module->TAMitarbeiter->FindField(s("PRUEFER")));
    EXPECT_TRUE(dynamic_cast<TZPCurrencyField*>(module->TAMitarbeiter->FieldByName(s("GEHALT"))));
    std::unique_ptr<TDMFR> common(CreateDataModule<TDMFR>(nullptr));
    common->TAMitarbeiter->Open();
    EXPECT_EQ(column(common->TAMitarbeiter, "BEZEICHNUNG"), (QStringList{"A", "B", "Z"}));
    for (const char* name : {"PRUEFER", "FARBE", "AKTIV", "ERLOESKONTO", "KASSAKONTO"})
        EXPECT_TRUE(common->TAMitarbeiter->FindField(s(name))) << name;
}

TEST_F(ReportModuleTest, MasterStatementsSwitchByNameAndTheDateOrderOnlyStaysWithAppointments)
{
    std::unique_ptr<OptionRecorder> module(CreateDataModule<OptionRecorder>(nullptr));
    // Each statement is a block of its name in square brackets, the SQL, and a line with a
    // semicolon that ends it. SelectMasterSQL finds the block by that name.
    module->SQLStrings->SetStrings({s("[Termine]"), s("SELECT TX.ID, TX.DATUM FROM Termin TX"), s(";"),
                                    s("[Firmen]"), s("SELECT F.ID, F.BEZEICHNUNG FROM FIRMA F"), s(";")});
    // The order is set before any statement is chosen, so selecting one has to decide whether it
    // may stay.
    module->ORDMaster->AddOrderField(s("TX.Datum"));
    module->SelectMasterSQL(s("Termine"));
    EXPECT_EQ(module->MasterSQLName(), s("Termine"));
    EXPECT_TRUE(module->TAMaster->SelectSQL().contains(u"FROM Termin TX"));
    EXPECT_EQ(module->ORDMaster->Order().count(), 1) << "the appointments keep their date order";

    // One condition sits in the filter component and one directly on the data set. Selecting the
    // same name again must keep both, and changing to another name must clear both, since their
    // columns belong to the old statement.
    module->FLTMaster->AddNamedCondition(s("Jahr"), s("TX.JAHR = 2026"));
    module->TAMaster->AddCondition(s("Eigene"), s("1=1"));
    module->SelectMasterSQL(s("Termine"));
    EXPECT_EQ(module->FLTMaster->Conditions().count(), 1) << "the same name keeps the conditions";
    EXPECT_TRUE(module->TAMaster->HasCondition(s("Eigene")));

    module->SelectMasterSQL(s("Firmen"));
    EXPECT_TRUE(module->TAMaster->SelectSQL().contains(u"FROM FIRMA F"));
    EXPECT_EQ(module->ORDMaster->Order().count(), 0) << "no appointments, no date order";
    EXPECT_TRUE(module->FLTMaster->Conditions().isEmpty());
    EXPECT_TRUE(module->TAMaster->ConditionNames().isEmpty());
    module->ResetData();
    EXPECT_EQ(module->MasterSQLName(), s("Firmen")) << "the name survives the reset";
    // The date order is put back on a statement that has no TX alias. Selecting the name already
    // in force must still remove it, so the order check may not be skipped along with the rest of
    // the switch.
    module->ORDMaster->AddOrderField(s("TX.Datum"));
    module->SelectMasterSQL(s("Firmen"));
    EXPECT_EQ(module->ORDMaster->Order().count(), 0) << "the same name checks the order";

    // An unknown name empties the statement instead of leaving the former one in place, so a
    // report cannot go on with the wrong data.
    module->SelectMasterSQL(s("Gibtsnicht"));
    EXPECT_TRUE(module->TAMaster->SelectSQL().trimmed().isEmpty());
}

TEST_F(ReportModuleTest, PreparingTheMasterMakesItsFieldsOnceAndGivesAWideGridTheDate)
{
    struct Case
    {
        int columns;
        bool date;
    };
    // The grid's own columns decide: with two it gets DATUM as a third and last column, with one
    // it stays as it is.
    for (const Case& c : {Case{2, true}, Case{1, false}}) {
        SCOPED_TRACE(c.columns);
        std::unique_ptr<OptionRecorder> module(CreateDataModule<OptionRecorder>(nullptr));
        module->SQLStrings->SetStrings({s("[Termine]"), s("SELECT TX.ID, TX.OBJEKT, TX.DATUM FROM Termin TX"),
                                        s(";"), s("[Firmen]"), s("SELECT F.ID, F.BEZEICHNUNG FROM FIRMA F"),
                                        s(";")});
        module->SelectMasterSQL(s("Termine"));
        TZPXDBGrid grid;
        grid.SetDataSource(module->SRMaster);
        QList<TZPGridColumn> columns;
        for (const char* name : {"ID", "OBJEKT"}) {
            TZPGridColumn column;
            column.FieldName = s(name);
            columns << column;
        }
        // mid(0, n) takes the first n columns, so the narrow grid holds just ID.
        grid.SetColumns(columns.mid(0, c.columns));
        module->PrepareMaster(&grid);
        EXPECT_TRUE(module->TAMaster->FindField(s("DATUM"))) << "the fields exist before the master opens";
        ASSERT_EQ(grid.Columns().size(), c.columns + (c.date ? 1 : 0));
        if (c.date) EXPECT_EQ(grid.Columns().last().FieldName, s("DATUM"));
        // A second call adds neither fields nor another date column, yet AfterPrepareMaster still
        // runs each time, which is why the counter stands at 2.
        module->PrepareMaster(&grid);
        EXPECT_EQ(grid.Columns().size(), c.columns + (c.date ? 1 : 0)) << "once per module life";
        EXPECT_EQ(module->prepared, 2);

        // Opening goes through the same preparation, so the counter rises to 3 without an explicit
        // call.
        module->TAMaster->Open();
        EXPECT_EQ(module->prepared, 3) << "opening the master prepares it";
        module->TAMaster->Close();
        // The making of fields is used up by the first statement. After the switch to Firmen the
        // fields are not made again, so BEZEICHNUNG is missing.
        module->SelectMasterSQL(s("Firmen"));
        module->PrepareMaster(nullptr);
        EXPECT_FALSE(module->TAMaster->FindField(s("BEZEICHNUNG")))
            << "a later statement gets no fields here";
    }
}

TEST_F(ReportModuleTest, CtrlClickOnAShortTextLocatesThatObject)
{
    std::unique_ptr<TDMFR> module(CreateDataModule<TDMFR>(nullptr));
    QObject window;
    TZPMessageSource source(&window, bus);
    QVariantList located;
    // Only locate messages are kept, so other traffic on the bus does not disturb the comparison.
    source.SetOnMessage([&](TZPMessage& m) {
        if (m.Msg == MSG_LOCATE) located << m.Value;
    });
    struct Case
    {
        Qt::KeyboardModifiers shift;
        const char* text;
        const char* located;
    };
    // Ctrl is required and Shift beside it does no harm. Outer blanks are trimmed, an inner blank
    // rules the text out, and the limit is ten characters: 1234567890 is located, 12345678901 is
    // not. A null in the last column means that no message may be sent.
    const Case cases[] = {
        {Qt::ControlModifier, "L1", "L1"},
        {Qt::ControlModifier | Qt::ShiftModifier, " 4711 ", "4711"},
        {Qt::ControlModifier, "1234567890", "1234567890"},
        {Qt::ControlModifier, "12345678901", nullptr},
        {Qt::ControlModifier, "L 1", nullptr},
        {Qt::NoModifier, "L1", nullptr},
        {Qt::ShiftModifier, "L1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        located.clear();
        // The result is false even when an object is located, so callers cannot use it to tell
        // whether the click had an effect.
        EXPECT_FALSE(module->ObjectClicked(Qt::LeftButton, c.shift, s(c.text), QString(), s("TfrxMemoView")));
        if (c.located)
            EXPECT_EQ(located, (QVariantList{QVariant(QVariantList{s("OBJEKT"), s(c.located)})}));
        else
            EXPECT_TRUE(located.isEmpty());
    }
    // the click in the preview reaches the module through the engine
    bind<TDMFR>();
    located.clear();
    // The engine passes the click to the module bound to it. The local module above is still alive
    // but not bound, and a single message shows that it did not answer as well.
    engine->DoClickObject(Qt::LeftButton, Qt::ControlModifier, s("L2"), QString(), QString());
    EXPECT_EQ(located, (QVariantList{QVariant(QVariantList{s("OBJEKT"), s("L2")})}));
}

TEST_F(ReportModuleTest, PrintedFlagGoesWithEveryResetAndTheSignatureStreamsLiveWithTheModule)
{
    std::unique_ptr<TDMFR> module(CreateDataModule<TDMFR>(nullptr));
    module->SetPrinted();
    EXPECT_TRUE(module->PrintedFlag);
    module->ResetData();
    EXPECT_FALSE(module->PrintedFlag);
    // The stream is the same object on every call and has the module as its parent, so callers
    // must not delete it or keep it beyond the module's life.
    QBuffer* stream = module->GetSignatureStream3();
    EXPECT_EQ(stream, module->GetSignatureStream3());
    EXPECT_EQ(stream->parent(), module.get());
    // the generic open leaves the report's data sets to the report
    module->TAMaster->SetSelectSQL(s("SELECT ID FROM FIRMA"));
    module->TAFirma->Close();
    // The qualified call runs the base version even though the object is a TDMFR, which shows what
    // the generic open does without the override.
    static_cast<TDMFRBasis*>(module.get())->TDMFRBasis::OpenAll();
    EXPECT_FALSE(module->TAFirma->Active());
    EXPECT_FALSE(module->TAMaster->Active());
    module->OpenAll();
    EXPECT_TRUE(module->TAMaster->Active()) << "the common module opens its master";
    EXPECT_FALSE(module->TAFirma->Active());
    // The reset closes the master but leaves it attached to the read transaction, so it can be
    // opened again without being set up anew.
    module->ResetDataSets();
    EXPECT_FALSE(module->TAMaster->Active());
    EXPECT_EQ(module->TAMaster->Transaction(), module->ReadTrans);
}
