/*
 * Lets the user pick an account by number or by name in two lookup boxes over one shared data
 * source. The account chosen is the current record of that source's data set; the frame stores no
 * ID of its own. A search or SetKontoID first moves the record, then RefreshKonto rereads both
 * boxes and reports through OnKontoChanged, so a listener finds the record and the texts already
 * up to date.
 */
#include "billing/windows/FrameKontoname.h"

#include "components/controls/ZPButton.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/DataSet.h"
#include "shell/search/FormBasisSuche.h"
#include "shell/windows/FormBasis.h"

#include <QHBoxLayout>
#include <QLabel>
#include <memory>

namespace {

// A lookup combo of the frame. A frame used on its own binds no data source: entering the box must then
// keep the account shown instead of reading the (missing) field, which would empty it.
class KontoCombo : public TZPDBLookupCombo
{
public:
    using TZPDBLookupCombo::TZPDBLookupCombo;

protected:
    void DoEnter() override
    {
        if (DataSource())
            TZPDBLookupCombo::DoEnter();
        else
            TZPDBLookupEdit::DoEnter();
    }
};

TZPDBLookupCombo* kontoBox(QWidget* parent, const char* name, const char* lookupField, TZPDataSource* source)
{
    auto* box = new KontoCombo(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->SetLookupSource(source);
    box->SetLookupField(QString::fromLatin1(lookupField));
    // Both boxes use the same key and differ only in the field they search and show.
    box->SetKeyField(QStringLiteral("ID"));
    box->SetDataField(QStringLiteral("KONTONAME"));
    box->SetColumnStrings({QStringLiteral("NUMMER;50"), QStringLiteral("BEZEICHNUNG;300")});
    // The start of a value is enough and case does not matter: "27" can find account 2700.
    box->SetLocateOptions(data::loCaseInsensitive | data::loPartialKey);
    box->SetMustFind(true);
    // The Delete key in the open list would delete the account from the chart of accounts the window
    // supplied; a picker only picks.
    box->SetDeleteEnable(false);
    return box;
}

} // namespace

TFRKontoname::TFRKontoname(QWidget* owner, const QString& name) : QFrame(owner)
{
    setObjectName(name);
    SRKontoname = new TZPDataSource(this);
    SRKontoname->setObjectName(QStringLiteral("SRKontoname"));
    Label3 = new QLabel(QStringLiteral("Verrechnung auf Konto "), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    DBKontoNr = kontoBox(this, "DBKontoNr", "NUMMER", SRKontoname);
    DBKontoNr->setMinimumWidth(90);
    DBKontoname = kontoBox(this, "DBKontoname", "BEZEICHNUNG", SRKontoname);
    DBKontoname->setMinimumWidth(200);
    TBSuche = ThemeGlyphButton("TBSuche", "Suche Buchhaltungskonto (F12)", "edit-find", this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Label3);
    layout->addWidget(DBKontoNr);
    layout->addWidget(DBKontoname, 1);
    layout->addWidget(TBSuche);

    // Both boxes share their handlers, and the sender tells which of them was emptied.
    for (TZPDBLookupCombo* box : {DBKontoNr, DBKontoname}) {
        box->OnCloseUp = [this](QObject* sender) { DBKontoNrValueChanged(sender); };
        box->OnValueChanged = [this](QObject* sender) { DBKontoNrValueChanged(sender); };
        box->OnKeyUp = [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
            DBKontonameKeyUp(sender, key, shift);
        };
    }
    connect(TBSuche, &QAbstractButton::clicked, this, [this] { TBSucheClick(); });
}

TFRKontoname::~TFRKontoname() = default;

void TFRKontoname::SetCaption(const QString& Caption)
{
    Label3->setText(Caption);
}

bool TFRKontoname::SetKontoID(const QVariant& ID)
{
    // A missing ID is refused before anything is touched, so the account shown stays.
    if (!ID.isValid() || ID.isNull()) return false;
    SRKontoname->SetActive(true);
    data::DataSet* ds = SRKontoname->DataSet();
    if (!ds) return false;
    // The search needs an open data set, and activating the source is not relied on to open it.
    if (!ds->Active()) ds->Open();
    const bool found = ds->Locate(QStringLiteral("ID"), ID);
    // When the ID is not in the list, the boxes stay as they are and no change is reported.
    if (found) RefreshKonto();
    return found;
}

void TFRKontoname::ClearKonto()
{
    // Only the texts go: the list keeps its current record, and reporting the change is up to the
    // caller.
    DBKontoNr->SetText(QString());
    DBKontoname->SetText(QString());
}

void TFRKontoname::RefreshKonto()
{
    // Both boxes are reread before the report, so the listener never sees the number of one
    // account beside the name of another.
    DBKontoNr->RefreshText();
    DBKontoname->RefreshText();
    if (OnKontoChanged) OnKontoChanged(this);
}

bool TFRKontoname::LocateByNumber()
{
    SRKontoname->SetActive(true);
    // The result goes back to the caller; this method does not call RefreshKonto itself.
    return DBKontoNr->LocateText(DBKontoNr->Text());
}

void TFRKontoname::SearchKonto()
{
    std::unique_ptr<TFOBasisKONTOSuche> suche(TFOVater::CreateForm<TFOBasisKONTOSuche>(window()));
    // A cancelled dialog or one without a result leaves the account unchanged and unreported.
    if (suche->ShowModal() != mrOk || !suche->Result.isValid() || suche->Result.isNull()) return;
    SRKontoname->SetActive(true);
    data::DataSet* ds = SRKontoname->DataSet();
    if (!ds) return;
    if (!ds->Active()) ds->Open();
    if (ds->Locate(QStringLiteral("ID"), suche->Result)) RefreshKonto();
}

bool TFRKontoname::GetEnabled() const
{
    // The number box can answer for both, because SetEnabled switches them together.
    return DBKontoNr->isEnabled();
}

void TFRKontoname::SetEnabled(bool Value)
{
    // The search button stays enabled, so TBSucheClick checks the state itself. F12 needs no
    // check, as Qt sends no key events to a disabled box.
    DBKontoNr->setEnabled(Value);
    DBKontoname->setEnabled(Value);
}

void TFRKontoname::DBKontoNrValueChanged(QObject* Sender)
{
    auto* box = qobject_cast<TZPDBLookupCombo*>(Sender);
    if (box && box->Text().isEmpty()) {
        // Emptying one box empties the other too. ClearKonto does not report, so the listener is
        // told here.
        ClearKonto();
        if (OnKontoChanged) OnKontoChanged(this);
    } else {
        RefreshKonto();
    }
}

void TFRKontoname::DBKontonameKeyUp(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F12) SearchKonto();
}

void TFRKontoname::TBSucheClick()
{
    if (GetEnabled()) SearchKonto();
}
