/*
 * Builds the data-bound frames in which one service item is edited. A base frame creates the
 * sources, the common fields and the schedule row in a grid layout; its descendants append their
 * own fields in the next free rows, and a detail frame nests one of them together with the
 * appointments and further texts. SRLeistung carries the item itself, while the other sources
 * mostly feed lookup lists; they are bound by name from the data module, directly through
 * BindSources, or from a set of lists. Two replaceable functions, shared by all frames, can supply
 * those lists and the customer pick list. On destruction the sources are unbound before Qt deletes
 * the child controls.
 */
#include "customers/objects/FrameLeistung.h"

#include "components/controls/ZPDBText.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/DatenObjektEingabe.h"
#include "customers/objects/FrameLeistungTermine.h"
#include "customers/objects/LeistungsZeile.h"
#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/texts/ScheduleDisplay.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/windows/FormBasis.h"
#include "shell/windows/ListeAuswahl.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

// Created on first call and shared by the whole program. It starts as an empty function, which
// tests as false and makes TFRLeistungAnlage::BindDataSources fall back to EingabeListen.
TLeistungAnlageQuelle& anlageQuelle()
{
    static TLeistungAnlageQuelle quelle;
    return quelle;
}

// Same pattern as anlageQuelle(); while it is empty, DBLocateClick uses ShowAuswahl.
TKundeAuswahl& kundeAuswahl()
{
    static TKundeAuswahl auswahl;
    return auswahl;
}

// The owner becomes the Qt parent and so frees the edit; callers keep a plain pointer. An empty
// hint leaves the tooltip unset.
TZPDBEdit* frameEdit(QWidget* owner, const char* name, TZPDataSource* source, const char* field, const QString& hint = {})
{
    auto* e = new TZPDBEdit(owner);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDataSource(source);
    e->SetDataField(QString::fromLatin1(field));
    if (!hint.isEmpty()) e->setToolTip(hint);
    return e;
}

// The height limit keeps a memo from swallowing the spare height when the frame grows.
TZPDBMemo* frameMemo(QWidget* owner, const char* name, TZPDataSource* source, const char* field)
{
    auto* m = new TZPDBMemo(owner);
    m->setObjectName(QString::fromLatin1(name));
    m->SetDataSource(source);
    m->SetDataField(QString::fromLatin1(field));
    m->setMaximumHeight(48);
    return m;
}

// The field holds letters, not a boolean: J stands for ticked and N for unticked.
TZPDBCheckBox* frameCheck(QWidget* owner, const char* name, TZPDataSource* source, const char* field,
                          const QString& caption, const QString& hint)
{
    auto* c = new TZPDBCheckBox(owner);
    c->setObjectName(QString::fromLatin1(name));
    c->setText(caption);
    c->setToolTip(hint);
    c->SetDataSource(source);
    c->SetDataField(QString::fromLatin1(field));
    c->SetValueChecked(QStringLiteral("J"));
    c->SetValueUnchecked(QStringLiteral("N"));
    return c;
}

// Ties a box to two places: source and field name where the choice is kept in the item, list and
// listField name where it is looked up. Box is the concrete control class, so edits and combos
// share this code.
template <class Box>
Box* frameLookup(QWidget* owner, const char* name, TZPDataSource* source, const char* field, TZPDataSource* list,
                 const char* listField, const QStringList& columns)
{
    auto* box = new Box(owner);
    box->setObjectName(QString::fromLatin1(name));
    box->SetDataSource(source);
    box->SetDataField(QString::fromLatin1(field));
    box->SetLookupSource(list);
    box->SetLookupField(QString::fromLatin1(listField));
    box->SetColumnStrings(columns);
    return box;
}

// The controls go after the sources (children are freed in creation order); unbound first, they do not
// follow a source that is being freed.
void unbindSources(QObject* owner)
{
    // children() returns direct children only, so the sources of a nested frame are left for that
    // frame to release.
    for (QObject* child : owner->children())
        if (auto* source = qobject_cast<TZPDataSource*>(child)) source->SetDataSet(nullptr);
}

// A missing source is skipped, but a null data set is passed on and detaches the source from what
// it showed before.
void bindSource(TZPDataSource* source, data::DataSet* dataSet)
{
    if (source) source->SetDataSet(dataSet);
}

const QColor kEmpfaengerAnders(0xC0, 0xDC, 0xC0); // mint green
const QColor kEmpfaengerGleich(0xFF, 0xFF, 0xFF);

} // namespace

// Read only while a frame binds, so frames already bound keep their lists until their next
// BindDataSources. An empty function brings back the built-in choice.
void SetLeistungAnlageQuelle(TLeistungAnlageQuelle quelle)
{
    anlageQuelle() = std::move(quelle);
}

// Read at each click on DBLocate, so a change also takes effect for frames that already exist.
void SetKundeAuswahl(TKundeAuswahl auswahl)
{
    kundeAuswahl() = std::move(auswahl);
}

// ---- TFRLeistung ---------------------------------------------------------------------------------------------

TFRLeistung::TFRLeistung(QWidget* owner, const QString& name) : TFRBasis(owner, name)
{
    // The sources have to be set before any control is built, since the helpers below are handed
    // these pointers.
    SRLeistung = NamedSource(this, "SRLeistung");
    SRTarif = NamedSource(this, "SRTarif");
    SRMitarbeiter = NamedSource(this, "SRMitarbeiter");
    SRBrennstoff = NamedSource(this, "SRBrennstoff");
    SRErschwernis = NamedSource(this, "SRErschwernis");

    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(4, 4, 4, 4);
    auto label = [this](const QString& text, int row, int column) {
        m_grid->addWidget(new QLabel(text, this), row, column);
    };

    EDTarif = frameLookup<TZPDBLookupEdit>(this, "EDTarif", SRLeistung, "TARIF", SRTarif, "TARIFNR",
                                           {QStringLiteral("TARIFNR;80"), QStringLiteral("NAME;260")});
    EDBezeichnung = frameEdit(this, "EDBezeichnung", SRLeistung, "BEZEICHNUNG");
    LBKunde = new TDBText(this);
    LBKunde->setObjectName(QStringLiteral("LBKunde"));
    LBKunde->SetDataSource(SRLeistung);
    LBKunde->SetDataField(QStringLiteral("KUNDE"));
    // NextRow() uses up a number with each call, so a line with several widgets fetches it once
    // and reuses the variable.
    int row = NextRow();
    label(QStringLiteral("Tarif:"), row, 0);
    m_grid->addWidget(EDTarif, row, 1);
    m_grid->addWidget(EDBezeichnung, row, 2, 1, 2);
    m_grid->addWidget(LBKunde, row, 4);

    // the schedule row between its two shift buttons
    auto* schemaRow = new QHBoxLayout;
    SBLeft = new QToolButton(this);
    SBLeft->setObjectName(QStringLiteral("SBLeft"));
    SBLeft->setArrowType(Qt::LeftArrow);
    DBSchema = new TDBLeistungsZeile(this);
    DBSchema->SetDataSource(SRLeistung);
    // The schedule row works on several fields of the same record: KEHRUNGPLAN is its main field,
    // and the four names below tell it where to find the others.
    DBSchema->SetDataField(QStringLiteral("KEHRUNGPLAN"));
    DBSchema->DataFieldKehr = QStringLiteral("KEHRUNG");
    DBSchema->DataFieldRech = QStringLiteral("ABRMONAT");
    DBSchema->DataFieldMitarbeiter = QStringLiteral("MITARBEITER");
    DBSchema->DataFieldKehrtag = QStringLiteral("KEHRTAG");
    DBSchema->SetShowChar(true);
    DBSchema->SetBounds(0, 0, 243, 25);
    // Stops the layout from resizing the row; the stretch at the end of schemaRow takes the spare
    // width instead.
    DBSchema->setFixedSize(243, 25);
    SBRight = new QToolButton(this);
    SBRight->setObjectName(QStringLiteral("SBRight"));
    SBRight->setArrowType(Qt::RightArrow);
    schemaRow->addWidget(SBLeft);
    schemaRow->addWidget(DBSchema);
    schemaRow->addWidget(SBRight);
    schemaRow->addStretch(1);
    row = NextRow();
    m_grid->addLayout(schemaRow, row, 0, 1, 5);
    LblHint = new QLabel(this);
    LblHint->setObjectName(QStringLiteral("LblHint"));
    LblHint->hide();
    m_grid->addWidget(LblHint, NextRow(), 0, 1, 5);
    connect(SBLeft, &QToolButton::clicked, this, [this] { SBLeftClick(); });
    connect(SBRight, &QToolButton::clicked, this, [this] { SBRightClick(); });
    // The row's hint appears in the label below it. An empty text hides the label, and so does
    // releasing a mouse button, which covers a release without a final empty hint.
    DBSchema->OnShowHint = [this](const QString& text) {
        LblHint->setText(text);
        LblHint->setVisible(!text.isEmpty());
    };
    DBSchema->OnMouseUp = [this](Qt::MouseButton, int, int) { LblHint->hide(); };
    // letter and accept are references passed straight through, so the row gets back both the
    // verdict and the corrected spelling.
    DBSchema->OnInputMitarbeiter = [this](QObject*, QString& letter, bool& accept) {
        DBSchemaInputMitarbeiter(letter, accept);
    };

    EDStk = frameEdit(this, "EDStk", SRLeistung, "STK", QStringLiteral("Stück (Anzahl Fänge)"));
    EDGM = frameEdit(this, "EDGM", SRLeistung, "GM", QStringLiteral("Geschoße oder Meter"));
    EDPauschale = frameEdit(this, "EDPauschale", SRLeistung, "PAUSCHALE", QStringLiteral("Pauschalbetrag pro Kehrung"));
    EDZuschlag = frameEdit(this, "EDZuschlag", SRLeistung, "ZUSCHLAG", QStringLiteral("Zu-/Abschlag zur Kehrgebühr"));
    EDGebZuschlag = frameEdit(this, "EDGebZuschlag", SRLeistung, "GEBZUSCHLAG",
                              QStringLiteral("Zu/Abschlag zur Jahresgrundgebühr in Prozent"));
    EDJahrNext = frameEdit(this, "EDJahrNext", SRLeistung, "JAHRNEXT");
    EDJahresmodus = frameEdit(this, "EDJahresmodus", SRLeistung, "JAHRESMODUS");
    row = NextRow();
    label(QStringLiteral("Stk:"), row, 0);
    m_grid->addWidget(EDStk, row, 1);
    label(QStringLiteral("G/M:"), row, 2);
    m_grid->addWidget(EDGM, row, 3);
    row = NextRow();
    label(QStringLiteral("Pauschale:"), row, 0);
    m_grid->addWidget(EDPauschale, row, 1);
    label(QStringLiteral("Zuschlag:"), row, 2);
    m_grid->addWidget(EDZuschlag, row, 3);
    row = NextRow();
    label(QStringLiteral("Geb.Zuschlag:"), row, 0);
    m_grid->addWidget(EDGebZuschlag, row, 1);
    label(QStringLiteral("Nächstes Jahr / alle Jahre:"), row, 2);
    // Both year fields share one cell, which keeps the grid at two label and field pairs per line.
    auto* jahre = new QHBoxLayout;
    jahre->addWidget(EDJahrNext);
    jahre->addWidget(EDJahresmodus);
    m_grid->addLayout(jahre, row, 3);

    // The item keeps the list's KENNUNG; the TEXT column is there to help with the choice.
    EDErschwernis = frameLookup<TZPDBLookupEdit>(this, "EDErschwernis", SRLeistung, "ERSCHWERNIS", SRErschwernis,
                                                 "KENNUNG", {QStringLiteral("KENNUNG;40"), QStringLiteral("TEXT;200")});
    EDBrennstoff = frameLookup<TZPDBLookupEdit>(this, "EDBrennstoff", SRLeistung, "BRENNSTOFF", SRBrennstoff, "KENNUNG",
                                                {QStringLiteral("KENNUNG;40"), QStringLiteral("TEXT;200")});
    row = NextRow();
    label(QStringLiteral("Erschwernis:"), row, 0);
    m_grid->addWidget(EDErschwernis, row, 1);
    label(QStringLiteral("Brennstoff:"), row, 2);
    m_grid->addWidget(EDBrennstoff, row, 3);

    CBExtra = frameCheck(this, "CBExtra", SRLeistung, "EXTRA", QStringLiteral("Extraleistung"),
                         QStringLiteral("Extraleistungen werden zusätzlich zu Objektpauschalen verrechnet"));
    CBAktiviert = frameCheck(this, "CBAktiviert", SRLeistung, "AKTIVIERT", QStringLiteral("Aktiviert"),
                             QStringLiteral("Deaktivierte Leistungen werden nicht verrechnet"));
    row = NextRow();
    m_grid->addWidget(CBExtra, row, 1);
    m_grid->addWidget(CBAktiviert, row, 3);

    EDText = frameMemo(this, "EDText", SRLeistung, "TEXT");
    EDText->setToolTip(QStringLiteral("Kehrbuchtext für Leistung"));
    row = NextRow();
    label(QStringLiteral("Text:"), row, 0);
    m_grid->addWidget(EDText, row, 1, 1, 4);
    // All spare width goes to column 4, so the text memo, which spans columns 1 to 4, grows while
    // the short edits do not.
    m_grid->setColumnStretch(4, 1);
}

// Runs while the children still exist, as QObject deletes them after this body. Sources added by a
// descendant are children of the same object, so they are released here too and the descendants'
// destructors can stay defaulted.
TFRLeistung::~TFRLeistung()
{
    unbindSources(this);
}

// All five parameters have the same type, so the compiler will not notice two swapped lists; mind
// the order. A null argument detaches that source, as the grid's input dialog does for the
// employees.
void TFRLeistung::BindSources(data::DataSet* Leistung, data::DataSet* Tarif, data::DataSet* Brennstoff,
                              data::DataSet* Erschwernis, data::DataSet* Mitarbeiter)
{
    bindSource(SRLeistung, Leistung);
    bindSource(SRTarif, Tarif);
    bindSource(SRBrennstoff, Brennstoff);
    bindSource(SRErschwernis, Erschwernis);
    bindSource(SRMitarbeiter, Mitarbeiter);
}

void TFRLeistung::OptionChanged(int Number, const QVariant& Value)
{
    bool ok = false;
    // The value is read as decimal text with outer blanks removed: " 255 " gives 255, while an
    // empty text fails and changes nothing. Parsing in 64 bits lets the full unsigned 32-bit range
    // through before the cast, which turns -1 into 0xFFFFFFFF.
    const qint64 bgr = Value.toString().trimmed().toLongLong(&ok);
    if (!ok) return; // a colour option that is no number keeps the colour
    DBSchema->SetColorOption(Number, quint32(bgr));
}

void TFRLeistung::SBLeftClick()
{
    // The shift needs a current record, so a closed or empty data set is left alone. The last
    // argument selects the direction; SBRightClick passes true.
    if (data::DataSet* ds = SRLeistung->DataSet(); ds && ds->Active() && !ds->IsEmpty()) ShiftKehrungMonate(*ds, false);
    DBSchema->update();
}

void TFRLeistung::SBRightClick()
{
    if (data::DataSet* ds = SRLeistung->DataSet(); ds && ds->Active() && !ds->IsEmpty()) ShiftKehrungMonate(*ds, true);
    // The repaint is requested even when nothing was shifted, which costs little and keeps the row
    // in step with the data.
    DBSchema->update();
}

void TFRLeistung::DBSchemaInputMitarbeiter(QString& Mitarbeiter, bool& Accept)
{
    data::DataSet* list = SRMitarbeiter->DataSet();
    // Blanks are trimmed only for the test; the text itself goes back as typed. Accepting it here
    // is also what lets an employee be cleared.
    if (Mitarbeiter.trimmed().isEmpty() || !list || !list->Active()) {
        Accept = true;
        return;
    }
    // A hit moves the employee list to the found record, so the next line can read the stored
    // spelling from it: a typed "a" that finds "A" comes back as "A". On a miss the typed text
    // stays unchanged and is refused.
    Accept = list->Locate(QStringLiteral("BEZEICHNUNG"), Mitarbeiter, data::loCaseInsensitive);
    if (Accept) Mitarbeiter = NamedText(list, "BEZEICHNUNG");
}

// ---- TFRLeistungEingabe ---------------------------------------------------------------------------------------

TFRLeistungEingabe::TFRLeistungEingabe(QWidget* owner, const QString& name) : TFRLeistung(owner, name)
{
    EDRechnungstext = frameMemo(this, "EDRechnungstext", SRLeistung, "RECHNUNGSTEXT");
    // The base constructor has already run and used rows 0 to 8, so the invoice text lands in row
    // 9, below the common fields.
    const int row = NextRow();
    Grid()->addWidget(new QLabel(QStringLiteral("Rechnungstext"), this), row, 0);
    Grid()->addWidget(EDRechnungstext, row, 1, 1, 4);
}

TFRLeistungEingabe::~TFRLeistungEingabe() = default;

// ---- TFRLeistungAnlage ----------------------------------------------------------------------------------------

TFRLeistungAnlage::TFRLeistungAnlage(QWidget* owner, const QString& name) : TFRLeistung(owner, name)
{
    // These three sources exist only from here on, after the base constructor; code in the base
    // frame cannot count on them.
    SRPartei = NamedSource(this, "SRPartei");
    SRFang = NamedSource(this, "SRFang");
    SRFeuer = NamedSource(this, "SRFeuer");
    EDPartei = frameLookup<TZPDBLookupCombo>(this, "EDPartei", SRLeistung, "PARTEIID", SRPartei, "WGSNR",
                                             {QStringLiteral("WGSNR;60"), QStringLiteral("NAME1;200")});
    // The item stores the party's ID in PARTEIID, while the user sees and searches WGSNR. The flue
    // and appliance boxes below set no such key and work with BEZEICHNUNG itself.
    EDPartei->SetKeyField(QStringLiteral("ID"));
    EDRauchfang = frameLookup<TZPDBLookupEdit>(this, "EDRauchfang", SRLeistung, "RAUCHFANG", SRFang, "BEZEICHNUNG",
                                               {QStringLiteral("BEZEICHNUNG;80")});
    EDFeuerstaette = frameLookup<TZPDBLookupEdit>(this, "EDFeuerstaette", SRLeistung, "FEUERSTAETTE", SRFeuer,
                                                  "BEZEICHNUNG", {QStringLiteral("BEZEICHNUNG;80")});
    const int row = NextRow();
    Grid()->addWidget(new QLabel(QStringLiteral("Partei:"), this), row, 0);
    Grid()->addWidget(EDPartei, row, 1);
    auto* anlage = new QHBoxLayout;
    anlage->addWidget(new QLabel(QStringLiteral("Fang:"), this));
    anlage->addWidget(EDRauchfang);
    anlage->addWidget(new QLabel(QStringLiteral("Feuerstätte:"), this));
    anlage->addWidget(EDFeuerstaette);
    // Flue and appliance share one nested layout across columns 2 to 4, so the party line needs
    // just one grid row.
    Grid()->addLayout(anlage, row, 2, 1, 3);
}

TFRLeistungAnlage::~TFRLeistungAnlage() = default;

void TFRLeistungAnlage::BindDataSources()
{
    // The base class binds first; the lists fetched below then replace its choice for the tariff,
    // fuel, difficulty and employee sources. SRLeistung is not among them and keeps what the base
    // class gave it.
    TFRLeistung::BindDataSources();
    TLeistungAnlageListen listen;
    if (anlageQuelle()) {
        // An installed function has the last word: when it returns false, EingabeListen is not
        // tried and the sources stay as the base class left them.
        if (!anlageQuelle()(DataModule(), listen)) return;
    } else if (!EingabeListen(DataModule(), listen)) {
        return;
    }
    // Lists left null by the supplier are bound as null, so a supplier has to fill each list it
    // wants shown, even one the base class has already bound by name.
    bindSource(SRPartei, listen.Partei);
    bindSource(SRFang, listen.Fang);
    bindSource(SRFeuer, listen.Feuer);
    bindSource(SRTarif, listen.Tarif);
    bindSource(SRBrennstoff, listen.Brennstoff);
    bindSource(SRErschwernis, listen.Erschwernis);
    bindSource(SRMitarbeiter, listen.Mitarbeiter);
}

bool TFRLeistungAnlage::EingabeListen(QObject* Module, TLeistungAnlageListen& Listen)
{
    // The cast yields null for a null module as well as for one of another class; both return
    // false with Listen untouched.
    auto* eingabe = qobject_cast<TDMObjektEingabe*>(Module);
    if (!eingabe) return false;
    Listen.Partei = eingabe->TAWohnung;
    // the flues and appliances of the appliance module, made on first use; absent without appliances
    TDMModuleVater* anlage = eingabe->GetAnlage();
    // Flues and appliances are fetched by name from the separate appliance module, whereas the
    // remaining lists are members of the input module itself.
    Listen.Fang = ModuleDataSet(anlage, QStringLiteral("TAFang"));
    Listen.Feuer = ModuleDataSet(anlage, QStringLiteral("TAFeuer"));
    Listen.Tarif = eingabe->TATarif;
    Listen.Brennstoff = eingabe->TABrennstoff;
    Listen.Erschwernis = eingabe->TAErschwernis;
    Listen.Mitarbeiter = eingabe->TAMitarbeiter;
    return true;
}

// ---- TFRLeistungDetail ----------------------------------------------------------------------------------------

TFRLeistungDetail::TFRLeistungDetail(QWidget* owner, const QString& name) : TFRBasis(owner, name)
{
    // This source is separate from the SRLeistung inside the nested frame. They show the same item
    // because BindDataSources hands both frames the same module.
    SRLeistung = NamedSource(this, "SRLeistung");
    SRObjekt = NamedSource(this, "SRObjekt");
    SRKundenliste = NamedSource(this, "SRKundenliste");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    FRLeistung = new TFRLeistungAnlage(this, QStringLiteral("FRLeistung"));
    grid->addWidget(FRLeistung, 0, 0, 1, 4);
    FRLeistungTermine = new TFRLeistungTermine(this, QStringLiteral("FRLeistungTermine"));
    grid->addWidget(FRLeistungTermine, 1, 0, 1, 4);

    // Rows 0 and 1 hold the two nested frames. From here the row counter is advanced by hand with
    // row++ in the last widget of each line, since this class does not derive from TFRLeistung and
    // has no NextRow().
    int row = 2;
    EDKunde = frameLookup<TZPDBLookupEdit>(this, "EDKunde", SRLeistung, "KUNDE", SRKundenliste, "NUMMER",
                                           {QStringLiteral("NUMMER;70"), QStringLiteral("NAME1;150"),
                                            QStringLiteral("NAME2;100"), QStringLiteral("STRASSE;150"),
                                            QStringLiteral("PLZ;50"), QStringLiteral("ORT;120")});
    DBLocate = new QToolButton(this);
    DBLocate->setObjectName(QStringLiteral("DBLocate"));
    DBLocate->setText(QStringLiteral("..."));
    grid->addWidget(new QLabel(QStringLiteral("Kundennummer (Verrechnug)"), this), row, 0);
    grid->addWidget(EDKunde, row, 1);
    grid->addWidget(DBLocate, row++, 2);
    connect(DBLocate, &QToolButton::clicked, this, [this] { DBLocateClick(); });

    // Takes the member pointer by reference, so the call itself fills the member, and moves on to
    // the next row after placing the memo.
    auto memo = [&](TZPDBMemo*& m, const char* name, const char* field, const QString& caption) {
        m = frameMemo(this, name, SRLeistung, field);
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(m, row++, 1, 1, 3);
    };
    memo(EDRechnungstext, "EDRechnungstext", "RECHNUNGSTEXT", QStringLiteral("Rechnungstext"));
    memo(EDKurztext, "EDKurztext", "KURZTEXT", QStringLiteral("Kurztext:"));
    // These three stand side by side in one row, so they cannot go through the lambda, which gives
    // each memo a row of its own.
    EDTextfeld1 = frameMemo(this, "EDTextfeld1", SRLeistung, "TEXTFELD1");
    EDTextfeld2 = frameMemo(this, "EDTextfeld2", SRLeistung, "TEXTFELD2");
    EDTextfeld3 = frameMemo(this, "EDTextfeld3", SRLeistung, "TEXTFELD3");
    auto* texte = new QHBoxLayout;
    texte->addWidget(EDTextfeld1);
    texte->addWidget(EDTextfeld2);
    texte->addWidget(EDTextfeld3);
    grid->addWidget(new QLabel(QStringLiteral("Texfeld 1-3:"), this), row, 0);
    grid->addLayout(texte, row++, 1, 1, 3);
    memo(EDAnmerkung, "EDAnmerkung", "ANMERKUNG", QStringLiteral("Anmerkung:"));
    EDGruppe = frameEdit(this, "EDGruppe", SRLeistung, "GRUPPE");
    grid->addWidget(new QLabel(QStringLiteral("Fanggruppe:"), this), row, 0);
    grid->addWidget(EDGruppe, row, 1);
    CBVerbergen = frameCheck(this, "CBVerbergen", SRLeistung, "VERBERGEN", QStringLiteral("Leistung verbergen"),
                             QStringLiteral("Unterdrückt die Anzeige der Leistung im el. Kehrbuch"));
    grid->addWidget(CBVerbergen, row++, 2, 1, 2);
    grid->setColumnStretch(3, 1);

    // The colour depends on KUNDE alone, so changes to other named fields are ignored. A signal
    // without a field does not say what changed and is treated as if KUNDE might have.
    connect(SRLeistung, &data::DataSource::dataChanged, this, [this](data::Field* field) {
        if (!field || field->FieldName().compare(QLatin1String("KUNDE"), Qt::CaseInsensitive) == 0) KundeChanged();
    });
    // Any change on the property's side triggers the comparison again, whichever field it
    // concerns.
    connect(SRObjekt, &data::DataSource::dataChanged, this, [this](data::Field*) { KundeChanged(); });
    // Sets the starting colour; as long as no data sets are bound, the comparison is false and the
    // box is white.
    KundeChanged();
}

TFRLeistungDetail::~TFRLeistungDetail()
{
    // The connections go first, so that a dataChanged raised by the unbinding cannot run
    // KundeChanged on a frame that is being torn down.
    disconnect(SRLeistung, nullptr, this, nullptr);
    disconnect(SRObjekt, nullptr, this, nullptr);
    unbindSources(this);
}

void TFRLeistungDetail::BindDataSources()
{
    // SRLeistung, and for a property module SRObjekt and SRKundenliste, by name
    TFRBasis::BindDataSources();
    // The nested frames do their own binding once they have the module; this frame only passes it
    // on.
    FRLeistung->SetDataModule(DataModule());
    FRLeistungTermine->SetDataModule(DataModule());
    // Colours the box for the newly bound data without relying on the binding to raise a signal.
    KundeChanged();
}

// Passed to the service frame alone, because its schedule row is what uses the colour options.
void TFRLeistungDetail::OptionChanged(int Number, const QVariant& Value)
{
    FRLeistung->OptionChanged(Number, Value);
}

bool TFRLeistungDetail::AndererEmpfaenger() const
{
    const data::DataSet* leistung = SRLeistung->DataSet();
    const data::DataSet* objekt = SRObjekt->DataSet();
    // Whenever the two customers cannot be compared, because a data set is missing or closed or
    // lacks the field, the answer is false and the box stays white.
    if (!leistung || !objekt || !leistung->Active() || !objekt->Active() || leistung->FindField(QStringLiteral("KUNDE")) == nullptr ||
        objekt->FindField(QStringLiteral("KUNDE")) == nullptr)
        return false;
    // Compared as text: 1020 against 1001 is a different recipient, and so would be "01001"
    // against "1001".
    return NamedText(leistung, "KUNDE") != NamedText(objekt, "KUNDE");
}

void TFRLeistungDetail::KundeChanged()
{
    // Sets one of the two colours each time, so the green goes away again when the next item
    // belongs to the property's own customer.
    EDKunde->SetColor(AndererEmpfaenger() ? kEmpfaengerAnders : kEmpfaengerGleich);
}

void TFRLeistungDetail::DBLocateClick()
{
    // The customer list is opened only when it is first needed here, and it stays open afterwards.
    if (data::DataSet* list = SRKundenliste->DataSet(); list && !list->Active()) list->Open();
    const QString caption = QStringLiteral("Wählen Sie den Kunden (Rechnungsempfänger) aus der Liste aus");
    // Either picker gets the same arguments: the NUMMER of the chosen customer is meant for the
    // item's KUNDE field.
    if (kundeAuswahl())
        kundeAuswahl()(caption, SRLeistung, SRKundenliste, QStringLiteral("NUMMER"), QStringLiteral("KUNDE"));
    else
        ShowAuswahl(caption, SRLeistung, SRKundenliste, QStringLiteral("NUMMER"), QStringLiteral("KUNDE"));
    // The picker's result is not looked at; if nothing was chosen, this just sets the same colour
    // again.
    KundeChanged();
}
