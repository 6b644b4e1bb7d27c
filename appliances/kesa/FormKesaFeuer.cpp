/*
 * Configures the base picker for heating appliances: the constructor sets title, type columns and
 * detail lines, and CreateKesaModule supplies the appliance catalogue once the base's
 * AfterConstruction runs.
 */
#include "appliances/kesa/FormKesaFeuer.h"

#include "appliances/kesa/DatenKesaFeuer.h"

TFOKesaFeuer::TFOKesaFeuer(QWidget* owner) : TFOBasisKesa(owner, QStringLiteral("FOKesaFeuer"))
{
    setWindowTitle(QStringLiteral("KESA Feuerungsanlagen"));
    // BRENNSTOFF and KATEGORIE are the aliases of the joined names in the module's query, not the
    // ID columns of the type.
    const QStringList columns = QStringLiteral("BEZEICHNUNG BRENNSTOFF KATEGORIE NENNWAERMELEISTUNG "
                                               "UEBERUNTERDRUCK ABGASTEMP STANDWAND ABGASSTUTZEN ERSTAUFNAHME")
                                    .split(u' ');
    // A section of its own: the base's section belongs to the work list's grid, whose stored columns
    // would hide these.
    SetTypeColumns(columns, QStringLiteral("Ruvexa\\GridKesaKesseltypen"));

    struct Detail
    {
        const char* caption;
        const char* field;
        const char* unit;
    };
    // Units start with a space because AddDetail appends them directly: "24" is shown as "24 kW".
    // An empty unit adds no text handler.
    const Detail details[] = {
        {"Typenbezeichnung", "BEZEICHNUNG", ""},
        {"Brennstoff", "BRENNSTOFF", ""},
        {"Kategorie", "KATEGORIE", ""},
        {"Hersteller der Abgasanlage", "KURZBEZEICHNUNG", ""},
        {"Nennwärmeleistung", "NENNWAERMELEISTUNG", " kW"},
        {"Abgasstutzen", "ABGASSTUTZEN", " cm"},
        {"Abgastemperatur", "ABGASTEMP", " °C"},
        {"Baujahr", "ERSTAUFNAHME", ""},
        {"Stand / Wandgerät", "STANDWAND", ""},
        {"Überdruck / Unterdruck", "UEBERUNTERDRUCK", ""},
    };
    for (const Detail& d : details)
        AddDetail(QString::fromUtf8(d.caption), {QString::fromLatin1(d.field)}, QString::fromUtf8(d.unit));
}

void TFOKesaFeuer::CreateKesaModule()
{
    SetKesaModule(::CreateDataModule<TDMKesaFeuer>(this));
}
