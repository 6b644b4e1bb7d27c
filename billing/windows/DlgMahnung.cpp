/*
 * Lets a clerk decide how an open amount is dunned and works out fee, interest and total from that
 * choice. The dialog is a thin shell whose methods forward to one frame, which holds the edits and
 * the amounts. Init stores the open amount and due date, ApplyStufe then fetches fee and rate for
 * the chosen level from the firm row, and Recalculate fills the labels. A click on a level repeats
 * the last two steps, while a change in an edit goes through OnChange. Because ApplyStufe reads
 * the firm row, SetFirma has to come before Init.
 */
#include "billing/windows/DlgMahnung.h"

#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "platform/data/DataSet.h"
#include "shell/core/OptionsRegistry.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The index is the button id that NeueStufe and GetMahnstufeParam switch on, so a new or moved
// entry has to be matched in both.
const char* const kAuswahl[] = {"Mahnstufe NICHT erhöhen", "Mahnstufe erhöhen", "Neue Mahnstufe 1",
                                "Neue Mahnstufe 2",        "Neue Mahnstufe 3",  "Inkasso"};

QString mahnGeld(Currency value)
{
    return value.format(2);
}

} // namespace

TFRMahnung::TFRMahnung(QWidget* owner) : TFRBasis(owner, QStringLiteral("FRMahnung"))
{
    auto* grid = new QGridLayout(this);
    RBMahnstufe = new QGroupBox(QStringLiteral("Mahnstufe "), this);
    RBMahnstufe->setObjectName(QStringLiteral("RBMahnstufe"));
    auto* radios = new QVBoxLayout(RBMahnstufe);
    Auswahl = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(kAuswahl[i]), RBMahnstufe);
        button->setObjectName(QStringLiteral("RBMahnstufe%1").arg(i));
        radios->addWidget(button);
        Auswahl->addButton(button, i);
    }
    Auswahl->button(1)->setChecked(true);
    // The box spans eight grid rows, one for each zeile call below.
    grid->addWidget(RBMahnstufe, 0, 0, 8, 1);

    int row = 0;
    auto zeile = [&](const QString& caption, QWidget* widget) {
        grid->addWidget(new QLabel(caption, this), row, 1);
        grid->addWidget(widget, row++, 2);
    };
    LblMahnstufe = new QLabel(this);
    LblMahnstufe->setObjectName(QStringLiteral("LblMahnstufe"));
    zeile(QStringLiteral("Derzeitige Mahnstufe:"), LblMahnstufe);
    EDMahnDat = new TZPDateEdit(this);
    EDMahnDat->setObjectName(QStringLiteral("EDMahnDat"));
    EDMahnDat->SetDate(QDate::currentDate());
    zeile(QStringLiteral("Datum:"), EDMahnDat);
    EDSpesen = new TZPFloatEdit(this);
    EDSpesen->setObjectName(QStringLiteral("EDSpesen"));
    EDSpesen->SetDisplayMode(TDisplayMode::dmCurrency);
    EDSpesen->SetScale(2);
    zeile(QStringLiteral("Mahnspesen:"), EDSpesen);
    EDZinsen = new TZPFloatEdit(this);
    EDZinsen->setObjectName(QStringLiteral("EDZinsen"));
    EDZinsen->SetDisplayMode(TDisplayMode::dmPercent);
    EDZinsen->SetScale(2);
    zeile(QStringLiteral("Verzugszinsen:"), EDZinsen);
    for (QLabel** label : {&LblRechBetrag, &LblSpesen, &LblZinsen, &LblSumme}) {
        *label = new QLabel(mahnGeld(Currency()), this);
        (*label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    LblRechBetrag->setObjectName(QStringLiteral("LblRechBetrag"));
    LblSpesen->setObjectName(QStringLiteral("LblSpesen"));
    LblZinsen->setObjectName(QStringLiteral("LblZinsen"));
    LblSumme->setObjectName(QStringLiteral("LblSumme"));
    zeile(QStringLiteral("Offener Betrag:"), LblRechBetrag);
    zeile(QStringLiteral("Spesen:"), LblSpesen);
    zeile(QStringLiteral("Zinsen:"), LblZinsen);
    zeile(QStringLiteral("Mahnsumme:"), LblSumme);
    grid->setColumnStretch(2, 1);

    // Clicking a level replaces a fee or rate typed before, since ApplyStufe writes the firm's
    // values into both edits.
    connect(Auswahl, &QButtonGroup::idClicked, this, [this] {
        ApplyStufe();
        Recalculate();
    });
    // The handlers are attached last because they reach edits and labels that are built above.
    EDMahnDat->OnChangeDate = [this](QObject*) { OnChange(); };
    EDSpesen->OnChange = [this](QObject*) { OnChange(); };
    EDZinsen->OnChange = [this](QObject*) { OnChange(); };
}

void TFRMahnung::OnChange()
{
    // ApplyStufe sets this flag while it fills the edits. Without the check, the fee just stored
    // could be overwritten from an edit, and interest could be worked out before the new rate is
    // in place.
    if (m_setzen) return;
    // An empty fee counts as 0. Four decimals are kept here, and GetSpesen rounds to two when the
    // fee is handed on.
    m_spesen = Currency::fromDouble(EDSpesen->Empty() ? 0 : EDSpesen->Value()).round(4);
    Recalculate();
}

// From level 2, button 0 gives 2 and button 1 gives 3, whereas buttons 2 to 4 give levels 1 to 3
// whatever the current level is. Inkasso counts as 4.
int TFRMahnung::NeueStufe() const
{
    switch (Auswahl->checkedId()) {
    case 0:
        return m_stufe;
    case 1:
        return m_stufe + 1;
    case 2:
    case 3:
    case 4:
        return Auswahl->checkedId() - 1;
    default:
        return 4;
    }
}

void TFRMahnung::Init(const QString& Stufe, Currency Offen, const QDate& Faellig)
{
    m_offen = Offen;
    m_faellig = Faellig;
    // Any other level leaves number and label as they were.
    const int stufe = TDMMahnung::StufeNummer(Stufe, -1);
    if (stufe >= 0) {
        // Indexed by level: level 1 reads option 205, level 4 option 208. Entry 0 only fills the
        // place of level 0, which shows a fixed text instead.
        static const int kOptionen[] = {0, 205, 206, 207, 208};
        m_stufe = stufe;
        LblMahnstufe->setText(m_stufe == 0 ? QStringLiteral("Rechnung") : GetOptionStr(kOptionen[m_stufe]));
    }
    ApplyStufe();
    LblRechBetrag->setText(mahnGeld(m_offen));
    Recalculate();
}

void TFRMahnung::ApplyStufe()
{
    Currency gebuehr;
    double prozent = 0;
    TDMMahnung::FirmenWerte(Firma, NeueStufe(), gebuehr, prozent);
    // The fee is taken directly from the firm's value, not read back from the edit through a
    // double.
    m_spesen = gebuehr;
    m_setzen = true;
    EDSpesen->SetValue(gebuehr.toDouble());
    EDZinsen->SetValue(prozent);
    m_setzen = false;
}

void TFRMahnung::Recalculate()
{
    const double prozent = EDZinsen->Empty() ? 0 : EDZinsen->Value();
    m_zinsen = TDMMahnung::Zinsen(prozent, TDMMahnung::Verzugstage(EDMahnDat->Date(), m_faellig), m_offen);
    LblSpesen->setText(mahnGeld(m_spesen));
    LblZinsen->setText(mahnGeld(m_zinsen));
    // With 100.00 open, a fee of 5.00 and interest of 1.20, the total reads 106.20.
    LblSumme->setText(mahnGeld(m_offen + m_spesen + m_zinsen));
}

// Mirrors the cases of NeueStufe in another form: a null value stands for raising by one, "0" for
// no raise, "1" to "3" for a fixed level and "I" for Inkasso.
QVariant TFRMahnung::GetMahnstufeParam() const
{
    switch (Auswahl->checkedId()) {
    case 0:
        return QStringLiteral("0");
    case 1:
        return QVariant();
    case 2:
    case 3:
    case 4:
        return QString::number(Auswahl->checkedId() - 1);
    default:
        return QStringLiteral("I");
    }
}

TDLGMahnung::TDLGMahnung(QWidget* owner) : TDLGBasis(owner, QStringLiteral("DLGMahnung"))
{
    setWindowTitle(QStringLiteral("Mahnung erstellen"));
    FRMahnung = new TFRMahnung(PAOben());
    auto* layout = new QVBoxLayout(PAOben());
    layout->addWidget(FRMahnung);
}

void TDLGMahnung::BindModule(TDMMahnung* Module)
{
    FRMahnung->SetDataModule(Module);
}

void TDLGMahnung::SetFirma(data::DataSet* Firma)
{
    FRMahnung->Firma = Firma;
}

void TDLGMahnung::SetSpesenEditable(bool Editable)
{
    FRMahnung->EDSpesen->setEnabled(Editable);
    FRMahnung->EDZinsen->setEnabled(Editable);
}

void TDLGMahnung::Init(const QString& Stufe, Currency Offen, const QDate& Faellig)
{
    FRMahnung->Init(Stufe, Offen, Faellig);
}

int TDLGMahnung::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    const int result = ShowAndWait();
    // A date set by the program reports no change; the interest handed on is that of the date shown.
    FRMahnung->Recalculate();
    return result;
}

QDate TDLGMahnung::MahnDatum() const
{
    return FRMahnung->EDMahnDat->Date();
}

QVariant TDLGMahnung::MahnstufeParam() const
{
    return FRMahnung->GetMahnstufeParam();
}

Currency TDLGMahnung::Spesen() const
{
    return FRMahnung->GetSpesen();
}

Currency TDLGMahnung::Zinsen() const
{
    return FRMahnung->Zinsen();
}
