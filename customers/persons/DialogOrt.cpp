#include "customers/persons/DialogOrt.h"

#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/DatenPerson.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/Field.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TDlgOrt::TDlgOrt(TDMPerson* Module, const QString& Strasse, QWidget* parent) : TZPForm(parent), m_module(Module)
{
    setObjectName(QStringLiteral("DlgOrt"));
    setWindowTitle(QStringLiteral("Neue Straße"));
    m_srOrt = new TZPDataSource(this);
    m_srOrt->setObjectName(QStringLiteral("SROrt"));
    m_srOrt->SetDataSet(Module->TAOrt);
    if (!Module->TAOrt->Active()) Module->TAOrt->Open();

    auto* grid = new QGridLayout(this);
    LblStrasse = new QLabel(QStringLiteral("Die Straße ") + Strasse + QStringLiteral(" ist noch unbekannt !"), this);
    LblStrasse->setObjectName(QStringLiteral("LblStrasse"));
    grid->addWidget(LblStrasse, 0, 0, 1, 4);
    auto* ask = new QLabel(QStringLiteral("Bitte geben Sie den Ort dazu ein:"), this);
    grid->addWidget(ask, 1, 0, 1, 4);

    CBPlz = new TZPLookupEdit(this);
    CBPlz->setObjectName(QStringLiteral("CBPlz"));
    CBOrt = new TZPLookupEdit(this);
    CBOrt->setObjectName(QStringLiteral("CBOrt"));
    for (auto [box, field] : {std::pair{CBPlz, "PLZ"}, std::pair{CBOrt, "ORT"}}) {
        box->SetLookupSource(m_srOrt);
        box->SetLookupField(QString::fromLatin1(field));
        box->SetColumnStrings({QStringLiteral("PLZ"), QStringLiteral("ORT")});
        box->SetTrackLookup(true);
    }
    // Made after the boxes, so that the boxes come first in the tab order.
    EDStaat = new TZPEdit(this);
    EDStaat->setObjectName(QStringLiteral("EDStaat"));
    EDStaat->setText(QStringLiteral("A"));
    EDStaat->setMaxLength(3);
    // A new postcode is a new place: its country is the dialog's, its name is typed next.
    CBPlz->SetAutoInsert(true);
    CBPlz->AfterInsert = [this](data::DataSet& ds) {
        ds.FieldByName(QStringLiteral("STAAT"))->SetAsString(Staat());
        m_neueOrte << ds.FieldByName(QStringLiteral("ID"))->Value();
        CBOrt->SetEditMode(true);
    };
    CBOrt->OnExit = [this](QObject*) { CBOrt->SetEditMode(false); };
    CBPlz->OnValueChanged = [this](QObject*) { RefreshBoxes(); };
    CBOrt->OnValueChanged = [this](QObject*) { RefreshBoxes(); };

    grid->addWidget(new QLabel(QStringLiteral("PLZ"), this), 2, 0);
    grid->addWidget(CBPlz, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ort"), this), 2, 2);
    grid->addWidget(CBOrt, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Staat"), this), 3, 0);
    grid->addWidget(EDStaat, 3, 1);

    auto* buttons = new QHBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnAbbruch = new QPushButton(QStringLiteral("Abbruch"), this);
    BtnAbbruch->setObjectName(QStringLiteral("BtnAbbruch"));
    BtnAbbruch->setToolTip(QStringLiteral("Straßeneingabe zurücksetzen (Tippfehler)"));
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbruch);
    grid->addLayout(buttons, 4, 0, 1, 4);

    connect(BtnOK, &QPushButton::clicked, this, [this] {
        // Taking the focus finishes what is being typed in a box.
        BtnOK->setFocus();
        StaatUebernehmen();
        EingabeUebernehmen();
        accept();
    });
    connect(BtnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
    // Cancelled (also by Escape or the window's close), the places typed here were typing errors.
    connect(this, &QDialog::rejected, this, [this] { NeueOrteVerwerfen(QVariant()); });
    RefreshBoxes();
    // The dialog comes up while the clerk may still be typing the address: what follows goes into the
    // postcode, never into the country.
    CBPlz->setFocus();
}

TDlgOrt::~TDlgOrt() = default;

QString TDlgOrt::Staat() const
{
    const QString staat = EDStaat->text().trimmed();
    return staat.isEmpty() ? QStringLiteral("A") : staat;
}

void TDlgOrt::StaatUebernehmen()
{
    // A place made in this dialog lies in the country the dialog shows when it is closed, also when the
    // country was corrected after the postcode.
    data::DataSet* orte = m_module->TAOrt;
    if (!orte->Active() || orte->IsEmpty()) return;
    if (!m_neueOrte.contains(orte->FieldByName(QStringLiteral("ID"))->Value())) return;
    data::Field* staat = orte->FieldByName(QStringLiteral("STAAT"));
    if (staat->AsString() == Staat()) return;
    if (orte->State() == data::DataSetState::Browse) orte->Edit();
    staat->SetAsString(Staat());
    orte->Post();
}

void TDlgOrt::EingabeUebernehmen()
{
    data::DataSet* orte = m_module->TAOrt;
    if (!orte->Active()) return;
    if (orte->State() != data::DataSetState::Browse) orte->Post();
    const QVariant gewaehlt = orte->IsEmpty() ? QVariant() : orte->FieldByName(QStringLiteral("ID"))->Value();
    if (m_neueOrte.contains(gewaehlt)) {
        // The place made here is what the boxes show at OK, not what was typed on the way there.
        const QString plz = CBPlz->Text().trimmed();
        const QString ort = CBOrt->Text().trimmed();
        data::Field* plzFeld = orte->FieldByName(QStringLiteral("PLZ"));
        data::Field* ortFeld = orte->FieldByName(QStringLiteral("ORT"));
        const bool plzAnders = !plz.isEmpty() && plzFeld->AsString() != plz;
        const bool ortAnders = !ort.isEmpty() && ortFeld->AsString() != ort;
        if (plzAnders || ortAnders) {
            orte->Edit();
            if (plzAnders) plzFeld->SetAsString(plz);
            if (ortAnders) ortFeld->SetAsString(ort);
            orte->Post();
        }
    }
    NeueOrteVerwerfen(gewaehlt);
}

void TDlgOrt::NeueOrteVerwerfen(const QVariant& Behalten)
{
    data::DataSet* orte = m_module->TAOrt;
    if (!orte->Active()) return;
    if (orte->State() != data::DataSetState::Browse) orte->Cancel();
    for (const QVariant& id : std::as_const(m_neueOrte))
        if (id != Behalten && orte->Locate(QStringLiteral("ID"), id)) orte->Delete();
    m_neueOrte.clear();
    if (!Behalten.isNull()) orte->Locate(QStringLiteral("ID"), Behalten);
}

void TDlgOrt::RefreshBoxes()
{
    CBPlz->RefreshText();
    CBOrt->RefreshText();
}
