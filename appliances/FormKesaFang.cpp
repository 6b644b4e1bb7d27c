/*
 * Sets up the window for picking a flue product: the constructor hands the base class the grid
 * columns and the captioned detail fields, and CreateKesaModule supplies the data module behind
 * them.
 */
#include "appliances/FormKesaFang.h"

#include "appliances/DatenKesaFang.h"
#include "components/ZPDBGrid.h"

TFOKesaFang::TFOKesaFang(QWidget* owner) : TFOBasisKesa(owner, QStringLiteral("FOKesaFang"))
{
    setWindowTitle(QStringLiteral("KESA Abgasanlagen"));
    QList<TZPGridColumn> columns;
    // The order of the names is the order in which the columns are handed to the grid.
    for (const char* name :
         {"BEZEICHNUNG", "BEZEICHNUNGB", "BEZEICHNUNGC", "KLASSTEMP", "KLASSDRUCK", "KLASSTROCKENFEUCHT",
          "KORROSIONSWID", "RUSSBRANDBEST", "KONFORMITAET", "ZERTGEGENSTAND", "ZERTGUELTIG", "ZULASSUNG",
          "ZUSZULASSUNG", "LEISTA", "LEISTB", "CEZEICHEN", "ZULASSUNGA", "ZULASSUNGB"}) {
        TZPGridColumn column;
        column.FieldName = QString::fromLatin1(name);
        columns << column;
    }
    SetTypeColumns(columns, QStringLiteral("Ruvexa\\GridKesaFangtypen"));

    struct Detail
    {
        const char* caption;
        QStringList fields;
    };
    // One caption can cover several fields, as the second entry does with BEZEICHNUNGB and
    // BEZEICHNUNGC. KURZBEZEICHNUNG appears here but is not among the grid columns.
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
    // The captions contain umlauts and are decoded as UTF-8; the column names are plain ASCII, so
    // Latin-1 is enough for them.
    for (const Detail& d : details)
        AddDetail(QString::fromUtf8(d.caption), d.fields);
}

void TFOKesaFang::CreateKesaModule()
{
    // The leading :: selects the global function template even where the class has a member of the
    // same name.
    SetKesaModule(::CreateDataModule<TDMKesaFang>(this));
}
