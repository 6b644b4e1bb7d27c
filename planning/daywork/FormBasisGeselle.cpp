/*
 * Builds the form on which a clerk records a day's work object by object, and passes the entries
 * on to TDMGeselle. The constructor lays out a filter row and a work panel and connects their
 * signals. CheckEingabe then takes the day, employee and time from the edits and calls the
 * module's Mark method for the chosen outcome. Options live as named values in the form storage,
 * and ApplyOptions carries them into the colour fields, the visible parts and the module, so it
 * has to run after each change to them. The module can be absent, so the handlers fetch it anew
 * through GetGeselleModule and test it for null. Day fields hold only day and month; the year is
 * added when ErledigtDatum reads them.
 */
#include "planning/daywork/FormBasisGeselle.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBComponent.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPFormStorage.h"
#include "components/edits/ZPDateEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/texts/ScheduleDisplay.h"
#include "planning/daywork/DatenGeselle.h"
#include "planning/daywork/FormOptionenGeselle.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/loadlist/FrameGridLoadObjekte.h"
#include "shell/windows/FormSelectLeistungColor.h"
#include "shell/windows/FrameSelectColor.h"
#include "shell/windows/UpDown.h"
#include "shell/wizards/ReportSelection.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

// Shown by CheckEingabe when a result is to be recorded while the day field holds no digit. The
// user can still go on with OK.
const QString TFOBasisGeselle::kKeinKehrtag =
    QStringLiteral("Achtung: Kein Kehrtag eingegeben!\r\nEventuelle Eingaben sind unwirksam!");

namespace {

// On/off options that the constructor registers in the form storage with the default false. The
// spelling must match the names passed to StoredFlag and SetStored, because the text is the only
// link between them.
const char* const kFlags[] = {"ExtraNichtErledigt", "ExtraVerweigert",     "Nachkehrtermin",
                              "EvidenzenVerbergen", "LeistungenVerbergen", "MonatskehrungenSperren",
                              "OhneTermin"};

// Reads the literal as UTF-8, so that headings and hints with umlauts come out right. The
// fromLatin1 calls elsewhere are given plain ASCII names.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// A null Name leaves the label without an object name, as for the captions inside the legend
// panels.
QLabel* Label(const char* Name, const QString& Text, QWidget* Parent)
{
    auto* label = new QLabel(Text, Parent);
    if (Name) label->setObjectName(QString::fromLatin1(Name));
    return label;
}

// The object name matters beyond lookup: setFarbfeld builds its style sheet selector from it. The
// field has no click signal of its own; eventFilter recognises a press on it.
QFrame* Farbfeld(const char* Name, QWidget* Parent)
{
    auto* feld = new QFrame(Parent);
    feld->setObjectName(QString::fromLatin1(Name));
    feld->setFixedSize(36, 18);
    feld->setToolTip(QStringLiteral("Anklicken um die Farbe zu ändern"));
    feld->setCursor(Qt::PointingHandCursor);
    return feld;
}

TZPDBText* DatenLabel(const char* Name, const char* Feld, TZPDataSource* Quelle, QWidget* Parent)
{
    auto* label = new TZPDBText(Parent);
    label->setObjectName(QString::fromLatin1(Name));
    label->SetDataSource(Quelle);
    label->SetDataField(QString::fromLatin1(Feld));
    return label;
}

// Needed because an edit with the mask 99.99 still returns the dot when nothing is typed, so
// testing its text for empty would not work. "05.03" becomes "0503" and "." becomes an empty
// string.
QString Ziffern(const QString& Text)
{
    QString out;
    for (QChar c : Text)
        if (c.isDigit()) out += c;
    return out;
}

// Reads a field of the current record and gives an invalid QVariant when the table is null, closed
// or empty, or the field is missing or null. Callers can therefore convert the result directly:
// toInt then gives 0, toBool false and toString an empty text.
QVariant Wert(data::DataSet* Table, const char* Name)
{
    if (!Table || !Table->Active() || Table->IsEmpty()) return {};
    data::Field* f = Table->FindField(QString::fromLatin1(Name));
    return f && !f->IsNull() ? f->Value() : QVariant();
}

} // namespace

// The widgets are created first and the signals connected last, so filling in the start values
// does not run the handlers. The edits and grids are bound to the data sources here; most data
// sets and the grid columns follow in DataModuleChanged.
TFOBasisGeselle::TFOBasisGeselle(QWidget* owner, const QString& name) : TFOBasisLoadDetailObjekte(owner, name)
{
    setWindowTitle(QStringLiteral("Erledigte Arbeit eintragen"));
    if (TZPXDBGrid* grid = FRGrid() ? FRGrid()->GridMaster() : nullptr) {
        grid->SetLayoutSection(QStringLiteral("Ruvexa\\VexaGeselle"));
        grid->OnPaintColumnCell = [this](int column, QColor& background, QColor& font) {
            FRGridGridMasterPaintColumnCell(column, background, font);
        };
    }

    // The filter row under the tool bar.
    auto* filter = new QFrame(this);
    filter->setObjectName(QStringLiteral("PAFilter"));
    BtnKassa = ThemeGlyphButton("BtnKassa", "Objekte abrechnen", "wallet-open", filter);
    BtnAddLeistung = ThemeGlyphButton("BtnAddLeistung", "Leistung hinzufügen", "list-add", filter);
    BtnDelLeistung = ThemeGlyphButton("BtnDelLeistung", "Leistung entfernen", "list-remove", filter);
    LbListenNr = Label("LbListenNr", QStringLiteral("ListenNr:"), filter);
    CBListenNr = new QComboBox(filter);
    CBListenNr->setObjectName(QStringLiteral("CBListenNr"));
    CBListenNr->setEditable(true);
    CBListenNr->setToolTip(QStringLiteral("Nr. der bearbeiteten Kehrliste"));
    CBListenNr->setMinimumWidth(60);
    EDFilterDatum = new TZPDateEdit(filter);
    EDFilterDatum->setObjectName(QStringLiteral("EDFilterDatum"));
    EDFilterDatum->setToolTip(QStringLiteral("Datum der Tagesliste"));
    EDFilterDatum->SetMandatory(false);
    CBDatumFilter = new QCheckBox(QStringLiteral("Kehrdatum"), filter);
    CBDatumFilter->setObjectName(QStringLiteral("CBDatumFilter"));
    CBDatumFilter->setToolTip(QStringLiteral("Zeigt alle erledigten Objekte des eingestellten Tages an"));
    EDFilterMitarbeiter = new QLineEdit(filter);
    EDFilterMitarbeiter->setObjectName(QStringLiteral("EDFilterMitarbeiter"));
    EDFilterMitarbeiter->setToolTip(QStringLiteral("Mitarbeiter, der die Kehrung durchgeführt hat."));
    EDFilterMitarbeiter->setMaximumWidth(40);
    CBFilterMitarbeiter = new QCheckBox(QStringLiteral("Mitarbeiter"), filter);
    CBFilterMitarbeiter->setObjectName(QStringLiteral("CBFilterMitarbeiter"));
    CBFilterMitarbeiter->setToolTip(
        QStringLiteral("Alle Objekte, die vom hier eingestellten Mitarbeiter erledigt wurden"));
    auto* fl = new QHBoxLayout(filter);
    fl->setContentsMargins(2, 0, 2, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{BtnKassa, BtnAddLeistung, BtnDelLeistung, LbListenNr,
                                                      CBListenNr, EDFilterDatum, CBDatumFilter,
                                                      EDFilterMitarbeiter, CBFilterMitarbeiter})
        fl->addWidget(w);
    fl->addStretch(1);
    // Position 1 puts the row below the first item of the base form's layout. If that layout is
    // not a QVBoxLayout, the row stays a child of the form without being laid out.
    if (auto* layout = qobject_cast<QVBoxLayout*>(this->layout())) layout->insertWidget(1, filter);

    // The work panel beside the object list.
    PAWork = new QFrame(this);
    PAWork->setObjectName(QStringLiteral("PAWork"));
    auto* work = new QVBoxLayout(PAWork);
    work->setContentsMargins(2, 2, 2, 2);
    auto* kopf = new QHBoxLayout;
    auto* namen = new QVBoxLayout;
    LblTitelname = DatenLabel("LblTitelname", "Titelname", SRObjekt, PAWork);
    LblName2 = DatenLabel("LblName2", "Name2", SRObjekt, PAWork);
    LblAdresse = DatenLabel("LblAdresse", "Adresse", SRObjekt, PAWork);
    QFont fett = LblTitelname->font();
    fett.setBold(true);
    LblTitelname->setFont(fett);
    namen->addWidget(LblTitelname);
    namen->addWidget(LblName2);
    namen->addWidget(LblAdresse);
    kopf->addLayout(namen, 1);
    BtnEdit = new QPushButton(QStringLiteral("Text ändern"), PAWork);
    BtnEdit->setObjectName(QStringLiteral("BtnEdit"));
    BtnEdit->setToolTip(QStringLiteral("Ändert den Kehrbuchtext"));
    EDMemo = new QPlainTextEdit(PAWork);
    EDMemo->setObjectName(QStringLiteral("EDMemo"));
    EDMemo->setToolTip(QStringLiteral("Kehrbuchtext"));
    // The enabled state doubles as the editing flag. BtnEditClick, eventFilter and the DBFreitext
    // callback test it, so enabling the memo for another reason would also make it save when it
    // loses focus.
    EDMemo->setEnabled(false);
    EDMemo->setFixedHeight(54);
    auto* memo = new QVBoxLayout;
    memo->addWidget(BtnEdit, 0, Qt::AlignLeft);
    kopf->addLayout(memo);
    kopf->addWidget(EDMemo, 1);
    work->addLayout(kopf);

    PAWorkLeistung = new QFrame(PAWork);
    PAWorkLeistung->setObjectName(QStringLiteral("PAWorkLeistung"));
    auto* leistung = new QVBoxLayout(PAWorkLeistung);
    leistung->setContentsMargins(0, 0, 0, 0);
    GridLeistung = new TZPDBGrid(PAWorkLeistung);
    GridLeistung->setObjectName(QStringLiteral("GridLeistung"));
    GridLeistung->SetDataSource(SRArbeit);
    GridLeistung->SetLayoutSection(QStringLiteral("Ruvexa\\VexaGeselle\\Leistung"));
    GridLeistung->SetMultiSelect(false);
    leistung->addWidget(GridLeistung);
    work->addWidget(PAWorkLeistung, 3);

    // The day, employee and time of the work.
    auto* eingabe = new QHBoxLayout;
    LblKehrung = Label("LblKehrung", QStringLiteral("Durchgeführt am:"), PAWork);
    EDErledigt = new QLineEdit(PAWork);
    EDErledigt->setObjectName(QStringLiteral("EDErledigt"));
    // The mask inserts the dot itself, so code sets this field with four bare digits: "0503" shows
    // as 05.03. Read the content through Ziffern or ErledigtDatum, not by testing the raw text.
    EDErledigt->setInputMask(QStringLiteral("99.99"));
    EDErledigt->setToolTip(
        QStringLiteral("Hier muß das Datum der tatsächlichen Kehrung eingetragen werden."));
    EDErledigt->setMaximumWidth(56);
    UDDatum = new TUpDown(PAWork);
    UDDatum->setObjectName(QStringLiteral("UDDatum"));
    LblNext = Label("LblNext", QStringLiteral("Nachkehrung:"), PAWork);
    LblNext->setToolTip(
        QStringLiteral("Wurde die Kehrung nicht durchgeführt, so kann hier ein Termin für die "
                       "Nachkehrung eingetragen werden."));
    EDPlan = new QLineEdit(PAWork);
    EDPlan->setObjectName(QStringLiteral("EDPlan"));
    EDPlan->setInputMask(QStringLiteral("99.99"));
    EDPlan->setToolTip(
        QStringLiteral("Datum für die Nachkehrung falls die Kehrung nicht durchgeführt wurde"));
    EDPlan->setMaximumWidth(56);
    auto* durch = Label("LblMitarbeiter", QStringLiteral("durch Mitarbeiter"), PAWork);
    EDMitarbeiter = new TZPLookupEdit(PAWork);
    EDMitarbeiter->setObjectName(QStringLiteral("EDMitarbeiter"));
    EDMitarbeiter->setToolTip(QStringLiteral("Mitarbeiter, der die Kehrung durchgeführt hat."));
    EDMitarbeiter->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    EDMitarbeiter->SetLookupSource(SRMitarbeiter);
    EDMitarbeiter->setMaximumWidth(70);
    UDMitarbeiter = new TUpDown(PAWork);
    UDMitarbeiter->setObjectName(QStringLiteral("UDMitarbeiter"));
    EDTime = new TZPTimeComboBox(PAWork);
    EDTime->setObjectName(QStringLiteral("EDTime"));
    EDTime->setToolTip(QStringLiteral("Uhrzeit der Kehrung"));
    EDTime->SetRangeFrom(6);
    EDTime->SetRangeTo(20);
    EDTime->setMaximumWidth(80);
    for (QWidget* w : std::initializer_list<QWidget*>{LblKehrung, EDErledigt, UDDatum, LblNext, EDPlan, durch,
                                                      EDMitarbeiter, UDMitarbeiter, EDTime})
        eingabe->addWidget(w);
    eingabe->addStretch(1);
    work->addLayout(eingabe);

    // The legend of what the three buttons write, and the work month.
    auto* legende = new QHBoxLayout;
    // Builds one legend panel: a caption, a colour field and, if Tarif is not null, a label for a
    // tariff. The panel is returned, while the colour field and the label are handed back through
    // Feld and Tarif. The panel for finished work passes null because it shows no tariff.
    const auto panel = [this](const char* Name, const char* Hint, const QString& Text, QFrame*& Feld,
                              const char* FeldName, QLabel** Tarif, const char* TarifName) {
        auto* p = new QFrame(PAWork);
        p->setObjectName(QString::fromLatin1(Name));
        p->setToolTip(s(Hint));
        p->setFrameShape(QFrame::StyledPanel);
        auto* l = new QHBoxLayout(p);
        l->setContentsMargins(3, 1, 3, 1);
        l->addWidget(Label(nullptr, Text, p));
        Feld = Farbfeld(FeldName, p);
        l->addWidget(Feld);
        if (Tarif) {
            *Tarif = Label(TarifName, QString(), p);
            l->addWidget(*Tarif);
        }
        return p;
    };
    PAK = panel("PAK", "Behandlung einzelner nicht gemachter Leistungen", QStringLiteral("Erledigt: "),
                PAColK, "PAColK", nullptr, nullptr);
    PANK = panel("PANK", "Behandlung der fälligen Leistungen", QStringLiteral("Nicht erledigt:"), PAColNK,
                 "PAColNK", &LblNKTarif, "LblNKTarif");
    PAV = panel("PAV", "Behandlung der verweigerten Leistungen", QStringLiteral("Verweigert:"), PAColV,
                "PAColV", &LblVTarif, "LblVTarif");
    BtnMonatLinks = ThemeGlyphButton(
        "BtnMonatLinks", "Verschiebt das Bearbeitungsmonat (hellblau) nach links", "go-previous", PAWork);
    BtnMonatRechts = ThemeGlyphButton(
        "BtnMonatRechts", "Verschiebt das Bearbeitungsmonat (hellblau) nach rechts", "go-next", PAWork);
    CBNichtFaellig = new QCheckBox(QStringLiteral("Nicht fällige Leistungen anzeigen"), PAWork);
    CBNichtFaellig->setObjectName(QStringLiteral("CBNichtFaellig"));
    CBNichtFaellig->setToolTip(
        QStringLiteral("Zeigt auch Leistungen an, die zum Kehrtag nicht fällig waren"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{PAK, PANK, PAV, BtnMonatLinks, BtnMonatRechts, CBNichtFaellig})
        legende->addWidget(w);
    legende->addStretch(1);
    work->addLayout(legende);

    PAWorkEvidenz = new QFrame(PAWork);
    PAWorkEvidenz->setObjectName(QStringLiteral("PAWorkEvidenz"));
    auto* evidenz = new QVBoxLayout(PAWorkEvidenz);
    evidenz->setContentsMargins(0, 0, 0, 0);
    GridEvidenz = new TZPDBGrid(PAWorkEvidenz);
    GridEvidenz->setObjectName(QStringLiteral("GridEvidenz"));
    GridEvidenz->SetDataSource(SRSonderarbeit);
    GridEvidenz->SetLayoutSection(QStringLiteral("Ruvexa\\VexaGeselle\\Evidenz"));
    GridEvidenz->SetMultiSelect(false);
    evidenz->addWidget(GridEvidenz);
    work->addWidget(PAWorkEvidenz, 2);

    // The base form's frames are found by object name, so renaming PAHntgrnd there would leave the
    // work panel outside the layout without any error. The stretch of 2 sets its share of the
    // width.
    if (auto* hintergrund = findChild<QFrame*>(QStringLiteral("PAHntgrnd")))
        if (auto* back = qobject_cast<QHBoxLayout*>(hintergrund->layout())) back->addWidget(PAWork, 2);
    if (auto* left = findChild<QFrame*>(QStringLiteral("PALeft"))) left->setMinimumWidth(540);

    // The pop-up entries of the two detail grids.
    const auto spalten = [this](TZPDBGrid* Grid, const char* Name, void (TFOBasisGeselle::*Handler)()) {
        auto* action = new QAction(QStringLiteral("Sichtbare Spalten festlegen"), Grid);
        action->setObjectName(QString::fromLatin1(Name));
        if (QMenu* menu = Grid->ContextMenu()) menu->addAction(action);
        connect(action, &QAction::triggered, this, [this, Handler] { (this->*Handler)(); });
    };
    spalten(GridLeistung, "SichtbareSpaltenfestlegen1", &TFOBasisGeselle::SichtbareSpaltenfestlegen1Click);
    spalten(GridEvidenz, "SichtbareSpaltenfestlegen2", &TFOBasisGeselle::SichtbareSpaltenfestlegen2Click);
    GridLeistung->OnPaintColumnCell = [this](int column, QColor& background, QColor& font) {
        GridLeistungPaintColumnCell(column, background, font);
    };

    DBUhrzeit = new TDBField(this);
    DBUhrzeit->setObjectName(QStringLiteral("DBUhrzeit"));
    DBUhrzeit->SetDataSource(SRObjekt);
    DBUhrzeit->SetDataField(QStringLiteral("UHRZEIT"));
    // Follows the object's stored time into EDTime. The callback ignores the passed value and lets
    // DBUhrzeitFieldChanged read the field again.
    DBUhrzeit->OnFieldChanged = [this](QObject*, data::DataSet*, const QVariant&) {
        DBUhrzeitFieldChanged();
    };
    DBFreitext = new TDBField(this);
    DBFreitext->setObjectName(QStringLiteral("DBFreitext"));
    DBFreitext->SetDataSource(SRObjekt);
    DBFreitext->SetDataField(QStringLiteral("FREITEXT"));
    // Text is taken over only while the memo is locked. Without this test a change of the field
    // would overwrite what the user is typing.
    DBFreitext->OnFieldChanged = [this](QObject*, data::DataSet*, const QVariant& value) {
        if (!EDMemo->isEnabled()) EDMemo->setPlainText(value.toString());
    };

    // The form storage: the options with their defaults, and three sizes and ticks.
    SetFormStorageActive(true);
    TZPFormStorage* storage = FormStorage();
    storage->AddStoredValue(QStringLiteral("KennungErledigt"), QString());
    storage->AddStoredValue(QStringLiteral("KennungNichtErledigt"), QString());
    storage->AddStoredValue(QStringLiteral("KennungVerweigert"), QStringLiteral("V"));
    // These defaults are real booleans, whereas restored values can be text. StoredFlag accepts
    // both forms.
    for (const char* flag : kFlags)
        storage->AddStoredValue(QString::fromLatin1(flag), false);
    storage->AddStoredValue(QStringLiteral("TarifNichtErledigt"), QString());
    storage->AddStoredValue(QStringLiteral("TarifVerweigert"), QString());
    // The sizes start without a value, which converts to 0. FormStorageAfterRestorePlacement takes
    // 0 as "nothing stored" and leaves the layout's own size.
    storage->AddStoredValue(QStringLiteral("PALeft.Width"), QVariant());
    storage->AddStoredValue(QStringLiteral("CBNichtFaellig.Checked"), false);
    storage->AddStoredValue(QStringLiteral("PAWorkLeistung.Height"), QVariant());
    storage->BeforeSavePlacement = [this] { saveStoredValues(); };

    // The two dialogs are opened through replaceable callables, so a caller can put something else
    // in place of the modal window. Their users test them for empty before the call.
    ShowOptionen = [](TFOOptionenGeselle& Dialog) { Dialog.exec(); };
    // Opens the colour picker directly under the clicked field. Code is written only when the
    // dialog is accepted; on false the caller must leave the stored code as it is.
    SelectKennung = [](QFrame* Field, QString& Code) {
        TFOSelectLeistColor picker(Field->window());
        picker.move(Field->mapToGlobal(QPoint(0, Field->height())));
        if (picker.exec() != QDialog::Accepted) return false;
        Code = picker.Selected;
        return true;
    };

    connect(SBOptionen, &QToolButton::clicked, this, [this] { SBOptionenClick(); });
    connect(BtnKassa, &QAbstractButton::clicked, this, [this] { BtnKassaClick(); });
    connect(BtnAddLeistung, &QAbstractButton::clicked, this, [this] { BtnAddLeistungClick(); });
    connect(BtnDelLeistung, &QAbstractButton::clicked, this, [this] { BtnDelLeistungClick(); });
    // Both month buttons share one handler, which tells the direction from the button passed in.
    connect(BtnMonatLinks, &QAbstractButton::clicked, this, [this] { BtnMonatRechtsClick(BtnMonatLinks); });
    connect(BtnMonatRechts, &QAbstractButton::clicked, this, [this] { BtnMonatRechtsClick(BtnMonatRechts); });
    connect(UDDatum->UpButton(), &QAbstractButton::clicked, this, [this] { UDDatumTopClick(); });
    connect(UDDatum->DownButton(), &QAbstractButton::clicked, this, [this] { UDDatumBottomClick(); });
    // The arrows move the employee table itself and then copy the name of the record it stands on
    // into the edit. If the table is closed, Wert gives nothing and the edit is emptied.
    connect(UDMitarbeiter->UpButton(), &QAbstractButton::clicked, this, [this] {
        if (data::DataSet* liste = SRMitarbeiter->DataSet(); liste && liste->Active()) liste->Prior();
        EDMitarbeiter->SetText(Wert(SRMitarbeiter->DataSet(), "BEZEICHNUNG").toString());
    });
    connect(UDMitarbeiter->DownButton(), &QAbstractButton::clicked, this, [this] {
        if (data::DataSet* liste = SRMitarbeiter->DataSet(); liste && liste->Active()) liste->Next();
        EDMitarbeiter->SetText(Wert(SRMitarbeiter->DataSet(), "BEZEICHNUNG").toString());
    });
    connect(EDErledigt, &QLineEdit::textChanged, this, [this] { EDErledigtChange(); });
    EDMitarbeiter->OnChange = [this](QObject*) { EDMitarbeiterChange(); };
    EDTime->OnExit = [this](QObject*) { EDTimeExit(); };
    connect(BtnEdit, &QPushButton::clicked, this, [this] { BtnEditClick(); });
    connect(CBNichtFaellig, &QCheckBox::toggled, this, [this] { CBNichtFaelligClick(); });
    connect(CBDatumFilter, &QCheckBox::toggled, this, [this] { CBFilterChange(); });
    connect(CBFilterMitarbeiter, &QCheckBox::toggled, this, [this] { CBFilterChange(); });
    connect(EDFilterMitarbeiter, &QLineEdit::textChanged, this, [this] { CBFilterChange(); });
    connect(CBListenNr, &QComboBox::currentTextChanged, this, [this] { CBFilterChange(); });
    EDFilterDatum->OnChangeDate = [this](QObject*) { CBFilterChange(); };
}

// The paint callbacks capture this form, but the grids are child widgets that are deleted only
// later, by the QWidget base. Clearing the callbacks keeps a late repaint from calling into a form
// that is already partly destroyed.
TFOBasisGeselle::~TFOBasisGeselle()
{
    if (TZPXDBGrid* grid = FRGrid() ? FRGrid()->GridMaster() : nullptr) grid->OnPaintColumnCell = nullptr;
    GridLeistung->OnPaintColumnCell = nullptr;
}

// The base comes first, since the date it leaves in EDDatum is read here. A valid date prefills
// the day of work.
void TFOBasisGeselle::AfterConstruction()
{
    TFOBasisLoadDetailObjekte::AfterConstruction();
    const QDate tag = EDDatum()->Date();
    if (tag.isValid()) EDErledigt->setText(tagMonat(tag));
    // The report month is shared beyond this form, so it is set only when none has been chosen
    // yet.
    if (ReportSelection().Monat <= 0 && tag.isValid()) ReportSelection().Monat = tag.month();
}

// Each pair holds a field name of the object table and the heading shown for it, in display order.
QList<QPair<QString, QString>> TFOBasisGeselle::ObjektColumns() const
{
    return {{s("MITARBEITER"), s("Ges")}, {s("OBJEKT"), s("Objekt")},   {s("Uhrzeit"), s("Uhrzeit")},
            {s("TITELNAME"), s("Name")},  {s("ADRESSE"), s("Adresse")}, {s("KEHRBUCH"), s("Kehrbuch")},
            {s("MonPr"), s("Preis")},     {s("Kehrtag"), s("Kehrtag")}};
}

// Gives null when no module is attached or it is of another class. Every caller has to allow for
// that.
TDMGeselle* TFOBasisGeselle::GetGeselleModule() const
{
    return qobject_cast<TDMGeselle*>(GetDataModule());
}

// Null without a load module. Wert accepts a null table, but code that edits the table must test
// the result first.
data::DataSet* TFOBasisGeselle::objekte() const
{
    ILoadObjekteModule* module = GetLoadModule();
    return module ? module->ObjektTable() : nullptr;
}

// Binds what depends on the concrete module: the tariff source and the columns of both detail
// grids. With no TDMGeselle attached it stops after the base call and leaves the grids as they
// are.
void TFOBasisGeselle::DataModuleChanged()
{
    TFOBasisLoadDetailObjekte::DataModuleChanged();
    TDMGeselle* dm = GetGeselleModule();
    if (!dm) return;
    SRTarif->SetDataSet(dm->TATarif);
    QList<QPair<QString, QString>> leistung = {
        {s("OK"), s("OK")}, {s("TARIF"), s("Tarif")},     {s("STK"), s("Stk")},
        {s("GM"), s("GM")}, {s("BRENNSTOFF"), s("Brst")}, {s("BEZEICHNUNG"), s("Bezeichnung")}};
    // The twelve month columns are bound to the fields KZ1 to KZ12 and headed 1 to 12.
    // GridLeistungPaintColumnCell takes the month back out of these field names, so the pattern
    // must stay the same in both places.
    for (int i = 1; i <= 12; ++i)
        leistung << qMakePair(QStringLiteral("KZ%1").arg(i), QString::number(i));
    GridLeistung->SetColumns(ListColumns(leistung, dm->MALeistung));
    GridLeistung->SetEditable(true);
    GridEvidenz->SetColumns(ListColumns({{s("OK"), s("OK")},
                                         {s("Verr"), s("Verr")},
                                         {s("MITARBEITER"), s("Ges")},
                                         {s("Tag"), s("Tag")},
                                         {s("BEZEICHNUNG"), s("Bezeichnung")},
                                         {s("DURCHGEFUEHRT"), s("Durchgeführt")},
                                         {s("DURCHGEFUEHRTVON"), s("Von")},
                                         {s("DATUMDURCHFUEHRUNG"), s("DatumDurchführung")},
                                         {s("STATUS"), s("Status")}},
                                        dm->MAEvidenz));
    GridEvidenz->SetEditable(true);
}

// The number list is rebuilt after the base has saved, so that it runs up to the count the module
// reports at that point.
void TFOBasisGeselle::SaveChanges()
{
    TFOBasisLoadDetailObjekte::SaveChanges();
    FillListenNr();
}

void TFOBasisGeselle::RefreshMitarbeiter() {}

// Leaves out the dot because the input mask supplies it: 5 March gives "0503".
QString TFOBasisGeselle::tagMonat(const QDate& Tag) const
{
    return Tag.toString(QStringLiteral("ddMM"));
}

// Takes day and month from the four digits and the year from option 1. With 2024 there, "05.03"
// gives 5 March 2024. A blank or half-typed field gives an invalid date, and so does an impossible
// day such as 31.02, so callers check isValid.
QDate TFOBasisGeselle::ErledigtDatum() const
{
    const QString ziffern = Ziffern(EDErledigt->text());
    if (ziffern.size() != 4) return {};
    return QDate(GetOptionInt(1), ziffern.mid(2, 2).toInt(), ziffern.left(2).toInt());
}

QString TFOBasisGeselle::StoredText(const QString& Name) const
{
    return FormStorage()->StoredValue(Name).toString();
}

// Case and surrounding blanks do not matter: " True " and "1" count as on, while "yes" or an empty
// text count as off.
bool TFOBasisGeselle::StoredFlag(const QString& Name) const
{
    const QVariant value = FormStorage()->StoredValue(Name);
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    // Stored values come back as text; anything but a plain true is off.
    const QString text = value.toString().trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("1");
}

void TFOBasisGeselle::SetStored(const QString& Name, const QVariant& Value)
{
    FormStorage()->SetStoredValue(Name, Value);
}

QString TFOBasisGeselle::KennungErledigt() const
{
    return StoredText(QStringLiteral("KennungErledigt"));
}
QString TFOBasisGeselle::KennungNichtErledigt() const
{
    return StoredText(QStringLiteral("KennungNichtErledigt"));
}
QString TFOBasisGeselle::KennungVerweigert() const
{
    return StoredText(QStringLiteral("KennungVerweigert"));
}

// Records the current entries as done (Kind 1), not done (2) or refused (3); another Kind records
// nothing. The outcomes differ in what they add: each has its own code, 2 and 3 pass their Extra
// option, and only 2 passes a follow-up date.
void TFOBasisGeselle::CheckEingabe(int Kind)
{
    // The question about a missing day is asked until it has been answered with OK once;
    // WarnungGezeigt then suppresses it. Cancel does not set that flag, so the next attempt asks
    // again.
    if (!WarnungGezeigt && Ziffern(EDErledigt->text()).isEmpty()) {
        if (ShowMessageDlg(kKeinKehrtag, TMsgDlgType::Warning, mbOK | mbCancel) != mrOk) {
            // Nothing is recorded, and a run over several objects ends here.
            RunAbbrechen = true;
            return;
        }
        WarnungGezeigt = true;
    }
    TDMGeselle* dm = GetGeselleModule();
    if (!dm) return;
    // The mask's dot must not reach the module as if it were a date, so a field without digits is
    // passed as an empty string. The follow-up date below is treated the same way.
    const QString tag = Ziffern(EDErledigt->text()).isEmpty() ? QString() : EDErledigt->text();
    const QString mitarbeiter = EDMitarbeiter->Text();
    const QTime zeit = EDTime->GetTime();
    switch (Kind) {
    case 1:
        dm->MarkErledigt(tag, mitarbeiter, zeit, KennungErledigt());
        break;
    case 2:
        dm->MarkNichtErledigt(tag, mitarbeiter, false, zeit,
                              Ziffern(EDPlan->text()).isEmpty() ? QString() : EDPlan->text(),
                              KennungNichtErledigt(), StoredFlag(QStringLiteral("ExtraNichtErledigt")));
        break;
    case 3:
        dm->MarkVerweigert(tag, mitarbeiter, zeit, KennungVerweigert(),
                           StoredFlag(QStringLiteral("ExtraVerweigert")));
        break;
    default:
        break;
    }
}

// Shows a code as a coloured field. An empty code gets the normal background and no border, "F" a
// dotted border and any other code a solid one.
void TFOBasisGeselle::setFarbfeld(QFrame* Feld, const QString& Code)
{
    // The colour lookup works with BGR numbers, so the window background is converted on the way
    // in and the result converted back on the way out.
    const quint32 fenster = BgrFromColor(palette().color(QPalette::Base));
    const QColor farbe = ColorFromBgr(Code.isEmpty() ? fenster : GetKehrzeichenFarbe(Code, fenster));
    const QString rand = Code == QLatin1String("F") ? QStringLiteral("1px dotted black")
                         : Code.isEmpty()           ? QStringLiteral("none")
                                                    : QStringLiteral("1px solid black");
    Feld->setProperty("Kennung", Code);
    // The selector names this one frame, so the border and background do not spread to other
    // widgets. It works only while the frame has an object name.
    Feld->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: %2; border: %3; }")
                            .arg(Feld->objectName(), farbe.name(), rand));
}

// Brings the form and the module into line with the stored options, and can be repeated at will
// because it only reads them. Without a module just the visible part is updated, so the module's
// settings need another call once one is attached.
void TFOBasisGeselle::ApplyOptions()
{
    setFarbfeld(PAColK, KennungErledigt());
    setFarbfeld(PAColNK, KennungNichtErledigt());
    setFarbfeld(PAColV, KennungVerweigert());
    TDMGeselle* dm = GetGeselleModule();
    const bool nachkehr = StoredFlag(QStringLiteral("Nachkehrtermin"));
    LblNext->setVisible(nachkehr);
    EDPlan->setVisible(nachkehr);
    const QString tarifNE = StoredText(QStringLiteral("TarifNichtErledigt"));
    const QString tarifV = StoredText(QStringLiteral("TarifVerweigert"));
    LblNKTarif->setText(tarifNE);
    LblVTarif->setText(tarifV);
    if (dm) {
        dm->NachkehrtermineEintragen = nachkehr;
        dm->OhneTermin = StoredFlag(QStringLiteral("OhneTermin"));
        dm->SetTarif(tarifNE, false);
        dm->SetTarif(tarifV, true);
    }
    PAWorkEvidenz->setHidden(StoredFlag(QStringLiteral("EvidenzenVerbergen")));
    GridLeistung->setHidden(StoredFlag(QStringLiteral("LeistungenVerbergen")));
    const bool gesperrt = StoredFlag(QStringLiteral("MonatskehrungenSperren"));
    // Locking the month entries is done on the fields of the table, not on the grid, so the other
    // columns remain editable. A missing KZ field is skipped.
    if (dm)
        for (int i = 1; i <= 12; ++i)
            if (data::Field* kz = dm->MALeistung->FindField(QStringLiteral("KZ%1").arg(i)))
                kz->SetReadOnly(gesperrt);
    // Runs after the two setHidden calls above because it reads their result: a hidden part is not
    // to be recorded by the module. isHidden is used because it reports only the explicit hiding;
    // isVisible would also be false while the whole form is not yet shown.
    if (dm) {
        dm->LeistungenEintragen = !GridLeistung->isHidden();
        dm->EvidenzenEintragen = !PAWorkEvidenz->isHidden();
    }
}

// Fills the options dialog from the storage, shows it, writes everything back and applies it. The
// prefilling is bracketed by BeginVoreinstellung and EndVoreinstellung, so new controls should be
// set between those two calls.
void TFOBasisGeselle::SBOptionenClick()
{
    TDMGeselle* dm = GetGeselleModule();
    TFOOptionenGeselle dialog(this);
    if (dm) dialog.SRTarif->SetDataSet(dm->TATarif);
    dialog.BeginVoreinstellung();
    dialog.CBLeistungen->setChecked(StoredFlag(QStringLiteral("LeistungenVerbergen")));
    dialog.CBSonderarbeiten->setChecked(StoredFlag(QStringLiteral("EvidenzenVerbergen")));
    dialog.CBNachkehrtermin->setChecked(StoredFlag(QStringLiteral("Nachkehrtermin")));
    dialog.CBOhneTermin->setChecked(StoredFlag(QStringLiteral("OhneTermin")));
    dialog.FRColorErledigt->SetSelect(KennungErledigt());
    dialog.FRColorNichtErledigt->SetSelect(KennungNichtErledigt());
    dialog.FRColorVerweigert->SetSelect(KennungVerweigert());
    dialog.CBLockMonat->setChecked(StoredFlag(QStringLiteral("MonatskehrungenSperren")));
    // A stored tariff is set in the module again and its box ticked; an empty one leaves the
    // module alone and the box unticked. The tick thus follows from the tariff text, not from the
    // stored Extra flag.
    const auto versuch = [&](const QString& Tarif, bool Verweigert, QCheckBox* Box) {
        if (!Tarif.isEmpty() && dm) dm->SetTarif(Tarif, Verweigert);
        Box->setChecked(!Tarif.isEmpty());
    };
    versuch(StoredText(QStringLiteral("TarifNichtErledigt")), false, dialog.CBExtraNichtErledigt);
    versuch(StoredText(QStringLiteral("TarifVerweigert")), true, dialog.CBExtraVerweigert);
    dialog.EndVoreinstellung();
    if (ShowOptionen) ShowOptionen(dialog);
    // However the window was closed, what it shows is stored.
    SetStored(QStringLiteral("LeistungenVerbergen"), dialog.CBLeistungen->isChecked());
    SetStored(QStringLiteral("EvidenzenVerbergen"), dialog.CBSonderarbeiten->isChecked());
    SetStored(QStringLiteral("Nachkehrtermin"), dialog.CBNachkehrtermin->isChecked());
    SetStored(QStringLiteral("OhneTermin"), dialog.CBOhneTermin->isChecked());
    SetStored(QStringLiteral("KennungErledigt"), dialog.FRColorErledigt->Selected());
    SetStored(QStringLiteral("KennungNichtErledigt"), dialog.FRColorNichtErledigt->Selected());
    SetStored(QStringLiteral("KennungVerweigert"), dialog.FRColorVerweigert->Selected());
    SetStored(QStringLiteral("ExtraNichtErledigt"), dialog.CBExtraNichtErledigt->isChecked());
    SetStored(QStringLiteral("ExtraVerweigert"), dialog.CBExtraVerweigert->isChecked());
    // The dialog keeps the chosen tariff in the caption of the check box, so it is extracted from
    // there. Changing that caption's format means changing TarifAusCaption as well.
    SetStored(QStringLiteral("TarifNichtErledigt"),
              TFOOptionenGeselle::TarifAusCaption(dialog.CBExtraNichtErledigt->text()));
    SetStored(QStringLiteral("TarifVerweigert"),
              TFOOptionenGeselle::TarifAusCaption(dialog.CBExtraVerweigert->text()));
    SetStored(QStringLiteral("MonatskehrungenSperren"), dialog.CBLockMonat->isChecked());
    ApplyOptions();
}

// Opens the picker for the clicked field and stores the code under the option that belongs to it.
// If the choice is cancelled, nothing is stored or redrawn.
void TFOBasisGeselle::PAColKMouseDown(QFrame* Sender)
{
    QString code;
    if (!SelectKennung || !SelectKennung(Sender, code)) return;
    if (Sender == PAColK)
        SetStored(QStringLiteral("KennungErledigt"), code);
    else if (Sender == PAColNK)
        SetStored(QStringLiteral("KennungNichtErledigt"), code);
    else if (Sender == PAColV)
        SetStored(QStringLiteral("KennungVerweigert"), code);
    ApplyOptions();
}

// Passes all filters to the module again whenever one of them changes, also on each keystroke in
// the employee and number fields. The order counts: the number comes last, because a bad one ends
// the method early.
void TFOBasisGeselle::CBFilterChange()
{
    TFOBasisLoadDetailObjekte::CBFilterChange();
    TDMGeselle* dm = GetGeselleModule();
    if (!dm) return;
    // With the box off, 1 January 1900 is passed in place of the date shown, so the module always
    // gets a valid date or the one in the edit.
    dm->SetKehrdatumFilter(CBDatumFilter->isChecked() ? QDateTime(EDFilterDatum->Date(), QTime(0, 0))
                                                      : QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    dm->SetKehrMitarbeiterFilter(CBFilterMitarbeiter->isChecked() ? EDFilterMitarbeiter->text() : QString());
    const QString nummer = CBListenNr->currentText().trimmed();
    // A blank number is passed as -1, which keeps it apart from a typed 0.
    if (nummer.isEmpty()) {
        dm->SetEintragNrFilter(-1);
        return;
    }
    // toInt reports failure through zahl, since its return value of 0 could also be a real entry.
    // For "12a" the message appears and the previous number filter stays.
    bool zahl = false;
    const int wert = nummer.toInt(&zahl);
    if (!zahl) {
        // The filters above stay in force.
        ShowMessageDlg(QStringLiteral("\"%1\" ist keine gültige Listennummer.").arg(nummer),
                       TMsgDlgType::Error, mbOK);
        return;
    }
    dm->SetEintragNrFilter(wert);
}

// After loading, the day of work is set to the loaded date. The follow-up day is filled only if it
// is still blank, so a date the user has typed there is kept.
void TFOBasisGeselle::TBDatLadenClick()
{
    TFOBasisLoadDetailObjekte::TBDatLadenClick();
    const QDate tag = EDDatum()->Date();
    if (!tag.isValid()) return;
    EDErledigt->setText(tagMonat(tag));
    if (Ziffern(EDPlan->text()).isEmpty()) EDPlan->setText(tagMonat(tag));
    EDErledigt->setFocus();
}

void TFOBasisGeselle::BtnExternLadenClick()
{
    TFOBasisLoadDetailObjekte::BtnExternLadenClick();
    FillListenNr();
}

// Offers the numbers from 1 up to and including the module's current one: 3 gives 1, 2 and 3, and
// 0 gives an empty list.
void TFOBasisGeselle::FillListenNr()
{
    ILoadObjekteModule* module = GetLoadModule();
    if (!module) return;
    // Filling the list changes neither the typed number nor the filter.
    const QSignalBlocker blocker(CBListenNr);
    // Must be saved before clear, which also empties the edit line; adding the first item would
    // then select it.
    const QString text = CBListenNr->currentText();
    CBListenNr->clear();
    for (int i = 1; i <= module->GetListenNr(); ++i)
        CBListenNr->addItem(QString::number(i));
    CBListenNr->setEditText(text);
}

// Moves the day of work by one calendar day, across the end of a month if need be: 30.04 forward
// becomes 01.05. A blank or invalid day is left alone, and the filter date follows the new day.
void TFOBasisGeselle::StepTag(bool Vorwaerts)
{
    if (Ziffern(EDErledigt->text()).isEmpty()) return;
    const QDate tag = ErledigtDatum();
    if (!tag.isValid()) return;
    const QDate neu = tag.addDays(Vorwaerts ? 1 : -1);
    EDErledigt->setText(tagMonat(neu));
    EDFilterDatum->SetDate(neu);
}

// A Richtung of 1 adds a quarter of an hour and any other value takes one off, so 08:00 becomes
// 08:15 or 07:45. The new time is written straight away through EDTimeExit, because the key does
// not make the edit lose focus.
void TFOBasisGeselle::StepUhrzeit(int Richtung)
{
    EDTime->SetTime(EDTime->GetTime().addSecs(Richtung == 1 ? 15 * 60 : -15 * 60));
    EDTimeExit();
}

// Stores the shown time in the current object. An empty or closed table has no record to edit, so
// it returns before calling Edit.
void TFOBasisGeselle::EDTimeExit()
{
    data::DataSet* ds = objekte();
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    ds->Edit();
    ds->FieldByName(QStringLiteral("Uhrzeit"))->SetValue(EDTime->GetTime());
    ds->Post();
}

// An object without a time leaves the edit unchanged, so the time last entered stays ready for it.
void TFOBasisGeselle::DBUhrzeitFieldChanged()
{
    const QVariant zeit = Wert(objekte(), "UHRZEIT");
    if (!zeit.isNull()) EDTime->SetTime(zeit.toTime());
}

void TFOBasisGeselle::UDDatumTopClick()
{
    StepTag(true);
}

void TFOBasisGeselle::UDDatumBottomClick()
{
    StepTag(false);
}

// Handles Ctrl without Shift; combinations with Shift go to the base form. Note the directions: Up
// is the next day and Down the previous one, but Page Up is earlier and Page Down later.
void TFOBasisGeselle::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    const bool ctrl = (Shift & Qt::ControlModifier) && !(Shift & Qt::ShiftModifier);
    if (ctrl) {
        switch (Key) {
        case Qt::Key_Up:
            StepTag(true);
            return;
        case Qt::Key_Down:
            StepTag(false);
            return;
        case Qt::Key_PageUp:
            StepUhrzeit(0);
            return;
        case Qt::Key_PageDown:
            StepUhrzeit(1);
            return;
        case Qt::Key_D:
            EDErledigt->setFocus();
            return;
        default:
            break;
        }
    }
    TFOBasisLoadDetailObjekte::FormKeyDown(Key, Shift);
}

// Claims the same keys that FormKeyDown handles before the focused control can use them, for
// example Ctrl+Down in a grid. A new shortcut there must be added to this list too; both tests
// have to stay in step.
bool TFOBasisGeselle::PreviewKey(int Key, Qt::KeyboardModifiers Shift)
{
    const bool ctrl = (Shift & Qt::ControlModifier) && !(Shift & Qt::ShiftModifier);
    if (ctrl && (Key == Qt::Key_Up || Key == Qt::Key_Down || Key == Qt::Key_PageUp ||
                 Key == Qt::Key_PageDown || Key == Qt::Key_D)) {
        FormKeyDown(Key, Shift);
        return true;
    }
    return TFOBasisLoadDetailObjekte::PreviewKey(Key, Shift);
}

// Turns presses on the legend into actions, since frames and labels have no click signal: a colour
// field opens the picker, the rest of a panel the options. A handled press returns true and goes
// no further.
bool TFOBasisGeselle::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (QFrame* feld : {PAColK, PAColNK, PAColV})
            if (watched == feld) {
                PAColKMouseDown(feld);
                return true;
            }
        // Matches the panel itself or a label within it. The label test leaves out other children,
        // such as the colour field.
        if (auto* widget = qobject_cast<QWidget*>(watched))
            for (QFrame* legende : {PAK, PANK, PAV})
                if (legende &&
                    (widget == legende || (legende->isAncestorOf(widget) && qobject_cast<QLabel*>(widget)))) {
                    SBOptionenClick();
                    return true;
                }
    } else if (event->type() == QEvent::FocusOut && watched == EDMemo && EDMemo->isEnabled()) {
        // Leaving the memo saves it. The enabled test above keeps a memo that is only being
        // displayed from writing its text back, and the event still goes on to the base
        // afterwards.
        EDMemoExit();
    }
    return TFOBasisLoadDetailObjekte::eventFilter(watched, event);
}

// Opens the till for the filter date if that filter is on, otherwise for the day of work, which
// may be invalid when the field is blank.
void TFOBasisGeselle::BtnKassaClick()
{
    TDMGeselle* dm = GetGeselleModule();
    if (!dm) return;
    const QString nummer = CBListenNr->currentText().trimmed();
    if (dm->ListenNr > 0 && (nummer.isEmpty() || nummer == QLatin1String("0"))) {
        // Shows the module's list number without filtering by it: with the signals on, setting the
        // text would run CBFilterChange and change the visible list.
        const QSignalBlocker blocker(CBListenNr);
        CBListenNr->setEditText(QString::number(dm->ListenNr));
    }
    dm->OpenKassa(CBDatumFilter->isChecked() ? EDFilterDatum->Date() : ErledigtDatum());
}

void TFOBasisGeselle::BtnAddLeistungClick()
{
    if (TDMGeselle* dm = GetGeselleModule()) dm->NeueLeistung();
}

// After confirmation the module toggles the status of the service. The repaint is asked for
// because the row's font colour depends on that status.
void TFOBasisGeselle::BtnDelLeistungClick()
{
    TDMGeselle* dm = GetGeselleModule();
    if (!dm) return;
    if (ShowMessageDlg(QStringLiteral("Soll die Leistung gelöscht werden?"), TMsgDlgType::Confirmation,
                       mbOK | mbCancel) != mrOk)
        return;
    dm->ToggleLeistungStatus();
    GridLeistung->viewport()->update();
}

// Any sender other than the left button counts as a move to the right. The grid is repainted so
// that the highlighted month moves along.
void TFOBasisGeselle::BtnMonatRechtsClick(QObject* Sender)
{
    TDMGeselle* dm = GetGeselleModule();
    if (!dm) return;
    dm->ShiftMonat(Sender == BtnMonatLinks);
    GridLeistung->viewport()->update();
}

// Remembers the typed day for the following objects, but only while the current one has no date of
// its own. Otherwise scrolling over a recorded object, which also sets this field, would replace
// the remembered day. A half-typed day is remembered as invalid and ignored by ObjektScrolled.
void TFOBasisGeselle::EDErledigtChange()
{
    data::DataSet* ds = objekte();
    if (!ds || !ds->Active() || ds->IsEmpty() || !Wert(ds, "KEHRDATUM").isNull()) return;
    LetztesKehrdatum = ErledigtDatum();
}

// Same rule as for the day: the name is remembered only while the current object has no employee
// recorded.
void TFOBasisGeselle::EDMitarbeiterChange()
{
    data::DataSet* ds = objekte();
    if (!ds || !ds->Active() || ds->IsEmpty() || !Wert(ds, "KEHRMITARBEITER").toString().isEmpty()) return;
    LetzterMitarbeiter = EDMitarbeiter->Text();
}

// Prepares the entry fields for the object just reached, but only for an externally loaded list.
// What is recorded on the object comes first, then what was last typed. After typing 05.03 on an
// open object, the next open one shows 05.03 again, while one recorded on 07.03 shows 07.03.
void TFOBasisGeselle::ObjektScrolled()
{
    ILoadObjekteModule* module = GetLoadModule();
    if (!module || !module->IsExternGeladen()) return;
    data::DataSet* ds = objekte();
    const QString mitarbeiter = Wert(ds, "KEHRMITARBEITER").toString();
    if (!mitarbeiter.isEmpty())
        EDMitarbeiter->SetText(mitarbeiter);
    else if (!LetzterMitarbeiter.isEmpty())
        EDMitarbeiter->SetText(LetzterMitarbeiter);
    const QVariant datum = Wert(ds, "KEHRDATUM");
    const QDate tag = !datum.isNull() ? datum.toDateTime().date() : LetztesKehrdatum;
    // With neither a recorded nor a remembered day, both date fields keep what they show.
    if (!tag.isValid()) return;
    EDDatum()->SetDate(tag);
    EDDatumChange();
    EDErledigt->setText(tagMonat(tag));
}

void TFOBasisGeselle::BtnEditClick()
{
    if (!EDMemo->isEnabled()) {
        EDMemo->setEnabled(true);
        BtnEdit->setText(QStringLiteral("OK"));
        EDMemo->setFocus();
    } else {
        EDMemoExit();
    }
}

// The text is handed over while the memo is still enabled, so a field change caused by the save
// does not reset the memo. Locking it afterwards lets it follow the current object again.
void TFOBasisGeselle::EDMemoExit()
{
    if (TDMGeselle* dm = GetGeselleModule()) dm->SetObjektFreitext(EDMemo->toPlainText());
    EDMemo->setEnabled(false);
    BtnEdit->setText(QStringLiteral("Text ändern"));
}

void TFOBasisGeselle::CBNichtFaelligClick()
{
    if (TDMGeselle* dm = GetGeselleModule()) dm->SetNichtFaellig(CBNichtFaellig->isChecked());
}

// Takes effect once the stored values have been read, which is why the options are applied here
// and not in the constructor. Sizes of 0 or less are ignored.
void TFOBasisGeselle::FormStorageAfterRestorePlacement()
{
    TFOBasisLoadDetailObjekte::FormStorageAfterRestorePlacement();
    TZPFormStorage* storage = FormStorage();
    if (const int w = storage->StoredValue(QStringLiteral("PALeft.Width")).toInt(); w > 0)
        if (auto* left = findChild<QFrame*>(QStringLiteral("PALeft"))) left->resize(w, left->height());
    if (const int h = storage->StoredValue(QStringLiteral("PAWorkLeistung.Height")).toInt(); h > 0)
        PAWorkLeistung->resize(PAWorkLeistung->width(), h);
    {
        // The signal is blocked and the handler called once by hand below. Left to the signal, the
        // module would not be told when the stored tick equals the current one, as toggled fires
        // only on a change.
        const QSignalBlocker blocker(CBNichtFaellig);
        CBNichtFaellig->setChecked(StoredFlag(QStringLiteral("CBNichtFaellig.Checked")));
    }
    CBNichtFaelligClick();
    ApplyOptions();
}

// Collects just the sizes and the tick, which change without being stored at once. The other
// options are already written when they are changed.
void TFOBasisGeselle::saveStoredValues()
{
    if (auto* left = findChild<QFrame*>(QStringLiteral("PALeft")))
        SetStored(QStringLiteral("PALeft.Width"), left->width());
    SetStored(QStringLiteral("PAWorkLeistung.Height"), PAWorkLeistung->height());
    SetStored(QStringLiteral("CBNichtFaellig.Checked"), CBNichtFaellig->isChecked());
}

// Colours a cell from the record on which the service table currently stands; no row is passed in.
// The font is decided first and applies to every column, while the background concerns the month
// columns only.
void TFOBasisGeselle::GridLeistungPaintColumnCell(int Column, QColor& Background, QColor& Font)
{
    TDMGeselle* dm = GetGeselleModule();
    if (!dm || !dm->MALeistung->Active() || dm->MALeistung->IsEmpty()) return;
    data::DataSet* l = dm->MALeistung;
    const int status = Wert(l, "Status").toInt();
    // The first match decides, so a status of 4 or more, or of 1, outranks the flags below. A due
    // service is red if it was worked on but is not OK, and has the normal text colour if not yet
    // worked on; worked on and OK keeps the font passed in. One that is not due is grey.
    if (status >= 4)
        Font = QColor(Qt::magenta);
    else if (status == 1)
        Font = QColor(0, 128, 0);
    else if (Wert(l, "KEHRUNGERLEDIGT").toBool())
        Font = ActiveCaptionColor();
    else if (Wert(l, "KEHRUNGDURCHFUEHREN").toBool()) {
        const bool bearbeitet = Wert(l, "Bearbeitet").toBool();
        if (bearbeitet && !Wert(l, "OK").toBool())
            Font = QColor(Qt::red);
        else if (!bearbeitet)
            Font = palette().color(QPalette::WindowText);
    } else {
        Font = QColor(Qt::gray);
    }
    data::Field* feld = GridLeistung->ColumnField(Column);
    data::DataSet* o = objekte();
    if (!feld || !o || !o->FindField(QStringLiteral("MONAT"))) return;
    const QString name = feld->FieldName().toUpper();
    if (!name.startsWith(QLatin1String("KZ"))) return;
    bool zahl = false;
    // Takes the month from the field name, so KZ3 gives 3. Names without a number from 1 to 12
    // after KZ are left uncoloured.
    const int monat = name.mid(2).toInt(&zahl);
    if (!zahl || monat < 1 || monat > 12) return;
    // The days are stored as one text with a place per month, separated by plus signs. "05++12"
    // splits into "05", "" and "12", so months 1 and 3 are marked and month 2 is not. A shorter
    // list simply has no entry for the later months.
    const QStringList tage = Wert(l, "KEHRTAG").toString().split(u'+');
    // A month with an entry takes precedence over the work month, so the green appears only where
    // no day is entered.
    if (monat - 1 < tage.size() && !tage.at(monat - 1).trimmed().isEmpty())
        Background = InactiveCaptionColor();
    else if (monat == Wert(o, "MONAT").toInt())
        Background = QColor(0, 255, 0);
}

// The frame's own colouring runs first, and objects with payment type 2 then get the button colour
// over it. The selected and the current row are left out so that their highlight stays visible.
void TFOBasisGeselle::FRGridGridMasterPaintColumnCell(int Column, QColor& Background, QColor& Font)
{
    if (TFRGridLoadObjekte* frame = GridFrame()) frame->GridMasterPaintColumnCell(Column, Background, Font);
    data::DataSet* ds = objekte();
    // Also ends the method when there is no table, since Wert then gives an empty text. ds can
    // therefore be used below without another null test.
    if (Wert(ds, "ZAHLUNGSART").toString().trimmed() != QLatin1String("2")) return;
    TZPXDBGrid* grid = FRGrid() ? FRGrid()->GridMaster() : nullptr;
    // RecNo counts from 1 and grid rows from 0, so record 5 is row 4.
    const int row = ds->RecNo() - 1;
    const bool markiert = grid && (grid->RowSelected(row) || grid->currentIndex().row() == row);
    if (!markiert) Background = palette().color(QPalette::Button);
}

void TFOBasisGeselle::SichtbareSpaltenfestlegen1Click()
{
    GridLeistung->ShowColumnsDialog();
}

void TFOBasisGeselle::SichtbareSpaltenfestlegen2Click()
{
    GridEvidenz->ShowColumnsDialog();
}
