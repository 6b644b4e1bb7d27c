/*
 * Provides the input windows for a person, all built around one TFRPerson frame: a plain one, and
 * variants that add a number, a choice between two persons of a party, an address book category or
 * a delete button. EditPerson only loads the frame or appends a new row, while ShowPerson also
 * runs the window and waits for it. SetModalResult stores the outcome and closes the window, which
 * ends the loop in ShowModal. InputClosed then decides by that outcome: with mrOk the edits are
 * left alone, otherwise they are cancelled. Variants hook in through the virtual LoadPerson and
 * InputClosed, and through the frame's OnBeforeSave.
 */
#include "customers/persons/EingabePerson.h"

#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/DatenPerson.h"
#include "customers/persons/FrameNummer.h"
#include "customers/persons/FramePerson.h"
#include "customers/persons/FrameWohnung.h"
#include "customers/persons/NummerVorschlag.h"
#include "customers/persons/ParteiKundennummer.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/Field.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Null counts as not editing, so a data source's data set can be passed without a check.
bool dataEditing(const data::DataSet* ds)
{
    return ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

QVBoxLayout* columnOf(QWidget* w)
{
    // The cast is unchecked. It holds because the TEINPerson constructor installs a QVBoxLayout
    // before a derived constructor body runs; another layout type there would break every variant.
    return static_cast<QVBoxLayout*>(w->layout());
}

} // namespace

// --------------------------------------------------------------------------------------------- TEINPerson

TEINPerson::TEINPerson(QWidget* owner, const QString& name) : TEINBasis(owner, name)
{
    setWindowTitle(QStringLiteral("Adressdaten eingeben"));
    // A QWidget with a parent is normally drawn inside it; the flag keeps this one a window of its
    // own.
    if (owner) setWindowFlag(Qt::Window);
    auto* layout = new QVBoxLayout(this);
    FRPerson = new TFRPerson(this);
    layout->addWidget(FRPerson);
}

TEINPerson::~TEINPerson() = default;

void TEINPerson::SetPersonModule(TDMPerson* Module)
{
    FRPerson->SetDataModule(Module);
}

TDMPerson* TEINPerson::PersonModule() const
{
    return FRPerson->GetPersonModule();
}

// 0 means that no outcome has been chosen and leaves the window open. The result is stored before
// close(), so that code run by the closing already sees it.
void TEINPerson::SetModalResult(int Result)
{
    m_modalResult = Result;
    if (Result != 0) close();
}

void TEINPerson::showEvent(QShowEvent* event)
{
    // A form shown again must not report the outcome of its previous showing.
    m_modalResult = 0;
    TEINBasis::showEvent(event);
}

int TEINPerson::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    show();
    // The form can be destroyed while the loop handles events. The pointer then turns null, and
    // the method returns mrCancel without touching a member.
    QPointer<TEINPerson> self(this);
    QEventLoop loop;
    // Closing hides the window: the loop ends when it is no longer visible.
    while (self && isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    if (!self) return mrCancel;
    // 0 is left when the window was closed without a chosen outcome, and that counts as cancelled.
    return m_modalResult == 0 ? int(mrCancel) : m_modalResult;
}

void TEINPerson::InputClosed()
{
    if (m_modalResult != mrOk)
        if (TDMPerson* dm = PersonModule()) dm->CancelEdits();
}

void TEINPerson::ShowPerson(TDMModuleVater* PersonModule, const QVariant& PersonID)
{
    auto* person = qobject_cast<TDMPerson*>(PersonModule);
    if (!person) return;
    SetPersonModule(person);
    FRPerson->SetPersonID(PersonID);
    ShowModal();
}

// Returns the ID of the person being edited, or an invalid value when the module is no TDMPerson.
// A Null, invalid or blank ID, such as "  ", asks for a new person. The window is not shown here.
QVariant TEINPerson::EditPerson(TDMModuleVater* PersonModule, const QVariant& PersonID, const QString& NummerCaption)
{
    auto* person = qobject_cast<TDMPerson*>(PersonModule);
    if (!person) return {};
    SetPersonModule(person);
    const bool neu = PersonID.isNull() || !PersonID.isValid() || PersonID.toString().trimmed().isEmpty();
    if (!neu) {
        LoadPerson(PersonID, NummerCaption);
        return PersonID;
    }
    // The new row takes its key when it is made; the frame then stays on it (same parameter).
    LoadPerson(QVariant(), NummerCaption);
    person->TAMaster->Append();
    const QVariant id = person->TAMaster->FieldByName(QStringLiteral("ID"))->Value();
    // TEINPersonPartei::ChoosePerson also reads this parameter to learn which person is shown.
    person->TAMaster->ParamByName(QStringLiteral("ID")).SetValue(id);
    return id;
}

// The plain form has no number field, so the caption is ignored; TEINPersonBezeichnung overrides
// this to use it.
void TEINPerson::LoadPerson(const QVariant& PersonID, const QString&)
{
    FRPerson->SetPersonID(PersonID);
}

// ---------------------------------------------------------------------------------- TEINPersonBezeichnung

TEINPersonBezeichnung::TEINPersonBezeichnung(QWidget* owner, const QString& name) : TEINPerson(owner, name)
{
    setWindowTitle(QStringLiteral("Adresseingabe"));
    FRNummer = new TFRNummer(this);
    columnOf(this)->insertWidget(0, FRNummer);
    FRPerson->OnBeforeSave = [this](bool& canSave) { CheckNummer(canSave); };
}

TEINPersonBezeichnung::~TEINPersonBezeichnung() = default;

// The caption "INVISIBLE" hides the number field, and an empty one keeps the label as it is. The
// focus goes to the number only if it is both visible and editable, otherwise to the first choice
// of the person.
void TEINPersonBezeichnung::SetPerson(const QVariant& PersonID, const QString& NummerCaption, bool NummerEditable)
{
    const bool visible = NummerCaption != QLatin1String("INVISIBLE");
    FRNummer->setVisible(visible);
    if (visible && !NummerCaption.isEmpty()) FRNummer->LblNummer->setText(NummerCaption);
    FRNummer->EDNummer->setEnabled(NummerEditable);
    FRPerson->SetPersonID(PersonID);
    if (NummerEditable && visible) {
        FRNummer->EDNummer->setFocus();
        FRNummer->EDNummer->selectAll();
    } else {
        FRPerson->CBAnrede->setFocus();
    }
}

void TEINPersonBezeichnung::LoadPerson(const QVariant& PersonID, const QString& NummerCaption)
{
    SetPerson(PersonID, NummerCaption, false);
}

void TEINPersonBezeichnung::CheckNummer(bool& CanSave)
{
    // isVisible() is also false while the whole form is hidden. isVisibleTo(this) tells that case
    // from a number field hidden by SetPerson, and only the latter skips the check.
    if (!FRNummer->isVisible() && !FRNummer->isVisibleTo(this)) return;
    if (!NummerHatFragezeichen(FRNummer->EDNummer->text())) return;
    MessageDlg(TFRNummer::QuestionMarkText(), TMsgDlgType::Warning, mbOK);
    // LoadPerson locks the number field, and a disabled widget takes no focus, so it is unlocked
    // before the clerk is sent there to correct it.
    FRNummer->EDNummer->setEnabled(true);
    FRNummer->EDNummer->setFocus();
    CanSave = false;
}

void TEINPersonBezeichnung::InputClosed()
{
    // The number is edited through its own data source, so a row left in editing there is
    // cancelled here, before the inherited call cancels the edits of the person module.
    if (ModalResult() != mrOk)
        if (data::DataSet* ds = FRNummer->SRMaster->DataSet(); dataEditing(ds)) ds->Cancel();
    TEINPerson::InputClosed();
}

// ---------------------------------------------------------------------------------------- TEINPersonPartei

TEINPersonPartei::TEINPersonPartei(QWidget* owner, const QString& name) : TEINPersonBezeichnung(owner, name)
{
    FRWohnung = new TFRWohnung(this);
    // Positions count from the number field at 0, placed by the inherited constructor: the
    // dwelling comes next, then the choice, and the person frame moves to the end.
    columnOf(this)->insertWidget(1, FRWohnung);
    auto* choice = new QWidget(this);
    auto* row = new QHBoxLayout(choice);
    row->setContentsMargins(0, 0, 0, 0);
    RBWohnung = new QRadioButton(QStringLiteral("Wohnung"), choice);
    RBWohnung->setObjectName(QStringLiteral("RBWohnung"));
    RBRechnung = new QRadioButton(QStringLiteral("Rechnung"), choice);
    RBRechnung->setObjectName(QStringLiteral("RBRechnung"));
    RBWohnung->setChecked(true);
    row->addWidget(RBWohnung);
    row->addWidget(RBRechnung);
    row->addStretch();
    columnOf(this)->insertWidget(2, choice);
    // clicked comes from the user and not from setChecked(), so checking a button in code does not
    // switch the person.
    connect(RBWohnung, &QRadioButton::clicked, this, [this] { ChoosePerson(false); });
    connect(RBRechnung, &QRadioButton::clicked, this, [this] { ChoosePerson(true); });
    // The number button builds the party's customer number.
    disconnect(FRNummer->BtnNummer, nullptr, FRNummer, nullptr);
    // The click now arrives at NummerClick, which calls the frame's BtnNummerClick itself and must
    // do so before it looks at KUNDE.
    connect(FRNummer->BtnNummer, &QAbstractButton::clicked, this, [this] { NummerClick(); });
}

TEINPersonPartei::~TEINPersonPartei() = default;

void TEINPersonPartei::NummerClick()
{
    if (!FRNummer->SRMaster->DataSet()) return;
    FRNummer->BtnNummerClick();
    data::DataSet* partei = FRNummer->SRMaster->DataSet();
    if (!partei->Active()) return;
    data::Field* kunde = partei->FieldByName(QStringLiteral("KUNDE"));
    if (kunde->AsString().trimmed().isEmpty()) {
        const QString nummer = BuildParteiKundennummer(partei->FieldByName(QStringLiteral("OBJEKT"))->AsString(),
                                                       partei->FieldByName(QStringLiteral("LFDNR"))->AsInteger());
        // Without a handler the number counts as refused. KUNDE then stays empty, but the row is
        // still put into editing, so that a number can be typed. A KUNDE that is already filled is
        // never overwritten here.
        const bool accepted = OnCheckKundennummer && OnCheckKundennummer(nummer);
        if (!dataEditing(partei)) partei->Edit();
        if (accepted) kunde->SetAsString(nummer);
    } else if (!dataEditing(partei)) {
        partei->Edit();
    }
    FRNummer->EDNummer->setFocus();
}

void TEINPersonPartei::ChoosePerson(bool Rechnung)
{
    // The person on screen is saved first; if that is refused, the form stays on it and nothing is
    // switched.
    if (!FRPerson->Save()) return;
    if (Rechnung) {
        data::DataSet* partei = FRNummer->SRMaster->DataSet();
        if (partei && partei->Active() && partei->FieldByName(QStringLiteral("KUNDE"))->AsString().trimmed().isEmpty())
            NummerClick();
        const QVariant shown = PersonModule() ? PersonModule()->TAMaster->ParamByName(QStringLiteral("ID")).Value()
                                              : QVariant();
        // With no invoice person the handler is called at once. If the invoice person is the one
        // shown, say both 7, the clerk is asked first and the handler runs only on Yes. If 12 is
        // stored while 7 is shown, the form goes straight to 12.
        if (RechnungsPersonID.isNull()) {
            if (OnRechnungsPerson) OnRechnungsPerson(this);
        } else if (RechnungsPersonID == shown) {
            if (MessageDlg(QStringLiteral("Ist die Rechnungsadresse unterschiedlich zur Wohnadresse ?"),
                           TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes &&
                OnRechnungsPerson)
                OnRechnungsPerson(this);
        }
    }
    // RechnungsPersonID is read only now, after the handler, so an ID the handler has stored in it
    // is the one loaded.
    SetPerson(Rechnung ? RechnungsPersonID : WohnungsPersonID, QStringLiteral("Nummer"), false);
}

// --------------------------------------------------------------------------------------- TEINPersonAdrBuch

TEINPersonAdrBuch::TEINPersonAdrBuch(QWidget* owner, const QString& name) : TEINPersonBezeichnung(owner, name)
{
    setWindowTitle(QStringLiteral("Adressbucheintrag bearbeiten"));
    FRNummer->LblNummer->setText(QStringLiteral("Adressbuch"));
    FRNummer->EDNummer->SetDataField(QStringLiteral("ADRBUCH"));
    FRNummer->EDNummer->setToolTip(QStringLiteral("Adressbucheintrag"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Kategorie"), this));
    CBKategorie = new TZPDBEingabeCombo(this);
    CBKategorie->setObjectName(QStringLiteral("CBKategorie"));
    // The category shares the data source of the number field, so both belong to the same row and
    // InputClosed cancels them together.
    CBKategorie->SetDataSource(FRNummer->SRMaster);
    CBKategorie->SetDataField(QStringLiteral("ADRKATEGORIE"));
    CBKategorie->SetEingabeKennung(QStringLiteral("45"));
    CBKategorie->SetLookupSource(FRPerson->SREingabe);
    CBKategorie->SetLookupField(QStringLiteral("WERT"));
    CBKategorie->SetAutoInsert(true);
    row->addWidget(CBKategorie, 1);
    columnOf(this)->insertLayout(1, row);
}

TEINPersonAdrBuch::~TEINPersonAdrBuch() = default;

// ---------------------------------------------------------------------------------------- TEINPersonDelete

TEINPersonDelete::TEINPersonDelete(QWidget* owner, const QString& name) : TEINPerson(owner, name)
{
    BtnLoeschen = new QPushButton(QStringLiteral("Löschen"), this);
    BtnLoeschen->setObjectName(QStringLiteral("BtnLoeschen"));
    columnOf(this)->addWidget(BtnLoeschen, 0, Qt::AlignRight);
    // The button deletes nothing itself. It closes the form with ModalAbort, and the caller has to
    // act on that result.
    connect(BtnLoeschen, &QPushButton::clicked, this, [this] { SetModalResult(ModalAbort); });
}

TEINPersonDelete::~TEINPersonDelete() = default;
