/*
 * Asks for date, firm and circle of a new invoice and previews the shape of its number. The caller
 * hands over the firm list first and then the preset values, because SetFirma checks the firm
 * against that list and may replace it. From then on each accepted firm and each change of the
 * circle text leads to UpdateVorschau, which builds the label from the stored year, m_firma and
 * the circle edit. ZeigeFirma and FirmaGewaehlt are free functions, so other dialogs with a firm
 * look-up can follow the same rules. The offer variant only appends one row to the base form.
 */
#include "billing/windows/DlgRechnung.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/windows/MessageVater.h"
#include "shell/windows/UpDown.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

namespace {

constexpr int kOptionJahr = 1;
constexpr int kKreisMax = 99;

} // namespace

TDlgRechnung::TDlgRechnung(QWidget* owner, const QString& name) : TDLGBasis(owner, name)
{
    setWindowTitle(QStringLiteral("Neue Rechnung erstellen"));
    // No close box: the dialog ends with its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SRFirma = new TZPDataSource(this);
    SRFirma->setObjectName(QStringLiteral("SRFirma"));

    m_felder = new QFormLayout(PAOben());
    EDDatum = new TZPDateEdit(PAOben());
    EDDatum->setObjectName(QStringLiteral("EDDatum"));
    m_felder->addRow(QStringLiteral("Rechnungsdatum:"), EDDatum);

    CBFirma = new TZPLookupEdit(PAOben());
    CBFirma->setObjectName(QStringLiteral("CBFirma"));
    CBFirma->SetLookupSource(SRFirma);
    CBFirma->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    CBFirma->SetColumnStrings(
        {QStringLiteral("BEZEICHNUNG;160"), QStringLiteral("TITELNAME;160"), QStringLiteral("NAME2;160")});
    CBFirma->SetMustFind(true);
    CBFirma->setMinimumWidth(220);
    CBFirma->OnChange = [this](QObject*) { firmaGewaehlt(); };
    m_felder->addRow(QStringLiteral("Firma:"), CBFirma);

    auto* kreis = new QWidget(PAOben());
    auto* kreisRow = new QHBoxLayout(kreis);
    kreisRow->setContentsMargins(0, 0, 0, 0);
    EDKreis = new QLineEdit(kreis);
    EDKreis->setObjectName(QStringLiteral("EDKreis"));
    // The validator still lets the edit be empty while typing, which is why BtnSpeichernClick
    // checks for that itself.
    EDKreis->setValidator(new QIntValidator(0, kKreisMax, EDKreis));
    EDKreis->setMaximumWidth(50);
    UDKreis = new TUpDown(kreis);
    UDKreis->setObjectName(QStringLiteral("UDKreis"));
    UDKreis->SetRange(0, kKreisMax);
    UDKreis->SetAssociate(EDKreis);
    kreisRow->addWidget(EDKreis);
    kreisRow->addWidget(UDKreis);
    kreisRow->addStretch(1);
    m_felder->addRow(QStringLiteral("Rechnungskreis: "), kreis);
    connect(EDKreis, &QLineEdit::textChanged, this, [this] { UpdateVorschau(); });

    LblRechnungsnummer = new QLabel(PAOben());
    LblRechnungsnummer->setObjectName(QStringLiteral("LblRechnungsnummer"));
    m_felder->addRow(QStringLiteral("Rechnungsnummer: "), LblRechnungsnummer);

    m_jahr = GetOptionStr(kOptionJahr);
    SetKreis(0);
    // Needed besides SetKreis, because textChanged is emitted only when the text really differs.
    UpdateVorschau();
}

TDlgRechnung::~TDlgRechnung() = default;

void TDlgRechnung::AfterConstruction()
{
    TDLGBasis::AfterConstruction();
    // The start-up options reach the dialog as option changes: the caption keeps its own text.
    setWindowTitle(windowTitle().section(QStringLiteral(" - "), 0, 0));
    // OptionChanged stores a new year without touching the label, so the preview is built again
    // once the options have arrived.
    UpdateVorschau();
}

void TDlgRechnung::OptionChanged(int Number, const QVariant& Value)
{
    TDLGBasis::OptionChanged(Number, Value);
    if (Number == kOptionJahr) m_jahr = Value.toString();
}

QString TDlgRechnung::Vorschau(const QString& Jahr, const QString& Firma, int Kreis)
{
    return Jahr + QLatin1Char('/') + Firma + QLatin1Char('/') +
           QStringLiteral("%1").arg(Kreis, 2, 10, QLatin1Char('0')) + QStringLiteral("???");
}

void TDlgRechnung::UpdateVorschau()
{
    const QString firma = m_firma.isValid() && !m_firma.isNull() ? m_firma.toString() : QString();
    LblRechnungsnummer->setText(Vorschau(m_jahr, firma, Kreis()));
}

QDate TDlgRechnung::Datum() const
{
    return EDDatum->Date();
}

void TDlgRechnung::SetDatum(const QDate& Datum)
{
    EDDatum->SetDate(Datum);
}

// A firm is chosen and handed on by its number (BEZEICHNUNG), which invoices, offers and orders carry:
// the firm lists of the callers differ in their other columns, and a firm's key (ID) is no firm number.
// A firm that the list does not hold (a property without firm gives none) would number the invoice
// with a firm that is not there: the list's first firm is shown and taken instead.
void ZeigeFirma(TZPDataSource* Firmen, TZPLookupEdit* Feld, QVariant& Firma)
{
    data::DataSet* ds = Firmen->DataSet();
    // With no open, filled list there is nothing to check against, so Firma keeps the caller's
    // value.
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    // Locate does two jobs here: it tells whether the firm exists and moves the list to it. The
    // null checks come first so that no search is made for a missing number.
    if (Firma.isNull() || !Firma.isValid() || !ds->Locate(QStringLiteral("BEZEICHNUNG"), Firma)) {
        ds->First();
        Firma = ds->FieldByName(QStringLiteral("BEZEICHNUNG"))->Value();
    }
    Feld->RefreshText();
}

// Returns true only when the trimmed text matches a firm, in which case the list also stands on
// that firm. On every other path Firma keeps its former value.
bool FirmaGewaehlt(TZPDataSource* Firmen, const TZPLookupEdit* Feld, QVariant& Firma)
{
    data::DataSet* ds = Firmen->DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty()) return false;
    // Only a text that names a firm of the list chooses it. The text is looked up itself: the change is
    // reported before the look-up moves to the firm typed, and a firm number is typed in one key.
    const QString text = Feld->Text().trimmed();
    if (text.isEmpty() || !ds->FindField(QStringLiteral("BEZEICHNUNG")) ||
        !ds->Locate(QStringLiteral("BEZEICHNUNG"), text))
        return false;
    // The value comes from the row and not from the typed text, so it has the type of the field.
    Firma = ds->FieldByName(QStringLiteral("BEZEICHNUNG"))->Value();
    return true;
}

// m_firma holds the firm's BEZEICHNUNG and may differ from the argument afterwards: if the list
// lacks firm 7 and starts with firm 1, it becomes 1. The preview therefore comes after ZeigeFirma.
void TDlgRechnung::SetFirma(const QVariant& Firma)
{
    m_firma = Firma;
    ZeigeFirma(SRFirma, CBFirma, m_firma);
    UpdateVorschau();
}

void TDlgRechnung::firmaGewaehlt()
{
    // While a number is half typed and matches no firm, the last valid firm and its preview stay.
    if (FirmaGewaehlt(SRFirma, CBFirma, m_firma)) UpdateVorschau();
}

// An empty edit reads as 0, which is also a valid circle; only BtnSpeichernClick tells the two
// apart.
int TDlgRechnung::Kreis() const
{
    return EDKreis->text().toInt();
}

void TDlgRechnung::SetKreis(int Kreis)
{
    UDKreis->SetPosition(Kreis);
    // The text is taken from the up-down's position, so both controls show the same circle.
    EDKreis->setText(QString::number(UDKreis->Position()));
}

// The base method, which carries out the save, is reached only when both checks pass. Each failed
// check puts the focus on its field and leaves the dialog open.
void TDlgRechnung::BtnSpeichernClick()
{
    if (!Datum().isValid()) {
        ShowMessageDlg(QStringLiteral("Bitte geben Sie ein gültiges Rechnungsdatum ein."),
                       TMsgDlgType::Warning, mbOK);
        EDDatum->setFocus();
        return;
    }
    if (EDKreis->text().trimmed().isEmpty()) {
        ShowMessageDlg(QStringLiteral("Bitte geben Sie einen Rechnungskreis von 0 bis 99 ein."),
                       TMsgDlgType::Warning, mbOK);
        EDKreis->setFocus();
        return;
    }
    TDLGBasis::BtnSpeichernClick();
}

void TDlgRechnung::SetFirmen(data::DataSet* Firmen)
{
    SRFirma->SetDataSet(Firmen);
}

// Expects SetFirmen to have been called, as SetFirma looks the firm up in the bound list.
void TDlgRechnung::SetWerte(const QDate& Datum, const QVariant& Firma, int Kreis)
{
    SetDatum(Datum);
    SetFirma(Firma);
    SetKreis(Kreis);
}

int TDlgRechnung::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    return ShowAndWait();
}

void TDlgRechnung::showEvent(QShowEvent* event)
{
    TDLGBasis::showEvent(event);
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored; a window the user has moved then keeps its place.
    if (!event->spontaneous()) CenterOnScreen(this);
}

TDlgRechnungAusAngebot::TDlgRechnungAusAngebot(QWidget* owner)
    : TDlgRechnung(owner, QStringLiteral("DlgRechnungAusAngebot"))
{
    setWindowTitle(QStringLiteral("Rechnung erstellen"));
    EDVariante = new QLineEdit(PAOben());
    EDVariante->setObjectName(QStringLiteral("EDVariante"));
    EDVariante->setValidator(new QIntValidator(EDVariante));
    EDVariante->setMaximumWidth(80);
    EDVariante->setToolTip(
        QStringLiteral("Geben Sie hier welche Tarifarten zur Eingabe zur Verfügung stehen sollen. "
                       "Mehrere Tarifarten müssen mit Komma getrennt werden."));
    Felder()->addRow(QStringLiteral("Variante:"), EDVariante);
}

// Text that is no whole number gives a null value, so an empty edit can be told from a typed 0.
QVariant TDlgRechnungAusAngebot::Variante() const
{
    const QString text = EDVariante->text().trimmed();
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? QVariant(value) : QVariant();
}

void TDlgRechnungAusAngebot::SetVariante(const QVariant& Variante)
{
    EDVariante->setText(Variante.isValid() && !Variante.isNull() ? QString::number(Variante.toInt())
                                                                 : QString());
}
