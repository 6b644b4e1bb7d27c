/*
 * Collects the details of one service, and in the derived dialog also what is to be done with it
 * on all marked properties. Plain values stay in their edits, while the monthly schedule lives in
 * a single row of the in-memory table TALeistung, so that the schedule control can work on it like
 * on a database row. NewLeistung must create that row before the schedule can be edited, and
 * saving posts it. The derived dialog adds its own controls to the same grid, opens the lists,
 * asks for confirmation and hands everything over through GetBearbParams.
 */
#include "customers/objects/DialogNeueLeistung.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/DatenWZNeueLeistung.h"
#include "customers/objects/LeistungsZeile.h"
#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMFIBVater.h"
#include "platform/data/Field.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// One character per month, the first for month 1; "F" means the month is off and "T" that it is
// on.
const QString kNeuLeer = QStringLiteral("FFFFFFFFFFFF");

TZPFloatEdit* neuZahl(QWidget* owner, const char* name, int scale)
{
    auto* e = new TZPFloatEdit(owner);
    e->setObjectName(QString::fromLatin1(name));
    e->SetScale(scale);
    return e;
}

TZPLookupEdit* neuLookup(QWidget* owner, const char* name, TZPDataSource* list, const char* field, const QStringList& columns)
{
    auto* box = new TZPLookupEdit(owner);
    box->setObjectName(QString::fromLatin1(name));
    box->SetLookupSource(list);
    box->SetLookupField(QString::fromLatin1(field));
    box->SetColumnStrings(columns);
    // Typed text finds a list row regardless of case and already by its beginning.
    box->SetLocateOptions(data::loCaseInsensitive | data::loPartialKey);
    return box;
}

} // namespace

TDLGNeueLeistung::TDLGNeueLeistung(QWidget* owner, const QString& name) : TDLGBasis(owner, name)
{
    setWindowTitle(QStringLiteral("Neue Leistung"));
    SRTarif = NamedSource(this, "SRTarif");
    SRErschwernis = NamedSource(this, "SRErschwernis");
    SRBrennstoff = NamedSource(this, "SRBrennstoff");
    SRLeistung = NamedSource(this, "SRLeistung");
    TALeistung = new TZPMemTab(this);
    TALeistung->setObjectName(QStringLiteral("TALeistung"));
    // The two schedules need exactly twelve characters, one for each month, matching kNeuLeer.
    TALeistung->FieldDefs().Add(QStringLiteral("KEHRUNG"), data::FieldType::String, 12);
    TALeistung->FieldDefs().Add(QStringLiteral("KEHRUNGPLAN"), data::FieldType::String, 12);
    TALeistung->FieldDefs().Add(QStringLiteral("MITARBEITER"), data::FieldType::String, 12);
    TALeistung->FieldDefs().Add(QStringLiteral("ABRMONAT"), data::FieldType::Integer);
    SRLeistung->SetDataSet(TALeistung);

    QWidget* oben = PAOben();
    // Grid and row counter are members because the derived dialog continues below the rows laid
    // out here. The last widget of each row advances m_row, so a control added to a row must go
    // before that increment.
    m_grid = new QGridLayout(oben);
    auto label = [this, oben](const QString& text, int row, int column) {
        auto* l = new QLabel(text, oben);
        m_grid->addWidget(l, row, column);
        return l;
    };

    EDTarif = neuLookup(oben, "EDTarif", SRTarif, "TARIFNR", {QStringLiteral("TARIFNR;80"), QStringLiteral("NAME;260")});
    EDBezeichnung = new TZPEdit(oben);
    EDBezeichnung->setObjectName(QStringLiteral("EDBezeichnung"));
    label(QStringLiteral("Tarif:"), m_row, 0);
    m_grid->addWidget(EDTarif, m_row, 1);
    label(QStringLiteral("Bez:"), m_row, 2);
    m_grid->addWidget(EDBezeichnung, m_row++, 3, 1, 3);

    EDStk = neuZahl(oben, "EDStk", 0);
    EDGM = neuZahl(oben, "EDGM", 0);
    EDPauschale = neuZahl(oben, "EDPauschale", 2);
    LblNetto = new QLabel(QStringLiteral("brutto"), oben);
    LblNetto->setObjectName(QStringLiteral("LblNetto"));
    label(QStringLiteral("Stk:"), m_row, 0);
    m_grid->addWidget(EDStk, m_row, 1);
    label(QStringLiteral("G/M/kW:"), m_row, 2);
    m_grid->addWidget(EDGM, m_row, 3);
    label(QStringLiteral("Pauschale:"), m_row, 4);
    auto* pauschale = new QHBoxLayout;
    pauschale->addWidget(EDPauschale);
    pauschale->addWidget(LblNetto);
    m_grid->addLayout(pauschale, m_row++, 5);

    EdErschwernis = neuLookup(oben, "EdErschwernis", SRErschwernis, "KENNUNG",
                              {QStringLiteral("KENNUNG;40"), QStringLiteral("TEXT;200")});
    EDBrennstoff = neuLookup(oben, "EDBrennstoff", SRBrennstoff, "KENNUNG",
                             {QStringLiteral("KENNUNG;40"), QStringLiteral("TEXT;200")});
    EDJahre = neuZahl(oben, "EDJahre", 0);
    label(QStringLiteral("Erschw:"), m_row, 0);
    m_grid->addWidget(EdErschwernis, m_row, 1);
    label(QStringLiteral("BrSt:"), m_row, 2);
    m_grid->addWidget(EDBrennstoff, m_row, 3);
    label(QStringLiteral("Alle"), m_row, 4);
    auto* jahre = new QHBoxLayout;
    jahre->addWidget(EDJahre);
    jahre->addWidget(new QLabel(QStringLiteral("Jahre"), oben));
    m_grid->addLayout(jahre, m_row++, 5);

    EDText = new TZPEdit(oben);
    EDText->setObjectName(QStringLiteral("EDText"));
    label(QStringLiteral("Text:"), m_row, 0);
    m_grid->addWidget(EDText, m_row++, 1, 1, 5);

    DBSchema = new TDBLeistungsZeile(oben);
    DBSchema->SetDataSource(SRLeistung);
    // KEHRUNGPLAN is the control's main field; the other three columns of the same row are passed
    // by name and must match the definitions of TALeistung above.
    DBSchema->SetDataField(QStringLiteral("KEHRUNGPLAN"));
    DBSchema->DataFieldKehr = QStringLiteral("KEHRUNG");
    DBSchema->DataFieldRech = QStringLiteral("ABRMONAT");
    DBSchema->DataFieldMitarbeiter = QStringLiteral("MITARBEITER");
    DBSchema->SetShowChar(true);
    // the design colours, until the options below set theirs
    DBSchema->SetColorSoll(QColor(Qt::white));
    DBSchema->SetColorRech(QColor(Qt::blue));
    DBSchema->SetColorClear(palette().color(QPalette::ToolTipBase));
    DBSchema->SetColorObjektgebuehr(QColor(Qt::gray));
    DBSchema->SetBounds(0, 0, 243, 28);
    DBSchema->setFixedSize(243, 28);
    LbSchema = label(QStringLiteral("Kehrung:"), m_row, 0);
    LbSchema->setObjectName(QStringLiteral("LbSchema"));
    m_grid->addWidget(DBSchema, m_row++, 1, 1, 5, Qt::AlignLeft);
    DBSchema->ReadColorOptions();
    EDTarif->OnExit = [this](QObject*) { EDTarifExit(); };
}

TDLGNeueLeistung::~TDLGNeueLeistung()
{
    // the controls go after the sources; unbound first, they do not follow a source being freed
    for (TZPDataSource* s : {SRTarif, SRErschwernis, SRBrennstoff, SRLeistung}) s->SetDataSet(nullptr);
    DBSchema->SetDataSource(nullptr);
    TALeistung->Close();
}

// Starts a fresh service with quantity 1 and the same schedule in both columns. Monat 3 gives
// "FFTFFFFFFFFF"; a value outside 1 to 12, such as the 0 passed by the derived dialog, leaves
// every month off.
void TDLGNeueLeistung::NewLeistung(int Monat)
{
    QString schema = kNeuLeer;
    if (Monat >= 1 && Monat <= 12) schema[Monat - 1] = QLatin1Char('T');
    EDStk->SetValue(1);
    // The table is created only on the first call; later calls append to the existing one.
    if (!TALeistung->Active()) TALeistung->CreateDataSet();
    TALeistung->Append();
    SetNamed(TALeistung, "KEHRUNG", schema);
    SetNamed(TALeistung, "KEHRUNGPLAN", schema);
    SetNamed(TALeistung, "ABRMONAT", 0);
    TALeistung->Post();
    // The row goes straight back into edit state so that it is ready for changes to the schedule;
    // the save handlers post it.
    TALeistung->Edit();
    DBSchema->update();
}

// Copies name, fuel and yearly rhythm of the entered tariff into the edits, replacing what they
// held. It does nothing if the list is missing, closed or empty, or if no tariff was entered.
void TDLGNeueLeistung::EDTarifExit()
{
    data::DataSet* list = SRTarif->DataSet();
    const QString tarif = EDTarif->Text().trimmed();
    if (!list || !list->Active() || list->IsEmpty() || tarif.isEmpty()) return;
    // The list may already stand on the tariff, for example after a pick; then the search is
    // skipped. Otherwise Locate moves the list to the row whose values are read below. Case is
    // ignored in both, so "a12" finds "A12".
    if (NamedText(list, "TARIFNR").compare(tarif, Qt::CaseInsensitive) != 0 &&
        !list->Locate(QStringLiteral("TARIFNR"), tarif, data::loCaseInsensitive))
        return; // no such tariff: the edits keep what the user typed
    EDBezeichnung->setText(NamedText(list, "NAME"));
    EDBrennstoff->SetText(NamedText(list, "BRENNSTOFF"));
    EDJahre->SetValue(NamedValue(list, "JAHRESMODUS").toDouble());
}

void TDLGNeueLeistung::BtnSpeichernClick()
{
    TDLGBasis::BtnSpeichernClick();
    // Post is valid only while the row is being edited or inserted, so a row already posted, or a
    // table never opened, is left alone.
    if (TALeistung->State() == data::DataSetState::Edit || TALeistung->State() == data::DataSetState::Insert)
        TALeistung->Post();
}

QString TDLGNeueLeistung::Kehrung() const
{
    // Without NewLeistung the table is closed and has no row to read; the result is then an empty
    // string.
    return TALeistung->Active() ? NamedText(TALeistung, "KEHRUNG") : QString();
}

QString TDLGNeueLeistung::KehrungPlan() const
{
    return TALeistung->Active() ? NamedText(TALeistung, "KEHRUNGPLAN") : QString();
}

// ---- TDLGNeueLeistungBearb ------------------------------------------------------------------------------------

TDLGNeueLeistungBearb::TDLGNeueLeistungBearb(QWidget* owner) : TDLGNeueLeistung(owner, QStringLiteral("DLGNeueLeistungBearb"))
{
    setWindowTitle(QStringLiteral("Neue Leistung anlegen"));
    setMinimumHeight(450);
    FormStorage()->SetAppStoragePath(QStringLiteral("DLGNeueLeistungBearb\\"));
    QWidget* oben = PAOben();

    RBKehrung = new TZPRadioBox(oben);
    RBKehrung->setObjectName(QStringLiteral("RBKehrung"));
    RBKehrung->setTitle(QStringLiteral("Kehrung  "));
    // The position of an entry is its meaning: RBKehrungClick tests for index 4, "Individuell
    // setzen", and GetBearbParams passes the index on. New entries in between would shift both.
    RBKehrung->SetItems({QStringLiteral("Zur ersten Kehrung"), QStringLiteral("Zur zweiten Kehrung"),
                         QStringLiteral("Zur dritten Kehrung"), QStringLiteral("Zur letzten Kehrung"),
                         QStringLiteral("Individuell setzen"), QStringLiteral("Nicht verändern")});
    RBKehrung->SetItemIndex(0);
    RBBearbeitung = new TZPRadioBox(oben);
    RBBearbeitung->setObjectName(QStringLiteral("RBBearbeitung"));
    RBBearbeitung->setTitle(QStringLiteral("Bearbeitung "));
    // The index selects the confirmation text, with 1 for changing, 2 for deleting and anything
    // else for creating, and is also the first value of GetBearbParams.
    RBBearbeitung->SetItems({QStringLiteral("Neuanlage"), QStringLiteral("Ändern"), QStringLiteral("Löschen")});
    RBBearbeitung->SetItemIndex(0);
    EDRechtext = new TZPEdit(oben);
    EDRechtext->setObjectName(QStringLiteral("EDRechtext"));
    m_grid->addWidget(new QLabel(QStringLiteral("Rechtext:"), oben), m_row, 0);
    m_grid->addWidget(EDRechtext, m_row++, 1, 1, 5);
    m_grid->addWidget(RBKehrung, m_row++, 0, 1, 6);
    m_grid->addWidget(RBBearbeitung, m_row++, 0, 1, 6);
    // A change of choice toggles two buttons, the old one off and the new one on; reacting only to
    // "on" runs the handler once.
    for (int i = 0; i < RBKehrung->Items().size(); ++i)
        if (QRadioButton* b = RBKehrung->Button(i))
            connect(b, &QRadioButton::toggled, this, [this](bool on) {
                if (on) RBKehrungClick();
            });

    DMWZNeueLeistung = ::CreateDataModule<TDMWZNeueLeistung>(this);
    SRTarif->SetDataSet(DMWZNeueLeistung->TAMaster);
    SRBrennstoff->SetDataSet(DMWZNeueLeistung->TABrennstoff);
    SRErschwernis->SetDataSet(DMWZNeueLeistung->TAErschwernis);
    for (TZPDataSource* s : {SRTarif, SRBrennstoff, SRErschwernis}) {
        s->SetActive(true);
        // The lists have to be open before the user leaves the tariff edit, because EDTarifExit
        // fills nothing from a closed list.
        if (data::DataSet* ds = s->DataSet(); ds && !ds->Active()) ds->Open();
    }
    NewLeistung(0);
    // The preselection was made before the buttons were connected, so the handler is called once
    // by hand to hide the schedule for index 0.
    RBKehrungClick();
}

TDLGNeueLeistungBearb::~TDLGNeueLeistungBearb() = default;

void TDLGNeueLeistungBearb::RBKehrungClick()
{
    const bool individuell = RBKehrung->ItemIndex() == 4;
    // The schedule is shown only when months are set individually; otherwise its height also drops
    // to 0. The data row is not touched, so months already set are still there when the user
    // switches back.
    DBSchema->setFixedHeight(individuell ? 28 : 0);
    DBSchema->setVisible(individuell);
    LbSchema->setVisible(individuell);
}

// Posts the schedule, insists on a tariff number and asks a question that fits the chosen action.
// Only a Yes ends the dialog with mrOk; No and Cancel both end it with mrCancel.
void TDLGNeueLeistungBearb::BtnSpeichernClick()
{
    // the inherited OK first: the focused editor hands over its input
    BtnSpeichern()->setFocus();
    // Posting comes after the change of focus, so that input still held by an editor reaches the
    // row first.
    if (TALeistung->State() == data::DataSetState::Edit || TALeistung->State() == data::DataSetState::Insert)
        TALeistung->Post();
    const QString tarif = EDTarif->Text();
    if (tarif.trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Tarifnummer darf nicht leer sein!"), TMsgDlgType::Error, mbOK);
        // mrNone together with the early return skips the closing below, so the user can add the
        // missing number.
        SetModalResult(mrNone);
        return;
    }
    QString frage;
    switch (RBBearbeitung->ItemIndex()) {
    case 1:
        frage = QStringLiteral("ACHTUNG\r\nSoll für alle markierten Objekte die Leistung des Tarifs ") + tarif +
                QStringLiteral(" gemäß den Angaben geändert werden?");
        break;
    case 2:
        frage = QStringLiteral("ACHTUNG:\r\nSoll wirklich für alle markierten Objekte jede Leistung des Tarifs ") + tarif +
                QStringLiteral(" gelöscht werden?");
        break;
    default:
        frage = QStringLiteral("Soll für alle markierten Objekte eine Leistung des Tarifs ") + tarif +
                QStringLiteral(" angelegt werden?");
        break;
    }
    const int answer = MessageDlg(frage, TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
    SetModalResult(answer == mrYes ? mrOk : mrCancel);
    close();
}

// Replaces the contents of Params with fourteen values whose order is the contract with the
// receiver: action at index 0, tariff at 1, the schedule choice at 11, the two month strings at 12
// and 13. The strings are passed for every choice, so index 11 has to be read to know whether
// "Individuell setzen" was selected.
void TDLGNeueLeistungBearb::GetBearbParams(QVariantList& Params) const
{
    Params = {RBBearbeitung->ItemIndex(),
              EDTarif->Text(),
              EDJahre->Value(),
              EDBezeichnung->text(),
              EDText->text(),
              EDRechtext->text(),
              EDStk->Value(),
              EDGM->Value(),
              EDPauschale->Value(),
              EdErschwernis->Text(),
              EDBrennstoff->Text(),
              RBKehrung->ItemIndex(),
              Kehrung(),
              KehrungPlan()};
}
