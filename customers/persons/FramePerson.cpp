/*
 * Edits one person's name, address, contact and bank data in controls bound to the person module.
 * The constructor builds the controls and their handlers, BindDataSources attaches the person data
 * set, and SetPersonID selects and opens the record. Picking a known street copies its place into
 * the person through StreetChosen; an unknown one goes to NewStreet, which asks for the place in a
 * dialog. Place boxes and street handling share the module's place list, so its current row
 * matters to both. Save asks OnBeforeSave before it posts, and the OK button closes the owner
 * window only after Save agreed.
 */
#include "customers/persons/FramePerson.h"

#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/DatenPerson.h"
#include "customers/persons/DialogOrt.h"
#include "customers/persons/EingabePerson.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/Field.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/windows/TDMHints.h"

#include <QDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// The street box: a street that is not in the list is handed to the frame instead of being stored
// as a bare street row.
class TStrasseLookup : public TZPDBLookupEdit
{
public:
    TStrasseLookup(QWidget* parent, std::function<void(const QString&)> onNew)
        : TZPDBLookupEdit(parent), m_onNew(std::move(onNew))
    {
    }
    void InsertLookupRecord() override { m_onNew(Text().trimmed()); }

private:
    std::function<void(const QString&)> m_onNew;
};

// A record being inserted counts as well, so callers do not call Edit on it; null gives false.
bool personEditing(data::DataSet* ds)
{
    return ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

} // namespace

TFRPerson::TFRPerson(QWidget* owner) : TFRBasis(owner, QStringLiteral("FRPerson"))
{
    auto source = [this](const char* name) {
        auto* s = new TZPDataSource(this);
        s->setObjectName(QString::fromLatin1(name));
        return s;
    };
    SRPerson = source("SRPerson");
    SRAdresse = source("SRAdresse");
    SROrt = source("SROrt");
    SRBank = source("SRBank");
    SREingabe = source("SREingabe");

    auto* grid = new QGridLayout(this);
    auto* caption = new QLabel(QStringLiteral("Adresse "), this);
    caption->setObjectName(QStringLiteral("LblAdresse"));
    grid->addWidget(caption, 0, 0, 1, 4);
    // The last control of each grid line advances row, so a control added to a line has to go in
    // before that one.
    int row = 1;
    auto label = [&](const QString& text, int r, int c) { grid->addWidget(new QLabel(text, this), r, c); };
    auto edit = [&](const char* name, const char* field) {
        auto* e = new TZPDBEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->SetDataSource(SRPerson);
        e->SetDataField(QString::fromLatin1(field));
        return e;
    };
    // Both pick lists read WERT from the same SREingabe source; the code passed as typ sets them
    // apart.
    auto eingabe = [&](const char* name, const char* field, const char* typ) {
        auto* c = new TZPDBEingabeCombo(this);
        c->setObjectName(QString::fromLatin1(name));
        c->SetDataSource(SRPerson);
        c->SetDataField(QString::fromLatin1(field));
        c->SetEingabeKennung(QString::fromLatin1(typ));
        c->SetLookupSource(SREingabe);
        c->SetLookupField(QStringLiteral("WERT"));
        c->SetAutoInsert(true);
        return c;
    };
    auto lookup = [&](TZPDBLookupEdit* box, const char* name, const char* field, TZPDataSource* list,
                      const char* listField, const QStringList& columns) {
        box->setObjectName(QString::fromLatin1(name));
        box->SetDataSource(SRPerson);
        box->SetDataField(QString::fromLatin1(field));
        box->SetLookupSource(list);
        box->SetLookupField(QString::fromLatin1(listField));
        box->SetColumnStrings(columns);
        return box;
    };
    // A ticked box stores its bit as the field's value and a cleared one stores 0: CBS3 writes 4
    // or 0 into S3. Each box has a field of its own, so no other box's bit is touched.
    auto check = [&](const char* name, const char* field, int bit, const QString& text) {
        auto* c = new TZPDBCheckBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setText(text);
        c->SetDataSource(SRPerson);
        c->SetDataField(QString::fromLatin1(field));
        c->SetValueChecked(QString::number(bit));
        c->SetValueUnchecked(QStringLiteral("0"));
        c->setToolTip(QStringLiteral("Bei Aktivierung erfolgt eine Kehrterminverständigung über diese Eingabe"));
        return c;
    };

    CBAnrede = eingabe("CBAnrede", "ANREDE", "17");
    CBTitel = eingabe("CBTitel", "TITEL", "1");
    label(QStringLiteral("Anrede"), row, 0);
    grid->addWidget(CBAnrede, row, 1);
    label(QStringLiteral("Titel"), row, 2);
    grid->addWidget(CBTitel, row++, 3);
    EDName1 = edit("EDName1", "NAME1");
    EDVorname = edit("EDVorname", "VORNAME");
    label(QStringLiteral("Name"), row, 0);
    grid->addWidget(EDName1, row, 1);
    label(QStringLiteral("Vorname"), row, 2);
    grid->addWidget(EDVorname, row++, 3);
    EDName2 = edit("EDName2", "NAME2");
    EDName3 = edit("EDName3", "NAME3");
    label(QStringLiteral("Name 2"), row, 0);
    grid->addWidget(EDName2, row, 1);
    label(QStringLiteral("Name 3"), row, 2);
    grid->addWidget(EDName3, row++, 3);

    CBStrasse = lookup(new TStrasseLookup(this, [this](const QString& s) { NewStreet(s); }), "CBStrasse",
                       "STRASSE", SRAdresse, "STRASSE",
                       {QStringLiteral("STRASSE"), QStringLiteral("PLZ"), QStringLiteral("ORT")});
    // This lets a street missing from the list reach InsertLookupRecord, and from there NewStreet.
    CBStrasse->SetAutoInsert(true);
    EDHausNr = edit("EDHausNr", "HAUSNR");
    label(QStringLiteral("Straße"), row, 0);
    grid->addWidget(CBStrasse, row, 1);
    label(QStringLiteral("Hausnr."), row, 2);
    grid->addWidget(EDHausNr, row++, 3);
    CBPlz = lookup(new TZPDBLookupEdit(this), "CBPlz", "PLZ", SROrt, "PLZ", {QStringLiteral("PLZ"), QStringLiteral("ORT")});
    CBOrt = lookup(new TZPDBLookupEdit(this), "CBOrt", "ORT", SROrt, "ORT", {QStringLiteral("PLZ"), QStringLiteral("ORT")});
    EDStaat = edit("EDStaat", "STAAT");
    // SetReadOnly and setReadOnly are two different methods, as C++ names are case-sensitive; both
    // are called here and for EDBankname.
    EDStaat->SetReadOnly(true);
    EDStaat->setReadOnly(true);
    label(QStringLiteral("PLZ / Ort"), row, 0);
    grid->addWidget(CBPlz, row, 1);
    grid->addWidget(CBOrt, row, 2);
    grid->addWidget(EDStaat, row++, 3);

    EDTel1 = edit("EDTel1", "TEL1");
    EDTel2 = edit("EDTel2", "TEL2");
    EDTel3 = edit("EDTel3", "TEL3");
    CBS1 = check("CBS1", "S1", 1, QString());
    CBS2 = check("CBS2", "S2", 2, QString());
    CBS3 = check("CBS3", "S3", 4, QString());
    CBS4 = check("CBS4", "S4", 8, QString());
    CBS5 = check("CBS5", "S5", 16, QStringLiteral("Nur HK"));
    // Each phone number gets its check box on the same line. CBS4 and CBS5 are left out because
    // they belong beside the first e-mail address further down.
    for (auto [text, e, c] : {std::tuple{"Telefon 1", EDTel1, CBS1}, std::tuple{"Telefon 2", EDTel2, CBS2},
                              std::tuple{"Telefon 3", EDTel3, CBS3}}) {
        label(QString::fromUtf8(text), row, 0);
        grid->addWidget(e, row, 1);
        grid->addWidget(c, row++, 2);
    }
    EDFax = edit("EDFax", "FAX");
    EDWww = edit("EDWww", "WWW");
    label(QStringLiteral("Fax"), row, 0);
    grid->addWidget(EDFax, row, 1);
    // Italian offices keep their certified mail address (PEC) in the web address.
    auto* lblWww =
        new QLabel(KnownConfiguredLand() == 0 ? QStringLiteral("PEC:") : QStringLiteral("WWW"), this);
    lblWww->setObjectName(QStringLiteral("LblWww"));
    grid->addWidget(lblWww, row, 2);
    grid->addWidget(EDWww, row++, 3);
    EDEmail = edit("EDEmail", "EMAIL");
    EDEmail2 = edit("EDEmail2", "EMAIL2");
    label(QStringLiteral("E-Mail"), row, 0);
    grid->addWidget(EDEmail, row, 1);
    grid->addWidget(CBS4, row, 2);
    grid->addWidget(CBS5, row++, 3);
    label(QStringLiteral("E-Mail 2"), row, 0);
    grid->addWidget(EDEmail2, row++, 1);
    CBE1 = check("CBE1", "E1", 1, QStringLiteral("Rechnung"));
    CBE2 = check("CBE2", "E2", 2, QStringLiteral("Termin"));
    CBE8 = check("CBE8", "E8", 128, QStringLiteral("Alles"));
    // check() gives each box the same tooltip about notifications; it is removed from these three,
    // which are explained by their captions.
    for (TZPDBCheckBox* c : {CBE1, CBE2, CBE8})
        c->setToolTip(QString());
    grid->addWidget(CBE1, row, 1);
    grid->addWidget(CBE2, row, 2);
    grid->addWidget(CBE8, row++, 3);

    CBBlz = lookup(new TZPDBLookupEdit(this), "CBBlz", "BLZ", SRBank, "BLZ",
                   {QStringLiteral("BLZ"), QStringLiteral("BANKNAME")});
    // A bank code the bank list does not know yet becomes a bank of its own, as an unknown street does:
    // a new installation starts without banks.
    CBBlz->SetAutoInsert(true);
    EDBankname = edit("EDBankname", "BANKNAME");
    EDBankname->SetReadOnly(true);
    EDBankname->setReadOnly(true);
    label(QStringLiteral("BLZ"), row, 0);
    grid->addWidget(CBBlz, row, 1);
    grid->addWidget(EDBankname, row++, 2, 1, 2);
    EDKtoNr = edit("EDKtoNr", "KTONR");
    EDIban = edit("EDIban", "IBAN");
    label(QStringLiteral("Konto"), row, 0);
    grid->addWidget(EDKtoNr, row, 1);
    label(QStringLiteral("IBAN"), row, 2);
    grid->addWidget(EDIban, row++, 3);

    BtnSpeichern = new QPushButton(QStringLiteral("OK"), this);
    BtnSpeichern->setObjectName(QStringLiteral("BtnSpeichern"));
    grid->addWidget(BtnSpeichern, row, 3);
    connect(BtnSpeichern, &QPushButton::clicked, this, &TFRPerson::BtnSpeichernClick);

    // A digit typed in the street box starts the house number.
    CBStrasse->OnKeyPress = [this](QObject*, QChar& key) {
        // Other keys stay in the street box. In "Hauptstr. 5" the letters go into the street and
        // the 5 into the house number.
        if (!key.isDigit()) return;
        // The person is put into edit state before the house number changes, unless it is already
        // being edited or inserted.
        if (TDMPerson* dm = GetPersonModule(); dm && dm->TAMaster->Active() && !personEditing(dm->TAMaster))
            dm->TAMaster->Edit();
        EDHausNr->setFocus();
        // The digit replaces any house number that was there before.
        EDHausNr->setText(QString(key));
        // The cursor goes behind the digit, so typing 1 and then 2 gives 12 and not 21.
        EDHausNr->setCursorPosition(1);
        // Clearing the key keeps the digit from also appearing in the street box.
        key = QChar();
    };
    CBStrasse->OnValueChanged = [this](QObject*) { StreetChosen(); };
    // Entries of these pick lists can be deleted in the open list.
    for (TZPDBEingabeCombo* box : {CBAnrede, CBTitel})
        box->OnDropDown = [box](QObject*) {
            if (TDMHints* hints = TDMHints::instance()) hints->ShowTip(5, box);
        };
    // A fresh place is named "?": its name is typed in the place box.
    auto placeEditMode = [this](QObject*) {
        if (CBOrt->Text() == QLatin1String("?")) CBOrt->SetEditMode(true);
    };
    CBPlz->OnEnter = placeEditMode;
    CBOrt->OnEnter = placeEditMode;
    // Edit mode lasts for one visit to the box; on the next entry the name is tested for "?"
    // again.
    CBOrt->OnExit = [this](QObject*) { CBOrt->SetEditMode(false); };
    for (TZPDBLookupEdit* box : {CBPlz, CBOrt})
        box->OnValueChanged = [this](QObject*) {
            CBPlz->RefreshText();
            CBOrt->RefreshText();
        };
    // Only the two name boxes are filtered, for the keys that move a part of the name between
    // them.
    EDName1->installEventFilter(this);
    EDVorname->installEventFilter(this);
}

TFRPerson::~TFRPerson() = default;

// Null when no module is set or when it is not a TDMPerson; the callers test for that.
TDMPerson* TFRPerson::GetPersonModule() const
{
    return qobject_cast<TDMPerson*>(DataModule());
}

void TFRPerson::BindDataSources()
{
    TFRBasis::BindDataSources();
    // This runs after the base, so SRPerson ends up on TAMaster whatever the base assigned to it.
    if (TDMPerson* dm = GetPersonModule()) SRPerson->SetDataSet(dm->TAMaster);
}

void TFRPerson::SetPersonID(const QVariant& ID)
{
    TDMPerson* dm = GetPersonModule();
    if (!dm) return;
    fb::SqlVar& param = dm->TAMaster->ParamByName(QStringLiteral("ID"));
    // An open data set is closed only when the ID differs, so that it is read again with the new
    // parameter. Setting the same ID leaves it open on its current record.
    if (dm->TAMaster->Active() && param.Value() != ID) dm->TAMaster->Close();
    param.SetValue(ID);
    ActivateDataSources();
    // Opens whatever ActivateDataSources left closed; sources without a data set are skipped.
    for (TZPDataSource* s : {SRPerson, SRAdresse, SROrt, SRBank, SREingabe})
        if (s->DataSet() && !s->DataSet()->Active()) s->DataSet()->Open();
}

// Without an OnBeforeSave handler saving is allowed. False means that the handler refused and
// nothing was posted. An exception from PostEdits goes on to the caller, so the OK button then
// does not close the window.
bool TFRPerson::Save()
{
    bool canSave = true;
    if (OnBeforeSave) OnBeforeSave(canSave);
    if (!canSave) return false;
    if (TDMPerson* dm = GetPersonModule()) dm->PostEdits();
    return true;
}

void TFRPerson::BtnSpeichernClick()
{
    // Taking the focus makes the control that was being edited run its exit handling before the
    // save, even when the click itself did not move the focus.
    BtnSpeichern->setFocus();
    if (!Save()) return;
    QWidget* owner = GetOwnerForm();
    // A TEINPerson is closed through its own modal result and is therefore tested before the
    // general dialog. An owner that is neither stays open.
    if (auto* input = qobject_cast<TEINPerson*>(owner))
        input->SetModalResult(mrOk);
    else if (auto* dialog = qobject_cast<QDialog*>(owner))
        dialog->done(QDialog::Accepted);
}

bool TFRPerson::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == EDName1 || watched == EDVorname) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must be exactly Ctrl, so Ctrl+Shift+N passes through. Ctrl+B calls
        // MoveNamePart with true, Ctrl+N with false.
        if (key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_N || key->key() == Qt::Key_B)) {
            if (TDMPerson* dm = GetPersonModule()) dm->MoveNamePart(key->key() == Qt::Key_B);
            // The key is consumed even without a module, so the edit never acts on it itself.
            return true;
        }
    }
    return TFRBasis::eventFilter(watched, event);
}

// Adds a street together with its place. The new row is started before the dialog opens and stays
// in insert state meanwhile; a cancelled dialog discards it again. After an accepted one the row
// is filled but not posted here.
void TFRPerson::NewStreet(const QString& Strasse)
{
    TDMPerson* dm = GetPersonModule();
    if (!dm || Strasse.isEmpty()) return;
    data::DataSet* adressen = dm->TAAdresse;
    if (!adressen->Active()) adressen->Open();
    adressen->Insert();
    adressen->FieldByName(QStringLiteral("STRASSE"))->SetAsString(Strasse);
    TDlgOrt dialog(dm, Strasse, this);
    // An accepted dialog is not enough: with a closed or empty place list there is no place to
    // copy, and the street is dropped as after a cancel.
    if (dialog.exec() == QDialog::Accepted && dm->TAOrt->Active() && !dm->TAOrt->IsEmpty()) {
        // The values come from the current row of TAOrt, so the dialog has to leave the list on
        // the chosen place.
        for (const char* name : {"ORT", "PLZ", "STAAT"})
            adressen->FieldByName(QString::fromLatin1(name))
                ->SetValue(dm->TAOrt->FieldByName(QString::fromLatin1(name))->Value());
        // The place's ID is stored under another name, ORTID, and therefore stands outside the
        // loop.
        adressen->FieldByName(QStringLiteral("ORTID"))->SetValue(dm->TAOrt->FieldByName(QStringLiteral("ID"))->Value());
        return;
    }
    adressen->Cancel();
    // The focus is on its way to the next control while the street box is left.
    QTimer::singleShot(0, CBStrasse, [this] { CBStrasse->setFocus(); });
}

// Runs on each change of the street box and carries the place of the chosen street over to the
// person. Without an open, filled street list or an open person it does nothing.
void TFRPerson::StreetChosen()
{
    TDMPerson* dm = GetPersonModule();
    if (!dm || !dm->TAAdresse->Active() || dm->TAAdresse->IsEmpty()) return;
    data::DataSet* adresse = dm->TAAdresse;
    // The list's current row may belong to another street than the text in the box; without this
    // test the person would get that street's place.
    if (adresse->FieldByName(QStringLiteral("STRASSE"))->AsString() != CBStrasse->Text().trimmed()) return;
    data::DataSet* person = dm->TAMaster;
    if (!person->Active()) return;
    if (!personEditing(person)) person->Edit();
    const QVariant ortId = adresse->FieldByName(QStringLiteral("ORTID"))->Value();
    // Place ID, postcode and name are set together so that they agree. If a person with PLZ 1010
    // picks a street whose row has ORTID 7 and PLZ 8010, the person gets 7, 8010 and that row's
    // ORT.
    person->FieldByName(QStringLiteral("ORTID"))->SetValue(ortId);
    person->FieldByName(QStringLiteral("PLZ"))->SetValue(adresse->FieldByName(QStringLiteral("PLZ"))->Value());
    person->FieldByName(QStringLiteral("ORT"))->SetValue(adresse->FieldByName(QStringLiteral("ORT"))->Value());
    // The postcode and place boxes show the place list's current row and write it back into the person:
    // the list must stand on the street's place, or the person keeps the postcode it had before.
    if (!dm->TAOrt->Active()) dm->TAOrt->Open();
    dm->TAOrt->Locate(QStringLiteral("ID"), ortId);
    // The boxes are refreshed only after Locate has moved the list, since they show its current
    // row.
    CBPlz->RefreshText();
    CBOrt->RefreshText();
}
