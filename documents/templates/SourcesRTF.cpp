/*
 * Connects the data sets of the calling module to named data sources and answers the engine's
 * table requests from them. SetSource obtains the caller's interface, and ConnectBefundForm then
 * fills the sources by component name. During a run ResolveTable and ResolveSource translate a
 * table name into a data set, and GeneratorSearchNext steps through its records. The invoice and
 * address modules are created on first use and work in the caller's transaction. Generate clears
 * the values of the previous run before the base class starts the engine. The data sets stay the
 * property of their modules, so the destructor unbinds them.
 */
#include "documents/templates/SourcesRTF.h"

#include "appliances/data/AnlageSeams.h"
#include "appliances/data/DatenAnlage.h"
#include "components/controls/ZPDBStringFields.h"
#include "components/rtf/RtfDocument.h"
#include "customers/objects/DatenObjektAngebot.h"
#include "customers/objects/DatenObjektEingabe.h"
#include "customers/objects/ObjektEingabeSeams.h"
#include "customers/objects/ObjektLeistungSeams.h"
#include "customers/persons/DatenKontakt.h"
#include "documents/modules/DatenBlobBasis.h"
#include "documents/templates/BefundEditor.h"
#include "documents/templates/DatenSrcHelper.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMFIBVater.h"
#include "foundation/prices/IPreisEngine.h"
#include "foundation/texts/ArrayLists.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "tariffs/engine/DatenPreise.h"

#include <QMetaMethod>
#include <QPrinter>
#include <QTextDocument>

namespace {

// A data set the module owns directly, by its component name.
data::DataSet* rtfChildSet(QObject* module, const char* name)
{
    if (!module) return nullptr;
    const QString wanted = QString::fromLatin1(name);
    // Letter case does not matter, and a child with the right name but another type is passed over
    // while the search goes on.
    for (QObject* child : module->children())
        if (child->objectName().compare(wanted, Qt::CaseInsensitive) == 0)
            if (auto* ds = dynamic_cast<data::DataSet*>(child)) return ds;
    return nullptr;
}

TZPDataSource* rtfChildSource(QObject* module, const char* name)
{
    if (!module) return nullptr;
    const QString wanted = QString::fromLatin1(name);
    for (QObject* child : module->children())
        if (child->objectName().compare(wanted, Qt::CaseInsensitive) == 0)
            if (auto* source = qobject_cast<TZPDataSource*>(child)) return source;
    return nullptr;
}

void rtfBind(TZPDataSource* source, data::DataSet* dataSet)
{
    // A data set that was not found arrives as nullptr and is bound as such, so connecting again
    // also clears what an earlier caller left in the source.
    if (source) source->SetDataSet(dataSet);
}

// The module a no-argument operation of a module of a higher library answers (its operations are
// reached by name while that library is not linked); nullptr when it has none.
QObject* rtfInvokeModule(QObject* module, const char* operation)
{
    if (!module) return nullptr;
    const QMetaObject* meta = module->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != operation || method.parameterCount() != 0) continue;
        // The return type must be a pointer, because invoke writes the return value straight into
        // result, which has room for a pointer and nothing more.
        if (!QByteArray(method.typeName()).endsWith('*')) return nullptr;
        void* result = nullptr;
        if (!method.invoke(module, Qt::DirectConnection, QGenericReturnArgument(method.typeName(), &result)))
            return nullptr;
        // A cast from void* does not adjust the address. It relies on the returned class having
        // QObject as its first base, as moc demands.
        return static_cast<QObject*>(result);
    }
    return nullptr;
}

void rtfOpen(data::DataSet* dataSet)
{
    if (dataSet && !dataSet->Active()) dataSet->Open();
}

int rtfParam(TFieldArrayList& params, const char* name)
{
    const QVariant value = params.GetValue(QString::fromLatin1(name));
    // A parameter that was never set counts as 0, and so does a text that is no number.
    return value.isNull() ? 0 : value.toInt();
}

} // namespace

// Creates the sources without any data set; ConnectBefundForm binds them later. SRMaster,
// SRMitarbeiter and SRObjekt start switched off, the others switched on. The two callbacks at the
// end add to those the base constructor has already set on the engine.
TSRCRtf::TSRCRtf(QObject* owner) : TSRCBasisRTF(owner)
{
    setObjectName(QStringLiteral("SRCRtf"));
    SRMaster = newSource("SRMaster", false);
    SRKunde = newSource("SRKunde");
    SRMitarbeiter = newSource("SRMitarbeiter", false);
    SRTarif = newSource("SRTarif");
    SRLeistung = newSource("SRLeistung");
    SRFirma = newSource("SRFirma");
    SRFirma->SetAutoOpen(false);
    SRWohnung = newSource("SRWohnung");
    SRObjekt = newSource("SRObjekt", false);
    SRTermine = newSource("SRTermine");
    SRBewohner = newSource("SRBewohner");
    SRMasterRechnung = newSource("SRMasterRechnung");
    SRRechnungskonto = newSource("SRRechnungskonto");
    SRSollBuchung = newSource("SRSollBuchung");
    SRHabenBuchung = newSource("SRHabenBuchung");
    SRBuchung = newSource("SRBuchung");
    SRBefund = newSource("SRBefund");
    SREingabeBefund = newSource("SREingabeBefund");
    SREingabeObjekt = newSource("SREingabeObjekt");
    SREvidenzen = newSource("SREvidenzen");
    SRAufgabe = newSource("SRAufgabe");
    SRTermin = newSource("SRTermin");
    SRTerminErledigt = newSource("SRTerminErledigt");
    SRPreise = newSource("SRPreise");
    SRFang = newSource("SRFang");
    SRFeuer = newSource("SRFeuer");
    SRVerfueger = newSource("SRVerfueger");
    SREigentuemer = newSource("SREigentuemer");
    SRFangAufgabe = newSource("SRFangAufgabe");
    SRFeuerAufgabe = newSource("SRFeuerAufgabe");
    SREingabeAnlage = newSource("SREingabeAnlage");
    SREingabe = newSource("SREingabe");
    SRMangel = newSource("SRMangel");
    SREmission = newSource("SREmission");
    SRMessung = newSource("SRMessung");
    SRPruefer = newSource("SRPruefer");
    SRMessgeraet = newSource("SRMessgeraet");
    SRGasgeraete = newSource("SRGasgeraete");
    SRInstallateur = newSource("SRInstallateur");
    SRErledigt = newSource("SRErledigt");
    SRAngebot = newSource("SRAngebot");
    SRAngebotsZeile = newSource("SRAngebotsZeile");
    SRRechnung = newSource("SRRechnung");
    SRObjRech = newSource("SRObjRech");
    SRLeistAbr = newSource("SRLeistAbr");
    SRLeistText = newSource("SRLeistText");
    // These follow their invoice without switching it off when they are switched off.
    for (TZPDataSource* source :
         {SRMasterRechnung, SRLeistText, SRRechnungskonto, SRSollBuchung, SRHabenBuchung, SRBuchung})
        source->SetAutoDisableMaster(false);
    DBStringField = new TZPDBStringFields(this);
    DBStringField->setObjectName(QStringLiteral("DBStringField"));

    Generator->OnSearchNext = [this](data::DataSet* ds, const QString& name, bool first, TPRTyp& process) {
        GeneratorSearchNext(ds, name, first, process);
    };
    Generator->BeforeInsertText = [this](QString& text) { GeneratorBeforeInsertText(text); };
}

TSRCRtf::~TSRCRtf()
{
    // the appliance module outlives the source: its hook must not call into it any more
    unhookAnlage();
    // The data sets belong to the caller: unbind them before the sources go.
    for (TZPDataSource* source : findChildren<TZPDataSource*>(Qt::FindDirectChildrenOnly))
        source->SetDataSet(nullptr);
    // GetSrcHelper creates the helper without an owner, so no parent deletes it. If it was never
    // made, the pointer is null and delete does nothing.
    delete m_srcHelper.data();
}

TZPDataSource* TSRCRtf::newSource(const char* name, bool enabled)
{
    auto* source = new TZPDataSource(this);
    source->setObjectName(QString::fromLatin1(name));
    source->SetEnabled(enabled);
    return source;
}

// ---------------------------------------------------------------- connection

TDMModuleVater* TSRCRtf::objektEingabe() const
{
    // Climbs the chain of parents, because the module that owns the transaction may itself be part
    // of a property module. The nearest TDMObjektEingabe is taken, and derived classes count as
    // well.
    for (QObject* o = SourceModule(); o; o = o->parent())
        if (auto* module = qobject_cast<TDMObjektEingabe*>(o)) return module;
    return nullptr;
}

// Runs from SetSource through the base class. The property module is looked for first, and only
// without one is the caller tried as an invoice module; a caller of neither kind gets no bindings
// but those of the appliance module.
void TSRCRtf::ConnectBefundForm()
{
    TSRCBasisRTF::ConnectBefundForm();
    TDMModuleVater* caller = SourceModule();
    if (!caller) return;
    if (auto* eingabe = qobject_cast<TDMObjektEingabe*>(objektEingabe())) {
        bindObjektEingabe(eingabe);
    } else if (IsOfClass(caller, QStringLiteral("TDMRechnungObjekt"))) {
        bindRechnung(caller);
    }
    // Comes last on purpose of order: an appliance module registered with the transaction replaces
    // the bindings that bindObjektEingabe made from GetAnlage.
    if (QObject* anlage = FindModule(QStringLiteral("TDMAnlage"))) bindAnlage(anlage);
}

void TSRCRtf::bindObjektEingabe(TDMModuleVater* module)
{
    // The static_cast relies on the caller, which has already found the type with qobject_cast.
    auto* eingabe = static_cast<TDMObjektEingabe*>(module);
    rtfBind(SRMaster, rtfChildSet(eingabe, "TAMaster"));
    rtfBind(SRKunde, rtfChildSet(eingabe, "TAKunde"));
    rtfBind(SRMitarbeiter, rtfChildSet(eingabe, "TAMitarbeiter"));
    rtfBind(SRTarif, rtfChildSet(eingabe, "TATarif"));
    rtfBind(SRLeistung, rtfChildSet(eingabe, "TALeistung"));
    rtfBind(SRFirma, rtfChildSet(eingabe, "TAFirma"));
    rtfBind(SRWohnung, rtfChildSet(eingabe, "TAWohnung"));
    rtfBind(SRObjekt, rtfChildSet(eingabe, "TAObjekt"));
    rtfBind(SRTermine, rtfChildSet(eingabe, "TATermine"));
    rtfBind(SRBewohner, rtfChildSet(eingabe, "TABewohner"));
    rtfBind(SREingabeObjekt, rtfChildSet(eingabe, "TAEingabe"));
    // From here on the data sets belong to submodules. One that is not there leaves its sources as
    // they were, whereas a data set missing from an existing submodule unbinds its source.
    if (auto* rechnung = dynamic_cast<QObject*>(eingabe->RechnungModule())) {
        rtfBind(SRMasterRechnung, rtfChildSet(rechnung, "TAMaster"));
        // Both sources share one data set, so they always stand on the same invoice record.
        // SREvidenzen and SRAufgabe below are paired in the same way.
        rtfBind(SRRechnungskonto, rtfChildSet(rechnung, "TAMaster"));
        rtfBind(SRSollBuchung, rtfChildSet(rechnung, "TASollbuchung"));
        rtfBind(SRHabenBuchung, rtfChildSet(rechnung, "TAHabenbuchung"));
        rtfBind(SRBuchung, rtfChildSet(rechnung, "TABuchung"));
    }
    if (TDMModuleVater* befund = eingabe->GetBefund()) {
        rtfBind(SRBefund, rtfChildSet(befund, "TABefund"));
        rtfBind(SREingabeBefund, rtfChildSet(befund, "TAEingabe"));
    }
    if (TDMModuleVater* evidenzen = eingabe->GetEvidenzen()) {
        rtfBind(SREvidenzen, rtfChildSet(evidenzen, "TAMaster"));
        rtfBind(SRAufgabe, rtfChildSet(evidenzen, "TAMaster"));
        rtfBind(SRTermin, rtfChildSet(evidenzen, "TATermine"));
        rtfBind(SRTerminErledigt, rtfChildSet(evidenzen, "TAErledigt"));
    }
    // The interface itself has no children to search; EngineObject gives the QObject that owns the
    // calculated lines.
    if (IPreisEngine* engine = eingabe->GetPreise())
        rtfBind(SRPreise, rtfChildSet(engine->EngineObject(), "TARechnung"));
    if (TDMModuleVater* anlage = eingabe->GetAnlage()) bindAnlage(anlage);
    // Offers are reached only through TDMObjektAngebot; for any other property module the two
    // offer sources are not touched.
    if (auto* angebotsObjekt = qobject_cast<TDMObjektAngebot*>(eingabe)) {
        if (TDMModuleVater* angebot = angebotsObjekt->GetAngebot()) {
            rtfBind(SRAngebot, rtfChildSet(angebot, "TAMaster"));
            rtfBind(SRAngebotsZeile, rtfChildSet(angebot, "TALeistAbr"));
        }
    }
}

void TSRCRtf::bindRechnung(TDMModuleVater* module)
{
    // Only this kind of invoice module supplies SRFirma and SRMaster. Its TAObjekt stands in for
    // the master set of a property module, so the table "objekt" works here too.
    if (IsOfClass(module, QStringLiteral("TDMRechnungSonderarbeit"))) {
        rtfBind(SRFirma, rtfChildSet(module, "TAFirma"));
        rtfBind(SRMaster, rtfChildSet(module, "TAObjekt"));
    }
    rtfBind(SRMasterRechnung, rtfChildSet(module, "TAMaster"));
    rtfBind(SRRechnungskonto, rtfChildSet(module, "TAMaster"));
    rtfBind(SRSollBuchung, rtfChildSet(module, "TASollbuchung"));
    rtfBind(SRHabenBuchung, rtfChildSet(module, "TAHabenbuchung"));
    rtfBind(SRBuchung, rtfChildSet(module, "TABuchung"));
    // The invoice module's price engine is one of its components.
    rtfBind(SRPreise,
            dynamic_cast<data::DataSet*>(FindModuleComponent(module, QStringLiteral("TARechnung"))));
}

void TSRCRtf::bindAnlage(QObject* anlage)
{
    rtfBind(SRFang, rtfChildSet(anlage, "TAFang"));
    rtfBind(SRFeuer, rtfChildSet(anlage, "TAFeuer"));
    rtfBind(SRVerfueger, rtfChildSet(anlage, "TAVerfueger"));
    rtfBind(SREigentuemer, rtfChildSet(anlage, "TAEigentuemer"));
    rtfBind(SRFangAufgabe, rtfChildSet(anlage, "TAFangAufgaben"));
    rtfBind(SRFeuerAufgabe, rtfChildSet(anlage, "TAFeuerAufgaben"));
    rtfBind(SREingabeAnlage, rtfChildSet(anlage, "TAEingabe"));
    rtfBind(SREingabe, rtfChildSet(anlage, "TAEingabe"));
    // Mangel() can be called only on a real TDMAnlage, while FindModule matches by class name
    // alone. The data set is then looked up in the object that Mangel() returns, not in the
    // appliance module.
    if (auto* real = qobject_cast<TDMAnlage*>(anlage))
        if (auto* mangel = dynamic_cast<QObject*>(real->Mangel()))
            rtfBind(SRMangel, rtfChildSet(mangel, "TAMaster"));
    rtfBind(SREmission, rtfChildSet(anlage, "TAEmission"));
    rtfBind(SRMessung, rtfChildSet(anlage, "TAMessung"));
    rtfBind(SRPruefer, rtfChildSet(anlage, "TAPruefer"));
    rtfBind(SRMessgeraet, rtfChildSet(anlage, "TAMessgeraet"));
    rtfBind(SRGasgeraete, rtfChildSet(anlage, "TAGasgeraete"));
    rtfBind(SRInstallateur, rtfChildSet(anlage, "TAInstallateur"));
    rtfBind(SRErledigt, rtfChildSet(anlage, "TAErledigt"));
}

// Two casts have to succeed: Module must be a TDMModuleVater, and its interface object must
// implement IBefundInterface. If either fails, the base class is told that there is no source.
// m_module is set first, so MasterDataModule already answers with the new module while the sources
// are being bound.
void TSRCRtf::SetSource(QObject* Module)
{
    m_module = qobject_cast<TDMModuleVater*>(Module);
    IBefundInterface* source = nullptr;
    if (m_module) source = dynamic_cast<IBefundInterface*>(m_module->GetBefundInterface());
    TSRCBasisRTF::SetSource(source);
}

QObject* TSRCRtf::MasterDataModule() const
{
    return m_module.data();
}

// ---------------------------------------------------------------- modules made on first use

TDMSrcHelper* TSRCRtf::GetSrcHelper()
{
    // While the helper exists it is returned as it is, without another look at the caller's
    // transaction.
    if (!m_srcHelper) {
        TDMModuleVater* caller = SourceModule();
        auto* helper = new TDMSrcHelper(nullptr);
        if (caller && caller->Transaction()) helper->SetTransaction(caller->Transaction());
        // The helper is built directly with new, so this step is called by hand, and only after
        // the transaction has been handed over.
        helper->AfterConstruction();
        m_srcHelper = helper;
    }
    return m_srcHelper;
}

TDMModuleVater* TSRCRtf::GetRechnungSrc()
{
    if (m_rechnungSrc) return m_rechnungSrc;
    TDMModuleVater* caller = SourceModule();
    TDMModuleVater* module = nullptr;
    try {
        // An exception and a null result are treated alike: the invoice tables resolve to nothing.
        // The failure is not remembered, so the next request tries again.
        module = CreateModuleOfClass(QStringLiteral("TDMFRRechnungSrc"), this);
    } catch (const std::exception&) {
        module = nullptr;
    }
    if (!module) return nullptr;
    if (caller && caller->Transaction()) module->SetTransaction(caller->Transaction());
    if (caller && caller->ReadTransaction()) module->SetReadTransaction(caller->ReadTransaction());
    // For an invoice caller the module's MSMaster is pointed at the invoice set of that caller;
    // for other callers it stays as the module set it up.
    if (caller && IsOfClass(caller, QStringLiteral("TDMRechnungObjekt")))
        if (TZPDataSource* master = rtfChildSource(module, "MSMaster"))
            master->SetDataSet(rtfChildSet(caller, "TAMaster"));
    rtfBind(SRRechnung, rtfChildSet(module, "TAMaster"));
    rtfBind(SRObjRech, rtfChildSet(module, "TAObjekt"));
    rtfBind(SRLeistAbr, rtfChildSet(module, "TALeistung"));
    rtfBind(SRLeistText, rtfChildSet(module, "TALeistungText"));
    m_rechnungSrc = module;
    return module;
}

// ---------------------------------------------------------------- tables

bool TSRCRtf::TableNameMatches(const QString& Name, const QString& Key)
{
    // The key may be followed by nothing, a digit or an underscore. For the key "termin" the names
    // "termin", "termin2" and "termin_a" match, but "termine" and "terminerledigt" do not, so keys
    // that begin alike can be tested in any order.
    if (!Name.startsWith(Key)) return false;
    if (Name.size() == Key.size()) return true;
    const QChar next = Name.at(Key.size());
    return next.isDigit() || next == u'_';
}

void TSRCRtf::activate(TZPDataSource* source)
{
    if (source) source->SetActive(true);
}

void TSRCRtf::setKeyFrom(data::DataSet* DataSet)
{
    // The first table to deliver an ID decides: a Key that is already set stays, and the base
    // class clears it at the start of a run. A closed data set delivers nothing.
    if (!Key.isNull() || !DataSet || !DataSet->Active()) return;
    if (data::Field* id = DataSet->FindField(QStringLiteral("ID"))) Key = id->Value();
}

data::DataSet* TSRCRtf::preise(bool ganzesJahr)
{
    auto* eingabe = qobject_cast<TDMObjektEingabe*>(objektEingabe());
    if (!eingabe) return nullptr;
    IPreisEngine* engine = eingabe->GetPreise();
    if (!engine) return nullptr;
    if (ganzesJahr) {
        // "jpreise" calculates January to December; for "preise" the engine keeps the months it
        // was set to.
        engine->SetVonMonat(1);
        engine->SetBisMonat(12);
        // The billing switches as the two options would set them: normal billing, flat amounts ignored.
        if (auto* preise = dynamic_cast<TDMPreise*>(engine->EngineObject())) {
            preise->OptionChanged(86, QStringLiteral("N"));
            preise->OptionChanged(87, QStringLiteral("J"));
        }
    }
    data::DataSet* master = SRMaster->DataSet();
    // Without an open master record the number passed on is an empty string.
    const QString nummer =
        master && master->Active() ? master->FieldByName(QStringLiteral("NUMMER"))->AsString() : QString();
    Currency netto, ust, brutto;
    // The call is made for its effect on the engine's lines, which SRPreise shows; the three sums
    // are not used.
    engine->CalcObjekt(nummer, netto, ust, brutto);
    return SRPreise->DataSet();
}

data::DataSet* TSRCRtf::kontakte(bool objektParameter)
{
    auto* eingabe = qobject_cast<TDMObjektEingabe*>(objektEingabe());
    if (!eingabe) return nullptr;
    auto* kontakt = qobject_cast<TDMKontakt*>(eingabe->GetKontakt());
    if (!kontakt) return nullptr;
    // "kontakt1" reads the O parameters, "kontakt" and "kontakt2" the K parameters. They have to
    // be set before the engine asks for the table, since they are read at that moment.
    TFieldArrayList& p = Params();
    if (objektParameter)
        return kontakt->GetKontakte(rtfParam(p, "OMaxResults"), rtfParam(p, "O1"), rtfParam(p, "O2"),
                                    rtfParam(p, "O3"), rtfParam(p, "O4"), rtfParam(p, "O5"));
    return kontakt->GetKontakte(rtfParam(p, "KMaxResults"), rtfParam(p, "K1"), rtfParam(p, "K2"),
                                rtfParam(p, "K3"), rtfParam(p, "K4"), rtfParam(p, "K5"));
}

QObject* TSRCRtf::feuerbeschauMangel()
{
    // Without such a module FindModule gives nullptr, which rtfInvokeModule hands through, so the
    // tables built on it resolve to no data set.
    return rtfInvokeModule(FindModule(QStringLiteral("TDMBasisFeuerbeschau")), "GetMangel");
}

// Handles the names that need a calculation, parameters or another module, and leaves the rest to
// ResolveSource. Upper and lower case and surrounding blanks do not matter.
data::DataSet* TSRCRtf::ResolveTable(const QString& TableName)
{
    const QString name = TableName.trimmed().toLower();
    if (TableNameMatches(name, QStringLiteral("preise"))) return preise(false);
    if (TableNameMatches(name, QStringLiteral("jpreise"))) return preise(true);
    // Whole names are compared here, unlike in the neighbouring tests: a match on "kontakt" would
    // also take "kontakt1", whose digit counts as a permitted ending.
    if (name == u"kontakt" || name == u"kontakt2") return kontakte(false);
    if (name == u"kontakt1") return kontakte(true);
    if (TableNameMatches(name, QStringLiteral("fbtermin"))) {
        data::DataSet* ds = rtfChildSet(FindModule(QStringLiteral("TDMBasisFeuerbeschau")), "TAMaster");
        // Opened here already, because setKeyFrom passes over a closed data set and the opening in
        // GetTable would come too late for the key.
        rtfOpen(ds);
        setKeyFrom(ds);
        return ds;
    }
    if (TableNameMatches(name, QStringLiteral("fbmangel")))
        return rtfChildSet(feuerbeschauMangel(), "TAMaster");
    if (TableNameMatches(name, QStringLiteral("fbpartei")))
        return rtfChildSet(feuerbeschauMangel(), "TAPartei");
    if (TableNameMatches(name, QStringLiteral("fbmitarbeiter")))
        return rtfChildSet(FindModule(QStringLiteral("TDMBasisFeuerbeschau")), "TAMitarbeiter");
    if (TableNameMatches(name, QStringLiteral("angebot"))) {
        activate(SRAngebot);
        return SRAngebot->DataSet();
    }
    // The earlier test for "angebot" does not catch this name, since a "z" follows the key and not
    // a digit or an underscore.
    if (TableNameMatches(name, QStringLiteral("angebotszeile"))) {
        activate(SRAngebotsZeile);
        return SRAngebotsZeile->DataSet();
    }
    TZPDataSource* source = ResolveSource(name);
    return source ? source->DataSet() : nullptr;
}

TZPDataSource* TSRCRtf::ResolveSource(const QString& TableName)
{
    const QString name = TableName.trimmed().toLower();
    // Some keys contain umlauts, such as "messgerät", and are therefore read as UTF-8. Read as
    // Latin-1, each umlaut would become two characters and the name would never match.
    const auto is = [&name](const char* key) { return TableNameMatches(name, QString::fromUtf8(key)); };
    const auto take = [this](TZPDataSource* source) {
        activate(source);
        return source;
    };
    if (is("objekt")) return take(SRMaster);
    if (is("objektstamm")) return take(SRObjekt);
    if (is("messgerät")) return take(SRMessgeraet);
    if (is("mitarbeiter")) return take(SRMitarbeiter);
    if (is("firma")) return take(SRFirma);
    if (is("kunde")) return take(SRKunde);
    if (is("leistung")) return take(SRLeistung);
    if (is("termine")) return take(SRTermine);
    if (is("evidenzen")) return take(SREvidenzen);
    // Both names lead to the same data set. The difference is made in PosTable, which moves it for
    // "feuerungsfang" to the record that SRFeuer names in RAUCHFANG.
    if (is("rauchfang") || is("feuerungsfang")) return take(SRFang);
    if (is("prüfer")) return take(SRPruefer);
    if (is("adressbuch")) return take(SRInstallateur);
    if (is("fangaufgabe")) return take(SRFangAufgabe);
    if (is("feueraufgabe")) return take(SRFeuerAufgabe);
    if (is("feuerstätte")) return take(SRFeuer);
    if (is("verfüger")) return take(SRVerfueger);
    if (is("eigentuemer")) return take(SREigentuemer);
    if (is("aufgabe")) return take(SRAufgabe);
    if (is("termin")) return take(SRTermin);
    if (is("terminerledigt")) return take(SRTerminErledigt);
    if (is("bewohner")) return take(SRBewohner);
    if (is("erledigt")) return take(SRErledigt);
    if (is("emission")) {
        // The source is switched on before the key is read, because setKeyFrom needs an active
        // data set.
        take(SREmission);
        setKeyFrom(SREmission->DataSet());
        return SREmission;
    }
    if (is("messung")) {
        // The measurements are the emission record's: that is the source to switch on.
        activate(SREmission);
        return SRMessung;
    }
    if (is("mangel")) return take(SRMangel);
    if (is("partei")) return take(SRWohnung);
    if (is("rechnungskonto")) return take(SRRechnungskonto);
    if (is("sollbuchung")) return take(SRSollBuchung);
    if (is("habenbuchung")) return take(SRHabenBuchung);
    if (is("befund")) return take(SRBefund);
    const bool rechnung = is("rechnung");
    const bool objektAbrechnung = is("objektabrechnung");
    const bool einzelleistung = is("einzelleistung");
    const bool leistungText = is("leistungtext");
    if (rechnung || objektAbrechnung || einzelleistung || leistungText) {
        TDMModuleVater* module = GetRechnungSrc();
        if (!module) return nullptr;
        // The invoice module's master source is switched on ahead of whichever of the four tables
        // was asked for.
        activate(rtfChildSource(module, "MSMaster"));
        if (rechnung) {
            take(SRRechnung);
            setKeyFrom(SRRechnung->DataSet());
            return SRRechnung;
        }
        if (objektAbrechnung) return take(SRObjRech);
        // Both remaining names need this source: "einzelleistung" returns it, and "leistungtext"
        // switches it on before its own.
        activate(SRLeistAbr);
        if (einzelleistung) return SRLeistAbr;
        return take(SRLeistText);
    }
    return nullptr;
}

void TSRCRtf::GetTable(const QString& TableName, data::DataSet*& DataSet)
{
    // An unknown name yields nullptr, which rtfOpen ignores and GeneratorSearchNext answers with
    // prNone.
    DataSet = ResolveTable(TableName);
    rtfOpen(DataSet);
}

void TSRCRtf::PosTable(const QString& TableName, data::DataSet* DataSet)
{
    // BEZEICHNUNG is the field searched below; a data set without it stays on its record.
    if (!DataSet || !DataSet->FindField(QStringLiteral("BEZEICHNUNG"))) return;
    const QString name = TableName.trimmed().toLower();
    const auto valueOf = [](TZPDataSource* source, const char* field) -> QVariant {
        data::DataSet* ds = source ? source->DataSet() : nullptr;
        if (!ds || !ds->Active()) return QVariant();
        data::Field* f = ds->FindField(QString::fromLatin1(field));
        return f ? f->Value() : QVariant();
    };
    QVariant wanted;
    // Only the plain names are positioned. A numbered one such as "firma2" resolves to the same
    // data set but leaves its record alone.
    if (name == u"firma")
        wanted = valueOf(SRMaster, "FIRMA");
    else if (name == u"mitarbeiter")
        wanted = valueOf(SRMaster, "MITARBEITER");
    else if (name == u"feuerungsfang")
        wanted = valueOf(SRFeuer, "RAUCHFANG");
    else
        return;
    DataSet->Locate(QStringLiteral("BEZEICHNUNG"), wanted);
}

// Moves to the first or next record and then says whether the engine should use it. A record
// counts unless the user marked others in the editor or it is excluded as an ALTANLAGE; without an
// editor the marking plays no part.
void TSRCRtf::GeneratorSearchNext(data::DataSet* DataSet, const QString& TableName, bool First,
                                  TPRTyp& Process)
{
    if (!DataSet) {
        Process = prNone;
        return;
    }
    if (First)
        DataSet->First();
    else
        DataSet->Next();
    // Past the last record there is nothing to judge, so Process keeps the value the engine passed
    // in.
    if (DataSet->Eof()) return;
    if (IBefundEditor* editor = BefundEditor(); editor && !editor->IsRecordSelected(DataSet)) {
        Process = prNo;
        return;
    }
    if (TableName.trimmed().toLower() == QString::fromUtf8("feuerstätte")) {
        // "J" excludes the record, and any other value, even an empty one, lets it through. The
        // filter applies to the plain table name only: "feuerstätte2" delivers the excluded
        // records as well.
        if (data::Field* alt = DataSet->FindField(QStringLiteral("ALTANLAGE"))) {
            Process = alt->AsString() == u"J" ? prNo : prYes;
            return;
        }
    }
    Process = prYes;
}

void TSRCRtf::GeneratorBeforeInsertText(QString& TextToInsert)
{
    // The text is only noted for later. It comes by reference, so an assignment here would change
    // what the engine inserts.
    LastInsertedText = TextToInsert;
}

void TSRCRtf::Generate()
{
    // These values belong to a single run; left over from the previous template, they would act on
    // the next one.
    WordSwitch = false;
    SaveSwitch = false;
    NavigationMode = 0;
    LastWrittenDataSet = nullptr;
    SetLastFindingNumber(QVariant());
    LastFieldTable.clear();
    // Open records are read again, so that the template is filled from current data; a closed data
    // set is not opened for this.
    if (data::DataSet* master = SRMaster->DataSet(); master && master->Active()) master->Refresh();
    if (data::DataSet* objekt = SRObjekt->DataSet(); objekt && objekt->Active()) objekt->Refresh();
    // Both messages go out before the engine starts, so their receivers have done their work by
    // the time the first tag is read.
    SendProgramMessage(MSG_OBJEKT_REFRESHED, 1, this);
    SendProgramMessage(MSG_RTF_REFRESHED, 1, this);
    // Has to be the last step, since the base class runs the complete template inside this call.
    TSRCBasisRTF::Generate();
}

// ---------------------------------------------------------------- the form selection's seam

bool TSRCRtf::Stopped() const
{
    // Cancelled belongs to this object and is reset by the next Execute that gets as far as
    // loading a template. State 4, set when an input dialog is closed, is shared by all sources in
    // the process.
    return Cancelled || GetVorlageGenerierung() == 4;
}

QString TSRCRtf::GetResult() const
{
    // Asking for the result may generate it: the seam's reader is logically constant.
    return const_cast<TSRCRtf*>(this)->TSRCBasisRTF::GetResult();
}

void TSRCRtf::ShowDocument(const QString& Document)
{
    IBefundEditor* editor = BefundEditor();
    if (!editor) {
        MessageDlg(QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar."),
                   TMsgDlgType::Information, mbOK);
        return;
    }
    // The text goes in first, because ShowDocument takes no text and shows what the editor holds.
    editor->SetDocumentText(Document);
    editor->ShowDocument();
}

void TSRCRtf::PrintDocument(const QString& Document)
{
    // The document lives only for this call, which is enough because PrintTextDocument returns
    // after the printing has been handed over.
    QTextDocument document;
    ReadRtfDocument(Document, document);
    PrintTextDocument(document);
}

void TSRCRtf::PrintTextDocument(QTextDocument& Document)
{
    // A QPrinter made without further settings stands for the system's default printer, and no
    // print dialog is shown.
    QPrinter printer;
    Document.print(&printer);
}

void RegisterTemplateClasses()
{
    // Registers a factory, not a source: a TSRCRtf is created only on request, with the owner
    // passed in. Each creation also resets the generation state to 0 through the base constructor.
    RegisterTemplatePrintSource([](QObject* owner) -> ITemplatePrintSource* { return new TSRCRtf(owner); });
}
