/*
 * Builds the form for a flue, its appliance and the emission measurement in code, with fields
 * bound to three data sources. The constructor creates the widgets of all regional variants once;
 * later calls change visibility, captions, colours and field bindings. SetRegion picks the page,
 * applyVariant chooses between measured values and visual check on it, and BrennstoffChanged shows
 * what fits the fuel. AnlageUrteil compares the emission values with their limits and ApplyUrteil
 * colours the texts accordingly. Two calculators and a bend dialog write their results into the
 * appliance record, and a derived dialog form brings its own data module.
 */
#include "appliances/FormAnlageFix.h"

#include "appliances/DatenAnlage.h"
#include "appliances/MessageBogen.h"
#include "components/ZPButton.h"
#include "components/ZPCheckComponents.h"
#include "components/ZPDBText.h"
#include "components/ZPEditComponents.h"
#include "foundation/MessageIds.h"
#include "foundation/ProgramMessages.h"
#include "foundation/ProgramValues.h"
#include "foundation/TZPMessageHandler.h"
#include "foundation/ZPDataSet.h"
#include "foundation/ZPDataSource.h"
#include "platform/data/Field.h"
#include "shell/ApplicationPaths.h"
#include "shell/MessageCalcVol.h"
#include "shell/WindowFactory.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

// One line per check: number, database column, then one caption for each of the three box layouts.
// A null caption leaves the row out of that layout, so number 16 appears in just one of them.
// buildSichtBox tests the numbers 1, 2 and 11 for headings and for the soot choices, so
// renumbering the rows would move those.
const TSichtpruefungZeile kSichtpruefungZeilen[16] = {
    {1, "HEIZFLAECHE", "Heizfläche sauber", "Heizfläche sauber", "Heizfläche im reinem Zustand"},
    {2, "RUSSBELAG", "Rußbelag", "Rußbelag", nullptr},
    {3, "ZUENDVORGANG", "Zündvorgang ok", "Zündvorgang ok", nullptr},
    {4, "BELUEFTUNG", "Belüftung ok", "Luftzufuhr ausreichend", "Luftzufuhr ausreichend"},
    {5, "ENTLUEFTUNG", "Entlüftung ok", nullptr, "Ventillator im Aufstellungsraum"},
    {6, "ROST", "Rost ok", nullptr, "Rostfunktion ok"},
    {7, "KESSELDICHT", "Kesselverschlüsse dicht", "Kesselverschlüsse dicht", "Kessel inkl. Verschlüsse dicht"},
    {8, "SCHIKANE", "Schikane", "Schikane", nullptr},
    {9, "REGELUNG", "Regeleinrichtung ok", "Regeleinrichtung ok", nullptr},
    {10, "EXPLKLAPPE", "Zugregler/Expl.klappe", "Zugregler/Expl.klappe", "Zugregler/Expl.klappe ok"},
    {11, "RAUCHGASKLAPPE", "Abgasklappe", "Abgasklappe ok", "Abgasklappe ok"},
    {12, "STROEMUNG", "Strömungssicherung", "Strömungssicherung ok", "Brennstofflagerung ok"},
    {13, "ZUSATZEINR", "Zusatzeinrichtung", "Zusatzeinrichtung ok", nullptr},
    {14, "VERBINDUNGSSTKOK", "Verbindungsstück ok", "Verbindungsstück ok", "Verbindungsstück ok"},
    {15, "SICHERHEITOK", "Sicherheitseinrichtungen ok", "Sicherheitseinr. ok", nullptr},
    {16, "BRENNSTOFFOK", nullptr, nullptr, "Zulässiger Brennstoff"},
};

namespace {

// The six rows of the 2015 visual check of "NÖ".
const struct
{
    // Column of the emission data set that the row's radio buttons write; the row is also found
    // again by this name.
    const char* column;
    const char* caption;
} kSicht2015[] = {
    {"HEIZFLAECHE", "Heizflächen in reinem Zustand"},
    {"BELUEFTUNG", "Luftzufuhr ausreichend"},
    {"EXPLKLAPPE", "Explosionsklappe ordnungsgemäß"},
    {"RAUCHGASKLAPPE", "Abgasklappe Funktion ordnungsgemäß"},
    {"STROEMUNG", "Zugbegrenzerfunktion ordnungsgemäß"},
    {"VERBINDUNGSSTKOK", "Verbindungsstück ordnungsgemäß"},
};

// A list number of 0 or a null text means "leave as it is": BrennstoffChanged then keeps what the
// previous fuel set. Going from 'F' to 'G', for example, changes the number caption back to
// "Tanknummer:" but leaves the tank box titled "Behälter ". The last column hides the boiler page
// and is set for '-' alone.
const TBrennstoffAnsicht kBrennstoffAnsichten[] = {
    {QChar(u'F'), 6, false, true, false, true, "Behälter ", "[m³]", "Fabr./Type:", false},
    {QChar(u'Ö'), 7, true, true, false, false, "Tank ", "[l]", "Tanknummer:", false},
    {QChar(u'G'), 4, true, false, true, false, nullptr, nullptr, "Tanknummer:", false},
    {QChar(u'-'), 0, false, false, false, false, nullptr, nullptr, nullptr, true},
    {QChar(u'?'), 0, true, true, false, false, nullptr, nullptr, nullptr, false},
};

// Measured-value edits: caption, full-load field, part-load field.
const struct
{
    // Both field names are written out because the part-load name can't always be derived by
    // swapping a prefix: EM_CO pairs with TL_CO, but VERLUST pairs with TL_VERLUST. "CO" and "NOx"
    // carry no unit here since SetEinheit appends it.
    const char* caption;
    const char* vollast;
    const char* teillast;
} kMesswerte[] = {
    {"Raumluft [°C]:", "EM_HEIZRAUMTEMP", "TL_HEIZRAUMTEMP"},
    {"Abgas [°C]:", "EM_ABGASTEMP", "TL_ABGASTEMP"},
    {"Kesselwasser [°C]:", "EM_H2OTEMP", "TL_H2OTEMP"},
    {"CO2 [%]:", "EM_CO2", "TL_CO2"},
    {"O2 [%]:", "EM_O2", "TL_O2"},
    {"CO", "EM_CO", "TL_CO"},
    {"CO unverd.:", "EM_COUNVERD", "TL_COUNVERD"},
    {"Verlust [%]:", "VERLUST", "TL_VERLUST"},
    {"Zug [Pa]:", "EM_DRUCK", "TL_DRUCK"},
    {"NOx", "EM_NOX", "TL_NOX"},
};

// Calculated values shown in every box, with the verdict each one takes.
const char* const kBerechnet[] = {"Differenz", "Wirkungsgrad", "hS", "Lambda", "COunverd", "COBezug", "COVerd",
                                  "hA", "PNtat", "Heizwert", "CO2max", "PB"};

// Captions contain umlauts and are stored as UTF-8 bytes; reading them as Latin-1, as is done for
// the plain ASCII field names, would garble them.
QString fixText(const char* text)
{
    return QString::fromUtf8(text);
}

// The object name defaults to "ED" plus the field. A caller passes its own name where a field has
// more than one edit, as with V_DURCHSATZ and RAUMGROESSE, so that the edits can be told apart.
// The edit is created without a parent and gets one from the layout as soon as that belongs to a
// widget.
TZPDBEdit* fixEdit(QFormLayout* form, const char* caption, data::DataSource* source, const char* field,
                   const char* name = nullptr)
{
    auto* edit = new TZPDBEdit;
    edit->SetDataSource(source);
    edit->SetDataField(QString::fromLatin1(field));
    edit->setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("ED") + QString::fromLatin1(field));
    form->addRow(fixText(caption), edit);
    return edit;
}

// The field holds the letters J and N instead of a boolean, so both values are set explicitly. The
// object name comes from the field alone: the measuring boxes each contain a CBOK, and a search by
// name has to start from the box that is meant.
TZPDBCheckBox* fixCheck(QWidget* parent, const char* caption, data::DataSource* source, const char* field)
{
    auto* box = new TZPDBCheckBox(parent);
    box->setText(fixText(caption));
    box->SetDataSource(source);
    box->SetDataField(QString::fromLatin1(field));
    box->SetValueChecked(QStringLiteral("J"));
    box->SetValueUnchecked(QStringLiteral("N"));
    box->setObjectName(QStringLiteral("CB") + QString::fromLatin1(field));
    return box;
}

// A group of radio buttons on one field: caption, then value/text pairs.
QGroupBox* fixRadios(const char* caption, data::DataSource* source, const char* field,
                     std::initializer_list<std::pair<const char*, const char*>> choices,
                     QList<TZPDBRadioButton*>* made = nullptr)
{
    auto* group = new QGroupBox(fixText(caption));
    // This name is unique only where the field is used once. Each measuring box has its own
    // GBEINHEIT, for instance.
    group->setObjectName(QStringLiteral("GB") + QString::fromLatin1(field));
    auto* row = new QHBoxLayout(group);
    for (const auto& [value, text] : choices) {
        auto* rb = new TZPDBRadioButton(group);
        rb->setText(fixText(text));
        rb->SetDataSource(source);
        rb->SetDataField(QString::fromLatin1(field));
        // The button stands for this stored value, while its text is display only: "Unterdruck" is
        // stored as N1.
        rb->SetAssignedValue(fixText(value));
        row->addWidget(rb);
        // The buttons are collected in the order of the choices, and callers pick them by index.
        if (made) *made << rb;
    }
    return group;
}

// Reads a number and falls back to 0 when the data set is null, closed or empty, when the field
// doesn't exist, or when its value can't be converted. Callers can't tell a missing value from a
// real 0.
double fixNumber(data::DataSet* ds, const char* name)
{
    if (!ds || !ds->Active() || ds->IsEmpty()) return 0;
    data::Field* f = ds->FindField(QString::fromLatin1(name));
    return f ? f->Value().toDouble() : 0;
}

} // namespace

// Finds the view for a fuel code of exactly one character. An empty or longer text gives a null
// pointer, and so does an unknown letter. The size is tested before at(0), which must not be
// called on an empty string. The result points into the static table, so nobody has to free it.
const TBrennstoffAnsicht* BrennstoffAnsicht(const QString& Art)
{
    for (const TBrennstoffAnsicht& a : kBrennstoffAnsichten)
        if (Art.size() == 1 && Art.at(0) == a.Art) return &a;
    return nullptr;
}

// Each flag is true when its limit is exceeded; a value equal to the limit still passes. The
// calculated hA and the entered loss are both held against hAN. With hAN 10, an hA of 10 stays
// false and 10.5 becomes true. A limit of 0 makes every positive value count as exceeded.
TAnlageUrteil AnlageUrteil(double hA, double Verlust, double hAN, int Grenzwerttyp, double COunverd, double COBezug,
                           double COGrenz, double Russ, double RussGrenz)
{
    TAnlageUrteil u;
    u.hA = hA > hAN;
    u.Verlust = Verlust > hAN;
    // Only one of the two CO values is judged, and the flag of the other keeps its initial value.
    // With Grenzwerttyp 0 and COGrenz 1000, a COunverd of 1200 sets COunverd, however high COBezug
    // is.
    if (Grenzwerttyp != 0) u.COBezug = COBezug > COGrenz;
    else u.COunverd = COunverd > COGrenz;
    u.Russ = Russ > RussGrenz;
    return u;
}

TFOAnlageFix::TFOAnlageFix(QWidget* owner, const QString& name) : TFOAnlage(owner, name)
{
    // buildFlue connects signals to updateVisibility, which uses GBAbbrand, and that box is
    // created by buildAppliance. Both must have run before a flue field or button changes.
    buildFlue();
    buildAppliance();
    buildMessung();
    TABMangel = GetTabSheet(QStringLiteral("TABMangelMangel"));
    auto* mangel = new QFormLayout(TABMangel);
    mangel->addRow(QStringLiteral("Mangel:"), new QLabel);
    // The calculator is held in a replaceable function, so the Berechne methods don't depend on
    // the dialog class. The flag selects the cross-section mode. A cancelled dialog returns false
    // and leaves Wert untouched, which tells the caller to write nothing.
    Rechner = [this](bool Querschnitt, double& Wert) {
        TMSCalcVol dialog(this);
        if (Querschnitt) dialog.SetQuerschnitt();
        if (dialog.exec() != QDialog::Accepted) return false;
        Wert = Querschnitt ? dialog.Area() : dialog.Volume();
        return true;
    };
    // The text is taken from the dialog whichever way it is closed, and the function reports true
    // each time.
    BogenDialog = [this](QString& Text) {
        TMSBogen dialog(this);
        dialog.exec();
        Text = dialog.Anzeige();
        return true;
    };
}

TFOAnlageFix::~TFOAnlageFix() = default;

void TFOAnlageFix::buildFlue()
{
    TABRauchfang = GetTabSheet(QStringLiteral("TABFangRauchfang"));
    auto* grid = new QGridLayout(TABRauchfang);
    auto* left = new QFormLayout;
    for (const auto& [caption, field] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Nummer:", "BEZEICHNUNG"},     {"Bezeichnung:", "TYPBEZEICHNUNG"}, {"Lage/Anschluss:", "LAGE"},
             {"Baustoff:", "BAUSTOFF"},      {"Fanghöhe:", "FANGHOEHE"},         {"Wirks. Höhe:", "WIRKFANGHOEHE"},
             {"Wärmeschutz:", "WAERMESCHUTZ"}, {"Kondensatablauf:", "KONDENSATABLAUF"},
             {"Kopfausbildung:", "KOPFAUSBILDUNG"}, {"Anzahl:", "ANZAHL"}, {"Gruppe:", "GRUPPE"},
             {"Fangsystem:", "FANGSYSTEM"}})
        fixEdit(left, caption, SRFang, field);
    // The edits added to this form layout had no parent so far; placing it in the page's grid
    // hands them to the page. It spans three rows because three groups stand beside it.
    grid->addLayout(left, 0, 0, 3, 1);
    grid->addWidget(fixRadios("Betriebsweise ", SRFang, "FANGART", {{"FE", "FE"}, {"FU", "FU"}}), 0, 1);
    QList<TZPDBRadioButton*> druck;
    grid->addWidget(fixRadios("Druck ", SRFang, "FANGART_DRUCK", {{"P1", "Überdruck"}, {"N1", "Unterdruck"}}, &druck),
                    1, 1);
    // Index 1 is the N1 choice, the second pair in the list above. Reordering the pairs would tie
    // the visibility of GBAbbrand to the wrong button. value() gives null if the entry is missing,
    // and updateVisibility checks for that.
    RBUnterdruck = druck.value(1);
    auto* klappen = new QGroupBox(QStringLiteral("Klappen "));
    auto* klappenRow = new QVBoxLayout(klappen);
    CBNebenluft = fixCheck(klappen, "Nebenluftklappe", SRFang, "NEBENLUFT");
    CBExplosion = fixCheck(klappen, "Explosionsklappe", SRFang, "EXPLOSION");
    klappenRow->addWidget(CBNebenluft);
    klappenRow->addWidget(CBExplosion);
    PAKlappeImFang = fixRadios("", SRFang, "KLAPPEIMFANG", {{"J", "Im Fang"}, {"N", "Im Verbindungsstück"}});
    klappenRow->addWidget(PAKlappeImFang);
    grid->addWidget(klappen, 2, 1);
    auto* querschnitt = new QGroupBox(QStringLiteral("Innenquerschnitt "));
    auto* q = new QHBoxLayout(querschnitt);
    // The two shape buttons are bound to no field. The shape follows from DURCHMESSER2: empty
    // means round, a value means a second side and so a rectangular flue.
    RBRund = new QRadioButton(QStringLiteral("Rund"), querschnitt);
    RBEckig = new QRadioButton(QStringLiteral("Eckig"), querschnitt);
    LblDurchmesser = new QLabel(QStringLiteral("Durchmesser"), querschnitt);
    EDDurchmesser1 = new TZPDBEdit(querschnitt);
    EDDurchmesser1->SetDataSource(SRFang);
    EDDurchmesser1->SetDataField(QStringLiteral("DURCHMESSER1"));
    EDDurchmesser2 = new TZPDBEdit(querschnitt);
    EDDurchmesser2->SetDataSource(SRFang);
    EDDurchmesser2->SetDataField(QStringLiteral("DURCHMESSER2"));
    for (QWidget* w : std::initializer_list<QWidget*>{RBRund, RBEckig, LblDurchmesser, EDDurchmesser1, EDDurchmesser2,
                                                      new QLabel(QStringLiteral("[cm]"), querschnitt)})
        q->addWidget(w);
    // These use clicked and not toggled because updateVisibility checks the buttons from code.
    // setChecked emits toggled but not clicked, so RundEckig, which can clear DURCHMESSER2, runs
    // only on a user's choice.
    connect(RBRund, &QRadioButton::clicked, this, [this] { RundEckig(true); });
    connect(RBEckig, &QRadioButton::clicked, this, [this] { RundEckig(false); });
    grid->addWidget(querschnitt, 3, 0, 1, 2);
    auto* leck = new QFormLayout;
    fixEdit(leck, "Max./ Gemessen:", SRFang, "LECKRATESOLL");
    // The empty caption puts the measured rate under "Max./ Gemessen:", which names both edits.
    fixEdit(leck, "", SRFang, "LECKRATEIST");
    leck->addRow(fixRadios("Leckrate", SRFang, "Z01", {{"1", "l/h"}, {"2", "l/min"}, {"3", "m³/h"}}));
    fixEdit(leck, "Geprüfte Länge:", SRFang, "LAENGE");
    fixEdit(leck, "Höhe Kaltbereich:", SRFang, "HOEHEKALT");
    fixEdit(leck, "Höhe über Dach:", SRFang, "HOEHEDACH");
    fixEdit(leck, "Ringspaltmessung:", SRFang, "RINGSPALT");
    grid->addLayout(leck, 4, 0, 1, 2);

    // Reports changes of DURCHMESSER2 independently of the edit, so the shape, the caption and the
    // second edit follow the data. Without it the form would keep the shape of the value before.
    auto* watch = new TDBField(this);
    watch->SetDataSource(SRFang);
    watch->SetDataField(QStringLiteral("DURCHMESSER2"));
    watch->OnFieldChanged = [this](QObject*, data::DataSet*, const QVariant&) { updateVisibility(); };
    for (TZPDBCheckBox* box : {CBNebenluft, CBExplosion})
        connect(box, &QCheckBox::toggled, this, [this] { updateVisibility(); });
    // Both pressure buttons are connected, so the abbrand group is re-evaluated whichever of them
    // changes.
    for (TZPDBRadioButton* rb : druck) connect(rb, &QRadioButton::toggled, this, [this] { updateVisibility(); });
}

void TFOAnlageFix::buildAppliance()
{
    TABKesseldaten = GetTabSheet(QStringLiteral("TABFeuerKesseldaten"));
    auto* grid = new QGridLayout(TABKesseldaten);
    auto* kessel = new QFormLayout;
    for (const auto& [caption, field] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Type:", "W_TYPE"}, {"Hersteller:", "KESSELHERSTELLER"}, {"Baujahr:", "W_BAUJAHR"},
             {"Kesselart:", "KESSELART"}, {"Lage:", "W_LAGE"}, {"Strahlung:", "STRAHLUNG"}, {"Stockwerk:", "STOCKWERK"}})
        fixEdit(kessel, caption, SRFeuer, field);
    grid->addLayout(kessel, 0, 0, 3, 1);
    PAOel = new QGroupBox(QStringLiteral("Düse "));
    PAOel->setObjectName(QStringLiteral("PAOel"));
    auto* oel = new QFormLayout(PAOel);
    fixEdit(oel, "Fabrikat:", SRFeuer, "DUESENFABR");
    // Oil pressure here and gas throughput below share the field V_DURCHSATZ, so a value typed
    // into one edit belongs to the other as well. Their own object names keep the two
    // distinguishable.
    fixEdit(oel, "Öldruck [bar]:", SRFeuer, "V_DURCHSATZ", "EDOelDruck");
    fixEdit(oel, "Größe [gal]:", SRFeuer, "V_DUESENGROESSE");
    fixEdit(oel, "Typangabe:", SRFeuer, "V_DUESE");
    grid->addWidget(PAOel, 0, 1);
    GBGas = new QGroupBox(QStringLiteral("Gas"));
    GBGas->setObjectName(QStringLiteral("GBGas"));
    auto* gas = new QFormLayout(GBGas);
    auto* gasEdit = fixEdit(gas, "Gasdurchsatz:", SRFeuer, "V_DURCHSATZ", "EDGasDurchsatz");
    Q_UNUSED(gasEdit);
    // Kept as a member because OptionChanged switches this unit when option 70 changes.
    LblGasEinheit = new QLabel(QStringLiteral("[m³/h]"));
    LblGasEinheit->setObjectName(QStringLiteral("LblGasEinheit"));
    gas->addRow(QString(), LblGasEinheit);
    fixEdit(gas, "Betriebsweise: ", SRFeuer, "GERAETETYP");
    grid->addWidget(GBGas, 1, 1);
    PAFest = new QGroupBox(QStringLiteral("Festbrennstoff"));
    PAFest->setObjectName(QStringLiteral("PAFest"));
    auto* fest = new QFormLayout(PAFest);
    fixEdit(fest, "Rückbrandsicherungen: ", SRFeuer, "RUECKBRANDSICH");
    fixEdit(fest, "Rauchgasüberwachnung: ", SRFeuer, "RAUCHGASUEBERW");
    fest->addRow(fixRadios("Beschickungsart ", SRFeuer, "BESCHICKUNG", {{"M", "händisch"}, {"A", "automatisch"}}));
    grid->addWidget(PAFest, 2, 1);
    grid->addWidget(fixRadios("Luftzufuhr ", SRFeuer, "LUFTVERBUND",
                              {{"RLA", "Raumluft-abhängig"}, {"RLUA", "unabhängig "}, {"FLA", "Frischluft"}}),
                    3, 0);
    auto* luft = new QWidget;
    auto* luftForm = new QFormLayout(luft);
    luftForm->addRow(fixRadios("Verbrennungsluftzufuhr aus dem ", SRFeuer, "LUFTZUFUHR",
                               {{"Raum", "Raum"}, {"Frei", "Freien"}, {"Ring", "Ringspalt"}}));
    fixEdit(luftForm, "Belüftungsquerschnitt: ", SRFeuer, "LUFTQUERSCHNITT");
    auto* btnQ = new TZPBitBtn;
    btnQ->setText(QStringLiteral("Berechnen"));
    btnQ->setObjectName(QStringLiteral("BtnQuerschnitt"));
    luftForm->addRow(QString(), btnQ);
    connect(btnQ, &QAbstractButton::clicked, this, [this] { BerechneQuerschnitt(); });
    fixEdit(luftForm, "Aufstellungsraumgröße: ", SRFeuer, "RAUMGROESSE");
    auto* btnR = new TZPBitBtn;
    btnR->setText(QStringLiteral("Berechnen"));
    btnR->setObjectName(QStringLiteral("BtnRaum"));
    luftForm->addRow(QString(), btnR);
    connect(btnR, &QAbstractButton::clicked, this, [this] { BerechneRaum(); });
    grid->addWidget(luft, 3, 1);
    grid->addWidget(fixRadios("Betrieb ", SRFeuer, "BETRIEB",
                              {{"0", "Nicht in Betrieb"}, {"1", "Fallweise in Betr."}, {"2", "Heizperiode"},
                               {"3", "Ganzjährig"}, {"5", "Notheizung"}}),
                    4, 0, 1, 2);

    TABVerbindung = GetTabSheet(QStringLiteral("TABFeuerVerbindungsstück, Tank"));
    auto* vgrid = new QGridLayout(TABVerbindung);
    auto* vb = new QFormLayout;
    // VB_INNENLICHTE has an empty caption since the line before it names both values.
    for (const auto& [caption, field] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Rohrlänge gesamt:", "VB_ROHRGESAMT"}, {"davon waagrecht:", "VB_ROHRLAENGEWAAGRECHT"},
             {"Anschlusshöhe:", "VB_ANSCHLUSSHOEHE"}, {"Bögen:", "VB_BOGEN"},
             {"Abgasstutzen / Innenlichte:", "VB_ABGASSTUTZEN"}, {"", "VB_INNENLICHTE"}, {"Bauart:", "VB_BAUART"},
             {"Baustoff:", "VB_BAUSTOFF"}, {"Type:", "VB_TYPE"}, {"Sonstige Einbauten: ", "VB_EINBAUTEN"}})
        fixEdit(vb, caption, SRFeuer, field);
    auto* btnB = new TZPBitBtn;
    btnB->setText(QStringLiteral("Bögen eingeben"));
    btnB->setObjectName(QStringLiteral("BtnBoegen"));
    connect(btnB, &QAbstractButton::clicked, this, [this] { BoegenEingeben(); });
    vb->addRow(QString(), btnB);
    vgrid->addLayout(vb, 0, 0, 2, 1);
    GBAbbrand = fixRadios("Abbrandregelung ", SRFeuer, "ABZUG", {{"N", "Naturzug"}, {"G", "Gebläse"}});
    vgrid->addWidget(GBAbbrand, 0, 1);
    GBTankBox = new QGroupBox(QStringLiteral("Tank "));
    GBTankBox->setObjectName(QStringLiteral("GBTank"));
    // Both members point to the same box: BrennstoffChanged sets the title through GBTankBox and
    // the visibility through GBTank.
    GBTank = GBTankBox;
    auto* tank = new QFormLayout(GBTankBox);
    fixEdit(tank, "Behälterart:", SRFeuer, "T_BEHAELTERART");
    // This row isn't made with fixEdit because BrennstoffChanged rewrites its label, which
    // therefore has to stay reachable.
    LblTankNummer = new QLabel(QStringLiteral("Tanknummer:"));
    auto* nummer = new TZPDBEdit;
    nummer->SetDataSource(SRFeuer);
    nummer->SetDataField(QStringLiteral("T_NUMMER"));
    tank->addRow(LblTankNummer, nummer);
    fixEdit(tank, "Gefäße je ", SRFeuer, "T_GEFAESSE");
    fixEdit(tank, "Volumen:", SRFeuer, "T_VOLUMEN");
    LblTankEinheit = new QLabel(QStringLiteral("[l]"));
    tank->addRow(QString(), LblTankEinheit);
    vgrid->addWidget(GBTankBox, 1, 1);

    TABAllgemein = GetTabSheet(QStringLiteral("TABFeuerAllgemeine Daten"));
    auto* agrid = new QGridLayout(TABAllgemein);
    agrid->addWidget(fixRadios("Wärmedämmung der Verteilerleitungen vorhanden ", SRFeuer, "WAERMEDAEMMUNG",
                               {{"J", "Ja"}, {"T", "Teilweise"}, {"N", "Nein"}}),
                     0, 0);
    agrid->addWidget(fixRadios("Bauart ", SRFeuer, "W_BAUART", {{"ZH", "Zentralheizung"}, {"EO", "Einzelofen"}}), 1, 0);
    agrid->addWidget(fixRadios("Dimensionierung ", SRFeuer, "DIMENSIONIERUNG",
                               {{"1", "unterdimensioniert"}, {"2", "entspricht"}, {"3", "bis 30% überdimensioniert"},
                                {"4", "über 30% überdimensioniert"}}),
                     2, 0);
    agrid->addWidget(fixRadios("Abgasführung ", SRFeuer, "AUFSTELLUNG",
                               {{"Fang", "fanggebunden"}, {"Dach", "senkrechte Dachdurchführung"},
                                {"Aussen", "Außenwand"}}),
                     3, 0);
    auto* allg = new QFormLayout;
    fixEdit(allg, "Installateur:", SRFeuer, "INSTALLATIONSFIRMA");
    // A second edit on RAUMGROESSE, the field that BerechneRaum fills and that the boiler page
    // shows too.
    fixEdit(allg, "Heizraumgröße ", SRFeuer, "RAUMGROESSE", "EDHeizraum");
    fixEdit(allg, "Notiz:", SRFeuer, "NOTIZ");
    agrid->addLayout(allg, 4, 0);
}

// Builds one measuring box and records it in m_boxen, where SetTeillast, SetEinheit and
// ApplyUrteil find it. Edits, Vollast and Teillast are parallel lists: entry i of each belongs to
// the same edit. Whoever adds an edit that depends on the load must append to all three, or the
// bindings shift.
QWidget* TFOAnlageFix::buildMessBox(const QString& Name, bool Stmk, bool Noe2015)
{
    auto* box = new QGroupBox(QStringLiteral("Emissionsmessung "));
    box->setObjectName(QStringLiteral("GBMess") + Name);
    auto* form = new QFormLayout(box);
    MessBox m;
    m.Name = Name;
    m.Box = box;
    auto* russ = new TZPDBEdit;
    russ->SetDataSource(SREmission);
    russ->SetDataField(QStringLiteral("EM_RUSSZAHL"));
    form->addRow(QStringLiteral("Rußzahl:"), russ);
    if (Noe2015) {
        // The soot edit of this box follows the load choice too.
        m.Edits << russ;
        m.Vollast << QStringLiteral("EM_RUSSZAHL");
        m.Teillast << QStringLiteral("RUSS1");
        fixEdit(form, "Verbrauch:", SREmission, "VERBRAUCH");
    }
    for (const auto& w : kMesswerte) {
        QString caption = fixText(w.caption);
        // The entries are C strings, so their contents are compared with qstrcmp; == would compare
        // addresses.
        if (Stmk && qstrcmp(w.vollast, "EM_HEIZRAUMTEMP") == 0) caption = QStringLiteral("Verbrennungsluft [°C]:");
        if (Noe2015 && qstrcmp(w.vollast, "EM_DRUCK") == 0) caption = QStringLiteral("Förderdruck [Pa]:");
        auto* edit = new TZPDBEdit;
        edit->setObjectName(QStringLiteral("ED") + Name + QString::fromLatin1(w.vollast));
        edit->SetDataSource(SREmission);
        edit->SetDataField(QString::fromLatin1(w.vollast));
        auto* label = new QLabel(caption);
        if (qstrcmp(w.vollast, "EM_CO") == 0) m.LblCO = label;
        if (qstrcmp(w.vollast, "EM_NOX") == 0) m.LblNOx = label;
        form->addRow(label, edit);
        // The O2 row is hidden rather than skipped in this variant. Its edit still enters the
        // lists below and is rebound with the others.
        if (Stmk && qstrcmp(w.vollast, "EM_O2") == 0) {
            label->hide();
            edit->hide();
        }
        m.Edits << edit;
        m.Vollast << QString::fromLatin1(w.vollast);
        m.Teillast << QString::fromLatin1(w.teillast);
    }
    // This edit isn't entered in the lists, so it stays on TL_CO under both load choices.
    if (Stmk) fixEdit(form, "CO Teillast:", SREmission, "TL_CO", "EDStmkTLCO");
    form->addRow(fixRadios("Einheit", SREmission, "EINHEIT", {{"0", "ppm"}, {"1", "mg/m³"}, {"2", "mg/kWh"}}));
    auto* load = new QWidget;
    auto* loadRow = new QHBoxLayout(load);
    m.RBVollast = new QRadioButton(QStringLiteral("Vollast"), load);
    m.RBTeillast = new QRadioButton(QStringLiteral("Teillast"), load);
    // Checked before the connection below exists, so building the box doesn't trigger SetTeillast.
    m.RBVollast->setChecked(true);
    loadRow->addWidget(m.RBVollast);
    loadRow->addWidget(m.RBTeillast);
    form->addRow(load);
    // One connection covers both directions. The two buttons exclude each other, so choosing full
    // load switches this one off and passes false. The flag suppresses the signals that
    // SetTeillast itself causes in the boxes.
    connect(m.RBTeillast, &QRadioButton::toggled, this, [this](bool on) {
        if (!m_settingLoad) SetTeillast(on);
    });
    for (const char* value : kBerechnet) {
        auto* text = new TDBText;
        text->setObjectName(QStringLiteral("DBT") + Name + QString::fromLatin1(value));
        // ApplyUrteil looks up the colour by this property, so its spelling and case must match
        // the keys used there. Values without a key stay in the normal colour.
        text->setProperty("Wert", QString::fromLatin1(value));
        text->SetDataSource(SREmission);
        text->SetDataField(QString::fromLatin1(value));
        form->addRow(QString::fromLatin1(value) + u':', text);
        m.Werte << text;
    }
    // The entered loss and soot number take their verdict colour too.
    for (const auto& [value, caption] : {std::pair{"VERLUST", "Verlust eingeg.:"}, std::pair{"EM_RUSSZAHL", "Rußzahl:"}}) {
        auto* text = new TDBText;
        text->setProperty("Wert", QString::fromLatin1(value));
        text->SetDataSource(SREmission);
        text->SetDataField(QString::fromLatin1(value));
        form->addRow(fixText(caption), text);
        // These texts are added to Werte and not to Edits, so they keep showing the full-load
        // fields when the edits switch to part load.
        m.Werte << text;
    }
    auto* ergebnis = new QGroupBox(QStringLiteral("Ergebnis "));
    auto* erg = new QVBoxLayout(ergebnis);
    erg->addWidget(fixCheck(ergebnis, "Brennstoff entspricht Bestimmungen", SREmission, "BRENNSTOFFOK"));
    erg->addWidget(fixCheck(ergebnis, "Anlage entspricht Bestimmungen", SREmission, "OK"));
    form->addRow(ergebnis);
    // The list receives a copy, so this has to come after all labels, buttons and lists of m are
    // filled in.
    m_boxen << m;
    return box;
}

// Builds the rows of one visual check. Spalte selects the caption: 0 Sonst, 1 NOe, any other value
// Stmk. With Noe2015 set, the short fixed list is used and Spalte has no effect.
QWidget* TFOAnlageFix::buildSichtBox(const QString& Name, int Spalte, bool Noe2015)
{
    auto* box = new QGroupBox(QStringLiteral("Visuelle Überprüfung"));
    box->setObjectName(QStringLiteral("GBSicht") + Name);
    auto* grid = new QGridLayout(box);
    int line = 0;
    const auto addRow = [&](const char* column, const char* caption, bool russ) {
        auto* row = new QWidget(box);
        row->setObjectName(QStringLiteral("Sicht") + Name + QString::fromLatin1(column));
        // SichtZeile finds the row by this property, which lets BrennstoffChanged show or hide
        // single rows.
        row->setProperty("Spalte", QString::fromLatin1(column));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(fixText(caption), row);
        label->setMinimumWidth(220);
        h->addWidget(label);
        QList<std::pair<const char*, const char*>> choices{{"J", "J"}, {"N", "N"}, {"-", "-"}};
        if (russ) choices = {{"P", "Pechruss"}, {"H", "Hartruss"}, {"S", "Staubruss"}, {"-", "-"}};
        for (const auto& [value, text] : choices) {
            // The row is the parent of its buttons, and Qt makes radio buttons with a common
            // parent exclude each other. Were they placed directly in the box, only one answer
            // could be chosen for the whole check.
            auto* rb = new TZPDBRadioButton(row);
            rb->setText(fixText(text));
            rb->SetDataSource(SREmission);
            rb->SetDataField(QString::fromLatin1(column));
            rb->SetAssignedValue(fixText(value));
            h->addWidget(rb);
        }
        grid->addWidget(row, line++, 0);
    };
    if (Noe2015) {
        for (const auto& r : kSicht2015) addRow(r.column, r.caption, false);
    } else {
        for (const TSichtpruefungZeile& z : kSichtpruefungZeilen) {
            const char* caption = Spalte == 0 ? z.Sonst : Spalte == 1 ? z.NOe : z.Stmk;
            // Comes before the headings, so a heading is created only if its row exists.
            // BrennstoffChanged uses both heading labels without a null check, so numbers 1 and 11
            // need a caption in the Stmk layout.
            if (!caption) continue;
            if (Spalte == 2 && z.Nr == 1) {
                LblNurFest = new QLabel(QStringLiteral("Nur für Festbrennstofffeuerungen:"), box);
                grid->addWidget(LblNurFest, line++, 0);
            }
            if (Spalte == 2 && z.Nr == 11) {
                LblNurOelGas = new QLabel(QStringLiteral("Nur für Öl und Gas:"), box);
                grid->addWidget(LblNurOelGas, line++, 0);
            }
            // The soot row offers kinds of soot only in layout 1. For RUSSBELAG, layout 0 gives J,
            // N and "-", while layout 1 gives P, H, S and "-".
            addRow(z.Spalte, caption, Spalte == 1 && z.Nr == 2);
        }
    }
    auto* notiz = new TZPDBEdit(box);
    notiz->SetDataSource(SREmission);
    notiz->SetDataField(QStringLiteral("NOTIZ"));
    notiz->setToolTip(QStringLiteral("Abschließende Bemerkung für Prüfbericht"));
    grid->addWidget(notiz, line++, 0);
    // Starts hidden because the measured values are shown first; applyVariant decides from then
    // on.
    box->hide();
    m_sichtBoxen.insert(Name, box);
    return box;
}

void TFOAnlageFix::buildMessung()
{
    TABMessung = GetTabSheet(QStringLiteral("TABMessungMessung"));
    auto* layout = new QVBoxLayout(TABMessung);
    auto* pruefung = new QGroupBox(QStringLiteral("Prüfung "));
    auto* pf = new QFormLayout(pruefung);
    EDDatum = fixEdit(pf, "Datum:", SREmission, "DATUM");
    // Lets eventFilter catch the Delete key in the date edit, where it removes the whole
    // measurement.
    EDDatum->installEventFilter(this);
    fixEdit(pf, "Prüfer:", SREmission, "PRUEFER");
    fixEdit(pf, "Anlass:", SREmission, "ANLASS");
    fixEdit(pf, "Art:", SREmission, "ART");
    layout->addWidget(pruefung);
    auto* buttons = new QHBoxLayout;
    for (const auto& [name, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"BtnMesswerte", "Messwerte"}, {"BtnSicht", "Visuelle Überprüfung"}, {"BtnMaengel", "Mängel anlegen"}}) {
        auto* b = new TZPBitBtn;
        b->setObjectName(QString::fromLatin1(name));
        b->setText(fixText(caption));
        buttons->addWidget(b);
        const QString n = QString::fromLatin1(name);
        // The name is captured by value: the handler runs long after the loop variable is gone.
        // Any name other than the first two leads to MaengelAnlegen, so a further button needs its
        // own branch.
        connect(b, &QAbstractButton::clicked, this, [this, n] {
            if (n == QLatin1String("BtnMesswerte")) ZeigeSichtpruefung(false);
            else if (n == QLatin1String("BtnSicht")) ZeigeSichtpruefung(true);
            else MaengelAnlegen();
        });
    }
    layout->addLayout(buttons);
    Varianten = new QStackedWidget;
    const auto variant = [this](const char* name, std::initializer_list<QWidget*> parts) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(name));
        auto* row = new QHBoxLayout(page);
        for (QWidget* p : parts) row->addWidget(p);
        Varianten->addWidget(page);
        return page;
    };
    VarSonst = variant("VarSonst", {buildMessBox(QStringLiteral("Sonst"), false, false),
                                    buildSichtBox(QStringLiteral("Sonst"), 0, false)});
    // Both NOe layouts are built and share one page. Option 255 decides which is visible, so it
    // can change while the form is open.
    MessNOeAlt = buildMessBox(QStringLiteral("NOeAlt"), false, false);
    MessNOe2015 = buildMessBox(QStringLiteral("NOe2015"), false, true);
    SichtNOeAlt = buildSichtBox(QStringLiteral("NOeAlt"), 1, false);
    SichtNOe2015 = buildSichtBox(QStringLiteral("NOe2015"), 1, true);
    VarNOe = variant("VarNOe", {MessNOeAlt, MessNOe2015, SichtNOeAlt, SichtNOe2015});
    VarStmk = variant("VarStmk", {buildMessBox(QStringLiteral("Stmk"), true, false),
                                  buildSichtBox(QStringLiteral("Stmk"), 2, false)});
    layout->addWidget(Varianten, 1);
}

// The region must be set after the base class has finished. Option 70 is applied by hand because
// OptionChanged otherwise runs only when told of a change, which would leave the gas unit at its
// default text. Option 255 needs no such call, since applyVariant reads it itself.
void TFOAnlageFix::AfterConstruction()
{
    TFOAnlage::AfterConstruction();
    SetRegion(GetConfiguredLand());
    OptionChanged(70, ReadOptionText(70));
}

// 7 selects Stmk, 1 selects NÖ and any other number Sonst. The current fuel is applied again so
// that the fuel-dependent rows fit the page now shown.
void TFOAnlageFix::SetRegion(int Land)
{
    m_land = Land;
    m_variante = Land == 7 ? QStringLiteral("Stmk") : Land == 1 ? QStringLiteral("NÖ") : QStringLiteral("Sonst");
    applyVariant();
    BrennstoffChanged(m_brennstoff);
}

void TFOAnlageFix::applyVariant()
{
    Varianten->setCurrentWidget(m_variante == QLatin1String("Stmk") ? VarStmk
                                : m_variante == QStringLiteral("NÖ") ? VarNOe
                                                                    : VarSonst);
    // Read on each call, so no copy of the option can go stale. Anything but "J", including an
    // empty text, selects the 2015 layout.
    const bool alt = ReadOptionText(255).trimmed() == QLatin1String("J");
    for (MessBox& m : m_boxen) m.Box->setVisible(!m_sicht);
    // The loop above has just treated both NOe boxes like the others, so these lines must follow
    // it. With the measured values on view and the option at "J", MessNOeAlt stays visible and
    // MessNOe2015 is hidden again.
    MessNOeAlt->setVisible(!m_sicht && alt);
    MessNOe2015->setVisible(!m_sicht && !alt);
    for (QWidget* box : m_sichtBoxen) box->setVisible(m_sicht);
    SichtNOeAlt->setVisible(m_sicht && alt);
    SichtNOe2015->setVisible(m_sicht && !alt);
}

// Gives null for a name that no box was built under. Valid names are Sonst, NOeAlt, NOe2015 and
// Stmk.
QWidget* TFOAnlageFix::SichtBox(const QString& Name) const
{
    return m_sichtBoxen.value(Name);
}

// Returns null when the box is null or its layout lacks the row, so callers test the result. Only
// direct children are searched because the rows sit directly in the box. Spalte must not be empty:
// headings and the note edit have no such property, read as an empty text and would match.
QWidget* TFOAnlageFix::SichtZeile(QWidget* Box, const QString& Spalte) const
{
    if (!Box) return nullptr;
    for (QWidget* w : Box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->property("Spalte").toString() == Spalte) return w;
    return nullptr;
}

void TFOAnlageFix::ZeigeSichtpruefung(bool Sicht)
{
    m_sicht = Sicht;
    applyVariant();
}

void TFOAnlageFix::OptionChanged(int Number, const QVariant& Value)
{
    TFOAnlage::OptionChanged(Number, Value);
    // Only the value "1" gives litres per minute; an unset or different value falls back to cubic
    // metres per hour.
    if (Number == 70) LblGasEinheit->setText(Value.toString().trimmed() == QLatin1String("1") ? QStringLiteral("[l/min]")
                                                                                          : QStringLiteral("[m³/h]"));
    if (Number == 255) applyVariant();
}

// Applies a fuel code to the whole form. An unknown code leaves the oil, tank, gas and solid-fuel
// groups as they were, but the rows of the visual check are still set from it. The code is
// remembered so that SetRegion can repeat the call.
void TFOAnlageFix::BrennstoffChanged(const QString& Art)
{
    TFOAnlage::BrennstoffChanged(Art);
    m_brennstoff = Art;
    const int kessel = PCFeuer->indexOf(TABKesseldaten);
    // Shown again first, because the fuel before may have been '-', which hides this page. Only an
    // entry with OhneKessel hides it again below.
    PCFeuer->setTabVisible(kessel, true);
    TABKesseldaten->setVisible(true);
    if (const TBrennstoffAnsicht* a = BrennstoffAnsicht(Art)) {
        if (a->Auswahlliste) m_auswahlliste = a->Auswahlliste;
        PAOel->setVisible(a->Oel);
        GBTank->setVisible(a->Tank);
        GBGas->setVisible(a->Gas);
        PAFest->setVisible(a->Fest);
        if (a->TankTitel) GBTankBox->setTitle(fixText(a->TankTitel));
        if (a->TankEinheit) LblTankEinheit->setText(fixText(a->TankEinheit));
        if (a->NummerText) LblTankNummer->setText(fixText(a->NummerText));
        if (a->OhneKessel) {
            PCFeuer->setTabVisible(kessel, false);
            TABKesseldaten->setVisible(false);
        }
    }
    const bool fest = Art == QLatin1String("F");
    // "Ö" is compared as a UTF-16 literal. QLatin1String would take the two UTF-8 bytes of the
    // letter for two characters and never match.
    const bool oelGas = Art == QStringLiteral("Ö") || Art == QLatin1String("G");
    if (QWidget* stmk = SichtBox(QStringLiteral("Stmk"))) {
        for (const char* col : {"HEIZFLAECHE", "ROST", "STROEMUNG"})
            if (QWidget* row = SichtZeile(stmk, QString::fromLatin1(col))) row->setVisible(fest);
        LblNurFest->setVisible(fest);
        if (QWidget* row = SichtZeile(stmk, QStringLiteral("RAUCHGASKLAPPE"))) row->setVisible(oelGas);
        LblNurOelGas->setVisible(oelGas);
    }
    if (QWidget* sonst = SichtBox(QStringLiteral("Sonst"))) {
        if (QWidget* row = SichtZeile(sonst, QStringLiteral("ROST"))) row->setVisible(fest);
        // In this box the row disappears only for '-', while ROST above needs 'F'.
        if (QWidget* row = SichtZeile(sonst, QStringLiteral("STROEMUNG"))) row->setVisible(Art != QLatin1String("-"));
    }
}

// Rebinds the listed edits of every box, including those not on view, so switching the variant
// keeps the load choice. On part load the CO edit, for example, moves from EM_CO to TL_CO.
void TFOAnlageFix::SetTeillast(bool Teillast)
{
    m_teillast = Teillast;
    // Checking the buttons below emits toggled in each box that changes. Without this flag each
    // signal would start another pass through all boxes.
    m_settingLoad = true;
    for (MessBox& m : m_boxen) {
        (Teillast ? m.RBTeillast : m.RBVollast)->setChecked(true);
        for (int i = 0; i < m.Edits.size(); ++i) m.Edits[i]->SetDataField(Teillast ? m.Teillast[i] : m.Vollast[i]);
    }
    m_settingLoad = false;
}

// Einheit is an index into the units, matching the values 0 to 2 that the unit buttons store. 1
// gives "CO [mg/m³]"; a number outside that range gives plain "CO" and "NOx". Every box needs both
// labels, which buildMessBox takes from the EM_CO and EM_NOX entries.
void TFOAnlageFix::SetEinheit(int Einheit)
{
    static const char* const units[] = {"ppm", "mg/m³", "mg/kWh"};
    const QString unit = Einheit >= 0 && Einheit <= 2 ? fixText(units[Einheit]) : QString();
    for (MessBox& m : m_boxen) {
        m.LblCO->setText(unit.isEmpty() ? QStringLiteral("CO") : QStringLiteral("CO [%1]").arg(unit));
        m.LblNOx->setText(unit.isEmpty() ? QStringLiteral("NOx") : QStringLiteral("NOx [%1]").arg(unit));
    }
}

void TFOAnlageFix::ApplyUrteil(const TAnlageUrteil& Urteil)
{
    const QHash<QString, bool> rot = {{QStringLiteral("hA"), Urteil.hA},
                                      {QStringLiteral("VERLUST"), Urteil.Verlust},
                                      {QStringLiteral("COunverd"), Urteil.COunverd},
                                      {QStringLiteral("COBezug"), Urteil.COBezug},
                                      {QStringLiteral("EM_RUSSZAHL"), Urteil.Russ}};
    // Taken from the application and not from the text itself, which may still be red from the
    // last verdict and would then never turn back.
    const QColor normal = QApplication::palette().color(QPalette::WindowText);
    for (MessBox& m : m_boxen)
        for (TDBText* t : m.Werte) {
            const QString wert = t->property("Wert").toString();
            QPalette pal = t->palette();
            pal.setColor(QPalette::WindowText, rot.value(wert, false) ? QColor(Qt::red) : normal);
            t->setPalette(pal);
        }
}

// Reads the values from the emission data set and colours all boxes. Without a data module or a
// record each number is 0, and since 0 > 0 is false, no text turns red. An hA of 12 against an hAN
// of 10 colours the hA texts.
void TFOAnlageFix::BerechneUrteil()
{
    TDMAnlage* dm = Anlage();
    data::DataSet* e = dm ? dm->TAEmission : nullptr;
    ApplyUrteil(AnlageUrteil(fixNumber(e, "hA"), fixNumber(e, "VERLUST"), fixNumber(e, "hAN"),
                             int(fixNumber(e, "Grenzwerttyp")), fixNumber(e, "COunverd"), fixNumber(e, "COBezug"),
                             fixNumber(e, "COGrenz"), fixNumber(e, "EM_RUSSZAHL"), fixNumber(e, "RussGrenz")));
}

void TFOAnlageFix::CalcChanged()
{
    BerechneUrteil();
}

// Brings the dependent flue widgets in line with the data; it writes nothing to the record. An
// invalid, null or empty DURCHMESSER2 counts as round. A value such as 20 shows the second edit
// and changes the caption to "Format".
void TFOAnlageFix::updateVisibility()
{
    const bool rund = !EDDurchmesser2->GetFieldValue().isValid() || EDDurchmesser2->GetFieldValue().isNull() ||
                      EDDurchmesser2->GetFieldValue().toString().isEmpty();
    // Qt doesn't let the checked button of an exclusive pair be switched off directly. When the
    // shape turns rectangular, this call has no effect and checking RBEckig in the next one makes
    // the change.
    RBRund->setChecked(rund);
    RBEckig->setChecked(!rund);
    LblDurchmesser->setText(rund ? QStringLiteral("Durchmesser") : QStringLiteral("Format"));
    EDDurchmesser2->setVisible(!rund);
    // The question where the flap sits makes sense only if there is one, so either check box is
    // enough.
    PAKlappeImFang->setVisible(CBNebenluft->isChecked() || CBExplosion->isChecked());
    GBAbbrand->setVisible(RBUnterdruck && RBUnterdruck->isChecked());
}

// Choosing round clears DURCHMESSER2, since an empty field is what marks a round flue. Choosing
// rectangular writes nothing and just offers the second edit; until a value is entered, the next
// updateVisibility returns to round.
void TFOAnlageFix::RundEckig(bool Rund)
{
    TDMAnlage* dm = Anlage();
    if (Rund && dm && dm->TAFang && dm->TAFang->Active() && !dm->TAFang->IsEmpty()) {
        try {
            // A field can be written only while the record is being edited. A record already in
            // edit or insert state is left in it, which keeps the changes made so far.
            if (dm->TAFang->State() == data::DataSetState::Browse) dm->TAFang->Edit();
            dm->TAFang->FieldByName(QStringLiteral("DURCHMESSER2"))->Clear();
        } catch (const std::exception& e) {
            ShowError(e);
        }
    }
    LblDurchmesser->setText(Rund ? QStringLiteral("Durchmesser") : QStringLiteral("Format"));
    EDDurchmesser2->setVisible(!Rund);
}

void TFOAnlageFix::BerechneRaum()
{
    TDMAnlage* dm = Anlage();
    double wert = 0;
    // The order matters: the dialog is the last condition, so it opens only if there is a record
    // to take the result. A cancelled dialog ends the method before the record is put into edit
    // state.
    if (!dm || !dm->TAFeuer->Active() || dm->TAFeuer->IsEmpty() || !Rechner || !Rechner(false, wert)) return;
    if (dm->TAFeuer->State() == data::DataSetState::Browse) dm->TAFeuer->Edit();
    dm->TAFeuer->FieldByName(QStringLiteral("RAUMGROESSE"))->SetValue(wert);
}

// Works like BerechneRaum but asks the calculator for an area, which goes into LUFTQUERSCHNITT.
void TFOAnlageFix::BerechneQuerschnitt()
{
    TDMAnlage* dm = Anlage();
    double wert = 0;
    if (!dm || !dm->TAFeuer->Active() || dm->TAFeuer->IsEmpty() || !Rechner || !Rechner(true, wert)) return;
    if (dm->TAFeuer->State() == data::DataSetState::Browse) dm->TAFeuer->Edit();
    dm->TAFeuer->FieldByName(QStringLiteral("LUFTQUERSCHNITT"))->SetValue(wert);
}

void TFOAnlageFix::BoegenEingeben()
{
    TDMAnlage* dm = Anlage();
    QString text;
    // As with the calculators, the record is checked before the dialog opens. The text replaces
    // the former content of VB_BOGEN and isn't appended to it.
    if (!dm || !dm->TAFeuer->Active() || dm->TAFeuer->IsEmpty() || !BogenDialog || !BogenDialog(text)) return;
    if (dm->TAFeuer->State() == data::DataSetState::Browse) dm->TAFeuer->Edit();
    dm->TAFeuer->FieldByName(QStringLiteral("VB_BOGEN"))->SetValue(text);
}

// The form doesn't open the catalogue itself but sends a message addressed to its data module.
// Without a module or a message handler the button does nothing.
void TFOAnlageFix::MaengelAnlegen()
{
    TDMAnlage* dm = Anlage();
    if (!dm) return;
    TZPMessage m;
    m.Msg = MSG_OPEN_MANGELKATALOG;
    m.Sender = this;
    m.Receiver = dm;
    if (TZPMessageHandler* bus = ProgramMessageHandler()) bus->Dispatch(m);
}

void TFOAnlageFix::ShowNode(int Ebene, const QVariant& ID)
{
    TFOAnlage::ShowNode(Ebene, ID);
    // The focus moves to the date only while the form is on screen, so filling a hidden form
    // doesn't disturb the focus elsewhere.
    if (Ebene == 3 && isVisible()) EDDatum->setFocus();
    if (Ebene == 4) BerechneUrteil();
}

// Delete in the date edit removes the whole emission record, not a character, and marks the module
// as modified. The key is swallowed even when there is no record or deleting fails, so the edit
// itself never handles it.
bool TFOAnlageFix::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EDDatum && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        TDMAnlage* dm = Anlage();
        try {
            if (dm && dm->TAEmission->Active() && !dm->TAEmission->IsEmpty()) {
                dm->TAEmission->Delete();
                dm->SetModified(true);
            }
        } catch (const std::exception& e) {
            ShowError(e);
        }
        return true;
    }
    // Ctrl+Tab switches between measured values and visual check. Returning true keeps the key
    // from the tab widget, which would otherwise use it to change pages.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab &&
        (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ControlModifier)) {
        ZeigeSichtpruefung(!m_sicht);
        return true;
    }
    return TFOAnlage::eventFilter(watched, event);
}

// Unlike its base class, this dialog creates a data module of its own and keeps the pointer so
// that it can delete it.
TFOAnlageDlg::TFOAnlageDlg(QWidget* owner) : TFOAnlageFix(owner, QStringLiteral("FOAnlageDlg"))
{
    setWindowTitle(QStringLiteral("Technische Daten"));
    m_modul = ::CreateDataModule<TDMAnlage>(this);
    SetDataModule(m_modul);
}

TFOAnlageDlg::~TFOAnlageDlg()
{
    // The form is detached first, so that it no longer refers to the module's data sets when they
    // are destroyed.
    SetDataModule(nullptr);
    delete m_modul;
    m_modul = nullptr;
}

// Makes the three forms available by class name. Callers ask for them by these strings, so a
// string has to stay the same even if its class is renamed.
void RegisterApplianceWindows()
{
    RegisterWindowClass(QStringLiteral("TFOAnlage"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOAnlage>(owner); });
    RegisterWindowClass(QStringLiteral("TFOAnlageFix"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOAnlageFix>(owner); });
    RegisterWindowClass(QStringLiteral("TFOAnlageDlg"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOAnlageDlg>(owner); });
}
