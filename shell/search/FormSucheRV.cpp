/*
 * Runs two kinds of search through one form by switching a single data set between a person
 * statement and an invoice statement. The constructor builds the fields, the kind boxes and the
 * data set but sets no SQL, so ApplyMode must run before the first search; it installs the
 * statement that fits the "Rechnungen" box and notes it in m_invoiceStatement. In person mode
 * name, address, place and phone travel as procedure parameters and the object and route fields as
 * filter conditions, while invoice mode uses conditions alone. The kind boxes act twice, as a bit
 * sum sent to the server and as a row filter on the client.
 */
#include "shell/search/FormSucheRV.h"

#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/texts/BusinessCodes.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "shell/core/TMM.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/search/SucheFarben.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace {

// The left joins keep persons who have no address, place, object or route. The aliases O, R, P, A
// and Ort are used again by the conditions and order fields below, and KENNUNG is read by the row
// filter, so renaming one here breaks those places.
const char* const kPersonSQL =
    "SELECT O.Nummer, S.Kennung, O.Kehrbuch, R.Kurzbezeichnung, R.Routenname, O.Suchcode, A.Strasse, "
    "Ort.Plz, "
    "Ort.Ort, O.Aktiviert, u_Str2Adresse(A.Strasse, P.HNR, P.HNRTxt) Adresse, "
    "u_Str2SuchName(P.Titel, P.Vorname, P.Name1) SuchName, P.Name1, P.Name2 "
    "FROM Search_Person(:Name, :Adresse, :Plz, :Ort, :Tel, :Typ) S JOIN Person P ON S.PID = P.ID "
    "LEFT JOIN Adresse A ON P.Adresse = A.ID LEFT JOIN Ort ON A.Ort = Ort.ID "
    "LEFT JOIN Objekt O ON S.Objekt = O.Nummer LEFT JOIN Route R ON O.Route = R.ID";

// Objects without a route are invoiced too, so the route is joined optionally; the customer street of
// an invoice may be longer than a person's, so its address comes from GetAdresse.
const char* const kInvoiceSQL =
    "SELECT O.Nummer, 'R' Kennung, O.Kehrbuch, R.Kurzbezeichnung, R.Routenname, O.Suchcode, "
    "RE.KundeStrasse Strasse, RE.KundePlz Plz, RE.KundeOrt Ort, O.Aktiviert, "
    "GetAdresse(RE.KundeStrasse, RE.KundeHNR, RE.KundeHNRTxt) Adresse, "
    "u_Str2SuchName(RE.KundeTitel, RE.KundeVorname, RE.KundeName1) SuchName, RE.KundeName1 Name1, "
    "RE.KundeName2 Name2, RE.ReNr, RE.Datum, RE.Rechnungsbetrag, RE.Jahr "
    "FROM VW_Rechnung RE JOIN Objektabrechnung OA ON OA.Rechnung = RE.ID JOIN Objekt O ON OA.Objekt = "
    "O.Nummer "
    "LEFT JOIN Route R ON O.Route = R.ID";

// The invoice statement has none of the search parameters; a name that is not found is skipped, so
// SetSearchParams can run whichever statement is installed.
void setParam(TZPDataSet* ds, const char* name, const QVariant& value)
{
    if (fb::SqlVar* p = ds->FindParam(QLatin1String(name))) p->SetValue(value);
}

// The person search's result: the kind boxes hide fetched rows, or show them again, without asking
// the server.
class SucheRVResultSet : public TZPDataSet
{
public:
    using TZPDataSet::TZPDataSet;

    void ApplyRowFilter()
    {
        CheckBrowseMode();
        RebuildView();
        // The row the cursor stood on may be one of those just hidden, so the cursor starts again
        // at the top.
        First();
    }
};

} // namespace

// Builds the whole form, but leaves the statement to ApplyMode: that method is virtual, and a call
// from here would not reach the override of a derived class.
TFOSucheRV::TFOSucheRV(QWidget* owner, const QString& name) : TFOBasisFIBSuche(owner, name)
{
    SetNumberCaption(QStringLiteral("Objektnr:"));
    EDName1 = AddSearchEdit(QStringLiteral("EDName1"), QStringLiteral("Name:"));
    EDStrasse = AddSearchEdit(QStringLiteral("EDStrasse"), QStringLiteral("Straße:"));
    EDPlz = AddSearchEdit(QStringLiteral("EDPlz"), QStringLiteral("PLZ:"));
    EDOrt = AddSearchEdit(QStringLiteral("EDOrt"), QStringLiteral("Ort:"));
    EDTel = AddSearchEdit(QStringLiteral("EDTel"), QStringLiteral("Telefon:"));
    EDKehrbuch = AddSearchEdit(QStringLiteral("EDKehrbuch"), QStringLiteral("Kehrbuch:"));
    EDRoute = AddSearchEdit(QStringLiteral("EDRoute"), QStringLiteral("Route:"));
    EDRoutenname = AddSearchEdit(QStringLiteral("EDRoutenname"), QStringLiteral("Routenname:"));
    EDSuchcode = AddSearchEdit(QStringLiteral("EDSuchcode"), QStringLiteral("Suchcode:"));
    // The code relies on PAEdits having a form layout; both the label lookup and the added rows go
    // through it.
    auto* fields = qobject_cast<QFormLayout*>(PAEdits->layout());
    // Hiding the phone field does not hide its label, so ApplyMode needs the label as well.
    m_lblTel = qobject_cast<QLabel*>(fields->labelForField(EDTel));

    PARechnung = new QFrame(PAEdits);
    PARechnung->setObjectName(QStringLiteral("PARechnung"));
    auto* invoice = new QHBoxLayout(PARechnung);
    invoice->setContentsMargins(0, 0, 0, 0);
    invoice->addWidget(new QLabel(QStringLiteral("RechNr:"), PARechnung));
    // The digits argument caps the length of the text: EDJahr takes at most four characters,
    // EDFirma two and EDRechNr six.
    auto numeric = [&](const char* objectName, int digits) {
        auto* e = new QLineEdit(PARechnung);
        e->setObjectName(QLatin1String(objectName));
        e->setMaxLength(digits);
        invoice->addWidget(e);
        return e;
    };
    EDJahr = numeric("EDJahr", 4);
    EDFirma = numeric("EDFirma", 2);
    EDRechNr = numeric("EDRechNr", 6);
    // QLineEdit has no signal for losing the focus alone, so eventFilter watches for it and starts
    // the search.
    EDRechNr->installEventFilter(this);
    fields->addRow(PARechnung);
    PARechnung->hide();

    auto* kinds = new QHBoxLayout;
    auto box = [&](const char* objectName, const char* caption) {
        auto* b = new QCheckBox(QString::fromUtf8(caption), PAEdits);
        b->setObjectName(QLatin1String(objectName));
        kinds->addWidget(b);
        // The clicked signal comes from the user's click and not from setChecked, so boxes set by
        // code, as in the default below, do not start a query.
        connect(b, &QCheckBox::clicked, this, [this, b] { KindClicked(b); });
        return b;
    };
    CBObjekt = box("CBObjekt", "Objekte");
    CBKunde = box("CBKunde", "Kunde");
    CBPartei = box("CBPartei", "Parteien");
    CBKontakt = box("CBKontakt", "Kontakte");
    CBRechnung = box("CBRechnung", "Rechnungen");
    // With one kind checked from the start, a first search without a stored choice asks for
    // objects instead of for no kind at all.
    CBObjekt->setChecked(true);
    fields->addRow(kinds);

    Transaction = new TZPTransaction(this);
    Transaction->setObjectName(QStringLiteral("Transaction"));
    // refilter casts TAMaster to this class, so another data set type must not be put here.
    TAMaster = new SucheRVResultSet(this);
    TAMaster->setObjectName(QStringLiteral("TAMaster"));
    TAMaster->SetDatabase(&TDMDBConnect::Global()->DB());
    TAMaster->SetTransaction(Transaction);
    // The row filter is in place before filtering is switched on in the next line.
    TAMaster->OnFilterRecord = [this](data::DataSet& ds, bool& accept) { TAMasterFilterRecord(ds, accept); };
    TAMaster->SetFiltered(true);
    // Tells the rest of the program which record is current. If the result field is missing from
    // the row, an empty value is sent instead; the answer is not evaluated.
    TAMaster->AfterScroll = [this](data::DataSet&) {
        ShowInfo();
        if (TMM* mm = TMM::instance()) {
            const data::Field* result = ResultField();
            QVariant answer;
            mm->Send(MSG_SEARCH_SCROLL, QVariantList{1, result ? result->Value() : QVariant()}, answer, this);
        }
    };
    SetDataSet(TAMaster);

    QList<TZPGridColumn> columns;
    // Both statements deliver these eleven columns, so a change of mode needs no new grid columns.
    // KENNUNG is listed but hidden.
    for (const char* f : {"NUMMER", "SUCHNAME", "ADRESSE", "PLZ", "ORT", "KENNUNG", "NAME2", "KEHRBUCH",
                          "SUCHCODE", "KURZBEZEICHNUNG", "ROUTENNAME"}) {
        TZPGridColumn c;
        c.FieldName = QLatin1String(f);
        c.Visible = QLatin1String(f) != QLatin1String("KENNUNG");
        columns << c;
    }
    Grid->SetColumns(columns);
    Grid->SetLayoutSection(QStringLiteral("Suche"));

    SetFormStorageActive(true);
    FormStorage()->SetAppStoragePath(QStringLiteral("FOSuche\\"));
    // Only the boxes are stored, and with them the mode; FormStorageAfterRestorePlacement then
    // brings the statement into line.
    FormStorage()->SetStoredProps({QStringLiteral("CBObjekt.checked"), QStringLiteral("CBKunde.checked"),
                                   QStringLiteral("CBPartei.checked"), QStringLiteral("CBKontakt.checked"),
                                   QStringLiteral("CBRechnung.checked")});
    Grid->OnPaintColumnCell = [this](int, QColor& background, QColor&) {
        try {
            SucheZeilenFarbe(*TAMaster, background);
        } catch (const std::exception&) {
            // A row that cannot be read keeps the grid's colour.
        }
    };
}

TFOSucheRV::~TFOSucheRV() = default;

// Tells what the box says now. It can differ from m_invoiceStatement until ApplyMode has run, and
// that difference is how a needed change of statement is noticed.
bool TFOSucheRV::InvoiceMode() const
{
    return CBRechnung->isChecked();
}

// Brings fields, statement, result field and focus into line with the box. It leaves the result
// closed; the next search opens it.
void TFOSucheRV::ApplyMode()
{
    const bool invoice = InvoiceMode();
    EDTel->setVisible(!invoice);
    if (m_lblTel) m_lblTel->setVisible(!invoice);
    PARechnung->setVisible(invoice);
    TAMaster->Close();
    // Conditions of the old mode name columns such as RE.Jahr that the other statement does not
    // know, so they must go before the SQL changes.
    FLTFilter->ClearConditions();
    TAMaster->SetSelectSQL(QString::fromUtf8(invoice ? kInvoiceSQL : kPersonSQL));
    m_invoiceStatement = invoice;
    if (invoice) {
        // EDNr means an object number for persons but an invoice ID for invoices, so an old entry
        // would filter on the wrong column. The blocker keeps the clearing from being signalled as
        // an edit.
        const QSignalBlocker block(EDNr);
        EDNr->clear();
        // Only empty fields get a default, so typed values survive a switch to persons and back.
        // Year and firm must not stay empty, because SetSearchConditions compares with them
        // without checking.
        if (EDJahr->text().isEmpty()) EDJahr->setText(QString::number(GetWorkingYear()));
        if (EDFirma->text().isEmpty()) EDFirma->setText(QStringLiteral("1"));
        EDJahr->setFocus();
    } else {
        SetNumberCaption(QStringLiteral("ObjektNr:"));
        EDName1->setFocus();
    }
    // Both statements deliver NUMMER and NAME1, so the result and info fields are the same in
    // either mode.
    SetResultField(QStringLiteral("NUMMER"));
    SetInfoField(QStringLiteral("NAME1"));
}

// Fills the parameters of the person search procedure; in invoice mode setParam finds none of them
// and the method has no effect.
void TFOSucheRV::SetSearchParams()
{
    setParam(TAMaster, "Name", GetLikeParam(EDName1->text()));
    setParam(TAMaster, "Adresse", GetLikeParam(EDStrasse->text()));
    setParam(TAMaster, "Ort", GetLikeParam(EDOrt->text()));
    // An empty postcode goes in as null, and so does an empty phone number below.
    setParam(TAMaster, "Plz", EDPlz->text().isEmpty() ? QVariant() : QVariant(EDPlz->text()));
    setParam(TAMaster, "Tel",
             EDTel->text().isEmpty() ? QVariant()
                                     : GetLikeParam(u' ' + NormalizePhoneNumber(EDTel->text(), QString())));
    // The checked kinds add up to one number: "Objekte" and "Parteien" give 1 + 4 = 5, and no box
    // at all gives 0.
    const int typ = (CBObjekt->isChecked() ? 1 : 0) + (CBKunde->isChecked() ? 2 : 0) +
                    (CBPartei->isChecked() ? 4 : 0) + (CBKontakt->isChecked() ? 8 : 0) +
                    (CBRechnung->isChecked() ? 16 : 0);
    setParam(TAMaster, "Typ", typ);
}

// Turns the filled fields into conditions on the installed statement and, for most of them, an
// order to go with it. Old conditions are not removed here; EDRechNrExit clears them itself before
// it calls this method.
void TFOSucheRV::SetSearchConditions()
{
    FLTFilter->SetActive(false);
    const bool invoice = InvoiceMode();
    // The same field is matched exactly against the invoice ID in invoice mode, but as a pattern
    // against the object number in person mode.
    if (!EDNr->text().isEmpty()) {
        if (invoice)
            FLTFilter->SetEqualCondition(QStringLiteral("RE.ID"), EDNr->text());
        else
            AddLikeConditionOrderBy(QStringLiteral("O.NUMMER"), EDNr->text(), QStringLiteral("O.Nummer"));
    }
    // Person mode has no such branch, since SetSearchParams already hands name, street, postcode
    // and place to the procedure.
    if (invoice) {
        // The invoice view names its customer columns Kunde...; it has no phone columns, and the phone
        // field is hidden in this mode.
        if (!EDName1->text().isEmpty())
            AddLikeConditionOrderBy(
                QStringLiteral(
                    "u_StringCat(u_StringCat(RE.KundeName1,RE.KundeName2,RE.KundeName3), RE.KundeVorname, "
                    "RE.KundeTitel)"),
                EDName1->text(), QStringLiteral("11"));
        if (!EDStrasse->text().isEmpty())
            AddLikeConditionOrderBy(
                QStringLiteral("GetAdresse(RE.KundeStrasse, RE.KundeHNR, RE.KundeHNRTxt)"), EDStrasse->text(),
                QStringLiteral("RE.KundeStrasse, RE.KundeHNR"));
        if (!EDPlz->text().isEmpty())
            AddLikeConditionOrderBy(QStringLiteral("RE.KundePLZ"), EDPlz->text(),
                                    QStringLiteral("RE.KundePlz"));
        // The place only filters; unlike the fields above it brings no order of its own.
        if (!EDOrt->text().isEmpty()) AddLikeCondition(QStringLiteral("RE.KundeOrt"), EDOrt->text());
    }
    // From here to the search code the conditions serve both modes, because both statements join
    // the object as O and the route as R.
    if (!EDKehrbuch->text().isEmpty())
        AddLikeConditionOrderBy(QStringLiteral("O.KEHRBUCH"), EDKehrbuch->text(),
                                QStringLiteral("O.Kehrbuch, O.Nummer"));
    if (!EDRoute->text().isEmpty())
        AddLikeConditionOrderBy(QStringLiteral("R.KURZBEZEICHNUNG"), EDRoute->text(),
                                QStringLiteral("R.Kurzbezeichnung, O.Nummer"));
    if (!EDRoutenname->text().isEmpty())
        AddLikeConditionOrderBy(QStringLiteral("R.ROUTENNAME"), EDRoutenname->text(),
                                QStringLiteral("R.Routenname, O.Nummer"));
    if (!EDSuchcode->text().isEmpty())
        AddLikeConditionOrderBy(QStringLiteral("O.SUCHCODE"), EDSuchcode->text(), QStringLiteral("O.Nummer"));
    // isVisibleTo asks whether the panel would show inside this form, so the test also holds while
    // the window itself is not on screen.
    if (PARechnung->isVisibleTo(this)) {
        FLTFilter->SetEqualCondition(QStringLiteral("RE.Jahr"), EDJahr->text());
        FLTFilter->SetEqualCondition(QStringLiteral("RE.Firma"), EDFirma->text());
        // A "0" counts as no number. With a real number, the order collected from the fields above
        // is dropped.
        if (!EDRechNr->text().isEmpty() && EDRechNr->text() != QLatin1String("0")) {
            FLTOrder->ClearOrder();
            FLTFilter->SetEqualCondition(QStringLiteral("RE.RechNr"), EDRechNr->text());
        }
    }
    TFOBasisFIBSuche::SetSearchConditions();
}

// The name field wins while it has the focus, even if a street is filled in; otherwise a filled
// street sorts by postcode, street and house number. If neither applies, the order from
// SetSearchConditions is activated as it is.
void TFOSucheRV::SetSearchOrder()
{
    // Named arrays: a conditional between two braced lists would leave the loop reading lists whose
    // elements no longer exist.
    static const char* const nameInvoice[] = {"RE.KUNDENAME1", "RE.KUNDEVORNAME", "RE.KUNDETITEL"};
    static const char* const namePerson[] = {"P.NAME1", "P.VORNAME", "P.TITEL"};
    static const char* const streetInvoice[] = {"RE.KUNDEPLZ", "RE.KUNDESTRASSE", "RE.KUNDEHNR",
                                                "RE.KUNDEHNRTXT"};
    static const char* const streetPerson[] = {"ORT.PLZ", "A.STRASSE", "P.HNR", "P.HNRTXT"};
    const bool invoice = InvoiceMode();
    if (EDName1->hasFocus()) {
        // The two arrays of a pair must keep the same length. With different lengths the
        // conditional would yield a plain pointer, which this loop cannot walk.
        for (const char* f : invoice ? nameInvoice : namePerson)
            FLTOrder->AddOrderField(QLatin1String(f));
    } else if (!EDStrasse->text().isEmpty()) {
        for (const char* f : invoice ? streetInvoice : streetPerson)
            FLTOrder->AddOrderField(QLatin1String(f));
    }
    FLTOrder->SetActive(true);
}

// Values and Fields run in parallel: number 12 and postcode 80331 give the two values and
// "NUMMER;PLZ;". The phone is left out because neither statement returns a phone column.
void TFOSucheRV::GetLocateValues(QStringList& Values, QString& Fields)
{
    const std::pair<QLineEdit*, const char*> fields[] = {{EDNr, "NUMMER;"},
                                                         {EDName1, "NAME1;"},
                                                         {EDStrasse, "ADRESSE;"},
                                                         {EDPlz, "PLZ;"},
                                                         {EDOrt, "Ort;"},
                                                         {EDKehrbuch, "Kehrbuch;"},
                                                         {EDRoute, "Kurzbezeichnung;"},
                                                         {EDRoutenname, "Routenname;"},
                                                         {EDSuchcode, "Suchcode;"}};
    for (const auto& [edit, name] : fields) {
        if (edit->text().isEmpty()) continue;
        Values << edit->text();
        Fields += QLatin1String(name);
    }
}

void TFOSucheRV::KindClicked(QCheckBox* Box)
{
    if (m_inKindClick) return;
    // The rollback resets the flag on whichever path the method is left, including the early
    // returns and an exception.
    const QScopedValueRollback<bool> guard(m_inKindClick, true);
    // Switching invoices on clears all four person kinds; switching them off starts again with
    // "Objekte" and "Kunde", so the person search does not begin without a kind.
    if (Box == CBRechnung) {
        const bool on = CBRechnung->isChecked();
        CBObjekt->setChecked(!on);
        CBKunde->setChecked(!on);
        CBPartei->setChecked(false);
        CBKontakt->setChecked(false);
    } else if (Box->isChecked()) {
        CBRechnung->setChecked(false);
    }
    const bool invoice = InvoiceMode();
    SetNumberCaption(invoice ? QStringLiteral("ID") : QStringLiteral("ObjNr"));
    PARechnung->setVisible(invoice);
    // Checking a person kind also leaves invoice mode, so the mode, not the box, decides whether the
    // statement changes; the new statement waits for the next search.
    if (invoice != m_invoiceStatement) {
        ApplyMode();
        return;
    }
    // The result opens anew, also when it was closed, so that its rows follow the boxes now checked.
    // A closed result keeps the parameters of the last search; an open one asks for a checked kind
    // anew, while an unchecked kind only hides rows already fetched.
    const bool offen = TAMaster->Active();
    try {
        if (offen && !Box->isChecked()) {
            refilter();
            return;
        }
        if (offen) SetSearchParams();
        // The result is closed first so that opening it runs the statement again with the
        // parameters now set.
        TAMaster->Close();
        TAMaster->Open();
    } catch (const std::exception& e) {
        // A box is no place for an error box: the result closes and the next search shows the error.
        qWarning("%s", e.what());
        TAMaster->Close();
    }
}

// The cast holds because the constructor creates TAMaster as this class, which is known only in
// this source file; the header therefore declares the general type.
void TFOSucheRV::refilter()
{
    static_cast<SucheRVResultSet*>(TAMaster)->ApplyRowFilter();
}

// Restoring a box does not emit clicked, so KindClicked never hears of it and the mode is compared
// here. While the form is still being constructed nothing is applied; TFOSuche calls ApplyMode
// itself afterwards.
void TFOSucheRV::FormStorageAfterRestorePlacement()
{
    TFOBasisFIBSuche::FormStorageAfterRestorePlacement();
    if (Constructed() && InvoiceMode() != m_invoiceStatement) ApplyMode();
}

// Conditions are cleared first, since a field emptied since the last search adds no condition and
// would leave its old one in force. Errors pass to the caller, eventFilter.
void TFOSucheRV::EDRechNrExit()
{
    TAMaster->Close();
    FLTFilter->ClearConditions();
    SetSearchConditions();
    ExecuteSearch();
}

// Decides for a fetched row whether its kind is still checked. Invoice rows carry the kind "R",
// which matches no box below, so they are let through beforehand. A person row without KENNUNG, or
// with a kind other than these four, stays hidden.
void TFOSucheRV::TAMasterFilterRecord(data::DataSet& DataSet, bool& Accept)
{
    if (InvoiceMode()) {
        Accept = true;
        return;
    }
    const data::Field* kennung = DataSet.FindField(QStringLiteral("KENNUNG"));
    const QString k = kennung ? kennung->AsString() : QString();
    Accept = (k == QLatin1String("O") && CBObjekt->isChecked()) ||
             (k == QLatin1String("K") && CBKunde->isChecked()) ||
             (k == QLatin1String("P") && CBPartei->isChecked()) ||
             (k == QLatin1String("B") && CBKontakt->isChecked());
}

bool TFOSucheRV::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EDRechNr && event->type() == QEvent::FocusOut) {
        // An exception must not travel through Qt's event handling, so it ends here in the log.
        // The event itself still goes on to the base class, and the focus change completes
        // normally.
        try {
            EDRechNrExit();
        } catch (const std::exception& e) {
            qWarning("%s", e.what());
        }
    }
    return TFOBasisFIBSuche::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------------

TFOSuche::TFOSuche(QWidget* owner) : TFOSucheRV(owner, QStringLiteral("FOSuche"))
{
    setWindowTitle(QStringLiteral("Suche"));
    // This storage holds the column layout only; the boxes and the window go through the form
    // storage set up in the base class.
    GridStorage = new TZPAppStorage(this);
    GridStorage->setObjectName(QStringLiteral("GridStorage"));
    GridStorage->SetRoot(QStringLiteral("Ruvexa"));
}

TFOSuche::~TFOSuche()
{
    // An exception leaving a destructor would end the program. Saving has to happen here, while
    // GridStorage, a child that Qt frees later, still exists.
    try {
        Grid->SaveLayout(*GridStorage);
    } catch (const std::exception&) {
        // A layout that cannot be stored is chosen again next time.
    }
}

// The order matters: ApplyMode sets the first statement and moves the focus to the name or the
// year, and only then is the first focus remembered. The stored layout comes last, over the
// columns the constructor defined.
void TFOSuche::AfterConstruction()
{
    TFOSucheRV::AfterConstruction();
    ApplyMode();
    RememberFirstFocus();
    try {
        Grid->LoadLayout(*GridStorage);
    } catch (const std::exception&) {
        // An unreadable layout leaves the program's columns.
    }
}
