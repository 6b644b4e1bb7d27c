#include "reports/modules/DatenFRKehrliste.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPStringContainer.h"
#include "platform/data/Field.h"

#include <vector>

namespace {

// The appointments of the range in one row each with their object and party; the price class may be
// missing here. The procedure brings no party columns, so the object and party come as in the year's
// list. The appointment itself is TX, as in the day list of the object lists, whose day and employee
// conditions (LoadTagesliste) then hold here too.
QString kehrlisteTagesliste()
{
    return QStringLiteral("SELECT ") + TDMFRObjekt::ObjektSpaltenSQL() + TDMFRKehrbuch::ZusatzSpaltenSQL() +
           QStringLiteral(", TP.BEZEICHNUNG, TP.TERMINTYP, TP.KATEGORIE, TP.TEXT AS TERMINTEXT, "
                          "TP.MONAT, TP.DATUM, TP.TERMINMITARBEITER, TP.ALLDAY, TP.RICHTZEIT, "
                          "TP.STATUSID, TP.TERMINHK AS ISTHK, TP.TERMINID, TP.ERLEDIGTID "
                          "FROM VWP_TERMINPO(:VONDATUM, :BISDATUM, 0, :ERLEDIGTTYP, :LISTENTYP) TP "
                          "JOIN TERMIN TX ON TX.ID = TP.TERMINID "
                          "JOIN VW_OBJEKTJAHR O ON O.OBJEKT = TP.OBJEKT AND O.JAHR = TP.JAHR "
                          "LEFT JOIN VWP_PARTEIOBJEKT(TP.JAHR, TP.OBJEKT, TP.PARTEIID, :LISTENTYP) OB "
                          "ON OB.OBJEKT = TP.OBJEKT ") +
           TDMFRObjekt::ObjektJoinsSQL(QStringLiteral("JOIN"), true) + TDMFRKehrbuch::ZusatzJoinsSQL();
}

// Shown as "Montag, 06. April 2026".
const char* const kLangesDatum = "dddd, dd. mmmm yyyy";

void langeDaten(TZPDataSet* DataSet, std::initializer_list<const char*> Namen)
{
    const auto vorher = DataSet->AfterOpen;
    DataSet->AfterOpen = [vorher, Namen = std::vector<const char*>(Namen)](data::DataSet& ds) {
        if (vorher) vorher(ds);
        for (const char* name : Namen)
            if (auto* f = dynamic_cast<data::DateTimeField*>(ds.FindField(QString::fromLatin1(name))))
                f->SetDisplayFormat(QString::fromLatin1(kLangesDatum));
    };
}

} // namespace

TDMFRKehrliste::TDMFRKehrliste(QObject* owner) : TDMFRKehrbuch(owner)
{
    setObjectName(QStringLiteral("DMFRKehrliste"));
    SQLStrings->SetStrings({QStringLiteral("[Tagesliste]"), kehrlisteTagesliste() + u';',
                            QStringLiteral("[Kehrliste]"),
                            KehrlisteSQL(ZusatzSpaltenSQL(), ZusatzJoinsSQL()) + u';'});
    langeDaten(TALeistung, {"LETZTEKEHRUNG"});
    langeDaten(TAFeuer, {"NAECHSTEPRUEFUNG1", "HDBDATUM"});
}

TDMFRKehrliste::~TDMFRKehrliste() = default;
