/*
 * Builds a grid of twelve month columns with three edits each, all bound to the current service
 * row. The edits of one grid row share a mask source, and the three mask sources share SRLeistung.
 * Changes reported by SRLeistung lead to KehrungChanged, which enables or disables each month's
 * edits from the KEHRUNG text. The edits must exist before KehrungChanged runs, since it indexes
 * all three lists for twelve months.
 */
#include "customers/objects/FrameLeistungTermine.h"

#include "components/edits/ZPMaskEdit.h"
#include "customers/objects/DatenObjektLeistung.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/texts/ScheduleDisplay.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/wizards/TagEingabe.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// The mask source is a child of owner and goes with it. A null delimiter is passed for the column
// whose parts are single positions.
TZPMaskSource* leistungTermineQuelle(QObject* owner, TZPDataSource* source, const char* field,
                                     QChar delimiter)
{
    auto* ms = new TZPMaskSource(owner);
    ms->SetDataSource(source);
    ms->SetDataField(QString::fromLatin1(field));
    ms->SetFieldDelimiter(delimiter);
    return ms;
}

} // namespace

TFRLeistungTermine::TFRLeistungTermine(QWidget* owner, const QString& name) : TFRBasis(owner, name)
{
    SRLeistung = new TZPDataSource(this);
    SRLeistung->setObjectName(QStringLiteral("SRLeistung"));
    MSPlantag = leistungTermineQuelle(this, SRLeistung, "PLANTAG", u'+');
    MSKehrtag = leistungTermineQuelle(this, SRLeistung, "KEHRTAG", u'+');
    // One letter a month at its position.
    MSZusatz = leistungTermineQuelle(this, SRLeistung, "ZUSATZINFO", QChar(0));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(2);
    grid->addWidget(new QLabel(QStringLiteral("Plandatum:"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Kehrdatum:"), this), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Zusatzarbeit:"), this), 3, 0);
    static const char* const monate[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                         "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    for (int m = 1; m <= 12; ++m) {
        auto* kopf = new QLabel(QString::fromUtf8(monate[m - 1]), this);
        kopf->setAlignment(Qt::AlignCenter);
        grid->addWidget(kopf, 0, m);
        // Captures m by reference, which holds because it is called only within the same pass of
        // the loop. With m = 3 the stem DBPlan gives the object name DBPlan3 and field index 3.
        auto edit = [&](const char* stem, TZPMaskSource* quelle) {
            auto* e = new TZPDBIndexEdit(this);
            e->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(stem)).arg(m));
            e->SetFieldIndex(m);
            e->SetMaskSource(quelle);
            e->setFixedWidth(44);
            return e;
        };
        TZPDBIndexEdit* plan = edit("DBPlan", MSPlantag);
        TZPDBIndexEdit* kehr = edit("DBKehr", MSKehrtag);
        TZPDBIndexEdit* vers = edit("DBVers", MSZusatz);
        vers->SetEditMask(QStringLiteral(">c;1;_"));
        vers->setFixedWidth(24);
        for (TZPDBIndexEdit* e : {plan, kehr}) {
            // Every year has a 29 February here: the row serves every year of the service.
            tageingabe::Einrichten(
                e, [] { return 2000; }, nullptr);
            e->BeforeUpdate = [](QObject*, QString& text) { text = NormalizeTagMonat(text); };
        }
        grid->addWidget(plan, 1, m);
        grid->addWidget(kehr, 2, m);
        grid->addWidget(vers, 3, m, Qt::AlignHCenter);
        m_plan << plan;
        m_kehr << kehr;
        m_vers << vers;
    }
    grid->setColumnStretch(13, 1);
    // A null field counts as a change of the whole record, so the schedule is read again.
    connect(SRLeistung, &data::DataSource::dataChanged, this, [this](data::Field* field) {
        if (!field || field->FieldName().compare(QLatin1String("KEHRUNG"), Qt::CaseInsensitive) == 0)
            KehrungChanged();
    });
    connect(SRLeistung, &data::DataSource::stateChanged, this, [this] { KehrungChanged(); });
    KehrungChanged();
}

TFRLeistungTermine::~TFRLeistungTermine()
{
    // SRLeistung and the edits are children, deleted by the QWidget destructor after the three
    // lists are gone. Without the disconnect a late signal could run KehrungChanged on destroyed
    // lists; clearing OnValidate likewise keeps validation out of the teardown.
    disconnect(SRLeistung, nullptr, this, nullptr);
    for (TZPDBIndexEdit* e : m_plan + m_kehr)
        e->OnValidate = nullptr;
}

void TFRLeistungTermine::BindDataSources()
{
    auto* modul = qobject_cast<TDMObjektLeistung*>(DataModule());
    // Another kind of module, or none, unbinds the frame instead of leaving the former data set
    // attached.
    SRLeistung->SetDataSet(modul ? modul->TALeistung : nullptr);
    KehrungChanged();
}

void TFRLeistungTermine::KehrungChanged()
{
    data::DataSet* ds = SRLeistung->DataSet();
    // The order matters: ds is tested before it is used, and NamedText is asked only for a column
    // that exists. Otherwise the schedule is empty text.
    const bool aktiv = ds && ds->Active() && !ds->IsEmpty() && ds->FindField(QStringLiteral("KEHRUNG"));
    const QString kehrung = aktiv ? NamedText(ds, "KEHRUNG") : QString();
    for (int m = 1; m <= 12; ++m) {
        const bool offen = tageingabe::MonatOffen(kehrung, m);
        for (TZPDBIndexEdit* e : {m_plan.at(m - 1), m_kehr.at(m - 1), m_vers.at(m - 1)})
            e->setEnabled(offen);
    }
}
