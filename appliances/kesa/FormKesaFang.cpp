/*
 * Configures the base picker for flue systems: its constructor sets the title, the type grid's
 * columns and the detail panel, and CreateKesaModule later supplies the flue catalogue when the
 * base's AfterConstruction asks for it. Both lists hold column names of the catalogue's queries,
 * so a column renamed there has to be renamed here too.
 */
#include "appliances/kesa/FormKesaFang.h"

#include "appliances/kesa/DatenKesaFang.h"

TFOKesaFang::TFOKesaFang(QWidget* owner) : TFOBasisKesa(owner, QStringLiteral("FOKesaFang"))
{
    setWindowTitle(QStringLiteral("KESA Abgasanlagen"));
    // The order of the names is the default column order of the grid.
    const QStringList columns = QStringLiteral("BEZEICHNUNG BEZEICHNUNGB BEZEICHNUNGC KLASSTEMP KLASSDRUCK "
                                               "KLASSTROCKENFEUCHT KORROSIONSWID RUSSBRANDBEST KONFORMITAET "
                                               "ZERTGEGENSTAND ZERTGUELTIG ZULASSUNG ZUSZULASSUNG LEISTA LEISTB "
                                               "CEZEICHEN ZULASSUNGA ZULASSUNGB")
                                    .split(u' ');
    // The section differs from the appliance picker's, so the two windows do not overwrite each
    // other's stored columns.
    SetTypeColumns(columns, QStringLiteral("Ruvexa\\GridKesaFangtypen"));

    struct Detail
    {
        const char* caption;
        QStringList fields;
    };
    // Order decides the place: entries fill the panel in pairs from left to right, so these
    // sixteen take eight rows. Fields listed together share one caption and stand side by side.
    const Detail details[] = {
        {"Typenbezeichnung", {QStringLiteral("BEZEICHNUNG")}},
        {"Weitere Bezeichnung", {QStringLiteral("BEZEICHNUNGB"), QStringLiteral("BEZEICHNUNGC")}},
        {"Hersteller der Abgasanlage", {QStringLiteral("KURZBEZEICHNUNG")}},
        {"Temperaturkklasse", {QStringLiteral("KLASSTEMP")}},
        {"Druckklasse", {QStringLiteral("KLASSDRUCK")}},
        {"Feuchtigkeitsklasse", {QStringLiteral("KLASSTROCKENFEUCHT")}},
        {"Korrosionsklasse", {QStringLiteral("KORROSIONSWID")}},
        {"Konformität", {QStringLiteral("KONFORMITAET")}},
        {"CE-Zeichen", {QStringLiteral("CEZEICHEN")}},
        {"Zertifizierung", {QStringLiteral("ZERTGEGENSTAND")}},
        {"Rußbrandbeständigkeit", {QStringLiteral("RUSSBRANDBEST")}},
        {"Gültigkeitsdatum der Zertifizierung", {QStringLiteral("ZERTGUELTIG")}},
        {"Leistung A", {QStringLiteral("LEISTA")}},
        {"Leistung B", {QStringLiteral("LEISTB")}},
        {"Zulassung A", {QStringLiteral("ZULASSUNGA")}},
        {"Zulassung B", {QStringLiteral("ZULASSUNGB")}},
    };
    // The captions contain umlauts and ß, hence the UTF-8 conversion.
    for (const Detail& d : details)
        AddDetail(QString::fromUtf8(d.caption), d.fields);
}

void TFOKesaFang::CreateKesaModule()
{
    // The window is passed as the module's owner.
    SetKesaModule(::CreateDataModule<TDMKesaFang>(this));
}
