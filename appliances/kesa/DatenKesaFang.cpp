/*
 * Supplies the flue catalogue's two queries and copies the current maker and type into a flue
 * record. ApplyProduct in the base class puts the record into edit, calls CopyProduct and posts.
 * Columns taken over unchanged come first; the condensate class, the CE flag and the flue kind are
 * then derived from what the type holds.
 */
#include "appliances/kesa/DatenKesaFang.h"

#include "appliances/kesa/KesaProdukte.h"
#include "foundation/data/ZPDataSet.h"
#include "platform/data/Field.h"

TDMKesaFang::TDMKesaFang(QObject* owner)
    : TDMBasisKesa(QStringLiteral("SELECT * FROM KESAFANGHERSTELLER"),
                   QStringLiteral("SELECT * FROM KESAFANGTYPEN WHERE HerstellerID=:ID"), owner)
{
    setObjectName(QStringLiteral("DMKesaFang"));
}

void TDMKesaFang::CopyProduct(data::DataSet* Record)
{
    auto type = [this](const char* name) { return TAType->FieldByName(QString::fromLatin1(name))->Value(); };
    // Flue column and the type column it is copied from.
    static const char* const kCopied[][2] = {
        {"FANGTYPE", "BEZEICHNUNG"},      {"BEZ1", "BEZEICHNUNGB"},         {"BEZ2", "BEZEICHNUNGC"},
        {"TEMPERATURKLASSE", "KLASSTEMP"}, {"FANGART_DRUCK", "KLASSDRUCK"}, {"RUSSBRANDKLASSE", "RUSSBRANDBEST"},
        {"Z07", "KORROSIONSWID"},          {"CEZEICHEN", "KONFORMITAET"},   {"KESAHERSTELLERID", "HERSTELLERID"},
        {"KESATYPID", "ID"},
    };
    KesaSetField(Record, QStringLiteral("FABRIKAT"), TAMaster->FieldByName(QStringLiteral("KURZBEZEICHNUNG"))->Value());
    for (const auto& copied : kCopied)
        KesaSetField(Record, QString::fromLatin1(copied[0]), type(copied[1]));
    // Only the first character is kept: "W2" would give "W". An empty text writes null to
    // KONDENSATKLASSE.
    const QString feucht = type("KLASSTROCKENFEUCHT").toString();
    const QString kondensat = feucht.left(1);
    KesaSetField(Record, QStringLiteral("KONDENSATKLASSE"), kondensat.isEmpty() ? QVariant() : QVariant(kondensat));
    // Read back from the record, so the copy loop above has to run first.
    const bool ce = !Record->FieldByName(QStringLiteral("CEZEICHEN"))->AsString().isEmpty();
    KesaSetField(Record, QStringLiteral("CEZEICHENVORH"), ce ? QStringLiteral("J") : QStringLiteral("N"));
    // "W" sets FU and "D" sets FE; with another class the record keeps its FANGART.
    if (const auto fangart = KesaFangart(kondensat)) KesaSetField(Record, QStringLiteral("FANGART"), *fangart);
}
