/*
 * Supplies the object or party belonging to the current row of a work list to reports. TAMaster
 * hangs on the list through SRListe and opens once somebody has asked for the object data and the
 * list is active, whichever comes last. Before each opening the contact kinds are set as
 * parameters; for each row the calculated fields then merge the master's own data with the
 * appointment columns of the list row.
 */
#include "reports/modules/DatenFRObjektliste.h"

#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/texts/BusinessCodes.h"
#include "foundation/texts/DocumentTexts.h"
#include "platform/data/Field.h"

namespace {

// The object (or party) of the list row with the columns of the sweep lists: its occupant (the first
// contact of the occupant kinds; rows without one drop out, as do rows without a price class), the
// customer, the customer contact and the route.
QString objektlisteMaster()
{
    return QStringLiteral("SELECT ") + TDMFRObjekt::ObjektSpaltenSQL() + TDMFRKehrbuch::ZusatzSpaltenSQL() +
           QStringLiteral(" FROM VWP_PARTEIOBJEKT(:JAHR, :OBJEKT, :PARTEIID, :LISTENTYP) OB "
                          "JOIN VW_OBJEKTJAHR O ON O.OBJEKT = OB.OBJEKT AND O.JAHR = OB.JAHR ") +
           TDMFRObjekt::ObjektJoinsSQL(QStringLiteral("JOIN"), false) + TDMFRKehrbuch::ZusatzJoinsSQL();
}

// The position in this array is the contract: entry i takes value i of the selection's answer and
// of the defaults. The first six belong to the occupant, the last six to the customer contact.
const char* const kKontaktParameter[] = {"OMAXRESULTS", "O1", "O2", "O3", "O4", "O5",
                                         "KMAXRESULTS", "K1", "K2", "K3", "K4", "K5"};

// A data column of the list row (not one the list calculates itself).
data::Field* listenFeld(data::DataSet* liste, const char* name)
{
    // A missing list, a missing column and a calculated column all give null, so callers need a
    // single test.
    data::Field* f = liste ? liste->FindField(QString::fromLatin1(name)) : nullptr;
    return f && !f->Calculated() ? f : nullptr;
}

int ganz(const QVariant& v)
{
    return v.isNull() ? 0 : v.toInt();
}

} // namespace

TDMFRObjektliste::TDMFRObjektliste(QObject* owner) : TDMFRKehrliste(owner)
{
    setObjectName(QStringLiteral("DMFRObjektliste"));
    SRListe = new TZPDataSource(this);
    SRListe->setObjectName(QStringLiteral("SRListe"));
    TAMaster->SetSelectSQL(objektlisteMaster());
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
    TAMaster->AddField<data::StringField>(QStringLiteral("Zeitraum"), data::FieldKind::Calculated)
        ->SetSize(255);
    TAMaster->OnCalcFields = [this](data::DataSet& ds) { TAMasterCalcFields(ds); };
    // The handler already set by the base is kept before it is replaced; TAMasterBeforeOpen calls
    // it first, otherwise the inherited preparation would be lost.
    m_inheritedBeforeOpen = TAMaster->BeforeOpen;
    TAMaster->BeforeOpen = [this](data::DataSet& ds) { TAMasterBeforeOpen(ds); };
    // A reloaded list closes its details; the object data comes back with it once it was asked for.
    connect(SRListe, &data::DataSource::stateChanged, this, [this] { folgen(); });
}

TDMFRObjektliste::~TDMFRObjektliste()
{
    // The master lets go of SRListe while both objects still exist.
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
    // The wish is remembered, so a call made before the list is open is not lost: the stateChanged
    // connection runs folgen again when the list opens.
    m_folgen = true;
    folgen();
}

void TDMFRObjektliste::folgen()
{
    data::DataSet* liste = SRListe->DataSet();
    // The test for a closed master makes repeated state changes of the list harmless.
    if (m_folgen && liste && liste->Active() && !TAMaster->Active()) TAMaster->Open();
}

void TDMFRObjektliste::TAMasterBeforeOpen(data::DataSet& DataSet)
{
    if (m_inheritedBeforeOpen) m_inheritedBeforeOpen(DataSet);
    const QVariant antwort = SendProgramMessage(MSG_GET_SELECTION_SQL, QVariant(), this);
    const QVariantList werte = antwort.toList();
    // Shorter or other answers are dropped as a whole in favour of the defaults; values beyond the
    // twelfth are ignored.
    if (antwort.typeId() == QMetaType::QVariantList && werte.size() >= 12) {
        for (int i = 0; i < 12; ++i)
            SetMasterParam(QString::fromLatin1(kKontaktParameter[i]), werte.at(i));
        return;
    }
    // Read by position: OMAXRESULTS 1 with O1 = 1, then KMAXRESULTS 1 with K1 = 2 and K2 = 1; the
    // kinds left over are null.
    const QVariant defaults[] = {1, 1, {}, {}, {}, {}, 1, 2, 1, {}, {}, {}};
    for (int i = 0; i < 12; ++i)
        SetMasterParam(QString::fromLatin1(kKontaktParameter[i]), defaults[i]);
}

void TDMFRObjektliste::TAMasterCalcFields(data::DataSet& DataSet)
{
    TDMFRObjektPreis::TAMasterCalcFields(DataSet);

    const QString staat = NamedText(DataSet, "KUNDESTAAT").trimmed();
    // The country stays empty for "A", so that domestic addresses carry no country line.
    SetNamed(DataSet, "KUNDELAND", staat == QStringLiteral("A") ? QString() : GetCountryName(staat));

    data::DataSet* liste = SRListe->DataSet();
    if (liste && !liste->Active()) liste = nullptr;
    const auto datumTexte = [&DataSet](const QDateTime& datum) {
        SetNamed(DataSet, "StrDatum", datum.toString(QStringLiteral("dd.MM.yyyy")));
        SetNamed(DataSet, "StrZeit", datum.toString(QStringLiteral("hh:mm")));
        SetNamed(DataSet, "Stunde", datum.time().hour());
    };
    // A statement of the master's own with an appointment date; else the appointment of the list row:
    // its TERMIN, else its DATUM.
    data::Field* eigenesDatum = DataSet.FindField(QStringLiteral("DATUM"));
    // A calculated DATUM does not count, because this module adds a Datum field of its own.
    if (eigenesDatum && !eigenesDatum->Calculated() && !eigenesDatum->IsNull()) {
        datumTexte(eigenesDatum->AsDateTime());
    } else {
        data::Field* termin = listenFeld(liste, "TERMIN");
        // DATUM stands in when the list has no TERMIN column; a TERMIN that exists but is null
        // leads to the empty texts below.
        if (!termin) termin = listenFeld(liste, "DATUM");
        if (termin && !termin->IsNull()) {
            const QDateTime datum = termin->AsDateTime();
            datumTexte(datum);
            const int von = ganz(NamedValue(liste, "VONZEIT"));
            const int bis = ganz(NamedValue(liste, "BISZEIT"));
            SetNamed(DataSet, "Zeitraum", FormatTerminZeit(von, bis, datum));
            SetNamed(DataSet, "StrVonBisZeit", FormatVonBisZeit(von, bis, QString()));
        } else {
            SetNamed(DataSet, "StrDatum", QString());
            SetNamed(DataSet, "StrZeit", QString());
            SetNamed(DataSet, "Stunde", 0);
        }
    }
    // Pairs of list column and calculated field. A column the list lacks, or calculates itself,
    // leaves its target unset.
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
