/*
 * Turns the cash dialog into a window that bills many objects at once, with a grid over the data
 * module's table MAObjekt. Grid and amount edits share the data source SRObjekt, so they show and
 * change the same current row. Date, month and switches live in the widgets and reach the module
 * only through WerteUebernehmen, which therefore runs before loading, recalculating and billing.
 * The module does the billing itself. Settings travel as name=value lines, while the grid layout
 * has a storage of its own.
 */
#include "billing/windows/FormTageslosung.h"

#include "billing/core/DatenKontenBasis.h"
#include "billing/windows/DatenRechnungTageslosung.h"
#include "components/controls/ZPFormStorage.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "platform/core/CodePage.h"
#include "platform/data/Field.h"
#include "platform/registry/Registry.h"
#include "shell/windows/UpDown.h"
#include "tariffs/engine/DatenPreise.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The grid's columns: field, title and width.
struct Spalte
{
    // Plain ASCII, spelled exactly as the dataset spells the field: the handlers compare names
    // with upper and lower case.
    const char* feld;
    // UTF-8 because of the umlauts, so it is read with fromUtf8 and not with fromLatin1 like the
    // field name.
    const char* titel;
    int breite;
};
// The order here is the column order when the window is built, and the index by which the
// delegates are assigned.
const Spalte kSpalten[] = {
    {"NUMMER", "Objekt", 70},       {"KEHRBUCH", "Kehrblatt", 70},
    {"TITELNAME", "Name", 150},     {"ADRESSE", "Adresse", 170},
    {"Zart", "ZArt", 50},           {"MONPR", "Betrag", 75},
    {"Akonto", "Akonto", 70},       {"BetragREST", "Rückstand", 75},
    {"BetragKASSA", "Bezahlt", 75}, {"Verrechnen", "Verrechnen", 75},
    {"Kassiert", "Kassa", 55},      {"BelegNr", "BelegNr", 80},
};
// What the clerk may type into the grid.
const char* const kEditierbar[] = {"Akonto", "BetragKASSA", "BelegNr"};
// Rows billed in an earlier run.
constexpr int kSilber = 12632256;

// Blocks typing by offering no editor. The field itself stays writable, so GridCellClick can still
// toggle the flags in these columns.
class TNurLesen : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return nullptr;
    }
};

// A double click on an account label opens the account selection as its button does.
class TDoppelklick : public QObject
{
public:
    // The filter belongs to its label through the parent; the button is only borrowed and must
    // live as long as the label.
    TDoppelklick(QObject* parent, QAbstractButton* Knopf) : QObject(parent), m_knopf(Knopf) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_knopf->click();
            // True ends the handling here, so the label itself does not get the double click.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton* m_knopf;
};

QString einstellung(const QString& Name, const QString& Wert)
{
    return Name + u'=' + Wert;
}

// SaveSettings writes these words, and ApplySettings takes exactly "Checked" as on and any other
// text as off.
QString haken(bool An)
{
    return An ? QStringLiteral("Checked") : QStringLiteral("UnChecked");
}

QString summe(Currency Betrag)
{
    return Betrag.format(2, Currency::Symbol::None);
}

} // namespace

// Order matters in here: the grid and all edits come first, the module after them, because
// attaching it reaches DataModuleChanged, which uses SRObjekt and the check boxes.
TFOTageslosung::TFOTageslosung(QWidget* owner) : TDLGBarRechnung(owner)
{
    setObjectName(QStringLiteral("FOTageslosung"));
    setWindowTitle(QStringLiteral("Rechnungen erstellen"));
    setMinimumWidth(840);
    // Wide enough for every column of the grid on the smallest screen.
    resize(1080, 620);

    SRObjekt = new TZPDataSource(this);
    SRObjekt->setObjectName(QStringLiteral("SRObjekt"));
    Grid = new TZPDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(SRObjekt);
    Grid->SetLocalSorting(false);
    QList<TZPGridColumn> spalten;
    for (const Spalte& s : kSpalten) {
        TZPGridColumn c;
        c.FieldName = QString::fromLatin1(s.feld);
        c.Title = QString::fromUtf8(s.titel);
        c.Width = s.breite;
        spalten << c;
    }
    Grid->SetColumns(spalten);
    // Only the amounts and the voucher are typed; the flags are ticked by a click.
    auto* nurLesen = new TNurLesen(Grid);
    // Goes by column index, so it has to follow SetColumns.
    for (int c = 0; c < spalten.size(); ++c) {
        bool editierbar = false;
        for (const char* name : kEditierbar)
            editierbar = editierbar || spalten.at(c).FieldName == QLatin1String(name);
        if (!editierbar) Grid->setItemDelegateForColumn(c, nurLesen);
    }
    Grid->SetShowTotals(true);
    // Adds up the rows in view, so the filters decide what counts. Amounts become Currency before
    // they are added, which keeps the rounding errors of doubles from building up over many rows.
    Grid->SetTotalsRule([this](TZPXDBGrid& grid) {
        QStringList texte;
        data::DataSet* ds = grid.DataSet();
        Currency monpr, rest, kassa, rech;
        for (int row = 0; row < ds->ViewCount(); ++row) {
            // Makes this row the one NamedValue reads, for one pass of the loop only.
            data::DataSet::RecordScope scope(*ds, row);
            const auto geld = [ds](const char* name) {
                return Currency::fromDouble(NamedValue(ds, name).toDouble());
            };
            monpr = monpr + geld("MONPR");
            rest = rest + geld("BetragREST");
            kassa = kassa + geld("BetragKASSA");
            rech = rech + geld("BetragRECH");
        }
        // Appends one text for each column, empty ones too, because the texts are matched to the
        // columns by position. Kassiert repeats the paid sum, and Verrechnen shows the sum of
        // BetragRECH, which has no column of its own.
        for (int c = 0; c < grid.ColumnCount(); ++c) {
            const QString feld = spalteFeld(c);
            if (feld == QLatin1String("NUMMER"))
                texte << QString::number(ds->ViewCount());
            else if (feld == QLatin1String("MONPR"))
                texte << summe(monpr);
            else if (feld == QLatin1String("BetragREST"))
                texte << summe(rest);
            else if (feld == QLatin1String("BetragKASSA") || feld == QLatin1String("Kassiert"))
                texte << summe(kassa);
            else if (feld == QLatin1String("Verrechnen"))
                texte << summe(rech);
            else
                texte << QString();
        }
        return texte;
    });
    Grid->OnCellClick = [this](int column) { GridCellClick(column); };
    Grid->OnPaintColumnCell = [this](int column, QColor& background, QColor& font) {
        GridPaintColumnCell(column, background, font);
    };
    Grid->OnCellFont = [this](int column, QFont& font) { GridCellFont(column, font); };
    // The two flags are drawn as characters, not as check box widgets; the click that changes them
    // arrives in GridCellClick.
    Grid->OnCellText = [this](int column, int, QString& text) {
        const QString feld = spalteFeld(column);
        if (feld == QLatin1String("Verrechnen") || feld == QLatin1String("Kassiert"))
            text = NamedValue(Grid->DataSet(), feld.toLatin1().constData()).toBool() ? QStringLiteral("☑")
                                                                                     : QStringLiteral("☐");
    };
    m_gridStorage = new TZPAppStorage(this);
    m_gridStorage->setObjectName(QStringLiteral("GridStorage"));
    m_gridStorage->SetRoot(QStringLiteral("Ruvexa"));
    Grid->SetLayoutSection(QStringLiteral("Tageslosung"));
    Grid->SetLayoutStorage(m_gridStorage);
    // Relies on the cash dialog having a vertical main layout; the cast is not checked. The grid
    // gets stretch 1 and the panel 0, so extra height goes to the grid.
    auto* haupt = static_cast<QVBoxLayout*>(layout());
    haupt->insertWidget(0, Grid, 1);
    haupt->setStretchFactor(PAOben(), 0);

    // Of the cash dialog the day takings keep the date, the catch-up month, "Akonto-Zahlung" and the
    // accounts; the amounts are the grid's.
    auto* felder = static_cast<QFormLayout*>(PAOben()->layout());
    // The rows are hidden, not removed, because the inherited code still holds pointers to these
    // widgets.
    for (QWidget* w : {static_cast<QWidget*>(EDBetrag), static_cast<QWidget*>(LblRueckstand),
                       static_cast<QWidget*>(EDKassiert), static_cast<QWidget*>(EDBeleg),
                       static_cast<QWidget*>(Firmen.CBFirma), static_cast<QWidget*>(BtnKonten)})
        felder->setRowVisible(w, false);
    BtnKonten->setParent(PAOben());
    // Rebuilds an account row so that the label and its button share one line. The row moves to
    // the end of the form but keeps its old caption.
    const auto kontoZeile = [this, felder](QLabel* Label, QPushButton* Knopf) {
        // takeRow removes the row without deleting anything. The two layout items then belong to
        // the caller and are deleted below, while the widgets inside them live on and are placed
        // again.
        const QFormLayout::TakeRowResult alt = felder->takeRow(Label);
        QWidget* beschriftung = alt.labelItem ? alt.labelItem->widget() : nullptr;
        delete alt.labelItem;
        delete alt.fieldItem;
        auto* zeile = new QWidget(PAOben());
        auto* h = new QHBoxLayout(zeile);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(Label, 1);
        h->addWidget(Knopf);
        // BtnKonten was hidden together with its row above and would stay invisible in the new
        // one.
        Knopf->show();
        felder->addRow(beschriftung, zeile);
    };
    // Only a second way to the same selection: its click is passed on to BtnKonten further down.
    BtnKontenEingang = new QPushButton(QStringLiteral("Buchhaltungskonten einstellen"), PAOben());
    BtnKontenEingang->setObjectName(QStringLiteral("BtnKontenEingang"));
    kontoZeile(LblErloese, BtnKonten);
    kontoZeile(LblEingaenge, BtnKontenEingang);
    LblErloese->installEventFilter(new TDoppelklick(LblErloese, BtnKonten));
    LblEingaenge->installEventFilter(new TDoppelklick(LblEingaenge, BtnKonten));
    LblErloese->setText(QStringLiteral("Standarderlöskonto"));
    LblEingaenge->setText(QStringLiteral("Kassakonto"));

    auto* betraege = new QWidget(PAOben());
    auto* hb = new QHBoxLayout(betraege);
    hb->setContentsMargins(0, 0, 0, 0);
    // Edit is a reference to the member pointer, so the call fills DBPreis, DBRest or DBKassa.
    // Leaving the field runs DBPreisExit, which posts a typed amount even if the user never
    // changes the row.
    const auto betragEdit = [this, betraege, hb](TZPDBCurrencyEdit*& Edit, const char* Name, const char* Feld,
                                                 const char* Titel, bool NurLesen) {
        Edit = new TZPDBCurrencyEdit(betraege);
        Edit->setObjectName(QString::fromLatin1(Name));
        Edit->SetDataSource(SRObjekt);
        Edit->SetDataField(QString::fromLatin1(Feld));
        Edit->SetReadOnly(NurLesen);
        Edit->setMaximumWidth(110);
        hb->addWidget(new QLabel(QString::fromUtf8(Titel), betraege));
        hb->addWidget(Edit);
        droBeiVerlassen(Edit, [this] { DBPreisExit(); });
    };
    // Price and arrears are for display; of the three only the paid amount can be typed.
    betragEdit(DBPreis, "DBPreis", "MONPR", "Betrag:", true);
    betragEdit(DBRest, "DBRest", "BetragREST", "Rückstand:", true);
    betragEdit(DBKassa, "DBKassa", "BetragKASSA", "Bezahlt:", false);
    hb->addStretch(1);
    felder->addRow(QString(), betraege);

    auto* filter = new QWidget(PAOben());
    auto* hf = new QHBoxLayout(filter);
    hf->setContentsMargins(0, 0, 0, 0);
    const auto filterBox = [this, filter, hf](QComboBox*& Box, const char* Name, const char* Titel) {
        Box = new QComboBox(filter);
        Box->setObjectName(QString::fromLatin1(Name));
        Box->addItems(TDMRechnungTageslosung::FilterTexte());
        // Set before the signal is connected, so building the box does not call EDAbrechnenChange.
        // The index doubles as the filter mode, which ApplySettings relies on.
        Box->setCurrentIndex(3);
        hf->addWidget(new QLabel(QString::fromUtf8(Titel), filter));
        hf->addWidget(Box);
        QComboBox* box = Box;
        connect(Box, &QComboBox::currentTextChanged, this, [this, box] { EDAbrechnenChange(box); });
    };
    filterBox(EDAbrechnen, "EDAbrechnen", "Abrechnen:");
    filterBox(EDEingang, "EDEingang", "Eingang:");
    hf->addStretch(1);
    felder->addRow(QStringLiteral("Aktivierungsfilter:"), filter);

    BtnSpeichern()->setText(QStringLiteral("Abrechnen"));
    BtnSpeichern()->setToolTip(QStringLiteral("Verrechnet die angehakten Objekte"));
    BtnEsc()->setToolTip(QStringLiteral("Fenster wieder ohne Abrechnung schließen"));

    connect(BtnKontenEingang, &QPushButton::clicked, BtnKonten, &QPushButton::click);
    // Passes the switches on at once but recalculates nothing, unlike a change of month.
    for (QCheckBox* box : {CBNachholung, CBAkonto})
        connect(box, &QCheckBox::toggled, this, [this] { WerteUebernehmen(); });
    FormStorage()->SetStoredProps({QStringLiteral("CBNachholung.checked"), QStringLiteral("CBAkonto.checked"),
                                   QStringLiteral("EDAbrechnen.currentText"),
                                   QStringLiteral("EDEingang.currentText")});

    auto* dm = ::CreateDataModule<TDMRechnungTageslosung>(this);
    SetDataModule(dm);
    // The first function runs on a change of month, the second on the account button. The second
    // looks the module up at each call, so it does nothing once the module is gone.
    Init(
        QDate::currentDate(), QDate::currentDate().month(), [this] { monatGeaendert(); },
        [this] {
            if (TDMRechnungTageslosung* m = GetTageslosungModule()) m->EditKonten();
        });
    dm->KontenChanged();
}

TFOTageslosung::~TFOTageslosung()
{
    // The grid and the edits let go of the table before the module goes.
    SRObjekt->SetDataSet(nullptr);
    // Deleted here and not left to the parent, because MAObjekt's scroll handler writes to
    // m_aktuell and must not outlive this window's members.
    delete GetTageslosungModule();
}

void TFOTageslosung::AfterConstruction()
{
    TDLGBarRechnung::AfterConstruction();
    // The stored boxes first, so that the day list's settings file has the last word.
    RestorePlacement();
}

// Null when no module is set or it is of another kind, so callers test the result before using it.
TDMRechnungTageslosung* TFOTageslosung::GetTageslosungModule() const
{
    return qobject_cast<TDMRechnungTageslosung*>(GetDataModule());
}

void TFOTageslosung::DataModuleChanged()
{
    TDLGBarRechnung::DataModuleChanged();
    TDMRechnungTageslosung* dm = GetTageslosungModule();
    if (!dm) return;
    SRObjekt->SetDataSet(dm->MAObjekt);
    // The module's own scroll handler is kept and runs first; simply replacing it would cut off
    // what the module does on a change of row.
    const auto gerollt = dm->MAObjekt->AfterScroll;
    dm->MAObjekt->AfterScroll = [this, gerollt](data::DataSet& ds) {
        if (gerollt) gerollt(ds);
        // Remembered for GridPaintColumnCell, where the dataset stands on the row being painted
        // and can no longer tell which one is current.
        m_aktuell = ds.GetBookmark();
    };
    WerteUebernehmen();
}

// Copies one way, from the widgets to the module. It is cheap and can be repeated, so methods call
// it just before the module works instead of tracking changes.
void TFOTageslosung::WerteUebernehmen()
{
    TDMRechnungTageslosung* dm = GetTageslosungModule();
    if (!dm) return;
    dm->Rechnungsdatum = Datum();
    dm->Monat = Monat();
    dm->Nachholung = CBNachholung->isChecked();
    dm->AkontoZahlung = CBAkonto->isChecked();
}

// A column without a field gives an empty name, which matches none of the names the handlers
// compare with.
QString TFOTageslosung::spalteFeld(int Column) const
{
    data::Field* f = Grid->ColumnField(Column);
    return f ? f->FieldName() : QString();
}

// ---- what the day list calls

void TFOTageslosung::SetRechnungsdatum(const QDate& Datum)
{
    TDMRechnungTageslosung* dm = GetTageslosungModule();
    EDDatum->SetDate(Datum);
    UDMonat->SetPosition(Datum.month());
    // Shows the position UDMonat really took, so field and counter agree.
    EDMonat->setText(QString::number(UDMonat->Position()));
    WerteUebernehmen();
    if (!dm) return;
    // Months billed before count only with catch-up; flat amounts are billed.
    dm->Preise->SetVonMonat(1);
    // A date in March sets the range 1 to 3, so the prices cover the year up to the invoice month.
    dm->Preise->SetBisMonat(Datum.month());
    dm->Preise->SetProbemodus(false);
    dm->Preise->SetPauschalIgnorieren(false);
    // Both modes are set to the value they already have, which applies the filters again under the
    // new date and month.
    dm->SetAbrechnenFilter(dm->AbrechnenModus());
    dm->SetEingangFilter(dm->EingangModus());
}

// The transaction and the window's values have to be in the module before it loads. Without a
// ReadTransaction the module keeps the one it has; without Objekte nothing happens at all.
void TFOTageslosung::LoadObjekte(TZPTransaction* Transaction, TZPTransaction* ReadTransaction,
                                 data::DataSet* Objekte)
{
    TDMRechnungTageslosung* dm = GetTageslosungModule();
    if (!dm || !Objekte) return;
    dm->SetTransaction(Transaction);
    if (ReadTransaction) dm->SetReadTransaction(ReadTransaction);
    WerteUebernehmen();
    dm->LoadObjekte(*Objekte);
}

void TFOTageslosung::LoadStateFile(const QString& FileName, int EintragNr)
{
    if (TDMRechnungTageslosung* dm = GetTageslosungModule()) dm->LoadStateFile(FileName, EintragNr);
}

void TFOTageslosung::WriteBackObjekte(data::DataSet* Objekte)
{
    if (TDMRechnungTageslosung* dm = GetTageslosungModule(); dm && Objekte) dm->WriteBackObjekte(*Objekte);
}

// Without a module nothing can be pending, so the answer is false.
bool TFOTageslosung::Modified() const
{
    TDMRechnungTageslosung* dm = GetTageslosungModule();
    return dm && dm->UpdatesPending();
}

int TFOTageslosung::ShowModal()
{
    if (!m_layoutGelesen) {
        // Set before the attempt, so a damaged layout is not read again at the next showing. The
        // flag also tells closeEvent that the window has been shown.
        m_layoutGelesen = true;
        try {
            Grid->LoadLayout(*m_gridStorage);
        } catch (const RegistryError&) {
            // A damaged layout leaves the grid as built.
        }
    }
    return TDLGBarRechnung::ShowModal();
}

void TFOTageslosung::closeEvent(QCloseEvent* event)
{
    TDLGBarRechnung::closeEvent(event);
    // Nothing is saved if the base refused to close. A window never shown does not save either, as
    // it would overwrite the stored layout with the built one.
    if (!event->isAccepted() || !m_layoutGelesen) return;
    try {
        Grid->SaveLayout(*m_gridStorage);
    } catch (const RegistryError&) {
        // The layout is a convenience: the takings close without it.
    }
}

// ---- settings

QStringList TFOTageslosung::SaveSettings()
{
    // The names are a file format shared with ApplySettings; CBNachhol and UpDownBisMon differ
    // from the widgets' names. A month of March gives "UpDownBisMon=3". The two account texts are
    // written along, but ApplySettings does not read them.
    QStringList zeilen;
    zeilen << einstellung(QStringLiteral("CBAkonto"), haken(CBAkonto->isChecked()))
           << einstellung(QStringLiteral("CBNachhol"), haken(CBNachholung->isChecked()))
           << einstellung(QStringLiteral("UpDownBisMon"), QString::number(Monat()))
           << einstellung(QStringLiteral("EDAbrechnen"), EDAbrechnen->currentText())
           << einstellung(QStringLiteral("EDEingang"), EDEingang->currentText())
           << einstellung(QStringLiteral("LblErloeskonto"), LblErloese->text())
           << einstellung(QStringLiteral("LblEingangskonto"), LblEingaenge->text());
    return zeilen;
}

void TFOTageslosung::LoadSettings(const QString& FileName)
{
    QFile datei(TDMRechnungTageslosung::StateBasis(FileName) + QStringLiteral(".vx4"));
    // A file that is missing or cannot be opened leaves all settings as they are, without a
    // message.
    if (!datei.open(QIODevice::ReadOnly)) return;
    ApplySettings(datei.readAll());
}

void TFOTageslosung::ApplySettings(const QByteArray& Inhalt)
{
    const QString text = CodePage::fromWindows1252(Inhalt);
    QHash<QString, QString> werte;
    // The pair \r\n stands first in the pattern, so a Windows line end counts as one break and not
    // as two.
    for (const QString& zeile : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const qsizetype gleich = zeile.indexOf(u'=');
        // Lines without "=" or with nothing before it are skipped. Only the first "=" divides, so
        // a value may contain more of them, and if a name occurs twice the later line wins.
        if (gleich > 0) werte.insert(zeile.left(gleich).trimmed(), zeile.mid(gleich + 1));
    }
    // A missing name leaves the box as it was, so shorter files can be read too.
    if (werte.contains(QStringLiteral("CBAkonto")))
        CBAkonto->setChecked(werte.value(QStringLiteral("CBAkonto")) == QLatin1String("Checked"));
    if (werte.contains(QStringLiteral("CBNachhol")))
        CBNachholung->setChecked(werte.value(QStringLiteral("CBNachhol")) == QLatin1String("Checked"));
    if (werte.contains(QStringLiteral("UpDownBisMon"))) {
        bool ok = false;
        const int monat = werte.value(QStringLiteral("UpDownBisMon")).trimmed().toInt(&ok);
        // A bad month ends the reading: what follows keeps its value.
        if (!ok || monat < 1 || monat > 12) return;
        UDMonat->SetPosition(monat);
        EDMonat->setText(QString::number(UDMonat->Position()));
        WerteUebernehmen();
    }
    for (QComboBox* box : {EDAbrechnen, EDEingang}) {
        // The object name doubles as the key, so it must stay the same as the name SaveSettings
        // writes.
        const QString name = box->objectName();
        if (!werte.contains(name)) continue;
        const int modus = TDMRechnungTageslosung::FilterModus(werte.value(name));
        // An unknown text gives a negative mode and is ignored. A changed index fires
        // currentTextChanged, and through EDAbrechnenChange the filter is applied in the module.
        if (modus >= 0 && modus != box->currentIndex()) box->setCurrentIndex(modus);
    }
}

// ---- handlers

void TFOTageslosung::monatGeaendert()
{
    // Must come before RecalcAll, which would otherwise work with the old month.
    WerteUebernehmen();
    if (TDMRechnungTageslosung* dm = GetTageslosungModule()) dm->RecalcAll();
}

// Serves both filter boxes, and Sender decides which filter is set. Errors are shown here, because
// an exception must not pass through Qt's signal handling.
void TFOTageslosung::EDAbrechnenChange(QComboBox* Sender)
{
    TDMRechnungTageslosung* dm = GetTageslosungModule();
    const int modus = TDMRechnungTageslosung::FilterModus(Sender->currentText());
    if (!dm || modus < 0) return;
    WerteUebernehmen();
    try {
        if (Sender == EDAbrechnen)
            dm->SetAbrechnenFilter(modus);
        else
            dm->SetEingangFilter(modus);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Toggles a flag of the current row, and clicks in other columns do nothing. Edit and Post
// surround the change, so it runs through the dataset like a typed value and is complete with the
// click.
void TFOTageslosung::GridCellClick(int Column)
{
    TDMRechnungTageslosung* dm = GetTageslosungModule();
    const QString feld = spalteFeld(Column);
    if (!dm || dm->MAObjekt->IsEmpty() ||
        (feld != QLatin1String("Verrechnen") && feld != QLatin1String("Kassiert")))
        return;
    data::Field* f = dm->MAObjekt->FieldByName(feld);
    dm->MAObjekt->Edit();
    f->SetValue(!f->AsBoolean());
    dm->MAObjekt->Post();
}

void TFOTageslosung::DBPreisExit()
{
    TDMRechnungTageslosung* dm = GetTageslosungModule();
    // In Browse state nothing has been typed and there is nothing to post. This is the usual case
    // when the user only tabs through the fields.
    if (!dm || !dm->MAObjekt->Active() || dm->MAObjekt->State() == data::DataSetState::Browse) return;
    try {
        dm->MAObjekt->Post();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOTageslosung::GridPaintColumnCell(int Column, QColor& Background, QColor&)
{
    data::DataSet* ds = Grid->DataSet();
    if (!ds) return;
    const QModelIndex aktuell = Grid->currentIndex();
    // The painted row's bookmark against the grid's current one: the selected cell keeps its colour.
    if (aktuell.isValid() && Column == aktuell.column() && ds->GetBookmark() == m_aktuell) return;
    // The first match wins: a row already billed turns silver even if its ZAHLUNGSART is 2.
    if (NamedValue(ds, "IstAbgerechnet").toBool())
        Background = ZPGridColor(kSilber);
    else if (NamedValue(ds, "ZAHLUNGSART").toInt() == 2 && !NamedValue(ds, "ZAHLUNGSART").isNull())
        Background = palette().color(QPalette::Button);
}

// Bold marks the amounts that count for the row. With Verrechnen on and Akonto 0 both price and
// arrears are bold; an Akonto of 50 leaves only the arrears bold. The paid amount follows Kassiert
// alone.
void TFOTageslosung::GridCellFont(int Column, QFont& Font)
{
    data::DataSet* ds = Grid->DataSet();
    if (!ds) return;
    const QString feld = spalteFeld(Column);
    const bool verrechnen = NamedValue(ds, "Verrechnen").toBool();
    if ((feld == QLatin1String("MONPR") && verrechnen && NamedValue(ds, "Akonto").toDouble() == 0) ||
        (feld == QLatin1String("BetragKASSA") && NamedValue(ds, "Kassiert").toBool()) ||
        (feld == QLatin1String("BetragREST") && verrechnen))
        Font.setBold(true);
}

void TFOTageslosung::BtnSpeichernClick()
{
    TDMRechnungTageslosung* dm = GetTageslosungModule();
    if (!dm) return;
    // Taken over once more right before billing, so the module bills with what the window shows
    // now.
    WerteUebernehmen();
    try {
        dm->AbrechnenAlle();
    } catch (const std::exception& e) {
        // The objects billed before the error stay billed in the day list's transaction.
        ShowError(e);
        return;
    }
    // Past the cash dialog's checks of its own amount edits, which the takings do not use.
    TDLGBasis::BtnSpeichernClick();
}

// Hands over a function that creates the window on demand, so the day list needs to know only
// ITageslosung. An owner that is not a widget becomes null, and the window is then created without
// one.
void RegisterTageslosungWindow()
{
    RegisterTageslosung([](QObject* Owner) -> ITageslosung* {
        return TFOVater::CreateForm<TFOTageslosung>(qobject_cast<QWidget*>(Owner));
    });
}
