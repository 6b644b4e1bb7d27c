/*
 * Shows one defect record in a grid of bound controls and keeps two unbound combo boxes, the
 * period in days and the status, in step with the fields WARNDATUM and STATUS. The constructor
 * builds the controls on three data sources, which get their datasets in BindDataSources. From
 * then on data runs both ways: a user's choice is written to the record by FristToWarndatum or
 * choiceToStatus, and a changed field comes back through a TDBField to WarndatumToFrist or
 * statusToChoice. The flag Updating is set during these writes so that the way back is skipped.
 */
#include "inspections/windows/FrameMangelDetail.h"

#include "components/controls/ZPDBComponent.h"
#include "components/controls/ZPDBText.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/texts/DateArithmetic.h"
#include "inspections/records/DatenMangel.h"
#include "platform/data/Field.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Only suggestions, as the box is editable and takes another number of days as well. "0" puts the
// deadline on the creation date itself, "keine" stands for no deadline.
const QStringList kFristen = {QStringLiteral("keine"), QStringLiteral("0"),  QStringLiteral("30"),
                              QStringLiteral("60"),    QStringLiteral("90"), QStringLiteral("180")};
// The position in this list is the number stored in STATUS, from 0 for "Mangelhinweis" to 6 for
// "Behebung kontrolliert". Reordering the entries or inserting one in between would give stored
// records another status.
const QStringList kStatus = {QStringLiteral("Mangelhinweis"),       QStringLiteral("Aufgenommen"),
                             QStringLiteral("Kontrolle negativ"),   QStringLiteral("Meldung an Kunden"),
                             QStringLiteral("Meldung an Gemeinde"), QStringLiteral("Behebung gemeldet"),
                             QStringLiteral("Behebung kontrolliert")};

// Tells whether the record is already open for writing, so that the writers carry on a running
// edit or insert and call Edit only when there is none. Null counts as not editing.
bool mdEditing(const data::DataSet* ds)
{
    return ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

// The parent owns the new control. Name and field are read as Latin-1, unlike the labels below,
// which are read as UTF-8, so both should stay plain ASCII.
template <class T> T* mdControl(QWidget* parent, const char* name, data::DataSource* source, const char* field)
{
    auto* c = new T(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->SetDataSource(source);
    c->SetDataField(QString::fromLatin1(field));
    return c;
}

} // namespace

TFRMangelDetail::TFRMangelDetail(QWidget* owner, const QString& name) : TFRBasis(owner, name)
{
    SRMangel = new TZPDataSource(this);
    SRMangel->setObjectName(QStringLiteral("SRMangel"));
    SRTermin = new TZPDataSource(this);
    SRTermin->setObjectName(QStringLiteral("SRTermin"));
    SRPartei = new TZPDataSource(this);
    SRPartei->setObjectName(QStringLiteral("SRPartei"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    m_detail = new QWidget(this);
    m_detail->setObjectName(QStringLiteral("PADetail"));
    outer->addWidget(m_detail);
    auto* g = new QGridLayout(m_detail);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);

    auto* kopf = new QHBoxLayout;
    kopf->setSpacing(4);
    kopf->addWidget(new QLabel(QStringLiteral("Mangel Nr "), m_detail));
    DBNummer = mdControl<TZPDBText>(m_detail, "DBNummer", SRMangel, "NUMMER");
    kopf->addWidget(DBNummer);
    kopf->addWidget(new QLabel(QStringLiteral("an"), m_detail));
    DBTabelle = new QLabel(m_detail);
    DBTabelle->setObjectName(QStringLiteral("DBTabelle"));
    kopf->addWidget(DBTabelle);
    kopf->addStretch(1);
    g->addLayout(kopf, 0, 0, 1, 4);
    DBTitel = mdControl<TZPDBText>(m_detail, "DBTitel", SRMangel, "TITEL");
    DBTitel->setWordWrap(true);
    g->addWidget(DBTitel, 1, 0, 1, 4);

    const auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), m_detail); };
    DBErfassung = mdControl<TZPDBDateEdit>(m_detail, "DBErfassung", SRMangel, "ERSTELLDATUM");
    // The period counts from the creation date, so leaving that field moves the deadline: with 30
    // in the choice, a creation changed from 1 March to 5 March moves the deadline from 31 March
    // to 4 April.
    DBErfassung->OnExit = [this](QObject*) { FristToWarndatum(); };
    DBLfdNr = mdControl<TZPDBEdit>(m_detail, "DBLfdNr", SRMangel, "LFDNR");
    g->addWidget(label("Erfassung:"), 2, 0);
    g->addWidget(DBErfassung, 2, 1);
    g->addWidget(label("Lfd. Nr:"), 2, 2);
    g->addWidget(DBLfdNr, 2, 3);

    EDFrist = new QComboBox(m_detail);
    EDFrist->setObjectName(QStringLiteral("EDFrist"));
    EDFrist->setEditable(true);
    EDFrist->addItems(kFristen);
    EDFrist->setCurrentIndex(-1);
    // A choice from the list or a typed number (when the edit is left with Enter or the focus).
    connect(EDFrist, &QComboBox::textActivated, this, [this] { FristToWarndatum(); });
    connect(EDFrist->lineEdit(), &QLineEdit::editingFinished, this, [this] { FristToWarndatum(); });
    // WARNDATUM is bound twice: here to an editor for entering the deadline directly, below to a
    // text that shows the date beside the day choice.
    DBFristDatum = mdControl<TZPDBDateEdit>(m_detail, "DBFristDatum", SRMangel, "WARNDATUM");
    LblFristDatum = mdControl<TZPDBText>(m_detail, "LblFristDatum", SRMangel, "WARNDATUM");
    auto* frist = new QHBoxLayout;
    frist->addWidget(EDFrist);
    frist->addWidget(LblFristDatum, 1);
    g->addWidget(label("Frist:"), 3, 0);
    g->addLayout(frist, 3, 1);
    g->addWidget(DBFristDatum, 3, 3);

    DBTermin = mdControl<TZPDBLookupCombo>(m_detail, "DBTermin", SRMangel, "ERLEDIGTID");
    DBTermin->SetLookupSource(SRTermin);
    DBTermin->SetKeyField(QStringLiteral("ID"));
    DBTermin->SetLookupField(QStringLiteral("Anzeige"));
    DBTermin->SetColumnStrings({QStringLiteral("Anzeige;200"), QStringLiteral("DURCHGEFUEHRTVON;60")});
    g->addWidget(label("Termin:"), 4, 0);
    g->addWidget(DBTermin, 4, 1, 1, 3);

    DBPartei = mdControl<TZPDBLookupCombo>(m_detail, "DBPartei", SRMangel, "PARTEIID");
    DBPartei->SetLookupSource(SRPartei);
    DBPartei->SetKeyField(QStringLiteral("ID"));
    DBPartei->SetLookupField(QStringLiteral("Anzeige"));
    DBPartei->SetColumnStrings({QStringLiteral("WGSNR;20"), QStringLiteral("STIEGE;20"), QStringLiteral("GESCHOSS;20"),
                                QStringLiteral("TITELNAME;80")});
    g->addWidget(label("Partei:"), 5, 0);
    g->addWidget(DBPartei, 5, 1, 1, 3);

    EDStatus = new QComboBox(m_detail);
    EDStatus->setObjectName(QStringLiteral("EDStatus"));
    EDStatus->addItems(kStatus);
    EDStatus->setCurrentIndex(-1);
    // The signal activated reports only a choice made by the user, so setCurrentIndex in
    // statusToChoice does not write back to the record.
    connect(EDStatus, &QComboBox::activated, this, [this](int index) { choiceToStatus(index); });
    DBBehoben = mdControl<TZPDBDateEdit>(m_detail, "DBBehoben", SRMangel, "BEHEBUNGSDATUM");
    g->addWidget(label("Status:"), 6, 0);
    g->addWidget(EDStatus, 6, 1);
    g->addWidget(label("Behoben:"), 6, 2);
    g->addWidget(DBBehoben, 6, 3);

    DBBeanstandung = mdControl<TZPDBCheckBox>(m_detail, "DBBeanstandung", SRMangel, "BEANSTANDUNG");
    DBBeanstandung->setText(QStringLiteral("Beanstandung"));
    DBLebensgefahr = mdControl<TZPDBCheckBox>(m_detail, "DBLebensgefahr", SRMangel, "LEBENSGEFAHR");
    DBLebensgefahr->setText(QStringLiteral("Gefahr in Verzug"));
    for (TZPDBCheckBox* box : {DBBeanstandung, DBLebensgefahr}) {
        box->SetValueChecked(QStringLiteral("J"));
        box->SetValueUnchecked(QStringLiteral("N"));
    }
    g->addWidget(DBBeanstandung, 7, 1);
    g->addWidget(DBLebensgefahr, 7, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    // Stands in no layout and watches WARNDATUM, so that a deadline entered as a date also reaches
    // the day choice. While FristToWarndatum writes, Updating is set and the text of the choice is
    // left as the user entered it.
    DBFrist = new TDBField(this);
    DBFrist->setObjectName(QStringLiteral("DBFrist"));
    DBFrist->SetDataSource(SRMangel);
    DBFrist->SetDataField(QStringLiteral("WARNDATUM"));
    DBFrist->OnFieldChanged = [this](QObject*, data::DataSet*, const QVariant&) {
        if (!Updating) WarndatumToFrist();
    };
    DBStatus = new TDBField(this);
    DBStatus->setObjectName(QStringLiteral("DBStatus"));
    DBStatus->SetDataSource(SRMangel);
    DBStatus->SetDataField(QStringLiteral("STATUS"));
    DBStatus->OnFieldChanged = [this](QObject*, data::DataSet*, const QVariant&) {
        if (!Updating) statusToChoice();
    };
    // This watcher needs no guard by Updating, as it sets a label and writes nothing to the
    // record.
    m_tabelle = new TDBField(this);
    m_tabelle->SetDataSource(SRMangel);
    m_tabelle->SetDataField(QStringLiteral("TABELLE"));
    m_tabelle->OnFieldChanged = [this](QObject*, data::DataSet*, const QVariant& value) {
        DBTabelle->setText(TabellenText(value));
    };
}

TFRMangelDetail::~TFRMangelDetail() = default;

// A code without a name is shown as its number, and a null value gives an empty text: toInt turns
// null into 0, which also ends in the default branch.
QString TFRMangelDetail::TabellenText(const QVariant& Tabelle)
{
    switch (Tabelle.toInt()) {
    case 100001: return QStringLiteral("Objekt");
    case 100010: return QStringLiteral("Partei ");
    case 100011: return QStringLiteral("Fang");
    case 100012: return QStringLiteral("Feuerst. ");
    default: return Tabelle.isNull() ? QString() : Tabelle.toString();
    }
}

void TFRMangelDetail::BindDataSources()
{
    TFRBasis::BindDataSources();
    auto* dm = qobject_cast<TDMMangel*>(DataModule());
    // With a module of another type the three sources keep the datasets they had.
    if (!dm) return;
    SRMangel->SetDataSet(dm->TAMaster);
    SRTermin->SetDataSet(dm->TATermin);
    SRPartei->SetDataSet(dm->TAPartei);
}

// Adds the number in the choice to ERSTELLDATUM and stores the sum in WARNDATUM. The deadline is
// cleared when the text is "keine" or no whole number, or when the creation date is null.
void TFRMangelDetail::FristToWarndatum()
{
    data::DataSet* ds = SRMangel->DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty() || NamedIsNull(ds, "ID")) return;
    // Must be back to false on both ways out, otherwise later changes of the record would no
    // longer reach the two choices; hence the catch that resets it and throws on.
    Updating = true;
    try {
        const QString text = EDFrist->currentText().trimmed();
        QVariant frist;
        bool zahl = false;
        const int tage = text.toInt(&zahl);
        const QVariant erstellt = NamedValue(ds, "ERSTELLDATUM");
        if (text.compare(QLatin1String("keine"), Qt::CaseInsensitive) != 0 && zahl && !erstellt.isNull())
            frist = AddDays(tage, erstellt.toDateTime());
        const QVariant jetzt = NamedValue(ds, "WARNDATUM");
        // Two nulls count as equal. Without this comparison, merely leaving the creation date or
        // the choice would put an unchanged record into edit mode.
        const bool gleich = frist.isNull() ? jetzt.isNull()
                                           : !jetzt.isNull() && jetzt.toDateTime() == frist.toDateTime();
        if (!gleich) {
            if (!mdEditing(ds)) ds->Edit();
            SetNamed(ds, "WARNDATUM", frist);
        }
    } catch (...) {
        Updating = false;
        throw;
    }
    Updating = false;
}

// The reverse of FristToWarndatum: a creation on 1 March and a deadline on 31 March show "30".
// Only the dates are compared, so the time of day does not shift the number.
void TFRMangelDetail::WarndatumToFrist()
{
    data::DataSet* ds = SRMangel->DataSet();
    if (!ds || !ds->Active()) return;
    const QVariant frist = NamedValue(ds, "WARNDATUM");
    if (frist.isNull()) {
        EDFrist->setEditText(QStringLiteral("keine"));
        return;
    }
    const QVariant erstellt = NamedValue(ds, "ERSTELLDATUM");
    // Without a creation date there is nothing to count from, so the choice keeps its text.
    if (erstellt.isNull()) return;
    const int tage = DaysBetween(erstellt.toDateTime().date(), frist.toDateTime().date());
    // A deadline before the creation says nothing about a period: the choice stays.
    if (tage >= 0) EDFrist->setEditText(QString::number(tage));
}

// Index -1 leaves the box blank, for a null status as well as for a source without an open
// dataset.
void TFRMangelDetail::statusToChoice()
{
    data::DataSet* ds = SRMangel->DataSet();
    const QVariant status = ds && ds->Active() ? NamedValue(ds, "STATUS") : QVariant();
    EDStatus->setCurrentIndex(status.isNull() ? -1 : status.toInt());
}

// Stores the list position as the status. Choosing the entry that is already stored leaves the
// record untouched and out of edit mode.
void TFRMangelDetail::choiceToStatus(int Index)
{
    data::DataSet* ds = SRMangel->DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    const QVariant status = NamedValue(ds, "STATUS");
    // The null test has to come first: a null status also converts to 0, so choosing the first
    // entry on a new record would otherwise be taken for no change and never be stored.
    if (!status.isNull() && status.toInt() == Index) return;
    Updating = true;
    try {
        if (!mdEditing(ds)) ds->Edit();
        SetNamed(ds, "STATUS", Index);
    } catch (...) {
        Updating = false;
        throw;
    }
    Updating = false;
}
