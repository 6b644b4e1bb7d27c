/*
 * Provides two dialogs for choosing a tariff from a list that the caller supplies. Both use the
 * same lookup edit and find the tariff's name through TarifNameInListe, which searches the data
 * set behind the edit's lookup source. The first dialog returns a new number and, if wanted, a new
 * designation; the second shows the name of the chosen tariff. A list should be set before the
 * dialog is used, since without one no number is recognised.
 */
#include "tariffs/master/TarifAuswahl.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "shell/windows/MessageVater.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString kAuswahlTarifNr = QStringLiteral("TARIFNR");

TZPLookupEdit* tarifLookup(QWidget* parent)
{
    auto* box = new TZPLookupEdit(parent);
    box->setObjectName(QStringLiteral("CBTarif"));
    box->SetLookupField(kAuswahlTarifNr);
    // Each entry is a column's field name and its width.
    box->SetColumnStrings({QStringLiteral("TARIFNR;60"), QStringLiteral("NAME;200")});
    // The edit follows the list while the user moves in it.
    box->SetTrackLookup(true);
    return box;
}

data::DataSet* listeVon(const TZPLookupEdit* Box)
{
    // Null as long as no list has been set; TarifNameInListe accepts that.
    return Box->LookupSource() ? Box->LookupSource()->DataSet() : nullptr;
}

} // namespace

QVariant TarifNameInListe(data::DataSet* Liste, const QString& TarifNr)
{
    if (!Liste || !Liste->Active() || TarifNr.isEmpty()) return {};
    // Locate moves the list's current row to the tariff found, so a caller that depends on the row
    // must expect it to change.
    if (!Liste->Locate(kAuswahlTarifNr, TarifNr)) return {};
    const data::Field* name = Liste->FindField(QStringLiteral("NAME"));
    // A tariff that was found gives a string, even if the list has no NAME field. An invalid
    // variant is kept for "no such tariff" and for a missing or closed list.
    return name ? QVariant(name->AsString()) : QVariant(QString());
}

// ---- "Tarifnummer ändern"

TMSChangeTarif::TMSChangeTarif(QWidget* parent) : TMSDialog(parent)
{
    setObjectName(QStringLiteral("MSChangeTarif"));
    setWindowTitle(QStringLiteral("Tarifnummer ändern"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Es wird für alle ausgewählten Leistungen die Tarifnummer geändert."),
                               this),
                    0, 0, 1, 2);
    CBTarif = tarifLookup(this);
    grid->addWidget(new QLabel(QStringLiteral("Neue Tarifnummer:"), this), 1, 0);
    grid->addWidget(CBTarif, 1, 1);
    CHBezeichnung = new QCheckBox(QStringLiteral("Bezeichnung mitändern"), this);
    CHBezeichnung->setObjectName(QStringLiteral("CHBezeichnung"));
    CHBezeichnung->setToolTip(
        QStringLiteral("Passt zur Tarifnummer auch die Tarifbezeichnung an den neuen Tarif an."));
    grid->addWidget(CHBezeichnung, 2, 1);
    LAName = new QLabel(QStringLiteral("Name:"), this);
    EDName = new TZPEdit(this);
    EDName->setObjectName(QStringLiteral("EDName"));
    EDName->setMaxLength(80);
    grid->addWidget(LAName, 3, 0);
    grid->addWidget(EDName, 3, 1);
    grid->setColumnStretch(1, 1);
    ContentLayout()->addLayout(grid);

    CBTarif->OnChange = [this](QObject*) { tarifGewaehlt(); };
    connect(CHBezeichnung, &QCheckBox::toggled, this, [this] { bezeichnungUmgeschaltet(); });
    // Called once by hand, because the box starts unchecked and sends no signal for that; the name
    // row would otherwise be visible at first.
    bezeichnungUmgeschaltet();
    resize(420, 170);
}

TMSChangeTarif::~TMSChangeTarif() = default;

void TMSChangeTarif::SetTarifListe(data::DataSource* Source)
{
    CBTarif->SetLookupSource(Source);
}

void TMSChangeTarif::tarifGewaehlt()
{
    // The designation to take over is the new tariff's; the user may still edit it.
    const QVariant name = TarifNameInListe(listeVon(CBTarif), CBTarif->Text().trimmed());
    // An unknown number leaves the name as it is, so half-typed input does not wipe it. The edit
    // is filled even while hidden and shows the right name as soon as the box is checked.
    if (!name.isNull()) EDName->setText(name.toString());
}

void TMSChangeTarif::bezeichnungUmgeschaltet()
{
    const bool an = CHBezeichnung->isChecked();
    LAName->setVisible(an);
    EDName->setVisible(an);
}

QString TMSChangeTarif::NeueTarifnummer() const
{
    const QString nummer = CBTarif->Text().trimmed();
    // A number counts only if the list contains it; anything else typed gives an empty string.
    return TarifNameInListe(listeVon(CBTarif), nummer).isNull() ? QString() : nummer;
}

QVariant TMSChangeTarif::NeuerName() const
{
    // An invalid variant means "leave the designation alone", which differs from a checked box
    // with an empty name.
    return CHBezeichnung->isChecked() ? QVariant(EDName->text()) : QVariant();
}

void TMSChangeTarif::done(int Result)
{
    // OK with an empty or blank number counts as cancel, so Execute then returns false and the
    // caller changes nothing.
    if (Result == mrOk && CBTarif->Text().trimmed().isEmpty()) Result = mrCancel;
    TMSDialog::done(Result);
}

void TMSChangeTarif::SetListe(data::DataSet* Liste)
{
    // The data source is made once and kept; a later call only exchanges the data set behind it.
    if (!m_liste) m_liste = new TZPDataSource(this);
    m_liste->SetDataSet(Liste);
    SetTarifListe(m_liste);
}

bool TMSChangeTarif::Execute(QVariantList& Werte)
{
    if (exec() != mrOk) return false;
    // The order is number, name, check box. The name is filled in even when the box is unchecked,
    // so the receiver has to look at the third value before using it. On cancel the caller's list
    // stays untouched.
    Werte = {NeueTarifnummer(), EDName->text(), CHBezeichnung->isChecked()};
    return true;
}

void RegisterTMSChangeTarif()
{
    // Registered under its class name as an IWerteDialog, so callers can open it without including
    // this class.
    RegisterNeighbour<IWerteDialog>(QStringLiteral("TMSChangeTarif"), [](QWidget* parent) -> IWerteDialog* {
        return new TMSChangeTarif(parent);
    });
}

// ---- "Tarif auswählen"

TFOAuswahlTarif::TFOAuswahlTarif(QWidget* parent) : TZPForm(parent)
{
    setObjectName(QStringLiteral("FOAuswahlTarif"));
    setWindowTitle(QStringLiteral("Tarif auswählen"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    CBTarif = tarifLookup(this);
    LAName = new QLabel(this);
    LAName->setObjectName(QStringLiteral("LAName"));
    BtnOK = new TZPBitBtn(this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->SetKind(TZPBitBtnKind::bkOK);
    BtnOK->setText(QStringLiteral("OK "));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CBTarif);
    layout->addWidget(LAName);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    layout->addLayout(buttons);
    CBTarif->OnChange = [this](QObject*) { tarifGewaehlt(); };
    resize(320, 120);
}

TFOAuswahlTarif::~TFOAuswahlTarif() = default;

void TFOAuswahlTarif::SetTarifListe(data::DataSource* Source)
{
    CBTarif->SetLookupSource(Source);
    // The label is refreshed at once, as a number already in the edit may have another name, or
    // none, in the new list.
    tarifGewaehlt();
}

void TFOAuswahlTarif::tarifGewaehlt()
{
    // An unknown number gives an invalid variant, whose text is empty, so the label is cleared
    // instead of showing the previous name.
    LAName->setText(TarifNameInListe(listeVon(CBTarif), CBTarif->Text().trimmed()).toString());
}

void TFOAuswahlTarif::showEvent(QShowEvent* event)
{
    TZPForm::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Skipping them keeps the dialog where the user has moved it.
    if (!event->spontaneous()) CenterOnScreen(this);
}
