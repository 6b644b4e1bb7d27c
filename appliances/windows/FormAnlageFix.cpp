/*
 * Builds the flue, appliance, measurement and defect masks in code and lays them into the sheets
 * the base window hands out. Small helper functions bind each control to a field of one of the
 * base window's data sources, so typed values go straight to the record and no separate load or
 * save step exists here. The constructor makes all regional variants once; later calls only show,
 * hide, recaption or rebind what is there. Region, fuel kind, load and the switch between readings
 * and visual check are kept as window state and decide what is seen. Field watchers lead to
 * updateVisibility, and a finished calculation leads to BerechneUrteil, which colours the exceeded
 * values red.
 */
#include "appliances/windows/FormAnlageFix.h"

#include "appliances/data/DatenAnlage.h"
#include "appliances/windows/MessageBogen.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBText.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/MessageCalcVol.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <tuple>

// After the number and the column come three captions, one per mask: general, "NÖ" and "Stmk".
// buildSichtBox picks one of them, and a nullptr leaves the row out of that mask: row 16 appears
// in "Stmk" alone, row 2 in the other two. The numbers 1, 2 and 11 are tested there for headings
// and for the soot choices, so renumbering rows changes the layout.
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
    // The column is both the field the buttons write and the key by which SichtZeile finds a row;
    // the caption is for display only.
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

// One row per fuel letter, read by BrennstoffChanged. A list number of 0 and a nullptr text mean
// "leave as it is": after "Ö" and then "G" the tank box still carries the title "Tank " and the
// unit "[l]", while the number label is set anew. The last flag of "-" takes the boiler sheet away
// altogether.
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
    // The captions of CO and NOx carry no unit because SetEinheit writes the whole label text
    // again with the chosen unit.
    const char* caption;
    // Full-load and part-load field of a row belong to the same edit: SetTeillast switches the
    // edit from one to the other, so a reading needs both names even where a mask shows the row
    // under another caption.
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

// Captions and choice values contain umlauts and signs such as "³", so they are read as UTF-8.
// Field and object names go through fromLatin1 instead and must therefore stay plain ASCII.
QString fixText(const char* text)
{
    return QString::fromUtf8(text);
}

// Without a name of its own the edit is called "ED" plus the field. Give a name where a field is
// bound more than once, as V_DURCHSATZ is for oil and for gas, or the two edits cannot be told
// apart by object name. The texts are copied into QStrings, so a temporary buffer may be passed
// for the name.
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

// The field holds the letters "J" and "N", not a boolean; code that reads such a field has to
// compare with these letters.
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
    // The buttons share one field and differ in their assigned value, so the choice lives in the
    // record. The optional list receives the buttons in the order of the choices, and callers pick
    // by position: for {"P1", "N1"} index 1 is the "N1" button. Reordering choices therefore means
    // checking the callers that pass a list.
    auto* group = new QGroupBox(fixText(caption));
    group->setObjectName(QStringLiteral("GB") + QString::fromLatin1(field));
    // A choice keeps the height of its buttons; the page's spare room goes below its last row.
    group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* row = new QHBoxLayout(group);
    for (const auto& [value, text] : choices) {
        auto* rb = new TZPDBRadioButton(group);
        rb->setText(fixText(text));
        rb->SetDataSource(source);
        rb->SetDataField(QString::fromLatin1(field));
        // The first part of a pair is what the record stores, the second what the user reads;
        // changing the first would leave stored records without a matching button.
        rb->SetAssignedValue(fixText(value));
        row->addWidget(rb);
        if (made) *made << rb;
    }
    return group;
}

struct FixCheck
{
    const char* field;
    const char* caption;
    // May be nullptr, in which case the box gets no tooltip.
    const char* hint;
};

// A row of J/N check boxes on one source.
QWidget* fixChecks(data::DataSource* source, std::initializer_list<FixCheck> checks, const char* name = nullptr)
{
    auto* row = new QWidget;
    if (name) row->setObjectName(QString::fromLatin1(name));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    for (const FixCheck& c : checks) {
        TZPDBCheckBox* box = fixCheck(row, c.caption, source, c.field);
        if (c.hint) box->setToolTip(fixText(c.hint));
        h->addWidget(box);
    }
    // The stretch takes the spare width, so the boxes stay together at the left.
    h->addStretch();
    return row;
}

// A read-only value of a field (calculated or of another level).
TDBText* fixValue(data::DataSource* source, const char* field)
{
    // Also works for calculated fields such as "Tankvolumen", since the control only shows the
    // value. The name begins with "DBT", which keeps it apart from an edit on the same field.
    auto* text = new TDBText;
    text->setObjectName(QStringLiteral("DBT") + QString::fromLatin1(field));
    text->SetDataSource(source);
    text->SetDataField(QString::fromLatin1(field));
    return text;
}

// A box that keeps the key of a record of a list and shows one of its columns.
TZPDBLookupCombo* fixLookup(QFormLayout* form, const char* caption, data::DataSource* source, const char* field,
                            data::DataSource* list, const char* key, const char* shown)
{
    // Two sources are involved: the record that is written and the list that is searched. For the
    // party, PARTEIID receives the list's ID while the box shows LFDNR. Key and shown column may
    // be the same, as with GERAETETYP, and then the record stores the designation itself.
    auto* box = new TZPDBLookupCombo;
    box->setObjectName(QStringLiteral("CB") + QString::fromLatin1(field));
    box->SetDataSource(source);
    box->SetDataField(QString::fromLatin1(field));
    box->SetLookupSource(list);
    box->SetKeyField(QString::fromLatin1(key));
    box->SetLookupField(QString::fromLatin1(shown));
    form->addRow(fixText(caption), box);
    return box;
}

// Two edits in one form row ("min/max", "Max./ Gemessen").
void fixPair(QFormLayout* form, const char* caption, data::DataSource* source, const char* first, const char* second)
{
    // Both edits keep the usual "ED" plus field names, so they can be found singly although they
    // share one form row.
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    for (const char* field : {first, second}) {
        auto* edit = new TZPDBEdit(row);
        edit->setObjectName(QStringLiteral("ED") + QString::fromLatin1(field));
        edit->SetDataSource(source);
        edit->SetDataField(QString::fromLatin1(field));
        h->addWidget(edit);
    }
    form->addRow(fixText(caption), row);
}

// The button has no click handler yet; the caller connects it, because the installer and the
// tester read their address entry from different records.
TZPBitBtn* fixAdressButton(const char* name)
{
    auto* button = new TZPBitBtn;
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QStringLiteral("Adresse"));
    button->setIcon(QIcon::fromTheme(QStringLiteral("x-office-address-book")));
    button->setToolTip(QStringLiteral("Adressbucheintrag bearbeiten"));
    return button;
}

// Gives 0 for a missing, closed or empty data set, for an unknown field and for a NULL value.
// BerechneUrteil relies on this when no measurement is loaded: all numbers are then 0, and as 0 >
// 0 is false nothing turns red.
double fixNumber(data::DataSet* ds, const char* name)
{
    if (!ds || !ds->Active() || ds->IsEmpty()) return 0;
    data::Field* f = ds->FindField(QString::fromLatin1(name));
    return f ? f->Value().toDouble() : 0;
}

} // namespace

// Returns a pointer into the constant table, so the caller must not free it. An empty text, a text
// longer than one character or a letter without a row gives nullptr, which BrennstoffChanged takes
// as "leave the groups alone".
const TBrennstoffAnsicht* BrennstoffAnsicht(const QString& Art)
{
    for (const TBrennstoffAnsicht& a : kBrennstoffAnsichten)
        if (Art.size() == 1 && Art.at(0) == a.Art) return &a;
    return nullptr;
}

// Compares with strict greater-than, so a value equal to its limit still passes: with hAN 10 an hA
// of 10 is accepted and 10.1 is flagged. The entered loss is held against the same limit hAN as
// the calculated hA. The function reads no data set and no window, so it can be called with plain
// numbers.
TAnlageUrteil AnlageUrteil(double hA, double Verlust, double hAN, int Grenzwerttyp, double COunverd, double COBezug,
                           double COGrenz, double Russ, double RussGrenz)
{
    TAnlageUrteil u;
    u.hA = hA > hAN;
    u.Verlust = Verlust > hAN;
    // Just one of the two CO values is judged. With type 0 it is COunverd, with another type
    // COBezug; the other flag keeps its default.
    if (Grenzwerttyp != 0) u.COBezug = COBezug > COGrenz;
    else u.COunverd = COunverd > COGrenz;
    u.Russ = Russ > RussGrenz;
    return u;
}

// The base constructor has to run first: the build methods use its sheets, data sources and header
// rows. They also store the controls in members which updateVisibility, SetRegion and
// BrennstoffChanged later use without building anything themselves.
TFOAnlageFix::TFOAnlageFix(QWidget* owner, const QString& name) : TFOAnlage(owner, name)
{
    buildFlue();
    buildAppliance();
    buildMessung();
    // The current defect: its text, the proposal for its removal and the law, which is not edited here.
    TABMangel = GetTabSheet(QStringLiteral("TABMangelMangel"));
    auto* mangel = new QVBoxLayout(TABMangel);
    for (const auto& [field, hint, label] :
         {std::tuple{"TEXT", "Mängeltext", "Mangel:"}, std::tuple{"ZUSATZ", "Behebungsvorschlag", "Behebungsvorschlag:"},
          std::tuple{"GESETZ", "Geregelt in Gesetz", "Gesetz:"}}) {
        auto* memo = new TZPDBMemo(TABMangel);
        memo->setObjectName(QStringLiteral("DBMangel") + QString::fromLatin1(field));
        memo->SetDataSource(SRMangel);
        memo->SetDataField(QString::fromLatin1(field));
        memo->SetKategorie(QStringLiteral("Mangel"));
        memo->setToolTip(fixText(hint));
        // The law text is shown for information, so it cannot be typed over.
        if (qstrcmp(field, "GESETZ") == 0) memo->SetReadOnly(true);
        mangel->addWidget(new QLabel(fixText(label), TABMangel));
        // The law memo gets one share of the spare height, the two editable texts two shares each.
        mangel->addWidget(memo, qstrcmp(field, "GESETZ") == 0 ? 1 : 2);
    }
    AttachMemoTextHandlers();
    // Kept as a replaceable function, so BerechneRaum and BerechneQuerschnitt do not depend on the
    // dialog itself. The flag asks for an area when true and for a volume when false. On cancel it
    // returns false and leaves Wert untouched, and the callers then write nothing.
    Rechner = [this](bool Querschnitt, double& Wert) {
        TMSCalcVol dialog(this);
        if (Querschnitt) dialog.SetQuerschnitt();
        if (dialog.exec() != QDialog::Accepted) return false;
        Wert = Querschnitt ? dialog.Area() : dialog.Volume();
        return true;
    };
    // The result of exec is not asked: the dialog's text is taken over however it was closed, and
    // BoegenEingeben then stores it.
    BogenDialog = [this](QString& Text) {
        TMSBogen dialog(this);
        dialog.exec();
        Text = dialog.Anzeige();
        return true;
    };
}

TFOAnlageFix::~TFOAnlageFix() = default;

// Lays the flue sheet out from top to bottom in one grid and then adds the note to the flue
// header. The watchers and toggle connections come last, when the controls of this sheet that they
// switch exist.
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
             {"Fangsystem:", "FANGSYSTEM"}, {"Lage Kehrtür:", "LAGEKEHRTUER"}, {"Lage Putztür:", "LAGEPUTZTUER"},
             {"Anschluss:", "ANSCHLUSS"}, {"Kehrung von:", "KEHRUNGVON"}})
        fixEdit(left, caption, SRFang, field);
    if (auto* w = TABRauchfang->findChild<QWidget*>(QStringLiteral("EDWAERMESCHUTZ")))
        w->setToolTip(QStringLiteral("Wärmedämmklasse (1-4)"));
    grid->addLayout(left, 0, 0, 3, 1);
    grid->addWidget(fixRadios("Betriebsweise ", SRFang, "FANGART", {{"FE", "FE"}, {"FU", "FU"}}), 0, 1);
    QList<TZPDBRadioButton*> druck;
    // The list is needed beyond the layout: its buttons are connected to updateVisibility at the
    // end of this method.
    grid->addWidget(fixRadios("Druck ", SRFang, "FANGART_DRUCK", {{"P1", "Überdruck"}, {"N1", "Unterdruck"}}, &druck),
                    1, 1);
    // Index 1 is the "N1" choice. updateVisibility asks this button whether the draught control
    // group on the appliance side is to be seen.
    RBUnterdruck = druck.value(1);
    auto* klappen = new QGroupBox(QStringLiteral("Klappen "));
    auto* klappenRow = new QVBoxLayout(klappen);
    CBNebenluft = fixCheck(klappen, "Nebenluftklappe", SRFang, "NEBENLUFT");
    CBExplosion = fixCheck(klappen, "Explosionsklappe", SRFang, "EXPLOSION");
    klappenRow->addWidget(CBNebenluft);
    klappenRow->addWidget(CBExplosion);
    // Where the flap sits matters only when there is one, so updateVisibility shows this group
    // while at least one of the two flap boxes is ticked.
    PAKlappeImFang = fixRadios("", SRFang, "KLAPPEIMFANG", {{"J", "Im Fang"}, {"N", "Im Verbindungsstück"}});
    klappenRow->addWidget(PAKlappeImFang);
    grid->addWidget(klappen, 2, 1);
    auto* querschnitt = new QGroupBox(QStringLiteral("Innenquerschnitt "));
    auto* q = new QHBoxLayout(querschnitt);
    // Round or angular is not stored in a field of its own. These are plain buttons without a data
    // source, and the shape follows from whether DURCHMESSER2 holds a value.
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
    // The signal is clicked and not toggled on purpose: updateVisibility sets these buttons from
    // the record with setChecked, which does not emit clicked. With toggled, merely showing
    // another flue would run RundEckig and could put its record into edit state.
    connect(RBRund, &QRadioButton::clicked, this, [this] { RundEckig(true); });
    connect(RBEckig, &QRadioButton::clicked, this, [this] { RundEckig(false); });
    grid->addWidget(querschnitt, 3, 0, 1, 2);
    auto* leck = new QFormLayout;
    fixEdit(leck, "Max./ Gemessen:", SRFang, "LECKRATESOLL");
    fixEdit(leck, "", SRFang, "LECKRATEIST");
    leck->addRow(fixRadios("Leckrate", SRFang, "Z01", {{"1", "l/h"}, {"2", "l/min"}, {"3", "m³/h"}}));
    fixEdit(leck, "Geprüfte Länge:", SRFang, "LAENGE");
    fixEdit(leck, "Höhe Kaltbereich:", SRFang, "HOEHEKALT");
    fixEdit(leck, "Höhe über Dach:", SRFang, "HOEHEDACH");
    fixEdit(leck, "Ringspaltmessung:", SRFang, "RINGSPALT");
    grid->addLayout(leck, 4, 0, 1, 2);

    // The storeys the flue passes through, from the cellar up to the loft.
    static const char* const geschosse[] = {"Kellergeschoss", "Erdgeschoss", "Mansarde", "1. Stock", "2. Stock",
                                            "3. Stock",       "4. Stock",    "5. Stock", "6. Stock", "7. Stock",
                                            "8. Stock",       "Dachboden"};
    // Runs parallel to the storey names above and to the fields ANR1 to ANR12, so the three must
    // keep the same order and length.
    static const char* const kurz[] = {"K", "E", "M", "1", "2", "3", "4", "5", "6", "7", "8", "D"};
    auto* anr = new QGroupBox(QStringLiteral("Durchlaufene Geschosse:"));
    anr->setObjectName(QStringLiteral("GBGeschosse"));
    auto* anrRow = new QHBoxLayout(anr);
    for (int i = 0; i < 12; ++i) {
        // The fields count from 1, the arrays from 0: i = 3 gives ANR4 with the caption "1" and
        // the tooltip "1. Stock". The byte array lives until the end of the loop pass, long enough
        // for fixCheck to copy the name.
        const QByteArray field = "ANR" + QByteArray::number(i + 1);
        TZPDBCheckBox* box = fixCheck(anr, kurz[i], SRFang, field.constData());
        box->setToolTip(fixText(geschosse[i]));
        anrRow->addWidget(box);
    }
    grid->addWidget(anr, 5, 0, 1, 2);
    auto* zeichen = new QFormLayout;
    for (const auto& [caption, vorh, field] :
         {std::tuple{"CE-Zeichen: ", "CEZEICHENVORH", "CEZEICHEN"}, std::tuple{"ÜA-Zeichen: ", "UAZEICHENVORH", "UAZEICHEN"}}) {
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        // The box records that the mark is present, the edit beside it the mark's text; they are
        // two fields, and nothing here ties one to the other.
        h->addWidget(fixCheck(row, "", SRFang, vorh));
        auto* edit = new TZPDBEdit(row);
        edit->setObjectName(QStringLiteral("ED") + QString::fromLatin1(field));
        edit->SetDataSource(SRFang);
        edit->SetDataField(QString::fromLatin1(field));
        h->addWidget(edit, 1);
        zeichen->addRow(fixText(caption), row);
    }
    grid->addLayout(zeichen, 6, 0, 1, 2);

    // The flue header shows the flue's note beside the number.
    EDFangNotiz = new TZPDBEdit(TSKFang);
    EDFangNotiz->setObjectName(QStringLiteral("EDFangNotiz"));
    EDFangNotiz->SetDataSource(SRFang);
    EDFangNotiz->SetDataField(QStringLiteral("NOTIZ"));
    // Places the note in front of the existing header panel and gives it the spare width. The cast
    // is unchecked and relies on the base window giving this header a QHBoxLayout; another layout
    // type there would make this call invalid.
    static_cast<QHBoxLayout*>(TSKFang->layout())->insertWidget(TSKFang->layout()->indexOf(PATSKFang), EDFangNotiz, 1);

    // Watches the second measure from the record's side, so a change made by RundEckig or by
    // loading another flue updates the shape as well as one typed into the edit. The window is its
    // parent and frees it.
    auto* watch = new TDBField(this);
    watch->SetDataSource(SRFang);
    watch->SetDataField(QStringLiteral("DURCHMESSER2"));
    watch->OnFieldChanged = [this](QObject*, data::DataSet*, const QVariant&) { updateVisibility(); };
    for (TZPDBCheckBox* box : {CBNebenluft, CBExplosion})
        connect(box, &QCheckBox::toggled, this, [this] { updateVisibility(); });
    for (TZPDBRadioButton* rb : druck) connect(rb, &QRadioButton::toggled, this, [this] { updateVisibility(); });
    // rowCount is one past the last used row, so this stretch goes to an empty row that takes the
    // spare height. With rows 0 to 6 in use it is row 7. It has to stay behind the last addition
    // to the grid.
    grid->setRowStretch(grid->rowCount(), 1);
}

// Fills three sheets: boiler data, connecting piece with tank, and general data. Groups that
// depend on the fuel are kept in members for BrennstoffChanged; those that depend on a field of
// the record are switched by updateVisibility through the watchers made at the end.
void TFOAnlageFix::buildAppliance()
{
    TABKesseldaten = GetTabSheet(QStringLiteral("TABFeuerKesseldaten"));
    auto* grid = new QGridLayout(TABKesseldaten);
    auto* kessel = new QFormLayout;
    for (const auto& [caption, field] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Type:", "W_TYPE"}, {"Hersteller:", "KESSELHERSTELLER"}, {"Baujahr:", "W_BAUJAHR"},
             {"Kesselart:", "KESSELART"}, {"Lage:", "W_LAGE"}, {"Strahlung:", "STRAHLUNG"}, {"Stockwerk:", "STOCKWERK"},
             {"Herstellernr.:", "HERSTELLERNR"}, {"CE-Nummer:", "CEZEICHEN"}})
        fixEdit(kessel, caption, SRFeuer, field);
    if (auto* w = TABKesseldaten->findChild<QWidget*>(QStringLiteral("EDSTRAHLUNG")))
        w->setToolTip(QStringLiteral("Strahlungsverlust laut Herstellerangabe"));
    fixPair(kessel, "Nennbelastung min/max [kW]:", SRFeuer, "NENNBELASTUNG_MIN", "NENNBELASTUNG_MAX");
    fixPair(kessel, "Nennleistung min/max [kW]:", SRFeuer, "NENNLEISTUNG_MIN", "NENNLEISTUNG_MAX");
    kessel->addRow(fixChecks(SRFeuer, {{"PRUEFBAR", "Prüfbar", nullptr},
                                       {"PRUEFPFLICHT", "Prüfpflicht", nullptr},
                                       {"EIGENPRUEFUNG", "Eigenpr.", nullptr},
                                       {"FAV", "FAV", "Kessel unterliegt der Feuerungsanlagenverordnung (FAV)"}}));
    auto* brenner = new QGroupBox(QStringLiteral("Brenner "));
    brenner->setObjectName(QStringLiteral("GBBrenner"));
    auto* brennerForm = new QFormLayout(brenner);
    for (const auto& [caption, field] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Baujahr:", "V_BAUJAHR"}, {"Type:", "V_TYPE"}, {"Brennerart:", "BRENNERART"},
             {"Hersteller:", "BRENNERHERSTELLER"}})
        fixEdit(brennerForm, caption, SRFeuer, field, (QByteArray("EDBrenner") + field).constData());
    kessel->addRow(brenner);
    auto* partei = new QGroupBox(QStringLiteral("Betreiber / Partei "));
    partei->setObjectName(QStringLiteral("GBPartei"));
    auto* parteiForm = new QFormLayout(partei);
    fixLookup(parteiForm, "Partei:", SRFeuer, "PARTEIID", SRWohnung, "ID", "LFDNR");
    // Holds no field of its own. updateVisibility looks the chosen party up in its list and writes
    // the StGeTuer text here, since the box above shows nothing but the number.
    LblPartei = new QLabel;
    LblPartei->setObjectName(QStringLiteral("LblPartei"));
    parteiForm->addRow(QString(), LblPartei);
    kessel->addRow(partei);
    grid->addLayout(kessel, 0, 0, 3, 1);
    PAOel = new QGroupBox(QStringLiteral("Düse "));
    PAOel->setObjectName(QStringLiteral("PAOel"));
    auto* oel = new QFormLayout(PAOel);
    fixEdit(oel, "Fabrikat:", SRFeuer, "DUESENFABR");
    fixEdit(oel, "Öldruck [bar]:", SRFeuer, "V_DURCHSATZ", "EDOelDruck");
    fixEdit(oel, "Größe [gal]:", SRFeuer, "V_DUESENGROESSE");
    fixEdit(oel, "Typangabe:", SRFeuer, "V_DUESE");
    grid->addWidget(PAOel, 0, 1);
    GBGas = new QGroupBox(QStringLiteral("Gas"));
    GBGas->setObjectName(QStringLiteral("GBGas"));
    auto* gas = new QFormLayout(GBGas);
    // This is the same field as the oil pressure edit, so a value entered in one group is also the
    // value of the other. Just the object name and the unit tell them apart.
    auto* gasEdit = fixEdit(gas, "Gasdurchsatz:", SRFeuer, "V_DURCHSATZ", "EDGasDurchsatz");
    Q_UNUSED(gasEdit);
    // The text is a starting value. OptionChanged replaces it according to option 70, for the
    // first time from AfterConstruction.
    LblGasEinheit = new QLabel(QStringLiteral("[m³/h]"));
    LblGasEinheit->setObjectName(QStringLiteral("LblGasEinheit"));
    gas->addRow(QString(), LblGasEinheit);
    // Key and shown column are both BEZEICHNUNG, so the appliance stores the type's designation.
    // updateVisibility searches by that same column to fetch the longer text for the label below.
    fixLookup(gas, "Betriebsweise: ", SRFeuer, "GERAETETYP", SRGasgeraete, "BEZEICHNUNG", "BEZEICHNUNG");
    LblGasTyp = new QLabel;
    LblGasTyp->setObjectName(QStringLiteral("LblGasTyp"));
    LblGasTyp->setWordWrap(true);
    gas->addRow(QString(), LblGasTyp);
    gas->addRow(fixChecks(SRFeuer, {{"KONDENSATABLAUF", "Kondensatablauf bei Feuerstätte", nullptr}}));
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
    // The ventilation cross-section and the room size share one place: LUFTZUFUHR chooses.
    const auto sized = [this, luftForm](const char* name, const char* caption, const char* field, bool raum) {
        auto* row = new QWidget;
        row->setObjectName(QString::fromLatin1(name));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(fixText(caption), row));
        auto* edit = new TZPDBEdit(row);
        edit->setObjectName(QStringLiteral("ED") + QString::fromLatin1(field));
        edit->SetDataSource(SRFeuer);
        edit->SetDataField(QString::fromLatin1(field));
        h->addWidget(edit, 1);
        if (raum) h->addWidget(new QLabel(QStringLiteral("[m³]"), row));
        auto* button = new TZPBitBtn(row);
        button->setText(QStringLiteral("Berechnen"));
        button->setObjectName(raum ? QStringLiteral("BtnRaum") : QStringLiteral("BtnQuerschnitt"));
        // The flag is captured by value because the click comes long after this lambda has
        // returned.
        connect(button, &QAbstractButton::clicked, this, [this, raum] { raum ? BerechneRaum() : BerechneQuerschnitt(); });
        h->addWidget(button);
        luftForm->addRow(row);
        return row;
    };
    PAQuerschnitt = sized("PAQuerschnitt", "Belüftungsquerschnitt: ", "LUFTQUERSCHNITT", false);
    PARaum = sized("PARaum", "Aufstellungsraumgröße: ", "RAUMGROESSE", true);
    grid->addWidget(luft, 3, 1);
    grid->addWidget(fixRadios("Betrieb ", SRFeuer, "BETRIEB",
                              {{"0", "Nicht in Betrieb"}, {"1", "Fallweise in Betr."}, {"2", "Heizperiode"},
                               {"3", "Ganzjährig"}, {"5", "Notheizung"}}),
                    4, 0, 1, 2);
    grid->setRowStretch(grid->rowCount(), 1);

    TABVerbindung = GetTabSheet(QStringLiteral("TABFeuerVerbindungsstück, Tank"));
    auto* vgrid = new QGridLayout(TABVerbindung);
    auto* vb = new QFormLayout;
    for (const auto& [caption, field] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Rohrlänge gesamt:", "VB_ROHRGESAMT"}, {"davon waagrecht:", "VB_ROHRLAENGEWAAGRECHT"},
             {"Anschlusshöhe:", "VB_ANSCHLUSSHOEHE"}, {"Bögen:", "VB_BOGEN"},
             {"Abgasstutzen / Innenlichte:", "VB_ABGASSTUTZEN"}, {"", "VB_INNENLICHTE"}, {"Bauart:", "VB_BAUART"},
             {"Baustoff:", "VB_BAUSTOFF"}, {"Type:", "VB_TYPE"}, {"Sonstige Einbauten: ", "VB_EINBAUTEN"}})
        fixEdit(vb, caption, SRFeuer, field);
    auto* btnB = new TZPBitBtn;
    btnB->setText(QStringLiteral("Bögen eingeben"));
    btnB->setObjectName(QStringLiteral("BtnBoegen"));
    // The result goes into VB_BOGEN, the field of the "Bögen:" edit above, so it stays open to
    // correction by hand.
    connect(btnB, &QAbstractButton::clicked, this, [this] { BoegenEingeben(); });
    vb->addRow(QString(), btnB);
    vb->addRow(fixChecks(SRFeuer, {{"VB_WAERMEDAEMMUNG", "Wärmedämmung", nullptr},
                                   {"VB_PRUEFOEFFNUNG", "Prüföffnung", nullptr},
                                   {"ABSPERR", "Absperrklappe", nullptr}}));
    vb->addRow(fixChecks(SRFeuer, {{"VBFIXVERLEGT", "Verbindungsstück fix verlegt", nullptr}}));
    vgrid->addLayout(vb, 0, 0, 2, 1);
    // Although it sits on an appliance sheet, its visibility depends on the flue: updateVisibility
    // shows it while the flue's "Unterdruck" button is checked.
    GBAbbrand = fixRadios("Abbrandregelung ", SRFeuer, "ABZUG", {{"N", "Naturzug"}, {"G", "Gebläse"}});
    vgrid->addWidget(GBAbbrand, 0, 1);
    GBTankBox = new QGroupBox(QStringLiteral("Tank "));
    GBTankBox->setObjectName(QStringLiteral("GBTank"));
    // Both members point to the same widget. BrennstoffChanged uses one to show or hide the box
    // and the other to set its title, so a replacement must be assigned to both.
    GBTank = GBTankBox;
    auto* tank = new QFormLayout(GBTankBox);
    fixEdit(tank, "Behälterart:", SRFeuer, "T_BEHAELTERART");
    // The row is put together by hand because its label has to remain reachable: BrennstoffChanged
    // changes it between "Tanknummer:" and "Fabr./Type:".
    LblTankNummer = new QLabel(QStringLiteral("Tanknummer:"));
    auto* nummer = new TZPDBEdit;
    nummer->SetDataSource(SRFeuer);
    nummer->SetDataField(QStringLiteral("T_NUMMER"));
    tank->addRow(LblTankNummer, nummer);
    fixEdit(tank, "Baujahr:", SRFeuer, "T_BAUJAHR");
    fixEdit(tank, "Lagerung:", SRFeuer, "T_LAGERUNG");
    fixEdit(tank, "Gefäße je ", SRFeuer, "T_GEFAESSE");
    fixEdit(tank, "Volumen:", SRFeuer, "T_VOLUMEN");
    LblTankEinheit = new QLabel(QStringLiteral("[l]"));
    tank->addRow(QString(), LblTankEinheit);
    // Comes from the field "Tankvolumen" and is shown read-only; the entries it stands beside are
    // the vessel and volume edits.
    tank->addRow(QStringLiteral("Gesamtlagermenge: "), fixValue(SRFeuer, "Tankvolumen"));
    vgrid->addWidget(GBTankBox, 1, 1);
    vgrid->setRowStretch(vgrid->rowCount(), 1);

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
    auto* regelung = new QGroupBox(QStringLiteral("Regelung "));
    regelung->setObjectName(QStringLiteral("GBRegelung"));
    auto* regelungRow = new QVBoxLayout(regelung);
    QList<TZPDBRadioButton*> art;
    regelungRow->addWidget(fixRadios("", SRFeuer, "REGELUNG_MAN", {{"N", "automatisch"}, {"J", "manuell"}}, &art));
    // Index 0 is the automatic choice, stored as "N" because the field asks whether the control is
    // manual. The panel with the kinds of automatic control is shown for exactly this value.
    RBRegelungAuto = art.value(0);
    PARegelungAuto = new QWidget(regelung);
    PARegelungAuto->setObjectName(QStringLiteral("PARegelungAuto"));
    auto* autoRow = new QHBoxLayout(PARegelungAuto);
    autoRow->setContentsMargins(0, 0, 0, 0);
    autoRow->addWidget(fixRadios("", SRFeuer, "REGELUNG_AUTO", {{"K", "konstant"}, {"G", "mehrstufig"}, {"M", "modulierend"}}));
    autoRow->addWidget(fixCheck(PARegelungAuto, "Außentemperaturfühler", SRFeuer, "TEMPERATURGEFUEHRT"));
    regelungRow->addWidget(PARegelungAuto);
    agrid->addWidget(regelung, 0, 1, 2, 1);
    auto* verwendung = new QGroupBox(QStringLiteral("Verwendung für "));
    auto* verwendungRow = new QVBoxLayout(verwendung);
    verwendungRow->addWidget(fixChecks(SRFeuer, {{"HEIZUNG", "Heizung", nullptr},
                                                 {"WARMWASSER", "Warmwasser", nullptr},
                                                 {"SOMMERWASSER", "Wasser (Sommer)", nullptr}}));
    agrid->addWidget(verwendung, 2, 1);
    auto* gebaeude = new QGroupBox(QStringLiteral("Gebäude "));
    auto* gebaeudeForm = new QFormLayout(gebaeude);
    // The two building values belong to the property, not to the appliance. Editing them here
    // changes the property's record, which the other appliances of that property share.
    fixEdit(gebaeudeForm, "Baujahr:", SRObjekt, "BAUJAHR", "EDGebaeudeBaujahr");
    fixEdit(gebaeudeForm, "Seehöhe:", SRObjekt, "GEOHOEHE");
    agrid->addWidget(gebaeude, 3, 1);
    auto* allg = new QFormLayout;
    auto* installateur = new QWidget;
    auto* installateurRow = new QHBoxLayout(installateur);
    installateurRow->setContentsMargins(0, 0, 0, 0);
    // Built by hand instead of with fixLookup, since the address button has to share the form row.
    // The binding is the usual one: INSTALLATIONSFIRMA keeps the ID, the box shows the
    // designation.
    auto* installateurBox = new TZPDBLookupCombo(installateur);
    installateurBox->setObjectName(QStringLiteral("CBInstallateur"));
    installateurBox->SetDataSource(SRFeuer);
    installateurBox->SetDataField(QStringLiteral("INSTALLATIONSFIRMA"));
    installateurBox->SetLookupSource(SRInstallateur);
    installateurBox->SetKeyField(QStringLiteral("ID"));
    installateurBox->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    installateurRow->addWidget(installateurBox, 1);
    TZPBitBtn* btnInstallateur = fixAdressButton("BtnInstallateur");
    installateurRow->addWidget(btnInstallateur);
    connect(btnInstallateur, &QAbstractButton::clicked, this, [this] { InstallateurAdresse(); });
    allg->addRow(QStringLiteral("Installateur:"), installateur);
    // The same field as the installation room size on the boiler sheet, here under another object
    // name. A result from the calculate button there therefore appears in this edit too.
    fixEdit(allg, "Heizraumgröße ", SRFeuer, "RAUMGROESSE", "EDHeizraum");
    allg->addRow(fixChecks(SRFeuer, {{"T_TEMPWAECHTER", "Brandwächter im Lagerraum", nullptr},
                                     {"T_TAGESBEHAELTER", "Tagesbehälter", nullptr},
                                     {"LASTAUSGLEICH", "Pufferspeicher vorh.", nullptr}}));
    fixEdit(allg, "Notiz:", SRFeuer, "NOTIZ");
    agrid->addLayout(allg, 4, 0, 1, 2);
    agrid->setRowStretch(agrid->rowCount(), 1);

    // The appliance header adds the appliance number and the burner type.
    auto* kopf = new QWidget(TSKFeuer);
    kopf->setObjectName(QStringLiteral("PAFeuerKopfFix"));
    auto* kopfRow = new QHBoxLayout(kopf);
    kopfRow->setContentsMargins(0, 0, 0, 0);
    kopfRow->addWidget(new QLabel(QStringLiteral("Anlagennr:"), kopf));
    auto* anlagennummer = new TZPDBEdit(kopf);
    anlagennummer->setObjectName(QStringLiteral("EDANLAGENNUMMER"));
    anlagennummer->SetDataSource(SRFeuer);
    anlagennummer->SetDataField(QStringLiteral("ANLAGENNUMMER"));
    kopfRow->addWidget(anlagennummer);
    kopfRow->addWidget(fixRadios("", SRFeuer, "BRENNERTYP", {{"G", "Gebläse"}, {"A", "Atmosp."}, {"B", "Brennwert"}}));
    // As in the flue header, the cast depends on the base window's horizontal layout. The new
    // panel goes in front of the existing one and takes no extra stretch.
    static_cast<QHBoxLayout*>(TSKFeuer->layout())->insertWidget(TSKFeuer->layout()->indexOf(PATSKFeuer), kopf);

    // Texts of the chosen gas appliance type and party, and the air-supply and control switches.
    const auto watch = [this](data::DataSource* source, const char* field) {
        auto* w = new TDBField(this);
        w->SetDataSource(source);
        w->SetDataField(QString::fromLatin1(field));
        w->OnFieldChanged = [this](QObject*, data::DataSet*, const QVariant&) { updateVisibility(); };
    };
    for (const char* field : {"GERAETETYP", "PARTEIID", "LUFTZUFUHR", "REGELUNG_MAN"}) watch(SRFeuer, field);
}

// Makes one box of readings for a regional mask and records it in m_boxen, through which load,
// unit and verdict reach all the boxes alike. Edits, Vollast and Teillast are parallel lists:
// whatever is added to one needs an entry at the same place in the other two, or SetTeillast would
// bind an edit to the wrong field or read past the end.
QWidget* TFOAnlageFix::buildMessBox(const QString& Name, bool Stmk, bool Noe2015)
{
    auto* box = new QGroupBox(QStringLiteral("Emissionsmessung "));
    box->setObjectName(QStringLiteral("GBMess") + Name);
    auto* form = new QFormLayout(box);
    MessBox m;
    m.Name = Name;
    m.Box = box;
    auto* russ = new TZPDBEdit;
    // The mask's name is part of the object name because several boxes carry an edit for the same
    // field at the same time: "EDSonstEM_RUSSZAHL" beside "EDStmkEM_RUSSZAHL".
    russ->setObjectName(QStringLiteral("ED") + Name + QStringLiteral("EM_RUSSZAHL"));
    russ->SetDataSource(SREmission);
    russ->SetDataField(QStringLiteral("EM_RUSSZAHL"));
    form->addRow(QStringLiteral("Rußzahl:"), russ);
    // The 2015 box has no row for the single readings, because it uses RUSS1 as the part-load
    // field of its soot edit instead.
    if (!Noe2015) {
        // The three soot readings the number comes from.
        auto* readings = new QWidget;
        auto* h = new QHBoxLayout(readings);
        h->setContentsMargins(0, 0, 0, 0);
        for (const char* field : {"RUSS1", "RUSS2", "RUSS3"}) {
            auto* edit = new TZPDBEdit(readings);
            edit->setObjectName(QStringLiteral("ED") + Name + QString::fromLatin1(field));
            edit->SetDataSource(SREmission);
            edit->SetDataField(QString::fromLatin1(field));
            h->addWidget(edit);
        }
        form->addRow(QStringLiteral("Messungen:"), readings);
    }
    // Puts the soot edit at index 0 of all three lists, ahead of the measured values. Choosing
    // part load then moves this edit from EM_RUSSZAHL to RUSS1; in the other boxes it stays on
    // EM_RUSSZAHL.
    if (Noe2015) {
        // The soot edit of this box follows the load choice too.
        m.Edits << russ;
        m.Vollast << QStringLiteral("EM_RUSSZAHL");
        m.Teillast << QStringLiteral("RUSS1");
        fixEdit(form, "Verbrauch:", SREmission, "VERBRAUCH");
    }
    for (const auto& w : kMesswerte) {
        QString caption = fixText(w.caption);
        // The table is shared by all the boxes, so wording that differs by region is exchanged
        // here by field name and not by position.
        if (Stmk && qstrcmp(w.vollast, "EM_HEIZRAUMTEMP") == 0) caption = QStringLiteral("Verbrennungsluft [°C]:");
        if (Noe2015 && qstrcmp(w.vollast, "EM_DRUCK") == 0) caption = QStringLiteral("Förderdruck [Pa]:");
        auto* edit = new TZPDBEdit;
        edit->setObjectName(QStringLiteral("ED") + Name + QString::fromLatin1(w.vollast));
        edit->SetDataSource(SREmission);
        edit->SetDataField(QString::fromLatin1(w.vollast));
        auto* label = new QLabel(caption);
        // The two labels are kept because SetEinheit adds the unit to them; it uses them without a
        // null check, so each box must have both rows.
        if (qstrcmp(w.vollast, "EM_CO") == 0) m.LblCO = label;
        if (qstrcmp(w.vollast, "EM_NOX") == 0) m.LblNOx = label;
        form->addRow(label, edit);
        // This mask does not show the oxygen row. The edit is made all the same and joins the
        // lists below, which keeps the handling of the boxes uniform.
        if (Stmk && qstrcmp(w.vollast, "EM_O2") == 0) {
            label->hide();
            edit->hide();
        }
        m.Edits << edit;
        m.Vollast << QString::fromLatin1(w.vollast);
        m.Teillast << QString::fromLatin1(w.teillast);
    }
    // Bound to the part-load field for good and not put into the lists, so it goes on showing
    // TL_CO whichever load is chosen.
    if (Stmk) fixEdit(form, "CO Teillast:", SREmission, "TL_CO", "EDStmkTLCO");
    fixEdit(form, "Staub [mg/m³]:", SREmission, "EM_STAUBGEHALT", (QStringLiteral("ED") + Name + QStringLiteral("EM_STAUBGEHALT")).toLatin1().constData());
    // The name is built in a temporary that lives until the end of this statement; fixEdit has
    // copied it by then.
    TZPDBEdit* bezug = fixEdit(form, "Bezugs-O2 [%]:", SREmission, "O2_BEZUG",
                               (QStringLiteral("ED") + Name + QStringLiteral("O2_BEZUG")).toLatin1().constData());
    bezug->setToolTip(QStringLiteral("Bezugssauerstoff (normalerweise 3%)"));
    form->addRow(fixChecks(SREmission, {{"OELFREIHEIT", "Ölfrei", nullptr}, {"STRAHLUNG_JN", "Strahlung", nullptr}}));
    QGroupBox* einheit =
        fixRadios("Einheit", SREmission, "EINHEIT", {{"0", "ppm"}, {"1", "mg/m³"}, {"2", "mg/kWh"}});
    einheit->setToolTip(QStringLiteral("Verwendete Einheiten für CO und NOx"));
    form->addRow(einheit);
    auto* load = new QWidget;
    auto* loadRow = new QHBoxLayout(load);
    // The load choice is not stored in the record; it only decides which fields the edits show.
    // Full load is the starting state, matching the fields bound above.
    m.RBVollast = new QRadioButton(QStringLiteral("Vollast"), load);
    m.RBTeillast = new QRadioButton(QStringLiteral("Teillast"), load);
    m.RBVollast->setChecked(true);
    loadRow->addWidget(m.RBVollast);
    loadRow->addWidget(m.RBTeillast);
    form->addRow(load);
    // One connection covers both buttons, since choosing full load unchecks this one and emits
    // toggled(false). The flag stops the echo: SetTeillast checks the buttons of all the boxes,
    // and each of those changes would otherwise call it again.
    connect(m.RBTeillast, &QRadioButton::toggled, this, [this](bool on) {
        if (!m_settingLoad) SetTeillast(on);
    });
    for (const char* value : kBerechnet) {
        auto* text = new TDBText;
        text->setObjectName(QStringLiteral("DBT") + Name + QString::fromLatin1(value));
        // ApplyUrteil recognises a value by this property and not by the object name, which
        // contains the name of the mask. The spelling must match its table exactly, upper and
        // lower case included.
        text->setProperty("Wert", QString::fromLatin1(value));
        text->SetDataSource(SREmission);
        text->SetDataField(QString::fromLatin1(value));
        form->addRow(QString::fromLatin1(value) + u':', text);
        m.Werte << text;
    }
    // These two are for information: they are not added to Werte, so ApplyUrteil never colours
    // them.
    if (Noe2015)
        for (const char* value : {"O2", "O2Bez"}) {
            TDBText* text = fixValue(SREmission, value);
            text->setObjectName(QStringLiteral("DBT") + Name + QString::fromLatin1(value));
            form->addRow(QString::fromLatin1(value) + u':', text);
        }
    // The entered loss and soot number take their verdict colour too.
    for (const auto& [value, caption] : {std::pair{"VERLUST", "Verlust eingeg.:"}, std::pair{"EM_RUSSZAHL", "Rußzahl:"}}) {
        auto* text = new TDBText;
        text->setProperty("Wert", QString::fromLatin1(value));
        text->SetDataSource(SREmission);
        text->SetDataField(QString::fromLatin1(value));
        form->addRow(fixText(caption), text);
        m.Werte << text;
    }
    auto* ergebnis = new QGroupBox(QStringLiteral("Ergebnis "));
    auto* erg = new QVBoxLayout(ergebnis);
    erg->addWidget(fixCheck(ergebnis, "Brennstoff entspricht Bestimmungen", SREmission, "BRENNSTOFFOK"));
    erg->addWidget(fixCheck(ergebnis, "Anlage entspricht Bestimmungen", SREmission, "OK"));
    auto* fristen = new QFormLayout;
    auto* frist = new TZPDBEdit(ergebnis);
    frist->setObjectName(QStringLiteral("ED") + Name + QStringLiteral("FRIST"));
    frist->SetDataSource(SREmission);
    frist->SetDataField(QStringLiteral("FRIST"));
    fristen->addRow(QStringLiteral("Mängelbeh. bis:"), frist);
    auto* naechste = new TZPDBEdit(ergebnis);
    naechste->setObjectName(QStringLiteral("ED") + Name + QStringLiteral("NAECHSTEPRUEFUNG"));
    // The date of the next inspection belongs to the appliance, while the deadline above it
    // belongs to the measurement. This edit therefore writes to another record than its
    // neighbours.
    naechste->SetDataSource(SRFeuer);
    naechste->SetDataField(QStringLiteral("NAECHSTEPRUEFUNG"));
    fristen->addRow(QStringLiteral("Nächste Prüfung:"), naechste);
    erg->addLayout(fristen);
    form->addRow(ergebnis);
    // The copy comes last, when the lists and pointers are complete; additions to m after this
    // line would not reach the stored entry.
    m_boxen << m;
    return box;
}

QWidget* TFOAnlageFix::buildSichtBox(const QString& Name, int Spalte, bool Noe2015)
{
    // Spalte chooses the caption column: 0 general, 1 "NÖ", 2 "Stmk". With Noe2015 set, the
    // six-row table is used and Spalte has no effect.
    auto* box = new QGroupBox(QStringLiteral("Visuelle Überprüfung"));
    box->setObjectName(QStringLiteral("GBSicht") + Name);
    auto* grid = new QGridLayout(box);
    int line = 0;
    const auto addRow = [&](const char* column, const char* caption, bool russ) {
        auto* row = new QWidget(box);
        row->setObjectName(QStringLiteral("Sicht") + Name + QString::fromLatin1(column));
        // SichtZeile searches by this property, which holds the bare column name, so callers need
        // not know how the object name is put together.
        row->setProperty("Spalte", QString::fromLatin1(column));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(fixText(caption), row);
        label->setMinimumWidth(220);
        h->addWidget(label);
        // The dash is a value of its own, so "not applicable" can be told from a row that was
        // never answered.
        QList<std::pair<const char*, const char*>> choices{{"J", "J"}, {"N", "N"}, {"-", "-"}};
        // The soot row asks for the kind of soot and not for yes or no, so its field receives P,
        // H, S or the dash.
        if (russ) choices = {{"P", "Pechruss"}, {"H", "Hartruss"}, {"S", "Staubruss"}, {"-", "-"}};
        for (const auto& [value, text] : choices) {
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
            // A row without a caption for this mask is not made at all, so SichtZeile returns
            // nullptr for it and callers have to check.
            if (!caption) continue;
            // The heading is put in just before the row it introduces, so it depends on the order
            // of the table. Both heading labels exist in the "Stmk" mask alone, and
            // BrennstoffChanged shows or hides them together with their rows.
            if (Spalte == 2 && z.Nr == 1) {
                LblNurFest = new QLabel(QStringLiteral("Nur für Festbrennstofffeuerungen:"), box);
                grid->addWidget(LblNurFest, line++, 0);
            }
            if (Spalte == 2 && z.Nr == 11) {
                LblNurOelGas = new QLabel(QStringLiteral("Nur für Öl und Gas:"), box);
                grid->addWidget(LblNurOelGas, line++, 0);
            }
            // Only row 2 of the older "NÖ" mask offers the kinds of soot; the general mask asks J,
            // N or dash for the same column.
            addRow(z.Spalte, caption, Spalte == 1 && z.Nr == 2);
        }
    }
    auto* notiz = new TZPDBEdit(box);
    notiz->SetDataSource(SREmission);
    notiz->SetDataField(QStringLiteral("NOTIZ"));
    notiz->setToolTip(QStringLiteral("Abschließende Bemerkung für Prüfbericht"));
    grid->addWidget(notiz, line++, 0);
    // The window starts with the readings, as applyVariant also assumes, so a visual check stays
    // hidden until it is asked for.
    box->hide();
    m_sichtBoxen.insert(Name, box);
    return box;
}

void TFOAnlageFix::buildMessung()
{
    // Builds the head with tester, boiler data and measuring devices, then the buttons, then a
    // stack with one page per regional mask. All the masks exist at once on the same measurement
    // record, and applyVariant merely picks what is seen, so changing region or view loses no
    // entry.
    TABMessung = GetTabSheet(QStringLiteral("TABMessungMessung"));
    auto* layout = new QVBoxLayout(TABMessung);
    auto* pruefung = new QGroupBox(QStringLiteral("Prüfung "));
    auto* pf = new QFormLayout(pruefung);
    EDDatum = fixEdit(pf, "Datum:", SREmission, "DATUM");
    // The filter gives the Delete key a meaning of its own in this edit: see eventFilter, where it
    // removes the measurement.
    EDDatum->installEventFilter(this);
    // The tester by designation or by name; the module finds the entry of either.
    auto* pruefer = new QWidget;
    auto* prueferRow = new QHBoxLayout(pruefer);
    prueferRow->setContentsMargins(0, 0, 0, 0);
    for (const char* field : {"PRUEFERNR", "PRUEFERNAME"}) {
        auto* edit = new TZPDBEdit(pruefer);
        edit->setObjectName(QStringLiteral("ED") + QString::fromLatin1(field));
        edit->SetDataSource(SREmission);
        edit->SetDataField(QString::fromLatin1(field));
        prueferRow->addWidget(edit, qstrcmp(field, "PRUEFERNAME") == 0 ? 1 : 0);
    }
    TZPBitBtn* btnPruefer = fixAdressButton("BtnPruefer");
    prueferRow->addWidget(btnPruefer);
    connect(btnPruefer, &QAbstractButton::clicked, this, [this] { PrueferAdresse(); });
    pf->addRow(QStringLiteral("Prüfer:"), pruefer);
    fixEdit(pf, "Anlass:", SREmission, "ANLASS");
    fixEdit(pf, "Art:", SREmission, "ART");
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(pruefung, 1);
    auto* kessel = new QGroupBox(QStringLiteral("Kesseldaten "));
    kessel->setObjectName(QStringLiteral("GBMessKessel"));
    auto* kf = new QFormLayout(kessel);
    for (const auto& [caption, field] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Hersteller:", "KESSELHERSTELLER"}, {"Type:", "W_TYPE"}, {"Baujahr:", "W_BAUJAHR"},
             {"Nennleistung min:", "NENNLEISTUNG_MIN"}, {"Nennleistung max:", "NENNLEISTUNG_MAX"}, {"FAV:", "FAV"}})
        kf->addRow(fixText(caption), fixValue(SRFeuer, field));
    kopf->addWidget(kessel);
    auto* geraete = new QGroupBox(QStringLiteral("Meßgeräte "));
    geraete->setObjectName(QStringLiteral("GBMessgeraete"));
    auto* gf = new QFormLayout(geraete);
    fixLookup(gf, "1:", SREmission, "MESSGERAET1", SRMessgeraet, "ID", "NAME");
    fixLookup(gf, "2:", SREmission, "MESSGERAET2", SRMessgeraet, "ID", "NAME");
    kopf->addWidget(geraete);
    layout->addLayout(kopf);
    auto* buttons = new QHBoxLayout;
    for (const auto& [name, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"BtnMesswerte", "Messwerte"}, {"BtnSicht", "Visuelle Überprüfung"}, {"BtnMaengel", "Mängel anlegen"}}) {
        auto* b = new TZPBitBtn;
        b->setObjectName(QString::fromLatin1(name));
        b->setText(fixText(caption));
        buttons->addWidget(b);
        const QString n = QString::fromLatin1(name);
        // The name is captured by value, since it is gone when the button is clicked. It is the
        // only thing that tells the three buttons apart, so a renamed button has to be renamed in
        // the comparison too; an unknown name ends in MaengelAnlegen.
        connect(b, &QAbstractButton::clicked, this, [this, n] {
            if (n == QLatin1String("BtnMesswerte")) ZeigeSichtpruefung(false);
            else if (n == QLatin1String("BtnSicht")) ZeigeSichtpruefung(true);
            else MaengelAnlegen();
        });
    }
    layout->addLayout(buttons);
    Varianten = new QStackedWidget;
    // Puts the given boxes side by side on a new page of the stack. Readings and visual check
    // share a page, and the hidden one takes no room.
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
    MessNOeAlt = buildMessBox(QStringLiteral("NOeAlt"), false, false);
    MessNOe2015 = buildMessBox(QStringLiteral("NOe2015"), false, true);
    SichtNOeAlt = buildSichtBox(QStringLiteral("NOeAlt"), 1, false);
    SichtNOe2015 = buildSichtBox(QStringLiteral("NOe2015"), 1, true);
    // This page holds four boxes instead of two, old and 2015 forms of both views. applyVariant
    // leaves one of them visible, which is why they are kept in members.
    VarNOe = variant("VarNOe", {MessNOeAlt, MessNOe2015, SichtNOeAlt, SichtNOe2015});
    VarStmk = variant("VarStmk", {buildMessBox(QStringLiteral("Stmk"), true, false),
                                  buildSichtBox(QStringLiteral("Stmk"), 2, false)});
    layout->addWidget(Varianten, 1);
}

void TFOAnlageFix::AfterConstruction()
{
    // The base window is completed first. Region and option are read here and not in the
    // constructor, and both go through the methods that also handle later changes, so the start
    // and a change follow the same path.
    TFOAnlage::AfterConstruction();
    SetRegion(GetConfiguredLand());
    OptionChanged(70, ReadOptionText(70));
}

void TFOAnlageFix::SetRegion(int Land)
{
    m_land = Land;
    // Land 7 gives "Stmk", 1 gives "NÖ" and all other numbers "Sonst". This name is spelt with the
    // umlaut, whereas the boxes use "NOe" in theirs, so it cannot serve as a key for SichtBox.
    m_variante = Land == 7 ? QStringLiteral("Stmk") : Land == 1 ? QStringLiteral("NÖ") : QStringLiteral("Sonst");
    applyVariant();
    // Runs the fuel rules again with the remembered kind. This also repeats the base class's
    // handling of a fuel change, so SetRegion should be called for a real change of region and not
    // as a mere refresh.
    BrennstoffChanged(m_brennstoff);
}

// Works out the visible page and boxes from the region, the view and option 255, and changes none
// of them. It may be called as often as needed after one of the three has changed.
void TFOAnlageFix::applyVariant()
{
    Varianten->setCurrentWidget(m_variante == QLatin1String("Stmk") ? VarStmk
                                : m_variante == QStringLiteral("NÖ") ? VarNOe
                                                                    : VarSonst);
    // Only "J" selects the old "NÖ" forms; an empty or other value selects those of 2015.
    const bool alt = ReadOptionText(255).trimmed() == QLatin1String("J");
    // The general rule comes first and the "NÖ" boxes are corrected afterwards, because they are
    // in the same lists. With the readings chosen and option 255 at "J", the loop shows both
    // reading boxes and the next two lines hide the 2015 one. In the reverse order both would stay
    // visible.
    for (MessBox& m : m_boxen) m.Box->setVisible(!m_sicht);
    MessNOeAlt->setVisible(!m_sicht && alt);
    MessNOe2015->setVisible(!m_sicht && !alt);
    for (QWidget* box : m_sichtBoxen) box->setVisible(m_sicht);
    SichtNOeAlt->setVisible(m_sicht && alt);
    SichtNOe2015->setVisible(m_sicht && !alt);
}

// The known names are "Sonst", "NOeAlt", "NOe2015" and "Stmk"; another name gives nullptr, which
// SichtZeile accepts.
QWidget* TFOAnlageFix::SichtBox(const QString& Name) const
{
    return m_sichtBoxen.value(Name);
}

QWidget* TFOAnlageFix::SichtZeile(QWidget* Box, const QString& Spalte) const
{
    if (!Box) return nullptr;
    // The rows are direct children of the box, so the search need not go through their buttons.
    // Heading labels and the note have no such property and yield an empty text, which matches no
    // column name.
    for (QWidget* w : Box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->property("Spalte").toString() == Spalte) return w;
    return nullptr;
}

void TFOAnlageFix::ZeigeSichtpruefung(bool Sicht)
{
    m_sicht = Sicht;
    applyVariant();
}

// Called for changes of any option, though just two numbers matter here. Option 70 sets the unit
// of the gas throughput, where "1" means litres per minute and all else cubic metres per hour; it
// changes the label and converts no stored value.
void TFOAnlageFix::OptionChanged(int Number, const QVariant& Value)
{
    TFOAnlage::OptionChanged(Number, Value);
    if (Number == 70) LblGasEinheit->setText(Value.toString().trimmed() == QLatin1String("1") ? QStringLiteral("[l/min]")
                                                                                          : QStringLiteral("[m³/h]"));
    // The new value is not taken from the argument: applyVariant reads the option again, so the
    // option must already be stored when this is called.
    if (Number == 255) applyVariant();
}

// Adapts tank, nozzle, gas and solid-fuel groups, the fuel list and the visual-check rows to the
// fuel. The letter is remembered so that SetRegion can repeat the work. A letter without a table
// row leaves the groups as they were, yet the check rows are still decided by the comparisons
// further down.
void TFOAnlageFix::BrennstoffChanged(const QString& Art)
{
    TFOAnlage::BrennstoffChanged(Art);
    m_brennstoff = Art;
    const int kessel = PCFeuer->indexOf(TABKesseldaten);
    // The boiler sheet is first brought back in every case and taken away again below for "-".
    // Otherwise it would stay hidden after a change from "-" to another fuel.
    PCFeuer->setTabVisible(kessel, true);
    TABKesseldaten->setVisible(true);
    if (const TBrennstoffAnsicht* a = BrennstoffAnsicht(Art)) {
        // 0 means that the fuel has no list of its own, and the box keeps the one it had. For "F"
        // the box is switched to list 6.
        if (a->Auswahlliste) {
            m_auswahlliste = a->Auswahlliste;
            CBBrennstoff->SetEingabeKennung(QString::number(m_auswahlliste));
        }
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
    const bool oelGas = Art == QStringLiteral("Ö") || Art == QLatin1String("G");
    if (QWidget* stmk = SichtBox(QStringLiteral("Stmk"))) {
        // In the "Stmk" mask STROEMUNG is captioned "Brennstofflagerung ok", which is why it
        // belongs to the solid-fuel rows here. The general mask uses the same column for
        // "Strömungssicherung" and hides it for "-" alone.
        for (const char* col : {"HEIZFLAECHE", "ROST", "STROEMUNG"})
            if (QWidget* row = SichtZeile(stmk, QString::fromLatin1(col))) row->setVisible(fest);
        LblNurFest->setVisible(fest);
        if (QWidget* row = SichtZeile(stmk, QStringLiteral("RAUCHGASKLAPPE"))) row->setVisible(oelGas);
        LblNurOelGas->setVisible(oelGas);
    }
    if (QWidget* sonst = SichtBox(QStringLiteral("Sonst"))) {
        // Of the general mask just these two rows depend on the fuel; the others stay as they were
        // built.
        if (QWidget* row = SichtZeile(sonst, QStringLiteral("ROST"))) row->setVisible(fest);
        if (QWidget* row = SichtZeile(sonst, QStringLiteral("STROEMUNG"))) row->setVisible(Art != QLatin1String("-"));
    }
}

// Keeps one set of edits and moves it to the other set of fields: with part load the CO2 edit goes
// from EM_CO2 to TL_CO2. All the boxes follow, hidden ones too, so the choice survives a change of
// mask.
void TFOAnlageFix::SetTeillast(bool Teillast)
{
    m_teillast = Teillast;
    // While this is set, the toggled handlers of the load buttons do nothing; without it the first
    // setChecked would start this method again in the middle of the loop.
    m_settingLoad = true;
    for (MessBox& m : m_boxen) {
        (Teillast ? m.RBTeillast : m.RBVollast)->setChecked(true);
        for (int i = 0; i < m.Edits.size(); ++i) m.Edits[i]->SetDataField(Teillast ? m.Teillast[i] : m.Vollast[i]);
    }
    m_settingLoad = false;
}

void TFOAnlageFix::SetEinheit(int Einheit)
{
    static const char* const units[] = {"ppm", "mg/m³", "mg/kWh"};
    // The range check protects the array access. A number outside 0 to 2 gives the bare labels
    // "CO" and "NOx", while 1 gives "CO [mg/m³]".
    const QString unit = Einheit >= 0 && Einheit <= 2 ? fixText(units[Einheit]) : QString();
    for (MessBox& m : m_boxen) {
        m.LblCO->setText(unit.isEmpty() ? QStringLiteral("CO") : QStringLiteral("CO [%1]").arg(unit));
        m.LblNOx->setText(unit.isEmpty() ? QStringLiteral("NOx") : QStringLiteral("NOx [%1]").arg(unit));
    }
}

void TFOAnlageFix::ApplyUrteil(const TAnlageUrteil& Urteil)
{
    // The keys are the "Wert" properties set in buildMessBox. Hash keys are case-sensitive, so
    // "hA" and "VERLUST" must stay exactly as the boxes spell them.
    const QHash<QString, bool> rot = {{QStringLiteral("hA"), Urteil.hA},
                                      {QStringLiteral("VERLUST"), Urteil.Verlust},
                                      {QStringLiteral("COunverd"), Urteil.COunverd},
                                      {QStringLiteral("COBezug"), Urteil.COBezug},
                                      {QStringLiteral("EM_RUSSZAHL"), Urteil.Russ}};
    const QColor normal = QApplication::palette().color(QPalette::WindowText);
    for (MessBox& m : m_boxen)
        for (TDBText* t : m.Werte) {
            const QString wert = t->property("Wert").toString();
            QPalette pal = t->palette();
            // Values without a verdict count as false and get the normal colour. As each text is
            // set on every call, a red left from the previous measurement disappears as well.
            pal.setColor(QPalette::WindowText, rot.value(wert, false) ? QColor(Qt::red) : normal);
            t->setPalette(pal);
        }
}

// Reads the values of the current measurement and passes them on. Without a module or a record all
// the numbers are 0, so the verdict is empty and the colours go back to normal.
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
    // By now the calculated fields of the measurement are up to date, so the colours are taken
    // from the new results.
    BerechneUrteil();
}

// Derives the visibility of the dependent controls from the current records each time and keeps no
// state of its own, so it does not matter which watcher called it. The flue part comes first; the
// appliance part works with empty texts when there is no appliance record.
void TFOAnlageFix::updateVisibility()
{
    // An invalid, a NULL and an empty value all mean that there is no second measure, so the flue
    // is round. With 20 in DURCHMESSER2 it is angular, the label reads "Format" and the second
    // edit appears.
    const bool rund = !EDDurchmesser2->GetFieldValue().isValid() || EDDurchmesser2->GetFieldValue().isNull() ||
                      EDDurchmesser2->GetFieldValue().toString().isEmpty();
    RBRund->setChecked(rund);
    RBEckig->setChecked(!rund);
    LblDurchmesser->setText(rund ? QStringLiteral("Durchmesser") : QStringLiteral("Format"));
    EDDurchmesser2->setVisible(!rund);
    PAKlappeImFang->setVisible(CBNebenluft->isChecked() || CBExplosion->isChecked());
    GBAbbrand->setVisible(RBUnterdruck && RBUnterdruck->isChecked());
    TDMAnlage* dm = Anlage();
    data::DataSet* feuer = dm ? static_cast<data::DataSet*>(dm->TAFeuer) : nullptr;
    const bool feuerDa = feuer && feuer->Active() && !feuer->IsEmpty();
    const auto feuerText = [&](const char* name) { return feuerDa ? feuer->FieldByName(QString::fromLatin1(name))->AsString() : QString(); };
    if (!PARaum || !LblPartei) return; // still being built
    // Without an appliance the text is empty, so the cross-section row is shown rather than the
    // room row, and the panel for automatic control is hidden.
    const bool raum = feuerText("LUFTZUFUHR").trimmed() == QLatin1String("Raum");
    PARaum->setVisible(raum);
    PAQuerschnitt->setVisible(!raum);
    PARegelungAuto->setVisible(feuerText("REGELUNG_MAN").trimmed() == QLatin1String("N"));
    // The texts of the chosen gas appliance type and party come from their lists.
    // The parties follow the property: only a list already open is asked.
    const auto lookupText = [](data::DataSet* list, const char* key, const QVariant& value, const char* shown,
                               bool open) {
        if (!list || value.isNull() || value.toString().isEmpty()) return QString();
        if (!list->Active() && open) list->Open();
        if (!list->Active()) return QString();
        const QVariant found = list->Lookup(QString::fromLatin1(key), value, QString::fromLatin1(shown));
        return found.isNull() ? QString() : found.toString();
    };
    try {
        const QString typ = feuerText("GERAETETYP").trimmed();
        LblGasTyp->setText(lookupText(dm ? dm->TAGasgeraete : nullptr, "BEZEICHNUNG", typ, "TEXT", true));
        LblGasTyp->setVisible(!typ.isEmpty());
        // The key is passed as the field's own value and not as text, so the search compares with
        // the type the field has.
        LblPartei->setText(lookupText(dm ? dm->TAWohnung : nullptr, "ID",
                                      feuerDa ? feuer->FieldByName(QStringLiteral("PARTEIID"))->Value() : QVariant(),
                                      "StGeTuer", false));
    } catch (const std::exception&) {
        // A list that cannot be read leaves the texts empty; the values themselves stay.
        LblGasTyp->clear();
        LblPartei->clear();
    }
}

void TFOAnlageFix::InstallateurAdresse()
{
    TDMAnlage* dm = Anlage();
    if (!dm || !dm->TAFeuer->Active() || dm->TAFeuer->IsEmpty()) return;
    try {
        // The address dialog needs the entry's ID, and INSTALLATIONSFIRMA holds just that. Errors
        // are shown here because Qt does not support exceptions that leave a slot.
        AdressbuchBearbeiten(dm->TAFeuer->FieldByName(QStringLiteral("INSTALLATIONSFIRMA"))->Value());
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOAnlageFix::PrueferAdresse()
{
    TDMAnlage* dm = Anlage();
    if (!dm || !dm->TAEmission->Active() || dm->TAEmission->IsEmpty()) return;
    try {
        // Uses the field PRUEFER with the address entry, not the number or name shown in the two
        // edits.
        AdressbuchBearbeiten(dm->TAEmission->FieldByName(QStringLiteral("PRUEFER"))->Value());
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Choosing round empties the second measure in the record, and from then on the empty field is
// what says "round". Choosing angular writes nothing: it uncovers the edit, and the flue counts as
// angular once a second measure has been entered.
void TFOAnlageFix::RundEckig(bool Rund)
{
    TDMAnlage* dm = Anlage();
    if (Rund && dm && dm->TAFang && dm->TAFang->Active() && !dm->TAFang->IsEmpty()) {
        try {
            // Edit is called from browse state alone; a record already being edited or newly
            // inserted is written to as it is.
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
    // The order of the tests matters: the calculator opens last, when a record is there to take
    // the result. A cancelled dialog ends the method before the record enters edit state.
    if (!dm || !dm->TAFeuer->Active() || dm->TAFeuer->IsEmpty() || !Rechner || !Rechner(false, wert)) return;
    if (dm->TAFeuer->State() == data::DataSetState::Browse) dm->TAFeuer->Edit();
    // The value is only set and not posted, so the user can still change or discard it with the
    // other edits.
    dm->TAFeuer->FieldByName(QStringLiteral("RAUMGROESSE"))->SetValue(wert);
}

void TFOAnlageFix::BerechneQuerschnitt()
{
    TDMAnlage* dm = Anlage();
    double wert = 0;
    // Same course as BerechneRaum, with true asking the calculator for an area instead of a
    // volume.
    if (!dm || !dm->TAFeuer->Active() || dm->TAFeuer->IsEmpty() || !Rechner || !Rechner(true, wert)) return;
    if (dm->TAFeuer->State() == data::DataSetState::Browse) dm->TAFeuer->Edit();
    dm->TAFeuer->FieldByName(QStringLiteral("LUFTQUERSCHNITT"))->SetValue(wert);
}

void TFOAnlageFix::BoegenEingeben()
{
    TDMAnlage* dm = Anlage();
    QString text;
    // The record is tested before the dialog opens, so a text is not entered without a place to
    // store it.
    if (!dm || !dm->TAFeuer->Active() || dm->TAFeuer->IsEmpty() || !BogenDialog || !BogenDialog(text)) return;
    if (dm->TAFeuer->State() == data::DataSetState::Browse) dm->TAFeuer->Edit();
    dm->TAFeuer->FieldByName(QStringLiteral("VB_BOGEN"))->SetValue(text);
}

// The window makes no defects itself. It sends a message to open the defect catalogue and names
// the appliance module as the receiver, so the work is done elsewhere. Without a module or a
// message handler nothing happens.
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
    // The base class has to go first, since it moves the module's lists to the node;
    // updateVisibility and BerechneUrteil read the records that are current afterwards.
    TFOAnlage::ShowNode(Ebene, ID);
    updateVisibility();
    if (Ebene == 3 && isVisible()) EDDatum->setFocus();
    // Needed because another measurement can be shown without a new calculation, and the colours
    // would otherwise still be those of the previous one.
    if (Ebene == 4) BerechneUrteil();
}

bool TFOAnlageFix::eventFilter(QObject* watched, QEvent* event)
{
    // Delete in the date edit removes the whole measurement and not a character of the date. No
    // question is asked here. The key is swallowed even when there is no measurement or the
    // deletion fails, so it never reaches the edit.
    if (watched == EDDatum && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        TDMAnlage* dm = Anlage();
        try {
            if (dm && dm->TAEmission->Active() && !dm->TAEmission->IsEmpty()) {
                dm->TAEmission->Delete();
                // Marked after the deletion has succeeded; if Delete throws, the flag stays as it
                // was and the error is shown.
                dm->SetModified(true);
            }
        } catch (const std::exception& e) {
            ShowError(e);
        }
        return true;
    }
    // Ctrl+Tab switches between readings and visual check. Returning true keeps the key from the
    // tab widgets, which would otherwise use it to change the page.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab &&
        (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ControlModifier)) {
        ZeigeSichtpruefung(!m_sicht);
        return true;
    }
    return TFOAnlage::eventFilter(watched, event);
}

// Unlike the other windows here, this one makes an appliance module for itself instead of working
// on one it is given.
TFOAnlageDlg::TFOAnlageDlg(QWidget* owner) : TFOAnlageFix(owner, QStringLiteral("FOAnlageDlg"))
{
    setWindowTitle(QStringLiteral("Technische Daten"));
    m_modul = ::CreateDataModule<TDMAnlage>(this);
    // Comes after the base constructor has built the controls, so the module meets complete masks
    // when it is attached.
    SetDataModule(m_modul);
}

TFOAnlageDlg::~TFOAnlageDlg()
{
    // Detach first, then delete: the base class's controls and sources still exist at this point
    // and must not be left pointing to a deleted module. Doing it here also means that the base
    // destructors run without a module.
    SetDataModule(nullptr);
    delete m_modul;
    m_modul = nullptr;
}

// Makes the three windows available by class name. It has to run before one of them is asked for,
// and the names must match the ones used by the callers, since they are compared as texts.
void RegisterApplianceWindows()
{
    // The window is made through CreateForm and not with a plain new, as are the two below.
    RegisterWindowClass(QStringLiteral("TFOAnlage"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOAnlage>(owner); });
    RegisterWindowClass(QStringLiteral("TFOAnlageFix"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOAnlageFix>(owner); });
    RegisterWindowClass(QStringLiteral("TFOAnlageDlg"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOAnlageDlg>(owner); });
}
