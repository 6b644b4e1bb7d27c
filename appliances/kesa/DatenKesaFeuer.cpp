/*
 * Supplies the appliance catalogue's two queries and copies the current maker and type into an
 * appliance record that is already in edit. Plain columns go over as they are, while flue
 * connection, pressure class, fuel and burner type pass through the translation functions of
 * KesaProdukte. Where such a function finds no counterpart, the record's own value stays.
 */
#include "appliances/kesa/DatenKesaFeuer.h"

#include "appliances/kesa/KesaProdukte.h"
#include "foundation/data/ZPDataSet.h"
#include "platform/data/Field.h"

#include <cmath>

// The left joins keep types whose fuel or category has no matching row; their joined names are
// then null.
TDMKesaFeuer::TDMKesaFeuer(QObject* owner)
    : TDMBasisKesa(QStringLiteral("SELECT * FROM KESAKESSELHERSTELLER"),
                   QStringLiteral("SELECT KT.Bezeichnung Kategorie, KB.Bezeichnung Brennstoff, K.* "
                                  "FROM KESAKesselTYPEN K "
                                  "LEFT JOIN KesaBrennstoff KB ON KB.ID=K.BrennstoffID "
                                  "LEFT JOIN KesaKategorie KT ON KT.ID=K.KategorieID "
                                  "WHERE K.HerstellerID=:ID"),
                   owner)
{
    setObjectName(QStringLiteral("DMKesaFeuer"));
}

void TDMKesaFeuer::CopyProduct(data::DataSet* Record)
{
    auto type = [this](const char* name) { return TAType->FieldByName(QString::fromLatin1(name)); };
    KesaSetField(Record, QStringLiteral("KESSELHERSTELLER"),
                 TAMaster->FieldByName(QStringLiteral("KURZBEZEICHNUNG"))->Value());
    KesaSetField(Record, QStringLiteral("W_TYPE"), type("BEZEICHNUNG")->Value());
    KesaSetField(Record, QStringLiteral("NENNLEISTUNG_MAX"), type("NENNWAERMELEISTUNG")->Value());
    KesaSetField(Record, QStringLiteral("W_BAUJAHR"), type("ERSTAUFNAHME")->Value());
    // A null would read as 0 and overwrite the record's size, hence the check. A value of 150 is
    // stored as 15.
    if (!type("ABGASSTUTZEN")->IsNull())
        KesaSetField(Record, QStringLiteral("VB_ABGASSTUTZEN"),
                     KesaAbgasstutzen(type("ABGASSTUTZEN")->Value().toDouble()));
    // "H" is stored as P1 and "L" as N1; other texts leave VBDRUCKKLASSE alone.
    if (const auto druck = KesaDruckklasse(type("UEBERUNTERDRUCK")->AsString()))
        KesaSetField(Record, QStringLiteral("VBDRUCKKLASSE"), *druck);
    KesaSetField(Record, QStringLiteral("KESAHERSTELLERID"), TAMaster->FieldByName(QStringLiteral("ID"))->Value());
    KesaSetField(Record, QStringLiteral("KESATYPID"), type("ID")->Value());
    // A product without a fuel or category code leaves the record's values.
    if (!type("BRENNSTOFFID")->IsNull())
        if (const auto fuel = KesaBrennstoff(type("BRENNSTOFFID")->AsInteger())) {
            // One code sets both columns together: 11 gives "Ö" and "OH".
            KesaSetField(Record, QStringLiteral("BRENNSTOFFART"), fuel->Art);
            KesaSetField(Record, QStringLiteral("BRENNSTOFFTYP"), fuel->Typ);
        }
    KesaSetField(Record, QStringLiteral("BEZ1"), type("KATEGORIE")->Value());
    if (!type("KATEGORIEID")->IsNull())
        if (const auto brenner = KesaBrennerTyp(type("KATEGORIEID")->AsInteger()))
            KesaSetField(Record, QStringLiteral("BRENNERTYP"), *brenner);
}
