/*
 * Builds the tabbed search window over one shared search module and turns the active page's fields
 * into search terms. Entering a page selects its SQL section in PageChanged, then ActivatePage
 * enables that page's data source, sets the focus and loads the grid layout. Edits report to the
 * base class, which drives the search and asks GetPageTerms for the terms, while the fuzzy page
 * starts its own search directly. Pages, grids, sources and focus fields are matched by the
 * sheet's object name, so a new page needs an entry in each of those lookups.
 */
#include "queries/DialogSucheObjekt.h"

#include "components/controls/ZPFormStorage.h"
#include "components/controls/ZPPageControl.h"
#include "components/grids/ZPDBGrid.h"
#include "customers/persons/FrameSucheName.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "queries/DatenSuche.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/TMMRuvexa.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The federal states whose appliance numbers are searched as text (ANLNR, part of the number);
// every other state, and an unset one, searches the appliance number as a whole (ANLAGENNUMMER).
bool sucheAnlnrAlsText()
{
    static const QStringList states = {QStringLiteral("Wien"), QStringLiteral("Burgenland"),
                                       QStringLiteral("Oberösterreich"), QStringLiteral("Kärnten"),
                                       QStringLiteral("Tirol")};
    // The comparison is exact and case-sensitive, so the entries must be spelled just as
    // FederalStateName returns them; a name that does not match falls back to the whole-number
    // search.
    return states.contains(FederalStateName(GetConfiguredLand()));
}

// Prefix carries both the column and the operator, and the text is appended unchanged: "NUMMER~"
// with 4711 gives "NUMMER~4711". An empty edit adds nothing, so an unfilled field does not narrow
// the search. The text is not trimmed, so a single blank still makes a term.
void addTerm(QStringList& Terms, const char* Prefix, const QLineEdit* Edit)
{
    if (Edit && !Edit->text().isEmpty()) Terms << QString::fromUtf8(Prefix) + Edit->text();
}

// The invoice and offer pages search the document's customer columns with the name frame's fields.
void addDocumentNameTerms(QStringList& Terms, const TFRSucheName* Frame)
{
    // The whole expression up to the closing tilde is one prefix. Its commas belong to the
    // function calls and do not separate terms.
    addTerm(Terms,
            "u_StringCat(u_StringCat(RE.KUNDEName1,RE.KUNDEName2,RE.KUNDEName3), RE.KUNDEVorname, "
            "RE.KUNDETitel)~",
            Frame->EDName1);
    addTerm(Terms, "GetAdresse(RE.KUNDEStrasse, RE.KUNDEHNR, RE.KUNDEHNRTxt)~", Frame->EDStrasse);
    addTerm(Terms, "RE.KUNDEPlz~", Frame->EDPlz);
    addTerm(Terms, "RE.KUNDEOrt~", Frame->EDOrt);
}

} // namespace

// The order matters here: the sources must exist before addPage binds grids to them, and the tab
// signal is connected only after the last page is built. DMSuche has to be in place when the base
// constructor returns, because its data sets are used at once.
TDlgSucheObjekt::TDlgSucheObjekt(QWidget* owner, const QString& name) : TDlgSucheBasis(owner, name)
{
    auto source = [this](const char* objectName, data::DataSet* ds) {
        auto* s = new TZPDataSource(this);
        s->setObjectName(QLatin1String(objectName));
        s->SetAutoOpen(false);
        s->SetDataSet(ds);
        // Six of the sources share TAMaster, so they start disabled and ActivatePage enables just
        // the one whose page is shown. Otherwise the grids of hidden pages would follow every
        // result as well.
        s->SetEnabled(false);
        return s;
    };
    SRObjekt = source("SRObjekt", DMSuche->TAMaster);
    SRKunde = source("SRKunde", DMSuche->TAMaster);
    SRRechnung = source("SRRechnung", DMSuche->TAMaster);
    SRAngebot = source("SRAngebot", DMSuche->TAMaster);
    SRFeuerstaette = source("SRFeuerstaette", DMSuche->TAMaster);
    SRVolltext = source("SRVolltext", DMSuche->TAMaster);
    SRLCS = source("SRLCS", DMSuche->TALCS);

    QWidget* ts = addPage("TSObjekt", "Objekt", SRObjekt, "GridObjekt");
    EDNr = addEdit(ts, "EDNr", "Objektnr:");
    EDKunde = addEdit(ts, "EDKunde", "Kundennr:");
    FRObjekt = addNameFrame(ts, "FRObjekt");
    EDKehrbuch = addEdit(ts, "EDKehrbuch", "Kehrbuch:");
    EDRoute = addEdit(ts, "EDRoute", "Route:");
    EDRoutenname = addEdit(ts, "EDRoutenname", "Routenname:");
    EDSuchcode = addEdit(ts, "EDSuchcode", "Suchcode:");
    CBAlle = new QCheckBox(QStringLiteral("Alle Tabellen"), ts);
    CBAlle->setObjectName(QStringLiteral("CBAlle"));
    CBDeaktiviert = new QCheckBox(QStringLiteral("Deaktivierte"), ts);
    CBDeaktiviert->setObjectName(QStringLiteral("CBDeaktiviert"));
    auto* wildcard = new QLabel(QStringLiteral("* oder Leerzeichen = Platzhalter"), ts);
    wildcard->setToolTip(QStringLiteral(
        "Ein * (oder Leerzeichen) gilt als Platzhalter für ein beliebiges Zeichen - Gilt für ALLE Felder!!!"));
    // The layout is found by the object name that addPage gave it. The two check boxes share one
    // row, the first standing in the label column.
    if (auto* fields = ts->findChild<QFormLayout*>(QStringLiteral("Felder"))) {
        fields->addRow(CBAlle, CBDeaktiviert);
        fields->addRow(wildcard);
    }
    // Toggling goes through PageChanged because the choice of tables is made by the SQL section,
    // not by a search term.
    connect(CBAlle, &QCheckBox::toggled, this, [this] { PageChanged(PageControl->currentWidget()); });
    connect(CBDeaktiviert, &QCheckBox::toggled, this, [this](bool on) {
        // The module must know the new setting before the search runs, or the result would still
        // reflect the old one.
        DMSuche->SetIncludeDeactivated(on);
        RunSearch(CBDeaktiviert);
    });

    ts = addPage("TSKunde", "Kunde", SRKunde, "GridKunde");
    EDKobjekt = addEdit(ts, "EDKobjekt", "Objektnr:");
    EDKKunde = addEdit(ts, "EDKKunde", "Kundennr:");
    FRKunde = addNameFrame(ts, "FRKunde");
    EDKSuchcode = addEdit(ts, "EDKSuchcode", "Kundensuchcode:");
    EDKSammelNr = addEdit(ts, "EDKSammelNr", "SammelNr:");

    // Customer, party and contact pages share SRKunde but have separate grids. Enabling the source
    // therefore serves all three grids, and only the SQL section tells the pages apart.
    ts = addPage("TSPartei", "Parteien", SRKunde, "GridPartei");
    EDPObjekt = addEdit(ts, "EDPObjekt", "Objektnr:");
    EDPKunde = addEdit(ts, "EDPKunde", "Kundennr:");
    FRPartei = addNameFrame(ts, "FRPartei");

    ts = addPage("TSKontakt", "Kontakte", SRKunde, "GridKontakt");
    EDTObjekt = addEdit(ts, "EDTObjekt", "Objektnr:");
    EDTKunde = addEdit(ts, "EDTKunde", "Kundennr:");
    FRKontakt = addNameFrame(ts, "FRKontakt");

    ts = addPage("TSRechnung", "Rechnungen", SRRechnung, "GridRechnung");
    // Year, company and number are the three parts of one invoice number, so only the first row
    // has a caption. The numeric flag makes the base class search at once instead of waiting for
    // four characters.
    EDRJahr = addEdit(ts, "EDRJahr", "Rechnr:", true);
    EDRFirma = addEdit(ts, "EDRFirma", "", true);
    EDRRechNr = addEdit(ts, "EDRRechNr", "", true);
    EDRID = addEdit(ts, "EDRID", "ID:", true);
    FRRechnung = addNameFrame(ts, "FRRechnung");
    // The document pages take only name, street, postcode and town from the frame, see
    // addDocumentNameTerms; phone and e-mail would have no effect there.
    FRRechnung->HidePhoneAndEmail();
    EDRBetragVon = addEdit(ts, "EDRBetragVon", "Betrag:", true);
    EDRBetragBis = addEdit(ts, "EDRBetragBis", "Bis:", true);
    EDRBetragOffen = addEdit(ts, "EDRBetragOffen", "Offen:", true);

    ts = addPage("TSAngebot", "Angebote", SRAngebot, "GridAngebot");
    EDAJahr = addEdit(ts, "EDAJahr", "Angebotnr:", true);
    EDAFirma = addEdit(ts, "EDAFirma", "", true);
    EDARechnr = addEdit(ts, "EDARechnr", "", true);
    EDAID = addEdit(ts, "EDAID", "ID:", true);
    FRAngebot = addNameFrame(ts, "FRAngebot");
    FRAngebot->HidePhoneAndEmail();

    // The order page reuses the object page's source, so pageSource has to return SRObjekt for
    // both names.
    ts = addPage("TSAuftrag", "Aufträge", SRObjekt, "GridAuftrag");
    EDAAuftragNr = addEdit(ts, "EDAAuftragNr", "AuftragNr:");
    EDABelegNr = addEdit(ts, "EDABelegNr", "BelegNr:");
    EDABezahlt = addEdit(ts, "EDABezahlt", "Bezahlt:", true);

    ts = addPage("TSFeuerstaette", "Feuerstätten", SRFeuerstaette, "GridKessel");
    EDFAnlagenNr = addEdit(ts, "EDFAnlagenNr", "Anlagennr:");
    EDFBezeichnung = addEdit(ts, "EDFBezeichnung", "Bezeichnung:");
    EDFHersteller = addEdit(ts, "EDFHersteller", "Hersteller:");
    EDFType = addEdit(ts, "EDFType", "Type:");
    EDFBaujahr = addEdit(ts, "EDFBaujahr", "Baujahr:", true);

    ts = addPage("TSVolltext", "Volltext", SRVolltext, "GridVolltext");
    EDVolltext = addEdit(ts, "EDVolltext", "Textinhalt:");
    EDVolltext->setToolTip(QStringLiteral("Durchsucht alle Felder der Objektverwaltung"));

    ts = addPage("TSLCS", "KI Suche", SRLCS, "GridLCS");
    auto* explanation = new QLabel(
        QStringLiteral("Hier werden jene Objekt gesucht, welche die größte Übereinstimmung mit dem eingegebenen "
                       "Text haben. Je mehr Text eingegeben wird, desto besser die Trefferwahrscheinlichkeit."),
        ts);
    explanation->setWordWrap(true);
    if (auto* fields = ts->findChild<QFormLayout*>(QStringLiteral("Felder"))) fields->addRow(explanation);
    const QString fuzzyHint = QStringLiteral(
        "\"Intelligente\" Suche nach Teiltexten und Ähnlichkeiten! - Kann \"überraschende\" Ergebnisse bringen!");
    EDLCS = addEdit(ts, "EDLCS", "Name:");
    EDLCSStrasse = addEdit(ts, "EDLCSStrasse", "Straße:");
    for (QLineEdit* e : {EDLCS, EDLCSStrasse}) {
        e->setToolTip(fuzzyHint);
        // addEdit has already wired the field to OnChange. That connection must go, or each
        // keystroke would also start the normal term search; it has to happen before the next
        // connect, since it removes every textChanged connection to this window.
        disconnect(e, &QLineEdit::textChanged, this, nullptr);
        connect(e, &QLineEdit::textChanged, this, [this] { startFuzzy(); });
    }

    // Connected after all pages exist: adding the first tab already changes the current index, and
    // PageChanged would then reach for fields that are still null. The layout of the page being
    // left is saved before the new page loads its own. An index of -1 gives a null sheet, which
    // PageChanged ignores.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_lastSheet) SaveGridLayout(m_lastSheet);
        m_lastSheet = PageControl->widget(index);
        PageChanged(m_lastSheet);
    });
    if (TZPFormStorage* storage = FormStorage()) {
        // The page is remembered by its index, so changing the order of the addPage calls makes a
        // stored value open a different page.
        storage->SetStoredProps({QStringLiteral("PageControl.currentIndex")});
        // The tab signal fires only when the index really changes. If the restored page is already
        // the current one nothing would be set up, hence the explicit call.
        storage->AfterRestorePlacement = [this] {
            PageChanged(PageControl->currentWidget());
            DMSuche->SetIncludeDeactivated(CBDeaktiviert->isChecked());
        };
    }
}

TDlgSucheObjekt::~TDlgSucheObjekt() = default;

// The first tab became current before the signal was connected, so its page is entered here by
// hand. Setting m_lastSheet first lets the next tab change save this page's layout.
void TDlgSucheObjekt::AfterConstruction()
{
    TDlgSucheBasis::AfterConstruction();
    m_lastSheet = PageControl->currentWidget();
    PageChanged(m_lastSheet);
}

// Creates a sheet with its two field areas and result grid, and appends it as the last tab. The
// object names "Felder" and "Namen" are how addEdit and addNameFrame find their layouts again, so
// the page must be added before its fields.
QWidget* TDlgSucheObjekt::addPage(const char* Name, const char* Caption, TZPDataSource* Source,
                                  const char* GridName)
{
    auto* sheet = new QWidget(PageControl);
    sheet->setObjectName(QLatin1String(Name));
    auto* layout = new QVBoxLayout(sheet);
    // The page's own fields on the left, its name frame on the right, the result below.
    auto* top = new QHBoxLayout;
    auto* fields = new QFormLayout;
    fields->setObjectName(QStringLiteral("Felder"));
    auto* names = new QVBoxLayout;
    names->setObjectName(QStringLiteral("Namen"));
    top->addLayout(fields, 1);
    top->addLayout(names, 1);
    layout->addLayout(top);
    auto* grid = new TZPXDBGrid(sheet);
    grid->setObjectName(QLatin1String(GridName));
    grid->SetDataSource(Source);
    grid->SetLocalSorting(true);
    // The grid's name is part of the storage key, for example "Suche\GridObjekt". Renaming a grid
    // loses the column layout users have stored.
    grid->SetLayoutSection(QStringLiteral("Suche\\") + QLatin1String(GridName));
    ColorRows(grid);
    grid->OnDblClick = [this] { BtnSpeichernClick(); };
    grid->OnKeyDown = [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) BtnSpeichernClick();
    };
    layout->addWidget(grid, 1);
    PageControl->addTab(sheet, QString::fromUtf8(Caption));
    // The key is the sheet's object name, the same one ActiveGrid, ActivatePage and SaveGridLayout
    // look up; an unknown name yields nullptr there.
    m_grids.insert(QLatin1String(Name), grid);
    return sheet;
}

QLineEdit* TDlgSucheObjekt::addEdit(QWidget* Sheet, const char* Name, const char* Caption, bool Numeric)
{
    auto* edit = new QLineEdit(Sheet);
    edit->setObjectName(QLatin1String(Name));
    if (Numeric) edit->setProperty("SucheNumerisch", true);
    if (auto* fields = Sheet->findChild<QFormLayout*>(QStringLiteral("Felder")))
        fields->addRow(QString::fromUtf8(Caption), edit);
    // textChanged also fires when code sets the text, so a caller that must not trigger a search
    // has to block the edit's signals, as PageChanged does for the year.
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { OnChange(edit); });
    return edit;
}

TFRSucheName* TDlgSucheObjekt::addNameFrame(QWidget* Sheet, const char* Name)
{
    auto* frame = new TFRSucheName(Sheet, QLatin1String(Name));
    // The sender is the control inside the frame and is passed on as it is, so OnChange can judge
    // that field by its own text and properties.
    frame->OnChange = [this](QObject* sender) { OnChange(sender); };
    if (auto* names = Sheet->findChild<QVBoxLayout*>(QStringLiteral("Namen"))) {
        names->addWidget(frame);
        names->addStretch(1);
    }
    return frame;
}

QWidget* TDlgSucheObjekt::Sheet(const QString& Name) const
{
    for (int i = 0; i < PageControl->count(); ++i)
        if (PageControl->widget(i)->objectName() == Name) return PageControl->widget(i);
    return nullptr;
}

// Must agree with the source each page got in addPage, or ActivatePage would enable a source its
// grid is not bound to. Any name not listed falls through to the fuzzy source.
TZPDataSource* TDlgSucheObjekt::pageSource(const QString& SheetName) const
{
    if (SheetName == QLatin1String("TSObjekt") || SheetName == QLatin1String("TSAuftrag")) return SRObjekt;
    if (SheetName == QLatin1String("TSKunde") || SheetName == QLatin1String("TSPartei") ||
        SheetName == QLatin1String("TSKontakt"))
        return SRKunde;
    if (SheetName == QLatin1String("TSRechnung")) return SRRechnung;
    if (SheetName == QLatin1String("TSAngebot")) return SRAngebot;
    if (SheetName == QLatin1String("TSFeuerstaette")) return SRFeuerstaette;
    if (SheetName == QLatin1String("TSVolltext")) return SRVolltext;
    return SRLCS;
}

// The result may be a field inside a name frame, which is why all frames must exist before a page
// is entered. Names not listed get the fuzzy page's name field.
QWidget* TDlgSucheObjekt::focusField(const QString& SheetName) const
{
    if (SheetName == QLatin1String("TSObjekt")) return FRObjekt->EDName1;
    if (SheetName == QLatin1String("TSKunde")) return FRKunde->EDName1;
    if (SheetName == QLatin1String("TSPartei")) return FRPartei->EDName1;
    if (SheetName == QLatin1String("TSKontakt")) return FRKontakt->EDName1;
    if (SheetName == QLatin1String("TSRechnung")) return EDRJahr;
    if (SheetName == QLatin1String("TSAngebot")) return EDAJahr;
    if (SheetName == QLatin1String("TSAuftrag")) return EDAAuftragNr;
    if (SheetName == QLatin1String("TSFeuerstaette")) return EDFAnlagenNr;
    if (SheetName == QLatin1String("TSVolltext")) return EDVolltext;
    return EDLCS;
}

TZPXDBGrid* TDlgSucheObjekt::ActiveGrid() const
{
    QWidget* sheet = PageControl->currentWidget();
    return sheet ? m_grids.value(sheet->objectName()) : nullptr;
}

// Prepares the module for the page before anything is shown: first the SQL section, then the year,
// then the master source, and last ActivatePage. The section is the sheet's name, except that the
// object page with "Alle Tabellen" ticked uses "TSObjektAlle".
void TDlgSucheObjekt::PageChanged(QWidget* Sheet)
{
    if (!Sheet) return;
    const QString name = Sheet->objectName();
    const QString section =
        name == QLatin1String("TSObjekt") && CBAlle->isChecked() ? QStringLiteral("TSObjektAlle") : name;
    DMSuche->SetSearchSQL(section);
    if (name == QLatin1String("TSRechnung")) {
        // The year field is numeric, so an unblocked setText would start a search just by entering
        // the page. The year is set again on each entry and replaces what was typed there before.
        const QSignalBlocker block(EDRJahr);
        EDRJahr->setText(QString::number(GetWorkingYear()));
    }
    // SRMaster has to follow the data set the page really shows; the fuzzy page alone has its
    // result in TALCS.
    SRMaster->SetDataSet(name == QLatin1String("TSLCS") ? static_cast<data::DataSet*>(DMSuche->TALCS)
                                                        : DMSuche->TAMaster);
    ActivatePage();
}

// Works on the current tab rather than on a parameter, so the tab must already be switched when
// PageChanged calls it.
void TDlgSucheObjekt::ActivatePage()
{
    QWidget* sheet = PageControl->currentWidget();
    if (!sheet) return;
    // The page shows as much as it can; what fails here must not keep the window from opening.
    try {
        const QString name = sheet->objectName();
        TZPDataSource* own = pageSource(name);
        for (TZPDataSource* s : {SRObjekt, SRKunde, SRRechnung, SRAngebot, SRFeuerstaette, SRVolltext, SRLCS})
            s->SetEnabled(s == own);
        if (QWidget* field = focusField(name)) field->setFocus();
        if (TZPXDBGrid* grid = m_grids.value(name)) {
            TZPAppStorage storage;
            storage.SetRoot(QStringLiteral("Ruvexa"));
            grid->LoadLayout(storage);
        }
    } catch (const std::exception&) {
    }
}

void TDlgSucheObjekt::SaveGridLayout(QWidget* Sheet)
{
    if (!Sheet) return;
    try {
        if (TZPXDBGrid* grid = m_grids.value(Sheet->objectName())) {
            TZPAppStorage storage;
            storage.SetRoot(QStringLiteral("Ruvexa"));
            grid->SaveLayout(storage);
        }
    } catch (const std::exception&) {
        // A layout that cannot be stored is shown again as the grid's default next time.
    }
}

void TDlgSucheObjekt::FormClose(TCloseAction& Action)
{
    // A tab change saves the page being left, but the page open at closing is never left, so its
    // layout is saved here.
    SaveGridLayout(PageControl->currentWidget());
    TDlgSucheBasis::FormClose(Action);
}

// Appends one term per filled field, using the column names of the page's SQL section. True means
// only that the page does not object; the list may still be empty, as it is for the fuzzy page.
bool TDlgSucheObjekt::GetPageTerms(QWidget* Sheet, QStringList& Terms)
{
    if (!Sheet) return false;
    const QString name = Sheet->objectName();
    if (name == QLatin1String("TSObjekt")) {
        addTerm(Terms, "NUMMER~", EDNr);
        addTerm(Terms, "Kunde~", EDKunde);
        FRObjekt->AddConditions(Terms);
        addTerm(Terms, "Kehrbuch~", EDKehrbuch);
        addTerm(Terms, "Kurzbezeichnung~", EDRoute);
        addTerm(Terms, "Routenname~", EDRoutenname);
        addTerm(Terms, "Suchcode~", EDSuchcode);
    } else if (name == QLatin1String("TSKunde")) {
        addTerm(Terms, "NUMMER~", EDKobjekt);
        addTerm(Terms, "Kunde~", EDKKunde);
        FRKunde->AddConditions(Terms);
        addTerm(Terms, "Suchcode~", EDKSuchcode);
        addTerm(Terms, "SammelNr~", EDKSammelNr);
    } else if (name == QLatin1String("TSPartei")) {
        addTerm(Terms, "NUMMER~", EDPObjekt);
        addTerm(Terms, "Kunde~", EDPKunde);
        FRPartei->AddConditions(Terms);
    } else if (name == QLatin1String("TSKontakt")) {
        addTerm(Terms, "NUMMER~", EDTObjekt);
        addTerm(Terms, "Kunde~", EDTKunde);
        FRKontakt->AddConditions(Terms);
    } else if (name == QLatin1String("TSRechnung")) {
        addTerm(Terms, "RE.Jahr=", EDRJahr);
        addTerm(Terms, "RE.Firma=", EDRFirma);
        addTerm(Terms, "RE.Rechnr=", EDRRechNr);
        addTerm(Terms, "RE.ID=", EDRID);
        addDocumentNameTerms(Terms, FRRechnung);
        // The two limits are independent terms: 100 and 200 give ">=100" and "<=200", and filling
        // just one leaves the range open on the other side.
        addTerm(Terms, "RE.Rechnungsbetrag>=", EDRBetragVon);
        addTerm(Terms, "RE.Rechnungsbetrag<=", EDRBetragBis);
        addTerm(Terms, "u_Currency(RE.Offen)#", EDRBetragOffen);
        // The working year alone (filled on entering the page) would list the whole year.
        const bool numberGiven =
            !EDRJahr->text().isEmpty() || !EDRFirma->text().isEmpty() || !EDRRechNr->text().isEmpty();
        // With an empty list on entry, the year alone makes one term and is refused, while year
        // and number make two and pass. An ID with the year cleared passes as a single term,
        // because none of the three number parts is filled.
        if (numberGiven && Terms.size() < 2) return false;
    } else if (name == QLatin1String("TSAngebot")) {
        // PageChanged does not fill in a year here, so there is no such check and a year typed
        // alone is accepted.
        addTerm(Terms, "RE.Jahr=", EDAJahr);
        addTerm(Terms, "RE.Firma=", EDAFirma);
        addTerm(Terms, "RE.AngebotNr=", EDARechnr);
        addTerm(Terms, "RE.ID=", EDAID);
        addDocumentNameTerms(Terms, FRAngebot);
    } else if (name == QLatin1String("TSAuftrag")) {
        addTerm(Terms, "AuftragsNr~", EDAAuftragNr);
        addTerm(Terms, "Belegnr~", EDABelegNr);
        addTerm(Terms, "u_Currency(AU.Bezahlt)#", EDABezahlt);
    } else if (name == QLatin1String("TSFeuerstaette")) {
        if (!EDFAnlagenNr->text().isEmpty())
            addTerm(Terms, sucheAnlnrAlsText() ? "ANLNR~" : "ANLAGENNUMMER=", EDFAnlagenNr);
        addTerm(Terms, "Typbezeichnung~", EDFBezeichnung);
        addTerm(Terms, "Kesselhersteller~", EDFHersteller);
        addTerm(Terms, "W_TYPE~", EDFType);
        addTerm(Terms, "W_BAUJAHR=", EDFBaujahr);
    } else if (name == QLatin1String("TSVolltext")) {
        // The percent sign is part of the prefix and comes before the typed text: Kamin gives
        // "Volltext~%Kamin".
        addTerm(Terms, "Volltext~%", EDVolltext);
    }
    return true;
}

// Runs on every change of either field and hands over both texts, without GetPageTerms or the
// four-character rule. Errors are shown here because an exception must not escape from a slot into
// Qt's event loop.
void TDlgSucheObjekt::startFuzzy()
{
    try {
        DMSuche->StartFuzzySearch(EDLCS->text(), EDLCSStrasse->text());
    } catch (const std::exception& e) {
        ShowError(e);
    }
}
