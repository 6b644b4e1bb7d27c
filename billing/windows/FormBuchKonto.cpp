/*
 * Edits one bookkeeping account, new or existing, in a modal dialog. The caller hands in the
 * account row and two account lists, one for the tax account and one for the additional account;
 * opening binds them, filters the tax list and copies the row into the controls. Change handlers
 * keep tax choice, rate and tax account in step while the user works. An OK writes the controls
 * back to the row and posts it during the close query, so a refused save keeps the dialog open.
 * The positions of the two lists matter, because the stored account IDs are read from the rows
 * they stand on.
 */
#include "billing/windows/FormBuchKonto.h"

#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/EConvertError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "foundation/prices/TariffVocabulary.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"
#include "shell/core/ApplicationPaths.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace {

constexpr int kErloeskonto = 1;
constexpr int kUmsatzsteuer = 11;
constexpr int kVorsteuer = 12;
constexpr int kErsterErwerbsCode = 5; // the VAT-return codes from here on are intra-community acquisitions

// The kinds in the order the dialog offers them; the stored value is always GetKontoartNummer of the name.
const int kKontoartFolge[] = {0, 14, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

// The position in this list is the stored code: LoadKonto selects the item by UVACODE and
// StoreKonto writes the item index back. The number in brackets must therefore match the position,
// and inserting or reordering entries would change the meaning of stored accounts.
QStringList uvaCodes()
{
    return {QStringLiteral("Neutral (0)"),
            QStringLiteral("Ertrag (1)"),
            QStringLiteral("Aufwand (2)"),
            QStringLiteral("Aufwand für Kfz (3)"),
            QStringLiteral("Aufwand für Gebäude (4)"),
            QStringLiteral("Innergemeinschaftlicher Erwerb - 10% (5)"),
            QStringLiteral("Innergemeinschaftlicher Erwerb - 20% (6)"),
            QStringLiteral("Aufwand für Bauleistungen (7) (DERZEIT NICHT VERWENDET !)"),
            QStringLiteral("Ertrag aus Bauleistungen / Reverse-Charge (8)"),
            QStringLiteral("Privat (9)")};
}

// Here the text itself is stored in RCTYP, unlike the codes above. The order may change, but a
// changed spelling would no longer match existing rows. The loops yield N3.1 to N3.6 and N6.1 to
// N6.9, 24 entries in total.
QStringList rcTypen()
{
    QStringList codes{QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N2.1"),
                      QStringLiteral("N2.2"), QStringLiteral("N3")};
    for (int i = 1; i <= 6; ++i)
        codes << QStringLiteral("N3.%1").arg(i);
    codes << QStringLiteral("N4") << QStringLiteral("N5") << QStringLiteral("N6");
    for (int i = 1; i <= 9; ++i)
        codes << QStringLiteral("N6.%1").arg(i);
    codes << QStringLiteral("N7");
    return codes;
}

TZPEdit* kontoEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* edit = new TZPEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    return edit;
}

TZPComboBox* kontoAuswahl(QWidget* parent, const char* name, const QStringList& items)
{
    auto* box = new TZPComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->SetItems(items);
    return box;
}

// The source has no data set yet when the box is built; zeigen() supplies it before the dialog
// opens. Whoever fills the box from a stored ID must first move the list to that row and then call
// RefreshText.
TZPLookupEdit* kontoLookup(QWidget* parent, const char* name, TZPDataSource* source)
{
    auto* box = new TZPLookupEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->SetLookupSource(source);
    box->SetLookupField(QStringLiteral("Konto"));
    box->SetColumnStrings({QStringLiteral("NUMMER;60"), QStringLiteral("BEZEICHNUNG;250")});
    box->SetMustFind(true);
    box->SetDeleteEnable(false);
    return box;
}

data::Field* feld(data::DataSet* ds, const char* name)
{
    return ds->FieldByName(QString::fromLatin1(name));
}

// True while the row has an open edit or insert. StoreKonto uses it to avoid starting a second
// edit, FormClose to decide whether there is something to cancel.
bool bearbeitet(const data::DataSet* ds)
{
    return ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert;
}

} // namespace

// Builds the controls first and connects the handlers at the end, because the handlers touch
// several controls at once and need them all to exist. The data sets come later through
// SetKontoDataSets, so the handlers must also cope with having none.
TFOBuchKonto::TFOBuchKonto(QWidget* owner) : TDLGBasis(owner, QStringLiteral("FOBuchKonto"))
{
    setWindowTitle(QStringLiteral("Buchhaltungskonto editieren/anlegen"));
    SRUstKonten = new TZPDataSource(this);
    SRUstKonten->setObjectName(QStringLiteral("SRUstKonten"));
    SRZusatzKonten = new TZPDataSource(this);
    SRZusatzKonten->setObjectName(QStringLiteral("SRZusatzKonten"));

    QWidget* oben = PAOben();
    EDNummer = kontoEdit(oben, "EDNummer", 10);
    EDBezeichnung = kontoEdit(oben, "EDBezeichnung", 80);
    QStringList arten;
    // The order array decides the position, not the stored number: the second entry is kind 14,
    // the third kind 1.
    for (int art : kKontoartFolge)
        arten << GetKontoartName(art);
    CBKontoart = kontoAuswahl(oben, "CBKontoart", arten);
    CBKontoart->SetMustFind(true);
    CBAktiv = new QCheckBox(QStringLiteral("Aktiv"), oben);
    CBAktiv->setObjectName(QStringLiteral("CBAktiv"));
    CBSichtbar = new QCheckBox(QStringLiteral("Sichtbar"), oben);
    CBSichtbar->setObjectName(QStringLiteral("CBSichtbar"));

    auto* steuer = new QGroupBox(QStringLiteral("Steuer"), oben);
    steuer->setObjectName(QStringLiteral("GBSteuer"));
    RBUst = new QRadioButton(QStringLiteral("Ust"), steuer);
    RBUst->setObjectName(QStringLiteral("RBUst"));
    RBVorsteuer = new QRadioButton(QStringLiteral("Vorsteuer"), steuer);
    RBVorsteuer->setObjectName(QStringLiteral("RBVorsteuer"));
    RBKeineSteuer = new QRadioButton(QStringLiteral("Keine Steuer"), steuer);
    RBKeineSteuer->setObjectName(QStringLiteral("RBKeineSteuer"));
    auto* gruppe = new QButtonGroup(steuer);
    for (QRadioButton* rb : {RBUst, RBVorsteuer, RBKeineSteuer})
        gruppe->addButton(rb);
    CBUstProz =
        kontoAuswahl(steuer, "CBUstProz", {QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("20")});
    EDUstKonto = kontoLookup(steuer, "EDUstKonto", SRUstKonten);
    auto* steuerLayout = new QGridLayout(steuer);
    auto* wahl = new QHBoxLayout;
    for (QRadioButton* rb : {RBUst, RBVorsteuer, RBKeineSteuer})
        wahl->addWidget(rb);
    wahl->addStretch(1);
    steuerLayout->addLayout(wahl, 0, 0, 1, 2);
    steuerLayout->addWidget(new QLabel(QStringLiteral("Steuersatz %:"), steuer), 1, 0);
    steuerLayout->addWidget(CBUstProz, 1, 1);
    steuerLayout->addWidget(new QLabel(QStringLiteral("Steuerkonto:"), steuer), 2, 0);
    steuerLayout->addWidget(EDUstKonto, 2, 1);
    steuerLayout->setColumnStretch(1, 1);

    CBUvaCode = kontoAuswahl(oben, "CBUvaCode", uvaCodes());
    EDZusatzKonto = kontoLookup(oben, "EDZusatzKonto", SRZusatzKonten);
    EDZusatzProz = new TZPFloatEdit(oben);
    EDZusatzProz->setObjectName(QStringLiteral("EDZusatzProz"));
    EDZusatzProz->SetScale(5);
    EDZusatzProz->SetShowSign(true);
    EDRechHinweis = kontoEdit(oben, "EDRechHinweis", 255);
    EDStGrundlage = kontoEdit(oben, "EDStGrundlage", 255);
    EDTaxCode = kontoEdit(oben, "EDTaxCode", 20);
    LblRcTyp = new QLabel(QStringLiteral("Natura operazione:"), oben);
    LblRcTyp->setObjectName(QStringLiteral("LblRcTyp"));
    CBRcTyp = kontoAuswahl(oben, "CBRcTyp", rcTypen());
    LblVerrechnungsart = new QLabel(QStringLiteral("Verrechnungsart:"), oben);
    LblVerrechnungsart->setObjectName(QStringLiteral("LblVerrechnungsart"));
    QStringList verrechnungsarten;
    if (TDMLoadDefault* defaults = TDMLoadDefault::Global()) {
        try {
            verrechnungsarten = defaults->GetVerrechnungsartNamen();
        } catch (const std::exception&) {
            // A list that cannot be read offers nothing; the account keeps no settlement kind then.
        }
    }
    CBVerrechnungsart = kontoAuswahl(oben, "CBVerrechnungsart", verrechnungsarten);
    CBVerrechnungsart->SetMustFind(true);

    auto* grid = new QGridLayout(oben);
    int row = 0;
    // Adds one row of label and control, the control spanning two columns. A label passed in
    // replaces the text, which is then ignored; the two rows that can be hidden need this, since
    // their labels must be hidden together with their boxes.
    auto zeile = [&](const char* text, QWidget* control, QLabel* label = nullptr) {
        if (!label) label = new QLabel(QString::fromUtf8(text), oben);
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row++, 1, 1, 2);
    };
    zeile("Kontonummer:", EDNummer);
    zeile("Bezeichnung:", EDBezeichnung);
    zeile("Kontoart:", CBKontoart);
    zeile("", CBVerrechnungsart, LblVerrechnungsart);
    // The row counter stays put here and moves on with the next line, so both check boxes share a
    // row.
    grid->addWidget(CBAktiv, row, 1);
    grid->addWidget(CBSichtbar, row++, 2);
    grid->addWidget(steuer, row++, 0, 1, 3);
    zeile("UVA-Code:", CBUvaCode);
    zeile("Zusatzkonto:", EDZusatzKonto);
    zeile("Zusatzbuchung %:", EDZusatzProz);
    zeile("Rechnungshinweis:", EDRechHinweis);
    zeile("Steuergrundlage:", EDStGrundlage);
    zeile("", CBRcTyp, LblRcTyp);
    zeile("Tax-Code:", EDTaxCode);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(row, 1);

    // The hidden state is more than looks: StoreKonto skips RCTYP while its box is hidden, so a
    // value already in the row survives an edit under another country setting.
    const bool italien = GetConfiguredLand() == 0;
    LblRcTyp->setVisible(italien);
    CBRcTyp->setVisible(italien);

    // Switching between two buttons toggles both, one off and one on. Reacting just to the one
    // going on runs the handler once per choice.
    for (QRadioButton* rb : {RBUst, RBVorsteuer, RBKeineSteuer})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on) SteuerGeaendert();
        });
    CBUstProz->OnChange = [this](QObject*) { SteuerGeaendert(); };
    CBKontoart->OnChange = [this](QObject*) { KontoartGeaendert(); };
    CBRcTyp->OnChange = [this](QObject*) { KontoartGeaendert(); };
    // The handlers are connected by now, so this check already runs SteuerGeaendert, which sets
    // the rate to 0 and disables the tax controls. No list is needed for that path.
    RBKeineSteuer->setChecked(true);
    KontoartGeaendert();
}

TFOBuchKonto::~TFOBuchKonto() = default;

// Whether the account is new is first taken from the row's state. ShowKonto and ShowNeuesKonto set
// the flag afterwards and so override it; a caller that goes through ShowModal relies on the
// state.
void TFOBuchKonto::SetKontoDataSets(data::DataSet* Konto, data::DataSet* UstKonten,
                                    data::DataSet* ZusatzKonten)
{
    m_konto = Konto;
    m_ustKonten = UstKonten;
    m_zusatzKonten = ZusatzKonten;
    m_neu = Konto && Konto->State() == data::DataSetState::Insert;
}

int TFOBuchKonto::ShowModal()
{
    return zeigen();
}

int TFOBuchKonto::ShowKonto(data::DataSet* Konto, data::DataSet* UstKonten, data::DataSet* ZusatzKonten)
{
    SetKontoDataSets(Konto, UstKonten, ZusatzKonten);
    m_neu = false;
    return zeigen();
}

// The row need not be in insert state yet: StoreKonto appends one when the user confirms, so a
// cancelled dialog then leaves no new row behind.
int TFOBuchKonto::ShowNeuesKonto(data::DataSet* Konto, data::DataSet* UstKonten, data::DataSet* ZusatzKonten)
{
    SetKontoDataSets(Konto, UstKonten, ZusatzKonten);
    m_neu = true;
    return zeigen();
}

// Without an account row or a tax list the result is mrCancel and no dialog appears; the list of
// additional accounts may be missing. The lists must be open before LoadKonto, which searches them
// for the stored IDs.
int TFOBuchKonto::zeigen()
{
    if (!m_konto || !m_ustKonten) return mrCancel;
    SRUstKonten->SetDataSet(m_ustKonten);
    SRZusatzKonten->SetDataSet(m_zusatzKonten);
    for (data::DataSet* ds : {m_ustKonten.data(), m_zusatzKonten.data()})
        if (ds && !ds->Active()) ds->Open();
    if (!m_konto->Active()) m_konto->Open();
    // Switches filtering on; the filter text itself comes from ustKontenFiltern during LoadKonto.
    // FormClose switches it off again.
    m_ustKonten->SetFiltered(true);
    LoadKonto();
    setWindowModality(Qt::ApplicationModal);
    return ShowAndWait();
}

// Limits the tax list to accounts of the chosen kind: KONTOART=12 for Vorsteuer, KONTOART=11
// otherwise, also when no tax is chosen. The result tells whether the filter changed, and with it
// the position of the list.
bool TFOBuchKonto::ustKontenFiltern()
{
    if (!m_ustKonten) return false;
    const int art = RBVorsteuer->isChecked() ? kVorsteuer : kUmsatzsteuer;
    const QString filter = QStringLiteral("KONTOART=%1").arg(art);
    // A new filter moves the list to its first account; the same one leaves the list where it stands.
    if (m_ustKonten->Filter() == filter) return false;
    m_ustKonten->SetFilter(filter);
    return true;
}

// Moves the tax list to an account with the rate in the box and returns true just when it moved
// there. Text that is no whole number, a rate of 0 or below and a list without UST_PROZ leave it
// alone.
bool TFOBuchKonto::ustKontoZumSatz()
{
    if (!m_ustKonten || !m_ustKonten->Active()) return false;
    const data::Field* satz = m_ustKonten->FindField(QStringLiteral("UST_PROZ"));
    int prozent = 0;
    if (!satz || !TryTextToInt(CBUstProz->Text().trimmed(), prozent) || prozent <= 0) return false;
    // An account that already has the rate is kept, so a choice among several accounts with 20% is
    // not replaced by another one. With 20 in the box and the list on a 10% account, the search
    // below runs.
    if (!m_ustKonten->IsEmpty() && !satz->IsNull() && satz->AsFloat() == prozent) return false;
    return m_ustKonten->Locate(QStringLiteral("UST_PROZ"), double(prozent));
}

// Brings rate, tax list and account box in line with the tax choice. Vorschlagen allows a move to
// an account that fits the rate; LoadKonto passes false to keep the stored account. While m_laden
// is set, the enabled states alone are updated.
void TFOBuchKonto::SteuerGeaendert(bool Vorschlagen)
{
    const bool mitSteuer = !RBKeineSteuer->isChecked();
    EDUstKonto->setEnabled(mitSteuer);
    CBUstProz->setEnabled(mitSteuer);
    if (m_laden) return;
    if (!mitSteuer) {
        // Comparing first ends the chain should SetText run the box's change handler: the second
        // call finds "0" already there.
        if (CBUstProz->Text() != QLatin1String("0")) CBUstProz->SetText(QStringLiteral("0"));
        EDUstKonto->SetText(QString());
        return;
    }
    // The box shows the account the list now stands on: that is the one the account will carry.
    const bool gefiltert = ustKontenFiltern();
    // The filter must come first, so that the search sees accounts of the chosen kind. They are
    // separate statements because a single "or" expression would skip the search whenever the
    // filter had changed.
    const bool zumSatz = Vorschlagen && ustKontoZumSatz();
    if (gefiltert || zumSatz || EDUstKonto->Text().isEmpty()) EDUstKonto->RefreshText();
}

// The settlement kind belongs to revenue accounts (kind 1). Hiding the box also affects saving:
// StoreKonto clears VERRECHNUNGSART when it is hidden, so changing the kind of account and
// confirming removes the settlement kind.
void TFOBuchKonto::KontoartGeaendert()
{
    const bool erloes = GetKontoartNummer(CBKontoart->Text()) == kErloeskonto;
    LblVerrechnungsart->setVisible(erloes);
    CBVerrechnungsart->setVisible(erloes);
}

// Fills the controls from the row, or with defaults for a new account. m_laden is set meanwhile,
// because the handlers would otherwise reset the rate or move the tax list while half of the
// controls still hold old values.
void TFOBuchKonto::LoadKonto()
{
    m_laden = true;
    if (m_neu) {
        EDNummer->setText(QString());
        EDBezeichnung->setText(QString());
        CBAktiv->setChecked(true);
        CBSichtbar->setChecked(true);
        CBUvaCode->SetItemIndex(0);
        RBKeineSteuer->setChecked(true);
        CBKontoart->SetText(GetKontoartName(10));
        CBUstProz->SetText(QStringLiteral("0"));
        EDUstKonto->SetText(QString());
        EDZusatzKonto->SetText(QString());
        EDZusatzProz->setText(QString());
        for (TZPEdit* edit : {EDRechHinweis, EDStGrundlage, EDTaxCode})
            edit->setText(QString());
        CBRcTyp->SetText(QString());
        CBVerrechnungsart->SetText(QString());
    } else {
        data::DataSet* ds = m_konto;
        EDNummer->setText(feld(ds, "NUMMER")->AsString());
        EDBezeichnung->setText(feld(ds, "BEZEICHNUNG")->AsString());
        const double prozent = feld(ds, "UST_PROZ")->AsFloat();
        // A stored 20.0 becomes "20", the form that the box offers and that StoreKonto can read
        // back as a whole number.
        CBUstProz->SetText(QString::number(prozent));
        // The kind of the linked tax account selects the button: 11 gives Ust, 12 gives Vorsteuer.
        // With a rate of 0 or another kind the account counts as untaxed, and the rate box is set
        // to "0" further down.
        const int ustKontoArt = feld(ds, "USTKONTOART")->AsInteger();
        if (prozent == 0)
            RBKeineSteuer->setChecked(true);
        else if (ustKontoArt == kUmsatzsteuer)
            RBUst->setChecked(true);
        else if (ustKontoArt == kVorsteuer)
            RBVorsteuer->setChecked(true);
        else
            RBKeineSteuer->setChecked(true);
        CBKontoart->SetText(GetKontoartName(feld(ds, "KONTOART")->AsInteger()));
        // Just "J" ticks the box; "N" and an empty column both leave it off.
        CBAktiv->setChecked(feld(ds, "AKTIV")->AsString() == QLatin1String("J"));
        CBSichtbar->setChecked(feld(ds, "SICHTBAR")->AsString() == QLatin1String("J"));
        CBUvaCode->SetItemIndex(feld(ds, "UVACODE")->AsInteger());
        EDRechHinweis->setText(feld(ds, "RECHHINWEIS")->AsString());
        EDStGrundlage->setText(feld(ds, "STGRUNDLAGE")->AsString());
        CBRcTyp->SetText(feld(ds, "RCTYP")->AsString());
        EDTaxCode->setText(feld(ds, "TAXCODE")->AsString());
        data::Field* zusatzKonto = feld(ds, "ZUSATZKTO");
        // The box is emptied first and refreshed after a successful search, since RefreshText
        // shows the row the list stands on. Without the search it would show an unrelated account.
        EDZusatzKonto->SetText(QString());
        if (!zusatzKonto->IsNull() && m_zusatzKonten &&
            m_zusatzKonten->Locate(QStringLiteral("ID"), zusatzKonto->Value()))
            EDZusatzKonto->RefreshText();
        data::Field* zusatzProz = feld(ds, "ZUSATZPROZ");
        // An empty column gives an empty edit, not 0. Going the other way, StoreKonto turns both
        // empty and 0 into an empty column.
        if (zusatzProz->IsNull())
            EDZusatzProz->setText(QString());
        else
            EDZusatzProz->SetValue(zusatzProz->AsFloat());
        CBVerrechnungsart->SetText(
            TDMLoadDefault::Global()
                ? TDMLoadDefault::Global()->GetVerrechnungsartName(feld(ds, "VERRECHNUNGSART")->Value())
                : QString());
    }
    // Called directly, because SteuerGeaendert stops before filtering while m_laden is set. It
    // must follow the choice of button and precede the search for USTKONTO: with the list still on
    // KONTOART=11, a Vorsteuer account of kind 12 would not be found.
    ustKontenFiltern();
    EDUstKonto->SetText(QString());
    if (RBKeineSteuer->isChecked()) {
        CBUstProz->SetText(QStringLiteral("0"));
    } else {
        const QVariant ustKonto = feld(m_konto, "USTKONTO")->Value();
        if (ustKonto.isValid() && !ustKonto.isNull() && m_ustKonten->Locate(QStringLiteral("ID"), ustKonto))
            EDUstKonto->RefreshText();
    }
    // Must be cleared before the next call, which would otherwise return after setting the enabled
    // states.
    m_laden = false;
    // the stored VAT account is shown as it is, whatever its rate
    SteuerGeaendert(false);
    KontoartGeaendert();
}

// Checks the input, writes the controls to the row and posts it. A false result tells
// FormCloseQuery to keep the dialog open; a message has been shown for refused input and for
// failed writes.
bool TFOBuchKonto::StoreKonto()
{
    const bool keineSteuer = RBKeineSteuer->isChecked();
    const int uvaCode = CBUvaCode->GetItemIndex();
    // Code 6 together with Ust, for example, is refused, while code 6 with "Keine Steuer" passes.
    if (uvaCode >= kErsterErwerbsCode && !keineSteuer) {
        ShowMessageDlg(QStringLiteral("Innergemeinschaftlicher Erwerb darf keine Ust enthalten !"),
                       TMsgDlgType::Error, mbOK);
        return false;
    }
    // Every input is read before the row changes, so that a refused input writes nothing.
    int ustProz = 0;
    const QString prozentText = CBUstProz->Text().trimmed();
    if (!TryTextToInt(prozentText, ustProz)) {
        ShowMessageDlg(EConvertError::invalidInteger(prozentText).message(), TMsgDlgType::Error, mbOK);
        CBUstProz->setFocus();
        return false;
    }
    data::DataSet* ds = m_konto;
    if (!ds) return false;
    // isHidden reports what KontoartGeaendert set on the box itself. isVisible would also be false
    // whenever the window around it is not shown.
    const bool verrechnungSichtbar = !CBVerrechnungsart->isHidden();
    try {
        // A row that is already in insert or edit state, from the caller or from an earlier
        // refused OK, is used as it is, so a second attempt neither appends another row nor starts
        // another edit.
        if (m_neu) {
            if (ds->State() != data::DataSetState::Insert) ds->Append();
        } else if (!bearbeitet(ds)) {
            ds->Edit();
        }
        feld(ds, "NUMMER")->SetAsString(EDNummer->text());
        feld(ds, "BEZEICHNUNG")->SetAsString(EDBezeichnung->text());
        feld(ds, "UST_PROZ")->SetAsInteger(ustProz);
        // The ID comes from the row the tax list stands on, not from the text in the box. A rate
        // of 0 clears the column even if Ust or Vorsteuer is chosen.
        data::Field* ustKonto = feld(ds, "USTKONTO");
        if (keineSteuer || ustProz <= 0 || !m_ustKonten || m_ustKonten->IsEmpty())
            ustKonto->Clear();
        else
            ustKonto->SetValue(m_ustKonten->FieldByName(QStringLiteral("ID"))->Value());
        feld(ds, "AKTIV")->SetAsString(CBAktiv->isChecked() ? QStringLiteral("J") : QStringLiteral("N"));
        feld(ds, "SICHTBAR")
            ->SetAsString(CBSichtbar->isChecked() ? QStringLiteral("J") : QStringLiteral("N"));
        feld(ds, "UVACODE")->SetAsInteger(uvaCode);
        feld(ds, "KONTOART")->SetAsInteger(GetKontoartNummer(CBKontoart->Text()));
        data::Field* zusatzProz = feld(ds, "ZUSATZPROZ");
        if (EDZusatzProz->Empty() || EDZusatzProz->Value() == 0)
            zusatzProz->Clear();
        else
            zusatzProz->SetAsFloat(EDZusatzProz->Value());
        data::Field* zusatzKonto = feld(ds, "ZUSATZKTO");
        // The text just decides whether there is an additional account; which one is again the
        // current row of its list.
        if (EDZusatzKonto->Text().isEmpty() || !m_zusatzKonten || m_zusatzKonten->IsEmpty())
            zusatzKonto->Clear();
        else
            zusatzKonto->SetValue(m_zusatzKonten->FieldByName(QStringLiteral("ID"))->Value());
        feld(ds, "RECHHINWEIS")->SetAsString(EDRechHinweis->text());
        feld(ds, "STGRUNDLAGE")->SetAsString(EDStGrundlage->text());
        feld(ds, "TAXCODE")->SetAsString(EDTaxCode->text());
        if (!CBRcTyp->isHidden()) feld(ds, "RCTYP")->SetAsString(CBRcTyp->Text());
        data::Field* verrechnungsart = feld(ds, "VERRECHNUNGSART");
        // The box holds a name, the column an ID. A hidden box or a name without an ID ends in an
        // empty column.
        const QVariant art = verrechnungSichtbar && TDMLoadDefault::Global()
                                 ? TDMLoadDefault::Global()->GetVerrechnungsartID(CBVerrechnungsart->Text())
                                 : QVariant();
        if (art.isValid() && !art.isNull())
            verrechnungsart->SetValue(art);
        else
            verrechnungsart->Clear();
        // Posting comes before ClearVerrechnungsart, which walks through the same data set and
        // edits other rows. It runs just when this account carries a settlement kind, as otherwise
        // there is nothing to take from the others.
        ds->Post();
        if (verrechnungsart->AsInteger() > 0) ClearVerrechnungsart();
    } catch (const data::EAbort&) {
        return false; // the data set's own error handling has shown why
    } catch (const fb::Error& e) {
        // The text of an exception raised in the database is preferred; the general error message
        // steps in when that is empty.
        ShowMessageDlg(e.exceptionMessage().isEmpty() ? e.message() : e.exceptionMessage(),
                       TMsgDlgType::Error, mbOK);
        return false;
    } catch (const std::exception& e) {
        ShowError(e);
        return false;
    }
    return true;
}

// Keeps a settlement kind on one account: the current row retains it, and other rows of the data
// set with the same kind lose it. If the current account has kind 3, another account with 3 is
// cleared, while one with 2 or none stays unchanged. The current row must be posted and carry a
// kind.
void TFOBuchKonto::ClearVerrechnungsart()
{
    data::DataSet* ds = m_konto;
    if (!ds) return;
    const QVariant art = feld(ds, "VERRECHNUNGSART")->Value();
    // The bookmark serves twice, to leave out the account's own row in the loop and to return to
    // it afterwards. Controls are disabled so that bound ones do not follow the walk.
    const data::Bookmark position = ds->GetBookmark();
    ds->DisableControls();
    try {
        for (ds->First(); !ds->Eof(); ds->Next()) {
            if (ds->CompareBookmarks(ds->GetBookmark(), position) == 0) continue;
            data::Field* andere = feld(ds, "VERRECHNUNGSART");
            if (andere->IsNull() || andere->AsInteger() != art.toInt()) continue;
            ds->Edit();
            andere->Clear();
            ds->Post();
        }
    } catch (...) {
        // Position and controls are restored on failure too, before the error goes on to
        // StoreKonto, which reports it.
        ds->GotoBookmark(position);
        ds->EnableControls();
        throw;
    }
    ds->GotoBookmark(position);
    ds->EnableControls();
}

// Saving happens here because this is the last point at which closing can still be refused. The
// base class is asked first, and a result other than mrOk closes without writing.
void TFOBuchKonto::FormCloseQuery(bool& CanClose)
{
    TDLGBasis::FormCloseQuery(CanClose);
    if (!CanClose || ModalResult() != mrOk) return;
    CanClose = StoreKonto();
    // A refused OK is no answer yet: closing the window afterwards cancels.
    if (!CanClose) SetModalResult(0);
}

void TFOBuchKonto::FormClose(TCloseAction& Action)
{
    // Without an OK, an open edit or insert is discarded, including one that the caller had
    // started before the dialog opened or that a failed save left behind.
    if (ModalResult() != mrOk && m_konto && bearbeitet(m_konto)) m_konto->Cancel();
    m_neu = false;
    // The list belongs to the caller, so filtering is switched off to show accounts of other kinds
    // again. The filter text stays set.
    if (m_ustKonten) m_ustKonten->SetFiltered(false);
    TDLGBasis::FormClose(Action);
}
