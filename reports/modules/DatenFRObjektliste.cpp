#include "reports/modules/DatenFRObjektliste.h"

#include "foundation/BusinessCodes.h"
#include "foundation/DocumentTexts.h"
#include "foundation/MessageIds.h"
#include "foundation/NamedFields.h"
#include "foundation/ProgramMessages.h"
#include "foundation/ZPDataSet.h"
#include "foundation/ZPDataSource.h"
#include "platform/data/Field.h"

namespace {

// The object (or party) of the list row with its occupant (the first contact of the occupant kinds;
// rows without one drop out, as do rows without a price class), the customer, the customer contact and
// the route.
const char* const kObjektlisteMaster =
    "SELECT OB.ID, OB.OBJEKT, OB.KUNDE, OB.PARTEIID, OB.OBJEKTTYP, OB.KEHRBUCH, OB.TOURFOLGE, "
    "OB.MITARBEITER, OB.HK, OB.FBJAHR, OB.FBART, OB.JAHR, OB.ABRMONAT, OB.VONZEIT, OB.BISZEIT, "
    "OB.WUNSCHTAG, OB.WGSNR, OB.GEMEINDENR, OB.KEHRKARTE, OB.ROUTE AS ROUTEID, OJ.ARBEITSSTATUS, "
    "OJ.PREISKLASSE AS PREISKLASSEID, PKL.NAME AS PREISKLASSE, OJ.WEGZEIT, KO.KONTAKTART, KO.INFO AS "
    "KONTAKTINFO, PO.ANREDE, PO.TITEL, PO.VORNAME, PO.NAME1, PO.NAME2, PO.NAME3, "
    "U_STR2NAME(PO.TITEL, PO.VORNAME, PO.NAME1) AS TITELNAME, U_STR2ADRESSE(AO.STRASSE, PO.HNR, "
    "PO.HNRTXT) AS ADRESSE, AO.GEBIET, OO.PLZ, OO.ORT, OO.STAAT, OO.VORWAHL, PO.TEL1, PO.TEL2, "
    "PO.TEL3, PO.FAX, PO.EMAIL, PO.EMAIL2, PO.ID AS PO_ID, PO.SMSINDEX, PO.EMAILPERMISSION, "
    "K.ZAHLUNGSART, K.DETAILLIERT, K.MAHNTYP, K.RABATT, K.AKONTO, K.BANK AS BANKID, KK.KONTAKTART AS "
    "KUNDEKONTAKTART, KK.INFO AS KUNDEKONTAKTINFO, PK.ANREDE AS KUNDEANREDE, PK.TITEL AS KUNDETITEL, "
    "PK.VORNAME AS KUNDEVORNAME, PK.NAME1 AS KUNDENAME1, PK.NAME2 AS KUNDENAME2, "
    "U_STR2NAME(PK.TITEL, PK.VORNAME, PK.NAME1) AS KUNDETITELNAME, U_STR2ADRESSE(AK.STRASSE, PK.HNR, "
    "PK.HNRTXT) AS KUNDEADRESSE, OK.PLZ AS KUNDEPLZ, OK.ORT AS KUNDEORT, OK.STAAT AS KUNDESTAAT, "
    "PK.TEL1 AS KUNDETEL1, PK.EMAIL AS KUNDEEMAIL, PK.EMAILPERMISSION AS KUNDEEMAILPERMISSION, "
    "PK.BLZ, PK.KTONR, PK.ID AS PK_ID, R.KURZBEZEICHNUNG AS ROUTE, R.ROUTENNAME FROM "
    "VWP_PARTEIOBJEKT(:JAHR, :OBJEKT, :PARTEIID, :LISTENTYP) OB LEFT JOIN OBJEKT_JAHR OJ ON "
    "OJ.OBJEKT = OB.OBJEKT AND OJ.JAHR = OB.JAHR JOIN GET_KONTAKTID(OB.OBJEKT, OB.PARTEIID, "
    ":OMAXRESULTS, :O1, :O2, :O3, :O4, :O5) KO ON KO.KONTAKTART > 0 JOIN PERSON PO ON PO.ID = KO.ID "
    "JOIN ADRESSE AO ON AO.ID = PO.ADRESSE JOIN ORT OO ON OO.ID = AO.ORT JOIN PREISKLASSE PKL ON "
    "PKL.ID = OJ.PREISKLASSE LEFT JOIN KUNDE K ON K.NUMMER = OB.KUNDE LEFT JOIN "
    "GET_KONTAKTID(OB.OBJEKT, OB.PARTEIID, :KMAXRESULTS, :K1, :K2, :K3, :K4, :K5) KK ON "
    "KK.KONTAKTART > 0 LEFT JOIN PERSON PK ON PK.ID = KK.ID LEFT JOIN ADRESSE AK ON AK.ID = "
    "PK.ADRESSE LEFT JOIN ORT OK ON OK.ID = AK.ORT LEFT JOIN ROUTE R ON R.ID = OB.ROUTE";

const char* const kKontaktParameter[] = {"OMAXRESULTS", "O1", "O2", "O3", "O4", "O5",
                                         "KMAXRESULTS", "K1", "K2", "K3", "K4", "K5"};

// A data column of the list row (not one the list calculates itself).
data::Field* listenFeld(data::DataSet* liste, const char* name)
{
    data::Field* f = liste ? liste->FindField(QString::fromLatin1(name)) : nullptr;
    return f && !f->Calculated() ? f : nullptr;
}

int ganz(const QVariant& v)
{
    return v.isNull() ? 0 : v.toInt();
}

} // namespace

TDMFRObjektliste::TDMFRObjektliste(QObject* owner) : TDMFR(owner)
{
    setObjectName(QStringLiteral("DMFRObjektliste"));
    SRListe = new TZPDataSource(this);
    SRListe->setObjectName(QStringLiteral("SRListe"));
    TAMaster->SetSelectSQL(QString::fromLatin1(kObjektlisteMaster));
    TAMaster->SetDataSource(SRListe);
    for (const char* name : {"StrDatum", "StrZeit", "StrVonBisZeit"})
        TAMaster->AddField<data::StringField>(QString::fromLatin1(name), data::FieldKind::Calculated)
            ->SetSize(30);
    TAMaster->AddField<data::StringField>(QStringLiteral("TerminMitarbeiter"), data::FieldKind::Calculated)
        ->SetSize(1);
    TAMaster->AddField<data::StringField>(QStringLiteral("KUNDELAND"), data::FieldKind::Calculated)
        ->SetSize(255);
    for (const char* name : {"Stunde", "TerminVonZeit", "TerminBisZeit", "Termintyp"})
        TAMaster->AddField<data::IntegerField>(QString::fromLatin1(name), data::FieldKind::Calculated);
    for (const char* name : {"Termin", "Datum"})
        TAMaster->AddField<data::DateTimeField>(QString::fromLatin1(name), data::FieldKind::Calculated);
    TAMaster->OnCalcFields = [this](data::DataSet& ds) { TAMasterCalcFields(ds); };
    TAMaster->BeforeOpen = [this](data::DataSet& ds) { TAMasterBeforeOpen(ds); };
    // A reloaded list closes its details; the object data comes back with it once it was asked for.
    connect(SRListe, &data::DataSource::stateChanged, this, [this] { folgen(); });
}

TDMFRObjektliste::~TDMFRObjektliste()
{
    TAMaster->SetDataSource(nullptr);
}

void TDMFRObjektliste::SetListe(data::DataSet* Liste)
{
    if (SRListe->DataSet() != Liste) SRListe->SetDataSet(Liste);
}

data::DataSet* TDMFRObjektliste::ObjektDataSet()
{
    return TAMaster;
}

void TDMFRObjektliste::OpenObjektDataSet()
{
    m_folgen = true;
    folgen();
}

void TDMFRObjektliste::folgen()
{
    data::DataSet* liste = SRListe->DataSet();
    if (m_folgen && liste && liste->Active() && !TAMaster->Active()) TAMaster->Open();
}

void TDMFRObjektliste::TAMasterBeforeOpen(data::DataSet&)
{

    const QVariant antwort = SendProgramMessage(MSG_GET_SELECTION_SQL, QVariant(), this);
    const QVariantList werte = antwort.toList();
    if (antwort.typeId() == QMetaType::QVariantList && werte.size() >= 12) {
        for (int i = 0; i < 12; ++i)
            SetMasterParam(QString::fromLatin1(kKontaktParameter[i]), werte.at(i));
        return;
    }
    const QVariant defaults[] = {1, 1, {}, {}, {}, {}, 1, 2, 1, {}, {}, {}};
    for (int i = 0; i < 12; ++i)
        SetMasterParam(QString::fromLatin1(kKontaktParameter[i]), defaults[i]);
}

void TDMFRObjektliste::TAMasterCalcFields(data::DataSet& DataSet)
{
    const QString staat = NamedText(DataSet, "KUNDESTAAT").trimmed();
    SetNamed(DataSet, "KUNDELAND", staat == QStringLiteral("A") ? QString() : GetCountryName(staat));

    data::DataSet* liste = SRListe->DataSet();
    if (liste && !liste->Active()) liste = nullptr;
    // The appointment of the row: the list's TERMIN, else its DATUM.
    data::Field* termin = listenFeld(liste, "TERMIN");
    if (!termin) termin = listenFeld(liste, "DATUM");
    if (termin && !termin->IsNull()) {
        const QDateTime datum = termin->AsDateTime();
        SetNamed(DataSet, "StrDatum", datum.toString(QStringLiteral("dd.MM.yyyy")));
        SetNamed(DataSet, "StrZeit", datum.toString(QStringLiteral("hh:mm")));
        SetNamed(DataSet, "Stunde", datum.time().hour());
        const int von = ganz(NamedValue(liste, "VONZEIT"));
        const int bis = ganz(NamedValue(liste, "BISZEIT"));
        SetNamed(DataSet, "StrVonBisZeit", FormatVonBisZeit(von, bis, QString()));
    } else {
        SetNamed(DataSet, "Stunde", 0);
    }
    const struct
    {
        const char* von;
        const char* nach;
    } kopien[] = {{"TERMIN", "Termin"},
                  {"DATUM", "Datum"},
                  {"TERMINMITARBEITER", "TerminMitarbeiter"},
                  {"VONZEIT", "TerminVonZeit"},
                  {"BISZEIT", "TerminBisZeit"},
                  {"TERMINTYP", "Termintyp"}};
    for (const auto& k : kopien)
        if (data::Field* f = listenFeld(liste, k.von)) SetNamed(DataSet, k.nach, f->Value());
}
