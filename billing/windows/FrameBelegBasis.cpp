/*
 * Shows the bookings of an account in a grid and turns the switches above it into settings of the
 * bound TDMBuchkonto, which selects the rows. Bookings arrive through SRBuchungen and balances
 * through SRSaldo; the footer is put together from both, and from the shown rows while the special
 * filter is ticked. BindDataSources has to run with such a module before the switches reach any
 * data. The special filter takes two steps: ticking the box arms it, and the next click on a cell
 * supplies field and value. The column layout is read once when data first appears and stored when
 * the data closes or the frame goes.
 */
#include "billing/windows/FrameBelegBasis.h"

#include "billing/core/DatenBuchkonto.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"
#include "platform/registry/Registry.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QVBoxLayout>

namespace {

const QColor kFilterBlau(Qt::blue);
// Added to a negative time difference in BtnKorrClick, where midnight lies between two
// corrections.
constexpr int kSekundenProTag = 24 * 60 * 60;
// A correction counts as one of a row while the last executed one lies no more than this back.
constexpr int kKorrekturSekunden = 60;
// From this many corrections in a row on, the booking goes without question.
constexpr int kKorrekturenOhneFrage = 5;

// The title is read as UTF-8 and so may hold umlauts. The width is left at 0 for the columns that
// start hidden.
TZPGridColumn belegSpalte(const char* field, const char* title, bool visible = true, int width = 0)
{
    TZPGridColumn c;
    c.FieldName = QString::fromLatin1(field);
    c.Title = QString::fromUtf8(title);
    c.Visible = visible;
    c.Width = width;
    return c;
}

// A missing value gives an empty text while a zero is formatted as an amount, so a footer cell
// tells "no balance" from "balance of zero".
QString betrag(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) return QString();
    return Currency::fromDouble(value.toDouble()).format(2, Currency::Symbol::None);
}

// Takes a plain date as well as a date with time, whose time part is dropped. A missing value
// gives an empty text.
QString datum(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) return QString();
    const QDate d = value.typeId() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// A layout that cannot be read or stored costs the user only the column order and widths; the program
// log says so.
void layoutFehler(const QString& failed, const QString& reason)
{
    const QString text =
        QStringLiteral("Das Spaltenlayout des Kontoblatts kann nicht %1 werden: %2").arg(failed, reason);
    // Without an error handler the text still reaches the log through qWarning; neither way
    // throws, which saveLayout needs when the destructor calls it.
    if (IErrorHandler* handler = GlobalErrorHandler())
        handler->SetError(QString(), text);
    else
        qWarning("%s", qUtf8Printable(text));
}

} // namespace

// Uhr is a callable that returns the current time; the correction count takes its time from it
// alone. The widgets are set to their starting state first and connected at the end, so none of
// these settings calls a handler.
TFRBelegBasis::TFRBelegBasis(QWidget* owner, const QString& name)
    : TFRBasis(owner, name), Uhr([] { return QDateTime::currentDateTime(); })
{
    SRBuchungen = new TZPDataSource(this);
    SRBuchungen->setObjectName(QStringLiteral("SRBuchungen"));
    SRSaldo = new TZPDataSource(this);
    SRSaldo->setObjectName(QStringLiteral("SRSaldo"));

    PATop = new QFrame(this);
    PATop->setObjectName(QStringLiteral("PATop"));
    LbFilter = new QLabel(PATop);
    LbFilter->setObjectName(QStringLiteral("LbFilter"));
    QPalette blau = LbFilter->palette();
    blau.setColor(QPalette::WindowText, kFilterBlau);
    LbFilter->setPalette(blau);
    LbFilter->setMinimumWidth(160);
    RBDatum = new TZPRadioButton(QStringLiteral("Datum"), PATop);
    RBDatum->setObjectName(QStringLiteral("RBDatum"));
    RBDatum->setChecked(true);
    RBMonat = new TZPRadioButton(QStringLiteral("Monat"), PATop);
    RBMonat->setObjectName(QStringLiteral("RBMonat"));
    RBJahr = new TZPRadioButton(QStringLiteral("Jahr"), PATop);
    RBJahr->setObjectName(QStringLiteral("RBJahr"));
    RBAlle = new TZPRadioButton(QStringLiteral("Alle"), PATop);
    RBAlle->setObjectName(QStringLiteral("RBAlle"));
    // A click on the chosen period must not switch it off, since one of the four has to be in
    // force.
    for (TZPRadioButton* rb : {RBDatum, RBMonat, RBJahr, RBAlle})
        rb->SetEnableUncheck(false);
    BtnKorr = new TZPBitBtn(PATop);
    BtnKorr->setObjectName(QStringLiteral("BtnKorr"));
    BtnKorr->setText(QStringLiteral("Korrektur"));
    BtnKorr->setToolTip(QStringLiteral("Korrigiert die selektierte Buchungszeile durch eine Gegenbuchung"));
    CBFirma = new TZPCheckBox(QStringLiteral("Nur aktuelle Firma"), PATop);
    CBFirma->setObjectName(QStringLiteral("CBFirma"));
    CBSoll = new TZPCheckBox(QStringLiteral("Soll"), PATop);
    CBSoll->setObjectName(QStringLiteral("CBSoll"));
    CBSoll->setChecked(true);
    CBHaben = new TZPCheckBox(QStringLiteral("Haben"), PATop);
    CBHaben->setObjectName(QStringLiteral("CBHaben"));
    CBHaben->setChecked(true);
    CBFilter = new TZPCheckBox(QStringLiteral("Spezialfilter"), PATop);
    CBFilter->setObjectName(QStringLiteral("CBFilter"));
    CBFilter->setToolTip(QStringLiteral("Filter auf aktuellen Wert setzen"));
    // Ticked, the box speaks in the label's blue.
    CBFilter->SetColorChecked(kFilterBlau);

    auto* top = new QHBoxLayout(PATop);
    top->setContentsMargins(4, 2, 4, 2);
    top->addWidget(LbFilter, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{RBDatum, RBMonat, RBJahr, RBAlle, BtnKorr, CBFirma,
                                                      CBSoll, CBHaben, CBFilter})
        top->addWidget(w);

    Grid = new TZPXDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(SRBuchungen);
    // Cells are not edited in place; from this frame a booking is changed through the correction
    // button.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->SetLocalSorting(true);
    Grid->SetLayoutSection(QStringLiteral("Kontobeleg"));
    Grid->SetStripeColors(QColor(), ZPGridColor(16510694));
    // Hidden columns are declared too, so they exist for the layout. FooterTexts finds its columns
    // by field name and not by position, so a changed order keeps each sum under its own column; a
    // renamed field would lose its footer text.
    Grid->SetColumns({
        belegSpalte("LFDNR", "Nr", true, 45),
        belegSpalte("DATUM", "Datum", true, 80),
        belegSpalte("FIRMA", "Firma", false),
        belegSpalte("BUCHUNGSART", "Art", false),
        belegSpalte("BELEGNR", "Beleg", true, 80),
        belegSpalte("KUNDETITELNAME", "Kunde Name", false),
        belegSpalte("TEXT", "Text", true, 200),
        belegSpalte("KUNDE", "Kunde", false),
        belegSpalte("LieferantKunde", "Lieferant/Kunde", true, 180),
        belegSpalte("SOLLNR", "Sollkonto", false),
        belegSpalte("SOLLBEZ", "Sollkonto Name", false),
        belegSpalte("HABENNR", "Habenkonto", false),
        belegSpalte("HABENBEZ", "Habenkonto Name", false),
        belegSpalte("GEGENNR", "GKto", true, 60),
        belegSpalte("GEGENBEZ", "Gegenkonto Name", true, 180),
        belegSpalte("SOLL", "Soll", true, 90),
        belegSpalte("HABEN", "Haben", true, 90),
        belegSpalte("BETRAG", "Netto", false),
        belegSpalte("UST", "Ust", false),
        belegSpalte("BRUTTO", "Brutto", false),
        belegSpalte("SUMMESOLL", "Summe Soll", false),
        belegSpalte("SUMMEHABEN", "Summe Haben", false),
        belegSpalte("SUMMESALDO", "Saldo", true, 100),
        belegSpalte("BUCHUNGSTEXT", "Buchungstext", false),
        belegSpalte("SOLLHABEN", "S/H", false),
        belegSpalte("KUNDEADRESSE", "Kunde Adresse", false),
    });
    Grid->SetTotalsRule([this](TZPXDBGrid&) { return FooterTexts(); });
    Grid->SetShowTotals(true);
    // Makes the running balance bold where LETZTERTAG is 1. The flag is read from the data set's
    // current record, so the grid has to stand on the row being painted; a missing flag converts
    // to 0 and stays normal.
    Grid->OnCellFont = [this](int column, QFont& font) {
        const data::Field* field = Grid->ColumnField(column);
        if (field && field->FieldName().compare(QLatin1String("SUMMESALDO"), Qt::CaseInsensitive) == 0 &&
            NamedValue(Grid->DataSet(), "LETZTERTAG").toInt() == 1)
            font.setBold(true);
    };
    Grid->OnCellClick = [this](int column) { GridCellClick(column); };

    m_gridStorage = new TZPAppStorage(this);
    m_gridStorage->setObjectName(QStringLiteral("GridStorage"));
    m_gridStorage->SetRoot(QStringLiteral("Ruvexa"));
    // Each change to a state other than Inactive tries to load, but m_layoutRead lets only the
    // first through. Closing the data stores the layout.
    connect(SRBuchungen, &data::DataSource::stateChanged, this, [this] {
        if (SRBuchungen->State() != data::DataSetState::Inactive)
            loadLayout();
        else
            saveLayout();
    });
    // The balances come after the bookings: the footer follows them.
    connect(SRSaldo, &data::DataSource::stateChanged, this, [this] { UpdateTotals(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(PATop);
    layout->addWidget(Grid, 1);

    // clicked is used and not toggled, so only the user's choice reaches the module.
    // BindDataSources can tick "Datum" by code without setting the period a second time.
    const auto zeitraum = [this](TZPRadioButton* rb, int kind) {
        connect(rb, &QAbstractButton::clicked, this, [this, kind] { RBZeitraumClick(kind); });
    };
    zeitraum(RBDatum, TDMBuchkonto::ZeitraumTag);
    zeitraum(RBMonat, TDMBuchkonto::ZeitraumMonat);
    zeitraum(RBJahr, TDMBuchkonto::ZeitraumJahr);
    zeitraum(RBAlle, TDMBuchkonto::ZeitraumAlle);
    // The handler gets the box that was clicked, because it must know which side was just switched
    // off.
    for (TZPCheckBox* cb : {CBFirma, CBSoll, CBHaben})
        connect(cb, &QAbstractButton::clicked, this, [this, cb] { CBAnzeigeClick(cb); });
    connect(CBFilter, &QAbstractButton::clicked, this, [this] { CBFilterClick(); });
    connect(BtnKorr, &QAbstractButton::clicked, this, [this] { BtnKorrClick(); });
}

TFRBelegBasis::~TFRBelegBasis()
{
    // The data sources go with the frame's children and must not call back into a frame half gone.
    disconnect(SRBuchungen, nullptr, this, nullptr);
    disconnect(SRSaldo, nullptr, this, nullptr);
    // The grid and its storage are children and are destroyed only after this body, so the layout
    // can still be written here.
    saveLayout();
}

// Null when no module is bound or it is of another class; the handlers then leave the data alone.
TDMBuchkonto* TFRBelegBasis::Module() const
{
    return qobject_cast<TDMBuchkonto*>(DataModule());
}

// Whole seconds since midnight, 0 to 86,399, with fractions cut off: 90,900 milliseconds give 90.
// The value starts again at 0 each midnight, which BtnKorrClick allows for.
int TFRBelegBasis::sekundenDesTages() const
{
    return Uhr().time().msecsSinceStartOfDay() / 1000;
}

void TFRBelegBasis::BindDataSources()
{
    TFRBasis::BindDataSources();
    // A new module starts a new row of corrections. With the count at 0, the first correction gets
    // number 1 whether it comes within the minute or later.
    m_korrZaehler = 0;
    m_korrZeit = sekundenDesTages();
    TDMBuchkonto* dm = Module();
    if (!dm) return;
    // The period is set in the module and the button ticked to match, before the data sets are
    // attached, so display and data start out alike.
    dm->SetZeitraum(TDMBuchkonto::ZeitraumTag);
    RBDatum->setChecked(true);
    SRBuchungen->SetDataSet(dm->TABuchung);
    SRSaldo->SetDataSet(dm->TASaldo);
    // The module may outlive the frame (the journal window of batch booking goes before its module).
    dm->OnRefreshed = [frame = QPointer<TFRBelegBasis>(this)](QObject*) {
        if (frame) frame->UpdateTotals();
    };
    // Comes last, so the rows are read with the day period in force and with the sources and the
    // refresh callback in place.
    SRBuchungen->Reopen();
}

// The footer is not touched here; it follows when the module reports its refresh through
// OnRefreshed.
void TFRBelegBasis::RBZeitraumClick(int Zeitraum)
{
    if (TDMBuchkonto* dm = Module()) dm->SetZeitraum(Zeitraum);
}

void TFRBelegBasis::CBAnzeigeClick(TZPCheckBox* Sender)
{
    // One side stays shown: the other one comes back before the flags go out.
    if (Sender == CBSoll && !CBSoll->isChecked()) CBHaben->setChecked(true);
    // setChecked emits no clicked, so this handler is not entered again. Unticking "Soll" while
    // "Haben" is off ticks "Haben", and the module gets AnzeigeHaben, plus AnzeigeFirma if that
    // box is ticked.
    if (Sender == CBHaben && !CBHaben->isChecked()) CBSoll->setChecked(true);
    TDMBuchkonto* dm = Module();
    if (!dm) return;
    int anzeige = 0;
    if (CBFirma->isChecked()) anzeige |= TDMBuchkonto::AnzeigeFirma;
    if (CBSoll->isChecked()) anzeige |= TDMBuchkonto::AnzeigeSoll;
    if (CBHaben->isChecked()) anzeige |= TDMBuchkonto::AnzeigeHaben;
    dm->SetAnzeige(anzeige);
}

// Reverses the current row through the module, after a question that is dropped once many
// corrections follow closely on each other. m_korrZaehler holds the number within the row,
// m_korrZeit the time the last one was started.
void TFRBelegBasis::BtnKorrClick()
{
    TDMBuchkonto* dm = Module();
    if (!dm) return;
    const int jetzt = sekundenDesTages();
    // Seconds of the day: a correction before midnight lies a day's seconds further back.
    int vergangen = jetzt - m_korrZeit;
    // With the last one at 86,390 and now 20, the difference is -86,370; adding 86,400 gives 30
    // seconds, so the row goes on.
    if (vergangen < 0) vergangen += kSekundenProTag;
    // Exactly 60 seconds still continues the row; from 61 on the count begins again at 1.
    if (vergangen > kKorrekturSekunden)
        m_korrZaehler = 1;
    else
        ++m_korrZaehler;
    // Numbers 1 to 5 ask, number 6 goes straight to the booking. Any answer but yes returns before
    // the time is renewed and before anything is booked.
    if (m_korrZaehler <= kKorrekturenOhneFrage &&
        MessageDlg(QStringLiteral("Buchung löschen?"), TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel) !=
            mrYes)
        return;
    // The minute runs from the click, not from the answer to the question.
    m_korrZeit = jetzt;
    try {
        dm->DeleteBuchung();
    } catch (const fb::Error& e) {
        // The error's own message is the fallback. With a handler, HandleError has to come first,
        // because GetMessage returns the text it prepared for the failed procedure.
        QString text = e.message();
        if (IErrorHandler* handler = GlobalErrorHandler()) {
            handler->HandleError(e, dm->SPDeleteBuchung);
            text = handler->GetMessage();
        }
        MessageDlg(text, TMsgDlgType::Error, mbOK);
    } catch (const ERuVexaError& e) {
        MessageDlg(e.message(), TMsgDlgType::Error, mbOK);
    }
    // Reached after a failed correction too, so the footer is brought up to date in either case.
    UpdateTotals();
}

void TFRBelegBasis::CBFilterClick()
{
    TDMBuchkonto* dm = Module();
    // Ticking filters nothing yet; it only makes GridCellClick wait for a cell. Unticking also
    // ends that waiting, and the frame's own filter state is cleared before the module refreshes
    // without the filter.
    if (CBFilter->isChecked()) {
        LbFilter->setText(QStringLiteral("Feld anklicken!"));
        m_filterWartet = true;
    } else {
        LbFilter->clear();
        m_filterWartet = false;
        m_filterText.clear();
        if (dm) dm->SetFilterActive(false);
    }
    UpdateTotals();
}

// Works only while the filter waits for a cell, and only on a column that has a field. One click
// uses up the waiting, so later clicks leave the filter alone until the box is unticked and ticked
// again.
void TFRBelegBasis::GridCellClick(int Column)
{
    TDMBuchkonto* dm = Module();
    const data::Field* field = Grid->ColumnField(Column);
    if (!m_filterWartet || !dm || !field) return;
    m_filterWartet = false;
    // Taken before the filter moves the current row.
    const QString name = field->FieldName();
    const QVariant value = field->Value();
    m_filterText = field->DisplayText();
    // The filter is off while field and value change, so it never runs with the new field and the
    // old value.
    dm->SetFilterActive(false);
    dm->SetFilterField(name);
    dm->SetFilterValue(value);
    dm->SetFilterActive(true);
    // A click on a BELEGNR cell showing 4711 gives "auf BELEGNR=4711". The user sees the display
    // text, while the module compares with the field's value.
    LbFilter->setText(QStringLiteral("auf ") + name + u'=' + m_filterText);
    UpdateTotals();
}

void TFRBelegBasis::UpdateTotals()
{
    data::DataSet* ds = SRBuchungen->DataSet();
    // The sums of the rows shown need every row, not only those read so far.
    if (CBFilter->isChecked() && ds && ds->Active()) ds->FetchAll();
    // Setting this again, though it is already on, asks the grid to renew the footer through its
    // totals rule.
    Grid->SetShowTotals(true);
}

// Returns one text for each grid column, in grid order; columns without a total get an empty one,
// as the list is matched by position.
QStringList TFRBelegBasis::FooterTexts()
{
    QStringList texts;
    data::DataSet* saldo = SRSaldo->DataSet();
    const bool salden = saldo && saldo->Active() && !saldo->IsEmpty();
    // Without an open, filled balance set this gives an invalid value, which betrag and datum turn
    // into an empty text.
    const auto wert = [&](const char* feld) { return salden ? NamedValue(saldo, feld) : QVariant(); };
    QVariant soll = wert("DIFFSOLL");
    QVariant haben = wert("DIFFHABEN");
    data::DataSet* ds = Grid->DataSet();
    // With the filter box ticked, the debit and credit sums come from the rows in view instead of
    // the balance set. The opening and closing balance below still come from the balance set.
    if (CBFilter->isChecked() && ds && ds->Active()) {
        Currency summeSoll;
        Currency summeHaben;
        for (int row = 0; row < ds->ViewCount(); ++row) {
            // Puts the data set on the view row for one pass of the loop, so NamedValue reads that
            // row.
            data::DataSet::RecordScope scope(*ds, row);
            // An empty amount counts as 0: rows with 10, nothing and 5 make 15. Adding as Currency
            // keeps the rounding errors of double out of the total.
            summeSoll = summeSoll + Currency::fromDouble(NamedValue(ds, "SOLL").toDouble());
            summeHaben = summeHaben + Currency::fromDouble(NamedValue(ds, "HABEN").toDouble());
        }
        soll = summeSoll.toDouble();
        haben = summeHaben.toDouble();
    }
    const TDMBuchkonto* dm = Module();
    for (int c = 0; c < Grid->ColumnCount(); ++c) {
        const data::Field* field = Grid->ColumnField(c);
        // Capitals on both sides make the comparison independent of case: "LieferantKunde" meets
        // LIEFERANTKUNDE. A column without a field gets an empty name and so an empty text.
        const QString name = field ? field->FieldName().toUpper() : QString();
        if (name == QLatin1String("DATUM"))
            texts << datum(wert("VonDatum"));
        else if (name == QLatin1String("TEXT"))
            texts << datum(wert("BisDatum"));
        else if (name == QLatin1String("LIEFERANTKUNDE"))
            texts << (dm && dm->Filtering() ? m_filterText : QString());
        else if (name == QLatin1String("GEGENBEZ"))
            texts << betrag(wert("STARTSALDO"));
        else if (name == QLatin1String("SOLL"))
            texts << betrag(soll);
        else if (name == QLatin1String("HABEN"))
            texts << betrag(haben);
        else if (name == QLatin1String("SUMMESALDO"))
            texts << betrag(wert("ENDSALDO"));
        else
            texts << QString();
    }
    return texts;
}

void TFRBelegBasis::loadLayout()
{
    // The stored layout needs the data set's fields: it is read when they are first there.
    if (m_layoutRead) return;
    // Set before reading, so a layout that cannot be read is reported once and not tried again at
    // each opening. It also allows saveLayout to write from now on.
    m_layoutRead = true;
    try {
        Grid->LoadLayout(*m_gridStorage);
    } catch (const RegistryError& e) {
        layoutFehler(QStringLiteral("gelesen"), QString::fromUtf8(e.what()));
    }
}

void TFRBelegBasis::saveLayout()
{
    // A grid that never showed its data has no layout of the user's to keep.
    if (!m_layoutRead || Grid->EffectiveColumns().isEmpty()) return;
    // The destructor calls this too, and an exception leaving it would end the program, so a
    // RegistryError is only reported.
    try {
        Grid->SaveLayout(*m_gridStorage);
    } catch (const RegistryError& e) {
        layoutFehler(QStringLiteral("gespeichert"), QString::fromUtf8(e.what()));
    }
}
