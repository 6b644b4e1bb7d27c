/*
 * Builds the window for a company's master data on top of the person mask: dunning fees, texts,
 * letterhead and access data. Plain fields are bound directly to SRMaster, but passwords and
 * formatted texts need a conversion, so each has a small record with an editor and a TDBField that
 * watches its column. A change in the data calls showPasswort or loadRichText; leaving the editor
 * calls storePasswort or storeRichText through the event filter. The editor's modified flag links
 * the two directions: only modified text is written, and modified text in a focused editor is not
 * overwritten. The pages must be built before SetRegion adapts them, and the module is bound later
 * in DataModuleChanged.
 */
#include "customers/persons/FormFirma.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBComponent.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/DatenFirma.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/interfaces/WindowFactory.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

// The parts of one password row. Reading goes by the column name, writing through a method of the
// module, so the plain text is not put into the field by this window. The widgets belong to their
// Qt parents; the watcher is deleted early by the window's destructor.
struct TFOFirma::PasswortEdit
{
    QLineEdit* edit = nullptr;
    QLabel* fehler = nullptr;
    TDBField* watch = nullptr;
    const char* column = nullptr;
    // A pointer to a member of TDMFirma, so that both passwords share one storePasswort and differ
    // only in the setter that is called.
    void (TDMFirma::*store)(const QString&) = nullptr;
};

// The parts of one formatted text. The column is held by the watcher alone, which lets
// TextauswahlClick point the same editor at another column.
struct TFOFirma::RichText
{
    QTextEdit* edit = nullptr;
    TDBField* watch = nullptr;
    // True only while storeRichText writes; it keeps the change signals of that write from loading
    // the field back into the editor.
    bool storing = false;
};

namespace {

// Adds one bound edit with its caption as a form row. The object name is derived from the field,
// for instance EDUIDNR for UIDNR, and the edit is returned for further settings such as a tooltip.
TZPDBEdit* firmaEdit(QWidget* parent, QFormLayout* form, const QString& caption, const char* field,
                     TZPDataSource* source)
{
    auto* edit = new TZPDBEdit(parent);
    edit->setObjectName(QStringLiteral("ED") + QString::fromLatin1(field));
    edit->SetDataSource(source);
    edit->SetDataField(QString::fromLatin1(field));
    form->addRow(caption, edit);
    return edit;
}

// Insert counts as editing too, so a new record is not switched to Edit before a value is set. A
// null data set gives false.
bool firmaEditing(const data::DataSet* ds)
{
    return ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

} // namespace

// The four records are created in the initializer list because the build methods fill them and
// their callbacks keep pointers to them. Being held by the window, they stay at the same address
// for as long as it lives.
TFOFirma::TFOFirma(QWidget* owner, const QString& name)
    : TFOMaskePerson(owner, name), m_hdb(std::make_unique<PasswortEdit>()), m_eib(std::make_unique<PasswortEdit>()),
      m_zusatz(std::make_unique<RichText>()), m_kopf(std::make_unique<RichText>())
{
    setWindowTitle(QStringLiteral("Firmenverwaltung"));
    resize(900, 640);
    LbIdent(1)->setText(QStringLiteral("Firmennummer"));
    LbIdent(2)->setText(QStringLiteral("Inhaber"));
    DBIdent(1)->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    DBIdent(2)->SetLookupField(QStringLiteral("NAME1"));
    // Both search fields list the same two columns, company number and owner, and differ only in
    // the one they look up. The third field of the mask is not needed and is hidden below.
    for (int i = 1; i <= 2; ++i)
        DBIdent(i)->SetColumnStrings({QStringLiteral("BEZEICHNUNG"), QStringLiteral("NAME1")});
    LbIdent(3)->hide();
    DBIdent(3)->hide();
    SBIdent1()->setToolTip(QStringLiteral("Firmenkennung verändern"));
    SBIdent1()->show();

    SRBankkonto = new TZPDataSource(this);
    SRBankkonto->setObjectName(QStringLiteral("SRBankkonto"));

    auto* info = new QVBoxLayout(GPInformation());
    LblHinweis = new QLabel(QStringLiteral("Hinweis:"), GPInformation());
    LblHinweis->setObjectName(QStringLiteral("LblHinweis"));
    LblHinweisText = new QLabel(
        QStringLiteral("Der Firmenkopf kann mit Word erstellt und mittels \"Strg+C\", bzw. \"Strg+V\" hier eingefügt "
                       "werden."),
        GPInformation());
    LblHinweisText->setObjectName(QStringLiteral("LblHinweisText"));
    LblHinweisText->setWordWrap(true);
    info->addWidget(LblHinweis);
    info->addWidget(LblHinweisText);
    info->addStretch(1);

    buildStammdaten();
    buildTexte();
    buildZugangsdaten();
    // SetRegion touches widgets made by buildZugangsdaten, so it has to come after it.
    SetRegion(GetConfiguredLand());
    LblHinweis->hide();
    LblHinweisText->hide();
}

TFOFirma::~TFOFirma()
{
    // The module and its data sets go with the base windows, after the parts these watchers fill: a
    // watcher still bound then would show the closing data set's values in parts that are gone.
    for (TDBField** watch : {&m_hdb->watch, &m_eib->watch, &m_zusatz->watch, &m_kopf->watch}) {
        // Deleting a child takes it off its parent's list in Qt, so the window's own clean-up does
        // not delete the watcher a second time.
        delete *watch;
        *watch = nullptr;
    }
    // The controls must not follow data sets that go with the module.
    SRBankkonto->SetDataSet(nullptr);
}

void TFOFirma::buildStammdaten()
{
    // The first page comes from the person mask. It must have a QVBoxLayout, because the result of
    // the cast is used without a test at the end of this method.
    QWidget* stamm = PageControl()->widget(0);
    auto* pageLayout = qobject_cast<QVBoxLayout*>(stamm->layout());
    auto* content = new QWidget(stamm);
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* bank = new QWidget(content);
    auto* bankForm = new QFormLayout(bank);
    bankForm->setContentsMargins(0, 0, 0, 0);
    CBBankkonto = new TZPDBLookupCombo(bank);
    CBBankkonto->setObjectName(QStringLiteral("CBBankkonto"));
    // The list comes from the bank accounts: StrBankkonto is what the user sees, and the ID of the
    // chosen account is stored in BANK of the company.
    CBBankkonto->SetLookupSource(SRBankkonto);
    CBBankkonto->SetLookupField(QStringLiteral("StrBankkonto"));
    CBBankkonto->SetKeyField(QStringLiteral("ID"));
    CBBankkonto->SetDataSource(SRMaster());
    CBBankkonto->SetDataField(QStringLiteral("BANK"));
    bankForm->addRow(QStringLiteral("Bankverbindung für Erlagscheine:"), CBBankkonto);
    grid->addWidget(bank, 0, 0, 1, 2);

    auto* kennziffern = new QGroupBox(QStringLiteral("Kennziffern "), content);
    kennziffern->setObjectName(QStringLiteral("GBKennziffern"));
    auto* kForm = new QFormLayout(kennziffern);
    firmaEdit(kennziffern, kForm, QStringLiteral("Firmenbuchnummer:"), "FIRMENBUCHNR", SRMaster());
    firmaEdit(kennziffern, kForm, QStringLiteral("DVR-Nummer:"), "DVRNR", SRMaster());
    firmaEdit(kennziffern, kForm, QStringLiteral("UID-Nummer:"), "UIDNR", SRMaster());
    firmaEdit(kennziffern, kForm, QStringLiteral("Dienstgebernummer:"), "DGNR", SRMaster());
    firmaEdit(kennziffern, kForm, QStringLiteral("Creditor-ID:"), "CREDITORID", SRMaster())
        ->setToolTip(QStringLiteral("Die Creditor-ID wird für SEPA-Lastschriften verwendet. Sie erhalten die "
                                    "Creditor-ID von Ihrer Bank!"));
    firmaEdit(kennziffern, kForm, QStringLiteral("Steuernr:"), "STEUERNR", SRMaster());
    firmaEdit(kennziffern, kForm, QStringLiteral("Prüfernummer:"), "FREI5", SRMaster());
    grid->addWidget(kennziffern, 1, 0);

    auto* mahnung = new QGroupBox(QStringLiteral("Mahnspesen  und   Verzugszinsen "), content);
    mahnung->setObjectName(QStringLiteral("GBMahnspesen"));
    auto* mGrid = new QGridLayout(mahnung);
    mGrid->addWidget(new QLabel(QStringLiteral("Mahnspesen"), mahnung), 0, 1);
    mGrid->addWidget(new QLabel(QStringLiteral("Verzugszinsen %"), mahnung), 0, 2);
    const char* const gebuehr[] = {"MAHNGEBUEHR_1", "MAHNGEBUEHR_2", "MAHNGEBUEHR_3"};
    // The first interest column has no number in its name, unlike the first fee column, so the
    // names are listed instead of being built from the index.
    const char* const zinsen[] = {"VERZUGSZINSEN", "VERZUGSZINSEN_2", "VERZUGSZINSEN_3"};
    for (int i = 0; i < 3; ++i) {
        mGrid->addWidget(new QLabel(QStringLiteral("%1. Mahnung").arg(i + 1), mahnung), i + 1, 0);
        // k selects the column: 0 is the fee, 1 the interest. For i = 1 the edits MAHNGEBUEHR_2
        // and VERZUGSZINSEN_2 go into row 2, columns 1 and 2, since row 0 and column 0 hold the
        // captions.
        for (int k = 0; k < 2; ++k) {
            const char* field = k == 0 ? gebuehr[i] : zinsen[i];
            auto* edit = new TZPDBEdit(mahnung);
            edit->setObjectName(QStringLiteral("ED") + QString::fromLatin1(field));
            edit->SetDataSource(SRMaster());
            edit->SetDataField(QString::fromLatin1(field));
            mGrid->addWidget(edit, i + 1, k + 1);
        }
    }
    grid->addWidget(mahnung, 1, 1, Qt::AlignTop);
    // Index 1 places the content behind the first item of the mask's page.
    pageLayout->insertWidget(1, content);
}

void TFOFirma::buildTexte()
{
    const char* const mahntexte[] = {"MAHNTEXT_1", "MAHNTEXT_2", "MAHNTEXT_3"};
    for (int i = 0; i < 3; ++i) {
        QWidget* page =
            AddPage(QStringLiteral("TSMahntext%1").arg(i + 1), QStringLiteral("Mahntext %1").arg(i + 1));
        auto* layout = new QVBoxLayout(page);
        MEMahntext[i] = new TZPDBMemo(page);
        MEMahntext[i]->setObjectName(QStringLiteral("ME") + QString::fromLatin1(mahntexte[i]));
        MEMahntext[i]->SetKategorie(QStringLiteral("Mahntext"));
        MEMahntext[i]->SetDataSource(SRMaster());
        MEMahntext[i]->SetDataField(QString::fromLatin1(mahntexte[i]));
        layout->addWidget(MEMahntext[i]);
    }
    QWidget* werbung = AddPage(QStringLiteral("TSWerbetext"), QStringLiteral("Werbetext"));
    auto* werbungLayout = new QVBoxLayout(werbung);
    MEWerbung = new TZPDBMemo(werbung);
    MEWerbung->setObjectName(QStringLiteral("MEWerbung"));
    MEWerbung->SetKategorie(QStringLiteral("Firmenwerbung"));
    MEWerbung->SetDataSource(SRMaster());
    MEWerbung->SetDataField(QStringLiteral("WERBUNG"));
    werbungLayout->addWidget(MEWerbung);

    QWidget* zusatz = AddPage(QStringLiteral("TSZusatztexte"), QStringLiteral("Zusatztexte"));
    auto* zusatzLayout = new QVBoxLayout(zusatz);
    GBTextauswahl = new QGroupBox(QStringLiteral("Textauswahl "), zusatz);
    GBTextauswahl->setObjectName(QStringLiteral("GBTextauswahl"));
    auto* auswahl = new QHBoxLayout(GBTextauswahl);
    RGTextauswahl = new QButtonGroup(this);
    for (int n = 1; n <= 5; ++n) {
        auto* radio = new QRadioButton(QString::number(n), GBTextauswahl);
        radio->setObjectName(QStringLiteral("RBText%1").arg(n));
        // The filter sees the focus arriving at a button and posts the current text before the
        // choice is handled.
        radio->installEventFilter(this);
        // The button's ID equals the number in the column name, TEXT1 to TEXT5; TextauswahlClick
        // relies on this.
        RGTextauswahl->addButton(radio, n);
        auswahl->addWidget(radio);
    }
    // Button 1 matches the watcher's first binding to TEXT1 below. Checking it in code does not
    // emit idClicked, so no switch is started here.
    RGTextauswahl->button(1)->setChecked(true);
    connect(RGTextauswahl, &QButtonGroup::idClicked, this, [this](int n) { TextauswahlClick(n); });
    zusatzLayout->addWidget(GBTextauswahl);
    REZusatztext = new QTextEdit(zusatz);
    REZusatztext->setObjectName(QStringLiteral("REZusatztext"));
    zusatzLayout->addWidget(REZusatztext, 1);

    m_pageFirmenkopf = AddPage(QStringLiteral("TSFirmenkopf"), QStringLiteral("Firmenkopf"));
    auto* kopfLayout = new QVBoxLayout(m_pageFirmenkopf);
    REFirmenkopf = new QTextEdit(m_pageFirmenkopf);
    REFirmenkopf->setObjectName(QStringLiteral("REFirmenkopf"));
    kopfLayout->addWidget(REFirmenkopf);

    const std::pair<RichText*, std::pair<QTextEdit*, const char*>> texts[] = {
        {m_zusatz.get(), {REZusatztext, "TEXT1"}}, {m_kopf.get(), {REFirmenkopf, "LOGO"}}};
    for (const auto& [text, binding] : texts) {
        text->edit = binding.first;
        text->edit->installEventFilter(this);
        text->watch = new TDBField(this);
        text->watch->SetDataSource(SRMaster());
        text->watch->SetDataField(QString::fromLatin1(binding.second));
        // A structured binding cannot be captured by a lambda before C++20, so the pointer is
        // copied first. It points into the window's own record and stays valid after the loop.
        RichText* t = text;
        text->watch->OnDataChange = [this, t](QObject*, data::DataSet*, const QVariant&) { loadRichText(*t); };
        text->watch->OnFieldChanged = [this, t](QObject*, data::DataSet*, const QVariant&) { loadRichText(*t); };
    }
}

void TFOFirma::buildZugangsdaten()
{
    QWidget* page = AddPage(QStringLiteral("TSZugangsdaten"), QStringLiteral("Zugangsdaten"));
    auto* layout = new QVBoxLayout(page);

    // Builds the password row and fills the given record. The name forms the object names: "Hdb"
    // gives EDHdbPasswort, BtnHdbLock and LblHdbFehler. The callbacks keep a pointer to the
    // record, so a local one must not be passed.
    const auto passwortRow = [this](QWidget* parent, QFormLayout* form, PasswortEdit& p, const char* name,
                                    const char* column, void (TDMFirma::*store)(const QString&)) {
        auto* row = new QWidget(parent);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        p.edit = new QLineEdit(row);
        p.edit->setObjectName(QStringLiteral("ED%1Passwort").arg(QString::fromLatin1(name)));
        p.edit->setEchoMode(QLineEdit::Password);
        p.edit->installEventFilter(this);
        auto* lock = new QToolButton(row);
        lock->setObjectName(QStringLiteral("Btn%1Lock").arg(QString::fromLatin1(name)));
        lock->setCheckable(true);
        lock->setText(QStringLiteral("*"));
        lock->setToolTip(QStringLiteral("Passwort anzeigen / verbergen"));
        QLineEdit* edit = p.edit;
        // Only the display changes; the text and its modified flag stay as they are. With the edit
        // as context, Qt drops the connection when the edit is destroyed.
        connect(lock, &QToolButton::toggled, edit, [edit](bool shown) {
            edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
        });
        rowLayout->addWidget(p.edit, 1);
        rowLayout->addWidget(lock);
        form->addRow(QStringLiteral("Passwort:"), row);
        p.fehler = new QLabel(QStringLiteral("Das gespeicherte Passwort kann nicht entschlüsselt werden."), parent);
        p.fehler->setObjectName(QStringLiteral("Lbl%1Fehler").arg(QString::fromLatin1(name)));
        p.fehler->setStyleSheet(QStringLiteral("color: red"));
        p.fehler->hide();
        form->addRow(QString(), p.fehler);
        p.column = column;
        p.store = store;
        p.watch = new TDBField(this);
        p.watch->SetDataSource(SRMaster());
        p.watch->SetDataField(QString::fromLatin1(column));
        PasswortEdit* pp = &p;
        p.watch->OnDataChange = [this, pp](QObject*, data::DataSet*, const QVariant&) { showPasswort(*pp); };
        p.watch->OnFieldChanged = [this, pp](QObject*, data::DataSet*, const QVariant&) { showPasswort(*pp); };
        // Enter stores at once, while the edit still has the focus; leaving the edit does the same
        // through the event filter.
        connect(p.edit, &QLineEdit::returnPressed, this, [this, pp] { storePasswort(*pp); });
        return lock;
    };

    GBHeizungsdatenbank = new QGroupBox(QStringLiteral("Heizungsdatenbank "), page);
    GBHeizungsdatenbank->setObjectName(QStringLiteral("GBHeizungsdatenbank"));
    auto* hdb = new QFormLayout(GBHeizungsdatenbank);
    firmaEdit(GBHeizungsdatenbank, hdb, QStringLiteral("Username:"), "HDBUSER", SRMaster());
    BtnHdbLock = passwortRow(GBHeizungsdatenbank, hdb, *m_hdb, "Hdb", "HDBPASSWORT", &TDMFirma::SetHdbPasswort);
    auto* betrieb = new TZPDBEdit(GBHeizungsdatenbank);
    betrieb->setObjectName(QStringLiteral("EDBETRIEBNR"));
    betrieb->SetDataSource(SRMaster());
    betrieb->SetDataField(QStringLiteral("BETRIEBNR"));
    LblBetrieb = new QLabel(QStringLiteral("Betrieb:"), GBHeizungsdatenbank);
    LblBetrieb->setObjectName(QStringLiteral("LblBetrieb"));
    hdb->addRow(LblBetrieb, betrieb);
    layout->addWidget(GBHeizungsdatenbank);

    GBERechnung = new QGroupBox(QStringLiteral("eRechnung an den Bund "), page);
    GBERechnung->setObjectName(QStringLiteral("GBERechnung"));
    auto* eib = new QFormLayout(GBERechnung);
    firmaEdit(GBERechnung, eib, QStringLiteral("Username:"), "EIBUSER", SRMaster());
    BtnEibLock = passwortRow(GBERechnung, eib, *m_eib, "Eib", "EIBPASSWORT", &TDMFirma::SetEibPasswort);
    firmaEdit(GBERechnung, eib, QStringLiteral("Liefer ID:"), "EIBLIEFERID", SRMaster());
    layout->addWidget(GBERechnung);

    PAItalien = new QWidget(page);
    PAItalien->setObjectName(QStringLiteral("PAItalien"));
    auto* italien = new QFormLayout(PAItalien);
    firmaEdit(PAItalien, italien, QStringLiteral("Codice identificativo fiscale"), "FREI1", SRMaster());
    firmaEdit(PAItalien, italien, QStringLiteral("Numero REA:"), "FREI2", SRMaster());
    layout->addWidget(PAItalien);
    layout->addStretch(1);

    // These members are further pointers to the widgets in the two records and can be set only
    // after both rows are built.
    EDHdbPasswort = m_hdb->edit;
    EDEibPasswort = m_eib->edit;
    LblHdbFehler = m_hdb->fehler;
    LblEibFehler = m_eib->fehler;
}

// Code 0 selects the Italian form: the extra panel appears and two captions change. Any other code
// gives the standard form. The hidden edits stay bound to their fields.
void TFOFirma::SetRegion(int Code)
{
    const bool italien = Code == 0;
    PAItalien->setVisible(italien);
    GBHeizungsdatenbank->setTitle(italien ? QStringLiteral("Importdatei für Messdaten")
                                          : QStringLiteral("Heizungsdatenbank "));
    LblBetrieb->setText(italien ? QStringLiteral("Kehrgebiet:") : QStringLiteral("Betrieb:"));
}

void TFOFirma::InitControls()
{
    TFOMaskePerson::InitControls();
    // A module that is already set stays in use; otherwise the window creates one.
    if (!GetDataModule()) SetDataModule(::CreateDataModule<TDMFirma>(this));
}

void TFOFirma::DataModuleChanged()
{
    TFOMaskePerson::DataModuleChanged();
    DBCheckState()->SetDataField(QStringLiteral("BEZEICHNUNG"));
    m_module = qobject_cast<TDMFirma*>(GetDataModule());
    // With no module of the right type the source is cleared, so the bank combo does not keep the
    // tables of an earlier one.
    SRBankkonto->SetDataSet(m_module ? m_module->TABankkonto : nullptr);
}

void TFOFirma::UpdateControls()
{
    TFOMaskePerson::UpdateControls();
    if (m_module) {
        // Only closed tables are opened, because this method can run again while the window is in
        // use.
        if (!m_module->TAMaster->Active()) m_module->TAMaster->Open();
        if (!m_module->TABankkonto->Active()) m_module->TABankkonto->Open();
    }
    SRBankkonto->SetActive(true);
    // The note about pasting from Word concerns the letterhead alone, so it is shown only while
    // that page is the current one.
    const bool kopf = PageControl()->currentWidget() == m_pageFirmenkopf;
    LblHinweis->setVisible(kopf);
    LblHinweisText->setVisible(kopf);
}

bool TFOFirma::EditPerson(bool NummerEditable)
{
    const bool ok = TFOMaskePerson::EditPerson(NummerEditable);
    // The bank account is checked after a successful edit. An error is shown, but the result still
    // reports the edit itself, because ok was settled before.
    if (ok && m_module) {
        try {
            m_module->CheckBankkonto();
        } catch (const std::exception& e) {
            ShowError(e);
        }
    }
    return ok;
}

bool TFOFirma::postZusatztext()
{
    // The editor's text has to be in the field before the module posts, or the post would miss it.
    // Without a module there is nothing to post, which counts as success; false tells the caller
    // that posting threw.
    storeRichText(*m_zusatz);
    if (!m_module) return true;
    try {
        m_module->PostEdits();
        return true;
    } catch (const std::exception& e) {
        ShowError(e);
        return false;
    }
}

void TFOFirma::TextauswahlClick(int Nummer)
{
    // The old text is stored while the watcher still points at its column. When going from 2 to 4,
    // the typed text goes into TEXT2, and only then is the watcher moved to TEXT4 and that text
    // loaded. Moving it first would write the old text into the new column.
    if (!postZusatztext()) return;
    if (QAbstractButton* b = RGTextauswahl->button(Nummer)) b->setChecked(true);
    m_zusatz->watch->SetDataField(QStringLiteral("TEXT%1").arg(Nummer));
    loadRichText(*m_zusatz);
}

void TFOFirma::showPasswort(PasswortEdit& Edit)
{
    // Typed text that has not been stored yet stays in the edit.
    if (Edit.edit->hasFocus() && Edit.edit->isModified()) return;
    const data::DataSet* ds = SRMaster()->DataSet();
    // Without an open data set or a record the stored value counts as empty, so the edit does not
    // keep the password of another company. The const_cast is needed because IsEmpty is not a
    // const method.
    const QString stored = ds && ds->Active() && !const_cast<data::DataSet*>(ds)->IsEmpty()
                               ? NamedText(ds, Edit.column)
                               : QString();
    QString plain;
    // When deciphering fails, the red label below the edit becomes visible; it is hidden again as
    // soon as a value can be read.
    const bool ok = TDMFirma::TryDecryptPasswort(stored, plain);
    Edit.edit->setText(plain);
    // The flag marks the text as loaded, not typed. Otherwise leaving the edit would write it
    // back.
    Edit.edit->setModified(false);
    Edit.fehler->setVisible(!ok);
}

void TFOFirma::storePasswort(PasswortEdit& Edit)
{
    // Only typed text is written: an edit left unchanged keeps the stored value, also one that could not
    // be deciphered.
    if (!Edit.edit->isModified() || !m_module) return;
    // The text is copied before storing, because a change of the field can call showPasswort,
    // which replaces the edit's content.
    const QString typed = Edit.edit->text();
    // The flag must be cleared before the refresh: after Enter the edit still has the focus, and
    // showPasswort returns early for a focused edit with modified text.
    Edit.edit->setModified(false);
    try {
        (m_module->*Edit.store)(typed);
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // Shows what is stored now. After a failed store this replaces the typed text with the value
    // still in the field.
    showPasswort(Edit);
}

void TFOFirma::loadRichText(RichText& Text)
{
    if (Text.storing) return;
    // Text being typed is not replaced by a data change; both conditions are needed, so an
    // unmodified editor is refreshed even with the focus.
    if (Text.edit->hasFocus() && Text.edit->document()->isModified()) return;
    const data::Field* field = Text.watch->Field();
    const QString text = field ? field->AsString() : QString();
    // The column may hold plain or formatted text. Plain text must not go through setHtml, which
    // would fold its line breaks into spaces.
    if (Qt::mightBeRichText(text))
        Text.edit->setHtml(text);
    else
        Text.edit->setPlainText(text);
    // Loading is not an edit; with the flag cleared, storeRichText leaves the field alone until
    // the user types.
    Text.edit->document()->setModified(false);
}

void TFOFirma::storeRichText(RichText& Text)
{
    // An unchanged text is never written back, so that a stored text in a form the editor cannot
    // read stays as it was.
    if (!Text.edit->document()->isModified()) return;
    data::Field* field = Text.watch->Field();
    data::DataSet* ds = Text.watch->DataSet();
    // Without an open record there is nowhere to write, and the document stays marked as modified.
    if (!field || !ds || !ds->Active() || ds->IsEmpty()) return;
    // Edit and the new value can both trigger the watcher. On leaving the editor the focus is
    // already gone, so the focus test in loadRichText would not protect the typed text; this flag
    // does.
    Text.storing = true;
    try {
        if (!firmaEditing(ds)) ds->Edit();
        // An empty document still yields a whole HTML frame from toHtml, so emptiness is tested on
        // the plain text and stored as null.
        if (Text.edit->toPlainText().isEmpty())
            field->SetValue(QVariant());
        else
            field->SetAsString(Text.edit->toHtml());
    } catch (const std::exception& e) {
        // The flag has to fall on this path too, or the editor would not load again. The document
        // stays modified, so the next loss of focus tries the write once more.
        Text.storing = false;
        ShowError(e);
        return;
    }
    Text.storing = false;
    Text.edit->document()->setModified(false);
}

bool TFOFirma::eventFilter(QObject* watched, QEvent* event)
{
    // Storing on loss of focus is what brings these four editors into the data; they have no
    // direct binding that would do it.
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_hdb->edit) storePasswort(*m_hdb);
        if (watched == m_eib->edit) storePasswort(*m_eib);
        if (watched == m_zusatz->edit) storeRichText(*m_zusatz);
        if (watched == m_kopf->edit) storeRichText(*m_kopf);
    } else if (event->type() == QEvent::FocusIn && RGTextauswahl &&
               RGTextauswahl->buttons().contains(qobject_cast<QAbstractButton*>(watched))) {
        // The cast gives null for other widgets, and null is not among the group's buttons. The
        // result can be ignored here because TextauswahlClick posts again and stops by itself on
        // failure.
        postZusatztext();
    }
    // The event is passed on in every case, so the widgets still handle their change of focus.
    return TFOMaskePerson::eventFilter(watched, event);
}

// Registers the window under its class name, so that the window factory can create it with an
// owner on request.
void RegisterFirmaWindows()
{
    RegisterWindowClass(QStringLiteral("TFOFirma"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOFirma>(owner); });
}
