#include "customers/persons/DialogOrt.h"

#include "components/ZPEditComponents.h"
#include "components/ZPLookupComponents.h"
#include "customers/persons/DatenPerson.h"
#include "foundation/ZPDataSet.h"
#include "foundation/ZPDataSource.h"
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

    EDStaat = new TZPEdit(this);
    EDStaat->setObjectName(QStringLiteral("EDStaat"));
    EDStaat->setText(QStringLiteral("A"));
    EDStaat->setMaxLength(3);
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
    // A new postcode is a new place: its country is the dialog's, its name is typed next.
    CBPlz->SetAutoInsert(true);
    CBPlz->AfterInsert = [this](data::DataSet& ds) {
        ds.FieldByName(QStringLiteral("STAAT"))->SetAsString(EDStaat->text().trimmed().isEmpty()
                                                                ? QStringLiteral("A")
                                                                : EDStaat->text().trimmed());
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
        accept();
    });
    connect(BtnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
    RefreshBoxes();
}

TDlgOrt::~TDlgOrt() = default;

void TDlgOrt::RefreshBoxes()
{
    CBPlz->RefreshText();
    CBOrt->RefreshText();
}
