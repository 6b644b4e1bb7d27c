/*
 * Shows the SEPA mandate of one customer and lets the clerk enter the bank details and the day of
 * signing, attach a contract, save or delete. Execute drives it: it takes the caller's module or
 * makes its own with its own transaction, loads the customer, waits for the dialog and then
 * commits or rolls back that own transaction. ShowMandat copies the record of TAMaster into plain
 * controls, and nothing flows back until BtnSpeichernClick hands the values to the module. Without
 * a module the handlers change no data.
 */
#include "billing/windows/FormSepaMandat.h"

#include "billing/windows/DatenSepaMandat.h"
#include "billing/windows/FrameSepa.h"
#include "components/controls/ZPButton.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "shell/windows/FormVater.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The fields are read-only and take the focus only by a click, so their text can be marked and
// copied while the Tab key passes them by.
QLineEdit* mandatFeld(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

} // namespace

TDLGSepaMandat::TDLGSepaMandat(QWidget* owner) : TDLGBasis(owner, QStringLiteral("DLGSepaMandat"))
{
    setWindowTitle(QStringLiteral("SEPA Mandat"));
    setWindowModality(Qt::ApplicationModal);

    auto* layout = new QVBoxLayout(PAOben());
    auto* grid = new QGridLayout;
    EDKunde = mandatFeld("EDKunde", PAOben());
    EDMandat = mandatFeld("EDMandat", PAOben());
    EDName = mandatFeld("EDName", PAOben());
    EDAdresse = mandatFeld("EDAdresse", PAOben());
    EDPlz = mandatFeld("EDPlz", PAOben());
    EDOrt = mandatFeld("EDOrt", PAOben());
    EDDatum = new QDateEdit(PAOben());
    EDDatum->setObjectName(QStringLiteral("EDDatum"));
    EDDatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    EDDatum->setCalendarPopup(true);
    LBLetzterAbbucher = new QLabel(PAOben());
    LBLetzterAbbucher->setObjectName(QStringLiteral("LBLetzterAbbucher"));

    grid->addWidget(new QLabel(QStringLiteral("Kunde:"), PAOben()), 0, 0);
    grid->addWidget(EDKunde, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("(= Mandat-ID)"), PAOben()), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Mandat:"), PAOben()), 0, 3);
    grid->addWidget(EDMandat, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Name:"), PAOben()), 1, 0);
    grid->addWidget(EDName, 1, 1, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Adresse:"), PAOben()), 2, 0);
    grid->addWidget(EDAdresse, 2, 1, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("PLZ/Ort:"), PAOben()), 3, 0);
    grid->addWidget(EDPlz, 3, 1);
    grid->addWidget(EDOrt, 3, 2, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Unterschrift am:"), PAOben()), 4, 0);
    grid->addWidget(EDDatum, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Letzter Abbucher:"), PAOben()), 4, 2);
    grid->addWidget(LBLetzterAbbucher, 4, 3, 1, 2);
    grid->setColumnStretch(4, 1);
    layout->addLayout(grid);

    auto* linie = new QFrame(PAOben());
    linie->setFrameShape(QFrame::HLine);
    layout->addWidget(linie);
    FRSepa = new TFRSepa(PAOben());
    layout->addWidget(FRSepa);

    auto* vertrag = new QHBoxLayout;
    vertrag->addWidget(new QLabel(QStringLiteral("Vertrag:"), PAOben()));
    LBVertrag = new QLabel(QStringLiteral("Keine Datei"), PAOben());
    LBVertrag->setObjectName(QStringLiteral("LBVertrag"));
    vertrag->addWidget(LBVertrag);
    vertrag->addStretch(1);
    BtnVertragLaden = new QPushButton(QStringLiteral("Vertrag laden"), PAOben());
    BtnVertragLaden->setObjectName(QStringLiteral("BtnVertragLaden"));
    BtnVertragAnzeigen = new QPushButton(QStringLiteral("Vertrag anzeigen"), PAOben());
    BtnVertragAnzeigen->setObjectName(QStringLiteral("BtnVertragAnzeigen"));
    BtnLoeschen = new QPushButton(QStringLiteral("Löschen"), PAOben());
    BtnLoeschen->setObjectName(QStringLiteral("BtnLoeschen"));
    BtnLoeschen->setToolTip(QStringLiteral("Löscht das SEPA-Mandat"));
    vertrag->addWidget(BtnVertragLaden);
    vertrag->addWidget(BtnVertragAnzeigen);
    vertrag->addWidget(BtnLoeschen);
    layout->addLayout(vertrag);

    // Wraps a handler so that an exception is shown to the clerk and does not leave the slot,
    // which Qt does not support. The save handler is not connected here and catches the errors of
    // saving itself.
    auto guarded = [this](void (TDLGSepaMandat::*handler)()) {
        return [this, handler] {
            try {
                (this->*handler)();
            } catch (const std::exception& e) {
                ShowError(e);
            }
        };
    };
    connect(BtnVertragLaden, &QPushButton::clicked, this, guarded(&TDLGSepaMandat::BtnVertragLadenClick));
    connect(BtnVertragAnzeigen, &QPushButton::clicked, this,
            guarded(&TDLGSepaMandat::BtnVertragAnzeigenClick));
    connect(BtnLoeschen, &QPushButton::clicked, this, guarded(&TDLGSepaMandat::BtnLoeschenClick));
    resize(560, 420);
}

TDLGSepaMandat::~TDLGSepaMandat()
{
    // The frame must not look up banks in a table that goes with a module owned elsewhere.
    FRSepa->SetBankTable(nullptr);
}

// A module of another type gives null in the cast, which also takes the bank table away from the
// frame and leaves the dialog without effect.
void TDLGSepaMandat::DataModuleChanged()
{
    TDLGBasis::DataModuleChanged();
    m_module = qobject_cast<TDMSepaMandat*>(GetDataModule());
    FRSepa->SetBankTable(m_module ? m_module->TABanken : nullptr);
}

// The customer must be opened first, because ShowMandat only reads the current record and does not
// look anything up.
void TDLGSepaMandat::LoadMandat(const QString& Kunde)
{
    if (!m_module) return;
    m_module->OpenKunde(Kunde);
    ShowMandat();
}

void TDLGSepaMandat::ShowMandat()
{
    if (!m_module) return;
    data::DataSet* ds = m_module->TAMaster;
    const bool zeile = ds->Active() && !ds->IsEmpty();
    EDKunde->setText(zeile ? NamedText(ds, "KUNDE") : QString());
    EDMandat->setText(zeile ? NamedText(ds, "ID") : QString());
    // True when the customer has no mandate yet. Name and address then come from the fields with a
    // leading K, so a new mandate starts with the customer's own data: the town is read from KORT
    // and not from ORT. With no record at all the fields are emptied.
    const bool eigene = !m_module->HasMandat();
    EDName->setText(zeile ? NamedText(ds, eigene ? "KNAME" : "NAME") : QString());
    EDAdresse->setText(zeile ? NamedText(ds, eigene ? "KADRESSE" : "ADRESSE") : QString());
    EDPlz->setText(zeile ? NamedText(ds, eigene ? "KPLZ" : "PLZ") : QString());
    EDOrt->setText(zeile ? NamedText(ds, eigene ? "KORT" : "ORT") : QString());
    // Today is the default for a new mandate and stays when the record holds no valid date.
    QDate datum = QDate::currentDate();
    try {
        const QDateTime unterschrift = zeile ? NamedValue(ds, "DATUMUNTERSCHRIFT").toDateTime() : QDateTime();
        if (unterschrift.isValid()) datum = unterschrift.date();
    } catch (const std::exception&) {
        // A date that cannot be read shows today, as a mandate without one does.
        datum = QDate::currentDate();
    }
    EDDatum->setDate(datum);
    const QDateTime letzte = zeile ? NamedValue(ds, "DATUMLASTUSED").toDateTime() : QDateTime();
    LBLetzterAbbucher->setText(letzte.isValid() ? letzte.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    zeigeVertrag();
    // A customer without a mandate offers the IBAN typed with the customer's address.
    FRSepa->SetIban(zeile ? NamedText(ds, eigene ? "KIBAN" : "IBAN") : QString());
    FRSepa->SetBic(zeile ? NamedText(ds, "BIC") : QString());
}

// Also called after a contract is loaded, so that the button for showing it appears at once.
void TDLGSepaMandat::zeigeVertrag()
{
    const bool vorhanden = m_module && m_module->HasVertrag();
    LBVertrag->setText(vorhanden ? QStringLiteral("Datei vorh.") : QStringLiteral("Keine Datei"));
    BtnVertragAnzeigen->setVisible(vorhanden);
}

void TDLGSepaMandat::BtnSpeichernClick()
{
    // The button takes the focus first, so that the edit being left takes its text.
    BtnSpeichern()->setFocus();
    if (!m_module) return;
    // An empty result means there is no usable IBAN. The dialog then stays open and nothing is
    // saved.
    const QString iban = FRSepa->GetIban();
    if (iban.isEmpty()) {
        ShowMessageDlg(QStringLiteral("Iban ist nicht korrekt !"), TMsgDlgType::Error, mbOK);
        return;
    }
    // The stored moment of signing stays while its day is kept: older contracts are keyed on it.
    QDateTime datum(EDDatum->date(), QTime(0, 0));
    const QDateTime gespeichert = NamedValue(m_module->TAMaster, "DATUMUNTERSCHRIFT").toDateTime();
    // With a stored moment of 14:30 on the 4th and the 4th still in the field, 14:30 is saved
    // again; with the 5th in the field, it becomes midnight of the 5th.
    if (gespeichert.isValid() && gespeichert.date() == EDDatum->date()) datum = gespeichert;
    try {
        m_module->SaveMandat(iban, FRSepa->GetBic(), FRSepa->EDBank->text(), datum);
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    // Reached only after a successful save; an error returns above, and the dialog stays open with
    // the input kept.
    TDLGBasis::BtnSpeichernClick();
}

void TDLGSepaMandat::BtnLoeschenClick()
{
    if (!m_module) return;
    if (ShowMessageDlg(QStringLiteral("Soll das SEPA-Mandat gelöscht werden?"), TMsgDlgType::Confirmation,
                       mbOK | mbCancel) != mrOk)
        return;
    m_module->DeleteMandat();
    // The result must be mrOk, because Execute commits its own transaction only then; any other
    // result would roll the deletion back. If the deletion throws, neither this line nor the close
    // is reached, and the error is shown.
    SetModalResult(mrOk);
    close();
}

void TDLGSepaMandat::BtnVertragLadenClick()
{
    if (!m_module) return;
    // A set OnChooseVertrag replaces the file dialog, and both report a cancelled choice as an
    // empty name. The display changes only when the module reports that the file was loaded.
    const QString datei =
        OnChooseVertrag
            ? OnChooseVertrag(this)
            : QFileDialog::getOpenFileName(this, QStringLiteral("Vertrag laden"), QString(),
                                           QStringLiteral("Vertrag (*.pdf *.png *.jpg *.jpeg *.tif "
                                                          "*.tiff *.gif *.bmp);;Alle (*.*)"));
    if (datei.isEmpty()) return;
    if (m_module->LoadVertrag(datei)) zeigeVertrag();
}

void TDLGSepaMandat::BtnVertragAnzeigenClick()
{
    if (m_module) m_module->ShowVertrag();
}

bool TDLGSepaMandat::Execute(const QString& Kunde, TDMModuleVater* SepaModule)
{
    // Null and a module of another type are treated alike: the dialog makes its own module and
    // gives it its own transaction before any customer is loaded. Both have the dialog as their
    // owner.
    auto* dm = qobject_cast<TDMSepaMandat*>(SepaModule);
    if (!dm) {
        m_eigeneTransaktion = new TZPTransaction(this);
        dm = ::CreateDataModule<TDMSepaMandat>(this);
        dm->SetTransaction(m_eigeneTransaktion);
    }
    SetDataModule(dm);
    LoadMandat(Kunde);
    const bool ok = ShowAndWait() == mrOk;
    // A transaction that came with the caller's module is not ended here; that stays with the
    // caller. The own one is ended only if it is still active.
    if (m_eigeneTransaktion && m_eigeneTransaktion->Active()) {
        if (ok)
            m_eigeneTransaktion->Commit();
        else
            m_eigeneTransaktion->Rollback();
    }
    return ok;
}

// The module is registered together with the dialog. Other areas ask for the dialog by its name
// and get the interface, so they do not depend on this class.
void RegisterSepaMandatDialog()
{
    RegisterSepaMandatModule();
    RegisterNeighbour<ISepaMandatDialog>(
        QStringLiteral("TDLGSepaMandat"),
        [](QWidget* owner) -> ISepaMandatDialog* { return TFOVater::CreateForm<TDLGSepaMandat>(owner); });
}
