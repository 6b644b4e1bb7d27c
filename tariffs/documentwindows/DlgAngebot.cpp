/*
 * Adapts the inherited invoice dialog to three offer dialogs and puts them behind the interface
 * the offer module works with. A wrapper creates the dialog for the requested kind, passes values
 * in, runs it modally and hands the results out; values that one kind alone knows are redirected
 * or dropped there. The dialog classes relabel or hide inherited fields in their constructors, and
 * their OK handlers stop incomplete input before the base handler runs. The registration at the
 * end has to run before the window class or the dialogs can be requested.
 */
#include "tariffs/documentwindows/DlgAngebot.h"

#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/FormVater.h"
#include "shell/windows/MessageVater.h"
#include "shell/windows/UpDown.h"
#include "tariffs/documents/IAngebotFenster.h"
#include "tariffs/documentwindows/FormAngebot.h"

#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <memory>

namespace {

// Used for both the spin range and the validator, so arrows and typing share one limit. The
// message in TDlgAngebot::BtnSpeichernClick() spells the number out and has to change with it.
constexpr int kAngebotKreisMax = 1000;

void beschriften(QFormLayout* Felder, QWidget* Feld, const QString& Text)
{
    // The caption is found through the field, so inserting rows does not disturb it; a field whose
    // row has no QLabel is left as it is.
    if (auto* label = qobject_cast<QLabel*>(Felder->labelForField(Feld))) label->setText(Text);
}

// The three dialogs behind the offer module's dialog interface.
class TAngebotDialog final : public IAngebotDialog
{
public:
    // The dialog is created without a parent, so m_dialog alone owns it. For an appointment or an
    // invoice the typed pointer is set as well; for a new offer both stay null, which the methods
    // below test.
    explicit TAngebotDialog(Art art)
    {
        switch (art) {
        case Art::NeuesAngebot:
            m_dialog.reset(TFOVater::CreateForm<TDlgAngebot>(nullptr));
            break;
        case Art::Auftrag:
            m_auftrag = TFOVater::CreateForm<TDLGAuftrag>(nullptr);
            m_dialog.reset(m_auftrag);
            break;
        case Art::Rechnung:
            m_rechnung = TFOVater::CreateForm<TDlgRechnungAusAngebot>(nullptr);
            m_dialog.reset(m_rechnung);
            break;
        }
    }

    // For the appointment this list needs a BEZEICHNUNG column, because Mitarbeiter() looks up the
    // typed code there.
    void SetListe(data::DataSet* Liste) override { m_dialog->SRFirma->SetDataSet(Liste); }
    void SetDatum(const QDate& Datum) override { m_dialog->SetDatum(Datum); }
    void SetFirma(const QVariant& Firma) override
    {
        // The appointment dialog uses the firm slot for an employee code, hence the conversion to
        // text.
        if (m_auftrag)
            m_auftrag->SetMitarbeiter(Firma.toString());
        else
            m_dialog->SetFirma(Firma);
    }
    void SetKreis(int Kreis) override { m_dialog->SetKreis(Kreis); }
    void SetVariante(const QVariant& Variante) override
    {
        // A variant exists in the invoice dialog alone; the other kinds drop the value, and
        // Variante() returns an invalid QVariant for them.
        if (m_rechnung) m_rechnung->SetVariante(Variante);
    }
    int ShowModal() override { return m_dialog->ShowModal(); }
    QDate Datum() const override { return m_dialog->Datum(); }
    QVariant Firma() const override
    {
        // Counterpart of SetFirma(): for an appointment the result is a code as text, empty when
        // the input names nobody in the list.
        return m_auftrag ? QVariant(m_auftrag->Mitarbeiter()) : m_dialog->Firma();
    }
    int Kreis() const override { return m_dialog->Kreis(); }
    QVariant Variante() const override { return m_rechnung ? m_rechnung->Variante() : QVariant(); }
    // An invalid QTime marks a dialog without an appointment. The appointment dialog itself
    // returns a valid time in every case, since its Uhrzeit() falls back to 00:00.
    QTime Uhrzeit() const override { return m_auftrag ? m_auftrag->Uhrzeit() : QTime(); }
    int Dauer() const override { return m_auftrag ? m_auftrag->Dauer() : 0; }

private:
    std::unique_ptr<TDlgRechnung> m_dialog;
    // This and m_rechnung are non-owning views of the object in m_dialog; at most one of them is
    // set.
    TDLGAuftrag* m_auftrag = nullptr;
    TDlgRechnungAusAngebot* m_rechnung = nullptr;
};

} // namespace

// ---- "Neues Angebot"

TDlgAngebot::TDlgAngebot(QWidget* owner) : TDlgRechnung(owner, QStringLiteral("DlgAngebot"))
{
    setWindowTitle(QStringLiteral("Neues Angebot"));
    beschriften(Felder(), EDDatum, QStringLiteral("Angebotsdatum:"));
    beschriften(Felder(), LblRechnungsnummer, QStringLiteral("Angebotsnummer:"));
    UDKreis->SetRange(0, kAngebotKreisMax);
    // A QIntValidator still lets the field be empty while typing, so BtnSpeichernClick() has to
    // check for that itself.
    EDKreis->setValidator(new QIntValidator(0, kAngebotKreisMax, EDKreis));
}

void TDlgAngebot::BtnSpeichernClick()
{
    // The circle is checked once the date is valid; with an invalid date the base handler decides.
    if (Datum().isValid() && EDKreis->text().trimmed().isEmpty()) {
        ShowMessageDlg(QStringLiteral("Bitte geben Sie einen Rechnungskreis von 0 bis 1000 ein."),
                       TMsgDlgType::Warning, mbOK);
        EDKreis->setFocus();
        return;
    }
    TDlgRechnung::BtnSpeichernClick();
}

// ---- "Auftrag terminisieren"

TDLGAuftrag::TDLGAuftrag(QWidget* owner) : TDlgRechnung(owner, QStringLiteral("DLGAuftrag"))
{
    setWindowTitle(QStringLiteral("Auftrag terminisieren"));
    LblHinweis = new QLabel(QStringLiteral("Auftrag wird erteilt. Bitte Termin eingeben! "), PAOben());
    LblHinweis->setObjectName(QStringLiteral("LblHinweis"));
    Felder()->insertRow(0, LblHinweis);
    beschriften(Felder(), EDDatum, QStringLiteral("Durchführung am:"));
    beschriften(Felder(), CBFirma, QStringLiteral("Mitarbeiter:"));
    // BEZEICHNUNG holds the code that Mitarbeiter() later locates, NAME1 is there to recognise the
    // person.
    CBFirma->SetColumnStrings({QStringLiteral("BEZEICHNUNG;60"), QStringLiteral("NAME1;160")});
    // The firm's preview and circle mean nothing for an appointment.
    Felder()->setRowVisible(EDKreis->parentWidget(), false);
    Felder()->setRowVisible(LblRechnungsnummer, false);

    CBUhrzeit = new TZPComboBox(PAOben());
    CBUhrzeit->setObjectName(QStringLiteral("CBUhrzeit"));
    // The list has to be filled before entry 0, "00:00", can be selected as the default.
    CBUhrzeit->SetItems(Uhrzeiten());
    CBUhrzeit->SetMustFind(true);
    CBUhrzeit->SetItemIndex(0);
    Felder()->addRow(QStringLiteral("Uhrzeit:"), CBUhrzeit);

    EDDauer = new QSpinBox(PAOben());
    EDDauer->setObjectName(QStringLiteral("EDDauer"));
    // Minutes, up to one full day: 24 * 60 = 1440.
    EDDauer->setRange(0, 24 * 60);
    EDDauer->setSuffix(QStringLiteral(" min"));
    Felder()->addRow(QStringLiteral("Veranschlagte Dauer:"), EDDauer);
}

// Counts half hours from 0 to 40: 17 gives 17 / 2 = 8 and a remainder of 1, so "08:30"; 40 gives
// "20:00". Three full hours follow, which makes 44 entries.
QStringList TDLGAuftrag::Uhrzeiten()
{
    QStringList zeiten;
    for (int halbe = 0; halbe <= 40; ++halbe)
        zeiten << QTime(halbe / 2, (halbe % 2) * 30).toString(QStringLiteral("HH:mm"));
    for (int stunde = 21; stunde <= 23; ++stunde)
        zeiten << QTime(stunde, 0).toString(QStringLiteral("HH:mm"));
    return zeiten;
}

// Returns the trimmed text itself, not a field value. Blank text, a missing or closed list and an
// unknown code all give an empty string, on which BtnSpeichernClick() refuses.
QString TDLGAuftrag::Mitarbeiter() const
{
    const QString text = CBFirma->Text().trimmed();
    data::DataSet* ds = SRFirma->DataSet();
    if (text.isEmpty() || !ds || !ds->Active()) return {};
    // Only a code of the list names an employee.
    return ds->Locate(QStringLiteral("BEZEICHNUNG"), text) ? text : QString();
}

void TDLGAuftrag::SetMitarbeiter(const QString& Code)
{
    // The code is not checked here; an unknown one shows up later as an empty Mitarbeiter().
    CBFirma->SetText(Code);
}

QTime TDLGAuftrag::Uhrzeit() const
{
    const QTime zeit = QTime::fromString(CBUhrzeit->Text().trimmed(), QStringLiteral("HH:mm"));
    return zeit.isValid() ? zeit : QTime(0, 0);
}

int TDLGAuftrag::Dauer() const
{
    return EDDauer->value();
}

void TDLGAuftrag::BtnSpeichernClick()
{
    // Date first, then employee: each failed check moves the focus to its field and returns, so
    // the base handler runs only with both present.
    if (!Datum().isValid()) {
        ShowMessageDlg(QStringLiteral("Bitte geben Sie das Datum der Durchführung ein."),
                       TMsgDlgType::Warning, mbOK);
        EDDatum->setFocus();
        return;
    }
    if (Mitarbeiter().isEmpty()) {
        ShowMessageDlg(QStringLiteral("Bitte wählen Sie einen Mitarbeiter aus."), TMsgDlgType::Warning, mbOK);
        CBFirma->setFocus();
        return;
    }
    TDlgRechnung::BtnSpeichernClick();
}

// ---- registration

void RegisterAngebotWindows()
{
    RegisterWindowClass(QStringLiteral("TFOAngebotDlg"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOAngebotDlg>(owner);
    });
    // Each request builds a new dialog and passes its ownership to the caller; the QObject
    // argument is not used.
    RegisterAngebotDialog([](IAngebotDialog::Art art, QObject*) -> std::unique_ptr<IAngebotDialog> {
        return std::make_unique<TAngebotDialog>(art);
    });
}
