/*
 * Supplies the rows of a measurement report: one select joins objects, their measurements and the
 * matching firing installation, and calculated fields add what the select does not deliver. The
 * constructor sets up the select, the fields and the helper queries; ClearParams then narrows the
 * set to the year in option 1. For each row TAMasterCalcFields runs the base's calculation, the
 * party fields, the emission calculation, the open defects and the measuring device, in that
 * order. The party last read, the open device table and the boiler and measurement records are
 * kept from row to row, so each step has to cope with what the previous row left.
 */
#include "reports/planning/DatenFRMessung.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"

namespace {

// Option RD_M_GASEINHEIT: the unit of gas consumption; option RD_BETRIEB_NR: the firm's number.
constexpr int kOptionGaseinheit = 70;
constexpr int kOptionBetriebNr = 153;

// Each name becomes a calculated float field of TAMaster. CalcVerlust is read again by name in
// TAMasterCalcFields, so renaming it here means renaming it there.
const char* const kRechenfelder[] = {
    "hS",        "O2Bezug",        "CalcVerlust",   "hA",           "COVerd",     "COmg",
    "COunverd",  "COBezug",        "COGrenz",       "COGrenzMg",    "COBezugMg",  "hAN",
    "NOUnverd",  "NOVerd",         "NOBezug",       "NOxGrenz",     "NOxmg",      "PNtat",
    "Differenz", "Lambda",         "Wirkungsgrad",  "Grenzwerttyp", "O2Bez",      "TL_COmg",
    "TL_NOxmg",  "Faktor_kWh_NOx", "Faktor_kWh_CO", "Heizwert",     "NOxBezugMg", "StaubGrenz",
    "NOxGrenzMg"};

// Each name becomes a calculated text field of 255 characters. The entries from ParteiTitel to
// ParteiORT are filled by parteiFelder, the rest by TAMasterCalcFields; a new entry stays empty
// until one of them assigns it.
const char* const kParteiTextfelder[] = {
    "ParteiTitel", "ParteiVorName",   "ParteiName1", "ParteiName2", "ParteiName3",     "ParteiStrasse",
    "ParteiHNR",   "ParteiHNRTXT",    "ParteiPLZ",   "ParteiORT",   "Kessel",          "OelVorhanden",
    "NichtOK",     "MangelVorhanden", "MessGZweck",  "MessGNAME",   "MessGPruefstelle"};

// These columns keep their own names in the result. OELFREIHEIT, OK, VERLUST and MESSGERAET1 are
// read under them in TAMasterCalcFields and must not be dropped from the list.
const char* const kMessungSpalten[] = {"FEUERSTAETTE",
                                       "DATUM",
                                       "PRUEFER",
                                       "BELASTUNG",
                                       "ART",
                                       "ANLASS",
                                       "TERMINTYP",
                                       "EM_ABGASTEMP",
                                       "EM_HEIZRAUMTEMP",
                                       "EM_CO2",
                                       "EM_CO",
                                       "EM_NOX",
                                       "EM_RUSSZAHL",
                                       "RUSS1",
                                       "RUSS2",
                                       "RUSS3",
                                       "EM_STAUBGEHALT",
                                       "EM_O2",
                                       "EM_COUNVERD",
                                       "EM_NOUNVERD",
                                       "EM_H2OTEMP",
                                       "EM_DRUCK",
                                       "TL_ABGASTEMP",
                                       "TL_HEIZRAUMTEMP",
                                       "TL_CO2",
                                       "TL_CO",
                                       "TL_NOX",
                                       "TL_NO",
                                       "TL_O2",
                                       "TL_COUNVERD",
                                       "TL_NOUNVERD",
                                       "TL_H2OTEMP",
                                       "TL_DRUCK",
                                       "TL_VERLUST",
                                       "OELFREIHEIT",
                                       "OK",
                                       "FS_ZUG",
                                       "KESSELDICHT",
                                       "REGELUNG",
                                       "HEIZFLAECHE",
                                       "ZUENDVORGANG",
                                       "RAUCHGASKLAPPE",
                                       "EXPLKLAPPE",
                                       "RUSSBELAG",
                                       "SCHIKANE",
                                       "STROEMUNG",
                                       "BELUEFTUNG",
                                       "ENTLUEFTUNG",
                                       "ROST",
                                       "BRENNSTOFFOK",
                                       "LRG",
                                       "PROGRAMM",
                                       "ZUSATZEINR",
                                       "VERBINDUNGSSTKOK",
                                       "SICHERHEITOK",
                                       "MESSGERAET1",
                                       "MESSGERAET2",
                                       "MESSGERAET3",
                                       "FRIST",
                                       "VERLUST",
                                       "VERLUSTMANUELL",
                                       "STRAHLUNG_JN",
                                       "VERBRAUCH",
                                       "EINHEIT",
                                       "O2_BEZUG",
                                       "NOTIZ"};

// Also unprefixed in the result; KESSELHERSTELLER and W_TYPE are what the calculated field Kessel
// is put together from.
const char* const kFeuerSpalten[] = {"KESSELHERSTELLER",
                                     "W_TYPE",
                                     "W_BAUJAHR",
                                     "ANLNR",
                                     "HDBBETRIEB",
                                     "NENNLEISTUNG_MAX",
                                     "NENNBELASTUNG_MIN",
                                     "NENNBELASTUNG_MAX",
                                     "V_DUESENGROESSE",
                                     "V_DURCHSATZ",
                                     "STRAHLUNG",
                                     "FAV",
                                     "BRENNSTOFF",
                                     "BRENNSTOFFART",
                                     "BRENNSTOFFTYP",
                                     "BRENNERTYP",
                                     "CEZEICHEN",
                                     "HERSTELLERNR",
                                     "BRENNSTOFFKOEFFIZIENTEN",
                                     "AGGREGATSZUSTAND",
                                     "BESCHICKUNGSART",
                                     "WARMWASSER",
                                     "HEIZUNG",
                                     "TYPBEZEICHNUNG",
                                     "GERAETETYP"};

// Every entry starts with a comma, so the text can only follow a column already in the select
// list. The prefix goes to the alias alone: table E, column DATUM and prefix X would give ",
// E.DATUM AS XDATUM".
QString spalten(const char* Tabelle, const char* const* Namen, int Anzahl, const char* Prefix = "")
{
    QString text;
    for (int i = 0; i < Anzahl; ++i)
        text += QStringLiteral(", %1.%2 AS %3%2")
                    .arg(QLatin1String(Tabelle), QLatin1String(Namen[i]), QLatin1String(Prefix));
    return text;
}

// Builds the entries for a numbered series of columns from 1 to Bis inclusive. Breite is the least
// number of digits: B with width 2 runs B01, B02 up to B15, while FREI with width 1 runs FREI1 up
// to FREI15.
QString nummeriert(const char* Tabelle, const char* Name, int Bis, const char* Prefix, int Breite)
{
    QString text;
    for (int i = 1; i <= Bis; ++i) {
        const QString spalte =
            QLatin1String(Name) + QStringLiteral("%1").arg(i, Breite, 10, QLatin1Char('0'));
        text += QStringLiteral(", %1.%2 AS %3%2").arg(QLatin1String(Tabelle), spalte, QLatin1String(Prefix));
    }
    return text;
}

// Takes the array by reference so that the compiler supplies its length; a list can grow without a
// count to adjust, and a plain pointer does not compile.
template <size_t N> int anzahl(const char* const (&)[N])
{
    return int(N);
}

} // namespace

// Gives one row per measurement, not per object. EMISSION and VW_FEUER are inner joins, so an
// object without a measurement, or a measurement whose FEUERSTAETTE matches no BEZEICHNUNG of the
// same object, yields no row. The examiner hangs on left joins and may be missing.
QString TDMFRMessung::MessungSQL()
{
    // E and F both have FREI, B and Z series. The measurement's get the prefix E to keep the
    // aliases apart: E.B01 comes out as EB01, F.B01 as B01.
    return QStringLiteral("SELECT ") + ObjektSpaltenSQL() + QStringLiteral(", E.ID AS EMISSIONID") +
           spalten("E", kMessungSpalten, anzahl(kMessungSpalten)) + nummeriert("E", "FREI", 15, "E", 1) +
           nummeriert("E", "B", 15, "E", 2) + nummeriert("E", "Z", 15, "E", 2) +
           spalten("F", kFeuerSpalten, anzahl(kFeuerSpalten)) + nummeriert("F", "FREI", 20, "", 1) +
           nummeriert("F", "B", 15, "", 2) + nummeriert("F", "Z", 15, "", 2) +
           QStringLiteral(
               ", AB.BEZEICHNUNG AS PRUEFER_KENNUNG, U_STR2NAME(PP.TITEL, PP.VORNAME, PP.NAME1) AS "
               "PRUEFER_NAME FROM VW_OBJEKTJAHR O "
               "LEFT JOIN VWP_PARTEIOBJEKT(:JAHR, O.OBJEKT, NULL, :LISTENTYP) OB ON OB.OBJEKT = O.OBJEKT "
               "JOIN EMISSION E ON O.OBJEKT = E.OBJEKT "
               "JOIN VW_FEUER F ON E.OBJEKT = F.OBJEKT AND E.FEUERSTAETTE = F.BEZEICHNUNG ") +
           ObjektJoinsSQL(QStringLiteral("JOIN"), false) +
           QStringLiteral(
               " LEFT JOIN ADRESSBUCH AB ON E.PRUEFER = AB.ID LEFT JOIN PERSON PP ON AB.PERSON = PP.ID "
               "WHERE (O.JAHR = :JAHR)");
}

TDMFRMessung::TDMFRMessung(QObject* owner) : TDMFRObjekt(owner)
{
    setObjectName(QStringLiteral("DMFRMessung"));
    const QString master = MessungSQL();
    TAMaster->SetSelectSQL(master);
    // The same text as the data set's select, closed with a semicolon; both come from one string
    // so that they cannot drift apart.
    SQLStrings->SetStrings({QStringLiteral("[Kehrliste]"), master + u';'});
    for (const char* name : kRechenfelder)
        TAMaster->AddField<data::FloatField>(QString::fromLatin1(name), data::FieldKind::Calculated);
    TAMaster->AddField<data::StringField>(QStringLiteral("ParteiTitelName"), data::FieldKind::Calculated)
        ->SetSize(255);
    for (const char* name : kParteiTextfelder)
        TAMaster->AddField<data::StringField>(QString::fromLatin1(name), data::FieldKind::Calculated)
            ->SetSize(255);
    TAMaster->AddField<data::IntegerField>(QStringLiteral("Betriebnr"), data::FieldKind::Calculated);
    TAMaster->AddField<data::FloatField>(QStringLiteral("UEBERNAHMEVerlust"), data::FieldKind::Calculated);
    TAMaster->AddField<data::DateTimeField>(QStringLiteral("MangelFrist"), data::FieldKind::Calculated);
    TAMaster->AddField<data::DateTimeField>(QStringLiteral("MessGDATUM"), data::FieldKind::Calculated);
    // TAMasterCalcFields calls the base's version itself, so the fields calculated there are still
    // filled.
    TAMaster->OnCalcFields = [this](data::DataSet& ds) { TAMasterCalcFields(ds); };

    TAPartei = new TZPDataSet(this);
    TAPartei->setObjectName(QStringLiteral("TAPartei"));
    // Person is a left join: a party without a person still counts as found, with NAME1 and its
    // neighbours NULL, and parteiFelder then does not fall back to the row's own names.
    TAPartei->SetSelectSQL(
        QStringLiteral("SELECT W.*, P.ANREDE, P.TITEL, P.VORNAME, P.NAME1, P.NAME2, P.NAME3, "
                       "U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME FROM Partei W LEFT JOIN Person "
                       "P ON W.Person=P.ID "
                       "WHERE W.Objekt=:Objekt AND W.ID=:ParteiID"));
    TAMessgeraet = new TZPDataSet(this);
    TAMessgeraet->setObjectName(QStringLiteral("TAMessgeraet"));
    TAMessgeraet->SetSelectSQL(QStringLiteral("SELECT * FROM Messgeraet"));
    SPMangel = new TZPQuery(this);
    SPMangel->setObjectName(QStringLiteral("SPMangel"));
    // An aggregate without GROUP BY returns one row even when nothing matches, here a count of 0
    // and a NULL date.
    SPMangel->SetSQL(QStringLiteral("SELECT COUNT(*), MIN(WARNDATUM) FROM MANGEL WHERE Beanstandung='J' AND "
                                    "Behebungsdatum IS NULL AND Objekt=:OBJEKT"));

    m_emission = TCAEmission::CreateWithDataSets(this, GetConfiguredLand(), TAMaster, TAMaster);
    // m_kessel lives as long as the module, so the unit is set once here and again only when the
    // option changes.
    m_kessel.GasEinheit = GetOptionInt(kOptionGaseinheit);
}

TDMFRMessung::~TDMFRMessung()
{
    // Done in the destructor's body, while the base part of the module still exists.
    delete m_emission;
    m_emission = nullptr;
}

void TDMFRMessung::ReportOptionChanged(int Nummer, const QVariant& Value)
{
    TDMFRObjekt::ReportOptionChanged(Nummer, Value);
    // The unit is read from the options, not from Value, so the new setting has to be stored
    // before this call.
    if (Nummer == kOptionGaseinheit) m_kessel.GasEinheit = GetOptionInt(kOptionGaseinheit);
}

void TDMFRMessung::ClearParams()
{
    TDMFRObjekt::ClearParams();
    // The year goes into the text as a number, with 2026 giving "(f_JahrAusDatum(E.Datum)=2026)".
    // It tests the measurement's date, whereas the parameter Jahr picks the object's year. The
    // alias E ties the condition to MessungSQL.
    FLTMaster->AddNamedCondition(QStringLiteral("MESSJAHR"), QStringLiteral("(f_JahrAusDatum(E.Datum)=") +
                                                                 QString::number(GetOptionInt(1)) + u')');
    // Closed before the filter and the parameters change, so that no rows selected under the old
    // settings stay open.
    TAMaster->Close();
    FLTMaster->SetActive(true);
    SetMasterParam(QStringLiteral("Listentyp"), 0);
    SetMasterParam(QStringLiteral("Jahr"), GetOptionInt(1));
}

// Fills the party's names from TAPartei and the address from the row itself.
void TDMFRMessung::parteiFelder(data::DataSet& DataSet)
{
    const QVariant objekt = DataSet.FieldByName(QStringLiteral("OBJEKT"))->Value();
    const QVariant partei = DataSet.FieldByName(QStringLiteral("PARTEIID"))->Value();
    // reading the party again for every row would cost a statement per row
    if (!m_parteiGelesen || objekt != m_parteiObjekt || partei != m_parteiID) {
        TAPartei->Close();
        TAPartei->ParamByName(QStringLiteral("Objekt")).SetValue(objekt);
        TAPartei->ParamByName(QStringLiteral("ParteiID")).SetValue(partei);
        TAPartei->Open();
        // Only the last party is remembered: rows for the parties A, A, B, A cost three reads. The
        // flag makes the first row read even if its keys compare equal to the still unset ones.
        m_parteiObjekt = objekt;
        m_parteiID = partei;
        m_parteiGelesen = true;
    }
    const bool ohnePartei = TAPartei->IsEmpty();
    struct Paar
    {
        const char* ziel;
        const char* quelle;
    };
    // The source names must exist in TAPartei and in the master select alike, because without a
    // matching party the row's own columns of the same names are used.
    const Paar namen[] = {{"ParteiTitelName", "TITELNAME"}, {"ParteiTitel", "TITEL"},
                          {"ParteiVorName", "VORNAME"},     {"ParteiName1", "NAME1"},
                          {"ParteiName2", "NAME2"},         {"ParteiName3", "NAME3"}};
    for (const Paar& p : namen) {
        data::DataSet& quelle = ohnePartei ? DataSet : *TAPartei;
        DataSet.FieldByName(QString::fromLatin1(p.ziel))
            ->SetValue(quelle.FieldByName(QString::fromLatin1(p.quelle))->Value());
    }
    // The address comes from the row whether or not a party was found.
    const Paar adresse[] = {{"ParteiStrasse", "STRASSE"},
                            {"ParteiHNR", "HNR"},
                            {"ParteiHNRTXT", "HNRTXT"},
                            {"ParteiPLZ", "PLZ"},
                            {"ParteiORT", "ORT"}};
    for (const Paar& p : adresse)
        DataSet.FieldByName(QString::fromLatin1(p.ziel))
            ->SetValue(DataSet.FieldByName(QString::fromLatin1(p.quelle))->Value());
}

void TDMFRMessung::TAMasterCalcFields(data::DataSet& DataSet)
{
    TDMFRObjekt::TAMasterCalcFields(DataSet);
    parteiFelder(DataSet);
    // The result is used without a check, so each name passed must be a field of the data set.
    const auto feld = [&DataSet](const char* name) { return DataSet.FieldByName(QString::fromLatin1(name)); };
    feld("Betriebnr")->SetValue(GetOptionInt(kOptionBetriebNr));
    // Trimming removes the joining space when the maker or the type is empty.
    feld("Kessel")->SetValue(
        (feld("KESSELHERSTELLER")->AsString() + u' ' + feld("W_TYPE")->AsString()).trimmed());
    // Only "J" in OELFREIHEIT leaves the field empty; "N" and an empty value both give "J".
    // NichtOK follows the same pattern with "N" as its mark.
    feld("OelVorhanden")->SetValue(feld("OELFREIHEIT")->AsString() != u'J' ? QStringLiteral("J") : QString());
    feld("NichtOK")->SetValue(feld("OK")->AsString() != u'J' ? QStringLiteral("N") : QString());

    // m_messVoll outlives the row; without the reset, a mark left from the row before would still
    // count as set.
    m_messVoll.O2BezugGesetzt = false;
    m_emission->CalcFields(DataSet, m_kessel, m_messVoll, m_messTeil, m_param);
    // A stored loss wins over the calculated one, and only NULL counts as not stored: 0 stays 0,
    // while NULL with a CalcVerlust of 8.5 gives 8.5. It has to follow the emission calculation,
    // whose result it reads.
    feld("UEBERNAHMEVerlust")
        ->SetValue(feld("VERLUST")->IsNull() ? feld("CalcVerlust")->Value() : feld("VERLUST")->Value());

    SPMangel->Close();
    SPMangel->ParamByName(QStringLiteral("OBJEKT")).SetValue(feld("OBJEKT")->Value());
    SPMangel->ExecQuery();
    const int offen = SPMangel->Eof() ? 0 : SPMangel->Fields(0).Value().toInt();
    if (offen < 1) {
        feld("MangelVorhanden")->SetValue(QStringLiteral("N"));
        feld("MangelFrist")->Clear();
    } else {
        feld("MangelVorhanden")->SetValue(QStringLiteral("J"));
        // The earliest warning date among the open defects. MIN passes over NULL, so the field is
        // empty despite "J" when none of them has a date.
        feld("MangelFrist")->SetValue(SPMangel->Fields(1).Value());
    }
    SPMangel->Close();

    const char* const geraet[] = {"MessGZweck", "MessGNAME", "MessGPruefstelle", "MessGDATUM"};
    // Cleared before the early returns below, which thereby leave the device fields empty.
    for (const char* name : geraet)
        feld(name)->Clear();
    const QVariant nummer = feld("MESSGERAET1")->Value();
    // Numbers below 1 mean no device, just as NULL does. Steps that every row needs must stand
    // above this point.
    if (nummer.isNull() || nummer.toInt() < 1) return;
    // Opened by the first row that names a device and left open, so later rows only search in it.
    if (!TAMessgeraet->Active()) TAMessgeraet->Open();
    if (!TAMessgeraet->Locate(QStringLiteral("ID"), nummer)) return;
    // Paired with geraet by position: MessGNAME takes NAME and MessGDATUM takes PRUEFDATUM. Both
    // lists and the loop's limit of 4 change together.
    const char* const quelle[] = {"ZWECK", "NAME", "PRUEFSTELLE", "PRUEFDATUM"};
    for (int i = 0; i < 4; ++i)
        feld(geraet[i])->SetValue(TAMessgeraet->FieldByName(QString::fromLatin1(quelle[i]))->Value());
}
