/*
 * Implements a modal search form that looks up rows as the user types and hands back one field of
 * the chosen row. The first text that is long enough sets conditions and opens the data set;
 * further typing moves to a matching row among those already open. TFOBasisFIBSuche turns field
 * texts into LIKE conditions and a sort order, and TFOBasisKONTOSuche applies this to the table
 * KONTONAME. Searches only add conditions, so each place that closes the data set also calls
 * ClearSearch.
 */
#include "shell/search/FormBasisSuche.h"

#include "components/controls/ZPButton.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/SqlClauses.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/data/Field.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFOBasisSuche::TFOBasisSuche(QWidget* owner, const QString& name) : TFOVater(owner, name)
{
    setWindowFlag(Qt::Dialog);
    SRMaster = new TZPDataSource(this);
    SRMaster->setObjectName(QStringLiteral("SRMaster"));
    SRMaster->SetAutoOpen(false);

    // The panel and its form layout must exist before AddSearchEdit, which puts its row there; the
    // label of EDNr is then found through the layout.
    PAEdits = new QFrame(this);
    PAEdits->setObjectName(QStringLiteral("PAEdits"));
    auto* fields = new QFormLayout(PAEdits);
    fields->setObjectName(QStringLiteral("Felder"));
    EDNr = AddSearchEdit(QStringLiteral("EDNr"), QStringLiteral("Betrieb:"));
    LblNr = qobject_cast<QLabel*>(fields->labelForField(EDNr));
    LblMess = new QLabel(QStringLiteral("Wert eingeben!"), this);
    LblMess->setObjectName(QStringLiteral("LblMess"));
    BtnClear = new TZPBitBtn(this);
    BtnClear->setObjectName(QStringLiteral("BtnClear"));
    BtnClear->setText(QStringLiteral("&Felder löschen"));
    BtnClear->setToolTip(QStringLiteral("Felder löschen"));
    BtnClear->setMinimumWidth(130);
    BtnSuchen = new TZPBitBtn(this);
    BtnSuchen->setObjectName(QStringLiteral("BtnSuchen"));
    BtnSuchen->setText(QStringLiteral("&Suchen (F9)"));
    BtnSuchen->setToolTip(QStringLiteral("Suche durchführen"));

    Grid = new TZPXDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(SRMaster);
    Grid->SetLocalSorting(true);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->OnDblClick = [this] { BtnOKClick(); };
    Grid->OnKeyDown = [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) BtnOKClick();
    };

    BtnOK = new TZPBitBtn(this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->SetKind(TZPBitBtnKind::bkOK);
    BtnOK->setText(QStringLiteral("OK"));
    BtnOK->setToolTip(QStringLiteral("Übernimmt den derzeitig ausgewählten Wert"));
    BtnOK->SetDefault(true);
    BtnCancel = new TZPBitBtn(this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->SetKind(TZPBitBtnKind::bkCancel);
    BtnCancel->setText(QStringLiteral("Abbruch"));
    BtnCancel->setToolTip(QStringLiteral("Bricht die Suche ohne Ergebnis ab"));

    auto* side = new QVBoxLayout;
    side->addWidget(BtnSuchen);
    side->addWidget(BtnClear);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(PAEdits, 1);
    top->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(LblMess, 1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Grid, 1);
    layout->addLayout(buttons);
    resize(760, 520);

    connect(BtnSuchen, &QAbstractButton::clicked, this, [this] { BtnSuchenClick(); });
    connect(BtnClear, &QAbstractButton::clicked, this, [this] { BtnClearClick(); });
    connect(BtnOK, &QAbstractButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancel, &QAbstractButton::clicked, this, [this] { BtnCancelClick(); });
}

TFOBasisSuche::~TFOBasisSuche() = default;

void TFOBasisSuche::AfterConstruction()
{
    TFOVater::AfterConstruction();
    RememberFirstFocus();
}

void TFOBasisSuche::RememberFirstFocus()
{
    // focusWidget() is null while no child has asked for the focus; the number field then serves.
    // BtnClearClick returns the focus to this widget.
    m_firstFocus = focusWidget() ? focusWidget() : EDNr;
}

// Each change of the text starts Search, whether typed or set by code. Derived forms add their own
// fields through this method as well.
QLineEdit* TFOBasisSuche::AddSearchEdit(const QString& Name, const QString& Caption)
{
    auto* edit = new QLineEdit(PAEdits);
    edit->setObjectName(Name);
    if (auto* fields = qobject_cast<QFormLayout*>(PAEdits->layout())) fields->addRow(Caption, edit);
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { Search(edit); });
    return edit;
}

void TFOBasisSuche::SetNumberCaption(const QString& Caption)
{
    LblNr->setText(Caption);
    LblNr->updateGeometry();
    // The new caption may need a wider label column, so the layout has to work out its sizes
    // again.
    if (QLayout* fields = PAEdits->layout()) fields->invalidate();
}

// A scroll handler already on the data set is kept; the message then changes only when Search
// locates a row. The handler set here captures the form, so the data set must not scroll after the
// form is gone.
void TFOBasisSuche::SetDataSet(data::DataSet* DataSet)
{
    SRMaster->SetDataSet(DataSet);
    if (DataSet && !DataSet->AfterScroll) DataSet->AfterScroll = [this](data::DataSet&) { ShowInfo(); };
}

data::DataSet* TFOBasisSuche::DataSet() const
{
    return SRMaster->DataSet();
}

void TFOBasisSuche::SetResultField(const QString& FieldName)
{
    m_resultField = FieldName;
}

void TFOBasisSuche::SetInfoField(const QString& FieldName)
{
    m_infoField = FieldName;
}

// Null when there is no data set, when it is closed or when no field name is set; BtnOKClick turns
// that into an empty Result.
data::Field* TFOBasisSuche::ResultField() const
{
    data::DataSet* ds = DataSet();
    return ds && ds->Active() && !m_resultField.isEmpty() ? ds->FindField(m_resultField) : nullptr;
}

data::Field* TFOBasisSuche::InfoField() const
{
    data::DataSet* ds = DataSet();
    return ds && ds->Active() && !m_infoField.isEmpty() ? ds->FindField(m_infoField) : nullptr;
}

void TFOBasisSuche::ShowInfo()
{
    if (data::Field* info = InfoField()) LblMess->setText(info->AsString());
}

// Needs a data set, which Search has checked. Parameters and order are set before Open so that the
// query runs with them.
void TFOBasisSuche::ExecuteSearch()
{
    SetSearchParams();
    SetSearchOrder();
    DataSet()->Open();
}

// Typing "12001" passes through each stage: up to "120" the data set is closed and the conditions
// dropped, at "1200" it opens with new conditions, and at "12001" it is already open, so Locate
// runs instead. A sender that is no line edit, such as the search button, skips the length tests.
// Without a data set or a result field nothing happens.
void TFOBasisSuche::Search(QObject* Sender)
{
    data::DataSet* ds = DataSet();
    if (!ds || m_resultField.isEmpty()) return;
    auto* edit = qobject_cast<QLineEdit*>(Sender);
    // A short text in the changed field ends the search, whatever the other fields hold.
    if (edit && edit->text().size() < 4) {
        ds->Close();
        ClearSearch();
        return;
    }
    if (ds->Active()) {
        QStringList values;
        QString fields;
        GetLocateValues(values, fields);
        // GetLocateValues puts a ';' after each field name: "NUMMER;BEZEICHNUNG;" becomes
        // "NUMMER;BEZEICHNUNG".
        if (fields.endsWith(u';')) fields.chop(1);
        if (values.isEmpty()) return;
        const QVariant keys = values.size() == 1 ? QVariant(values.first()) : StringsToVarArray(values);
        const bool found =
            ds->Locate(fields, keys, data::LocateOptions(data::loCaseInsensitive) | data::loPartialKey);
        if (found)
            ShowInfo();
        else
            LblMess->setText(QStringLiteral("Nicht gefunden!"));
        return;
    }
    // Four characters can still be too few once trimmed: "ab" and two blanks leave two. Such a
    // text, like one that starts with '%', waits for the search button.
    if (edit && (edit->text().trimmed().size() <= 3 || edit->text().startsWith(u'%'))) return;
    SetSearchConditions();
    ExecuteSearch();
}

// Closing first makes Search open the data set anew instead of locating in the old rows, and
// ClearSearch keeps old conditions from joining the new ones. Short or empty fields do not stop a
// search started here.
void TFOBasisSuche::BtnSuchenClick()
{
    if (data::DataSet* ds = DataSet()) ds->Close();
    ClearSearch();
    Search(BtnSuchen);
}

void TFOBasisSuche::BtnClearClick()
{
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        // Without the block each emptied field would run Search; the data set is closed once,
        // after the loop. findChildren also reaches the fields added by derived forms.
        const QSignalBlocker block(e);
        e->clear();
    }
    if (data::DataSet* ds = DataSet()) ds->Close();
    ClearSearch();
    if (m_firstFocus) m_firstFocus->setFocus();
}

// ModalResult becomes 1 even if no result field is available, so a caller has to look at Result as
// well.
void TFOBasisSuche::BtnOKClick()
{
    data::Field* result = ResultField();
    Result = result ? result->Value() : QVariant();
    ModalResult = 1;
    close();
}

void TFOBasisSuche::BtnCancelClick()
{
    Result = QVariant();
    ModalResult = 2;
    close();
}

// Handles events until the form is hidden, then returns 1 for OK or 2 for cancel. Closing through
// the window frame uses neither button, so 0 is returned and Result keeps its previous value.
int TFOBasisSuche::ShowModal()
{
    ModalResult = 0;
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    while (isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return ModalResult;
}

// Lets the user move through the rows while the cursor stays in a search field. Qt passes a key on
// to the form when the focused child has not accepted it.
void TFOBasisSuche::keyPressEvent(QKeyEvent* event)
{
    data::DataSet* ds = DataSet();
    const bool open = ds && ds->Active();
    const bool inGrid = Grid->hasFocus();
    switch (event->key()) {
    case Qt::Key_Down:
        // With the focus in the grid the arrow keys are left to the grid, so one press does not
        // move two rows.
        if (open && !inGrid) ds->Next();
        break;
    case Qt::Key_Up:
        if (open && !inGrid) ds->Prior();
        break;
    case Qt::Key_PageDown:
        if (open) ds->MoveBy(10);
        break;
    case Qt::Key_PageUp:
        if (open) ds->MoveBy(-10);
        break;
    case Qt::Key_F9:
        BtnSuchenClick();
        break;
    case Qt::Key_Escape:
        BtnCancelClick();
        break;
    default:
        TFOVater::keyPressEvent(event);
        return;
    }
}

void TFOBasisSuche::closeEvent(QCloseEvent* event)
{
    // Closing hides the form; its owner keeps it with the last fields and result.
    event->ignore();
    // After ignore() Qt does not hide the form itself, so it is done here; this is also what ends
    // the loop in ShowModal.
    hide();
}

// ---------------------------------------------------------------------------------------------------

TFOBasisFIBSuche::TFOBasisFIBSuche(QWidget* owner, const QString& name) : TFOBasisSuche(owner, name)
{
    FLTFilter = new TZPFilter(this);
    FLTFilter->setObjectName(QStringLiteral("FLTFilter"));
    FLTOrder = new TZPOrder(this);
    FLTOrder->setObjectName(QStringLiteral("FLTOrder"));
    FLTOrder->SetUseLocalSorting(false);
}

// Filter and order work on a FibDataSet; for another kind, or for null, they are left as they are.
// They are switched on only after both know their data set.
void TFOBasisFIBSuche::SetDataSet(data::DataSet* DataSet)
{
    TFOBasisSuche::SetDataSet(DataSet);
    if (auto* fib = dynamic_cast<fb::FibDataSet*>(DataSet)) {
        FLTOrder->SetDataSet(fib);
        FLTFilter->SetDataSet(fib);
        FLTOrder->SetActive(true);
        FLTFilter->SetActive(true);
    }
}

// Needed between two searches, because AddLikeConditionOrderBy adds to both lists.
void TFOBasisFIBSuche::ClearSearch()
{
    FLTOrder->ClearOrder();
    FLTFilter->ClearConditions();
}

// Derived forms add their conditions first and call this last.
void TFOBasisFIBSuche::SetSearchConditions()
{
    FLTFilter->SetActive(true);
}

QString TFOBasisFIBSuche::MakeLikePattern(const QString& Text)
{
    return queries::likePattern(Text);
}

// An empty pattern becomes an empty variant, not an empty string, so the receiver can tell that no
// text was given.
QVariant TFOBasisFIBSuche::GetLikeParam(const QString& Text)
{
    const QString pattern = MakeLikePattern(Text);
    return pattern.isEmpty() ? QVariant() : QVariant(pattern);
}

void TFOBasisFIBSuche::AddLikeCondition(const QString& Field, const QString& Text)
{
    AddLikeConditionOrderBy(Field, Text, Field);
}

// Field and OrderBy go into the SQL as they stand, so pass column names or expressions from the
// code, not typed text. For NUMMER the condition starts "(UPPER(NUMMER) LIKE UPPER(" and the
// quoted pattern follows.
void TFOBasisFIBSuche::AddLikeConditionOrderBy(const QString& Field, const QString& Text,
                                               const QString& OrderBy)
{
    FLTOrder->AddOrderField(OrderBy);
    // Typed text stands only inside the quoted pattern; the server upper-cases its umlauts as the field's.
    FLTFilter->AddCondition(QStringLiteral("(UPPER(") + Field + QStringLiteral(") LIKE UPPER(") +
                            queries::sqlQuoted(MakeLikePattern(Text)) + QStringLiteral("))"));
}

// ---------------------------------------------------------------------------------------------------

TFOBasisKONTOSuche::TFOBasisKONTOSuche(QWidget* owner)
    : TFOBasisFIBSuche(owner, QStringLiteral("FOBasisKONTOSuche"))
{
    setWindowTitle(QStringLiteral("Suche Buchhaltungskonto"));
    SetNumberCaption(QStringLiteral("Nummer"));
    EDName1 = AddSearchEdit(QStringLiteral("EDName1"), QStringLiteral("Name:"));
    // No signal is connected to the box: a change counts only when conditions are next built.
    CBNurAktive = new QCheckBox(QStringLiteral("Nur aktive Konten durchsuchen"), PAEdits);
    CBNurAktive->setObjectName(QStringLiteral("CBNurAktive"));
    CBNurAktive->setChecked(true);
    if (auto* fields = qobject_cast<QFormLayout*>(PAEdits->layout())) fields->addRow(CBNurAktive);
}

TFOBasisKONTOSuche::~TFOBasisKONTOSuche() = default;

void TFOBasisKONTOSuche::AfterConstruction()
{
    TFOBasisFIBSuche::AfterConstruction();
    auto* trans = new TZPTransaction(this);
    trans->setObjectName(QStringLiteral("Transaction"));
    auto* ds = new TZPDataSet(this);
    ds->setObjectName(QStringLiteral("TAMaster"));
    ds->SetDatabase(&TDMDBConnect::Global()->DB());
    ds->SetTransaction(trans);
    // Has no WHERE or ORDER BY, since FLTFilter and FLTOrder carry those. ID is selected as the
    // result although the grid has no column for it.
    ds->SetSelectSQL(QStringLiteral("SELECT ID, NUMMER, BEZEICHNUNG, AKTIV, UST_PROZ FROM KONTONAME"));
    // The VAT rate is a percentage, not an amount.
    ds->AfterOpen = [](data::DataSet& d) {
        if (auto* ust = dynamic_cast<data::NumericField*>(d.FindField(QStringLiteral("UST_PROZ"))))
            ust->SetDisplayFormat(QStringLiteral("0.## %"));
    };
    TAMaster = ds;
    // Also ties the filter and the order to the data set. Until the result field is set as well,
    // Search returns at once.
    SetDataSet(ds);
    SetResultField(QStringLiteral("ID"));
    SetInfoField(QStringLiteral("NUMMER"));
    QList<TZPGridColumn> columns;
    for (const auto& [field, title] : {std::pair{"NUMMER", "Nr"}, std::pair{"BEZEICHNUNG", "Bezeichnung"},
                                       std::pair{"AKTIV", "Aktiv"}, std::pair{"UST_PROZ", "Ust"}}) {
        TZPGridColumn c;
        c.FieldName = QLatin1String(field);
        c.Title = QLatin1String(title);
        columns << c;
    }
    Grid->SetColumns(columns);
}

// An empty text adds nothing, not even the AKTIV condition. The text "1200" with the box ticked
// gives two: a LIKE on NUMMER, and AKTIV equal to "J".
void TFOBasisKONTOSuche::AddKontoCondition(const QString& Field, const QString& Text)
{
    if (Text.isEmpty()) return;
    AddLikeCondition(Field, Text);
    if (CBNurAktive->isChecked()) FLTFilter->SetEqualCondition(QStringLiteral("AKTIV"), QStringLiteral("J"));
}

// The filter is off while its conditions are put together and comes on again in the base call. Old
// conditions are not removed here, so ClearSearch must have run since the last search.
void TFOBasisKONTOSuche::SetSearchConditions()
{
    FLTFilter->SetActive(false);
    AddKontoCondition(QStringLiteral("NUMMER"), EDNr->text());
    AddKontoCondition(QStringLiteral("BEZEICHNUNG"), EDName1->text());
    TFOBasisFIBSuche::SetSearchConditions();
}

// Values and names must stay in step, as Locate pairs them by position: "1200" and "Bank" give the
// values "1200", "Bank" and the fields "NUMMER;BEZEICHNUNG;". If both texts are empty the lists
// stay empty and Search skips Locate.
void TFOBasisKONTOSuche::GetLocateValues(QStringList& Values, QString& Fields)
{
    if (!EDNr->text().isEmpty()) {
        Values << EDNr->text();
        Fields += QStringLiteral("NUMMER;");
    }
    if (!EDName1->text().isEmpty()) {
        Values << EDName1->text();
        Fields += QStringLiteral("BEZEICHNUNG;");
    }
}
