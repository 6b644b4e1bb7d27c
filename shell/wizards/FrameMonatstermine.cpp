/*
 * Builds a grid with a plan edit, a sweep edit and a weekday label per month, and converts between
 * the edits and "+"-separated lists. Three helpers serve both rows: one reads the edits, one shows
 * a list and closes the edits it fills, one puts defaults into edits still open and empty. The
 * setters therefore depend on order: the year first, then the open months, then the day lists,
 * then the defaults.
 */
#include "shell/wizards/FrameMonatstermine.h"

#include "components/edits/ZPMaskEdit.h"
#include "foundation/texts/DelimitedFields.h"
#include "foundation/texts/ScheduleDisplay.h"
#include "shell/wizards/TagEingabe.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>

namespace {

QString liste(const QList<TZPMaskEdit*>& Edits, const QString& Vorher, bool NurGeaendert)
{
    QString text;
    for (int m = 1; m <= 12; ++m) {
        const QString tag = NormalizeTagMonat(Edits.at(m - 1)->Text());
        // Both sides go through the same normalization before they are compared. The field of a
        // skipped month is not written.
        if (NurGeaendert && tag == NormalizeTagMonat(GetField(Vorher, u'+', m))) continue;
        text = SetField(text, tag, u'+', m);
    }
    return text;
}

void zeigen(const QList<TZPMaskEdit*>& Edits, const QString& Liste)
{
    for (int m = 1; m <= 12; ++m) {
        const QString tag = GetField(Liste, u'+', m);
        Edits.at(m - 1)->SetText(tag);
        // Closes edits but never reopens one: if the schedule opened May, a fifth field "1505"
        // fills and locks it. Calling SetKehrmonate afterwards would open it again.
        if (!tag.trimmed().isEmpty()) Edits.at(m - 1)->setEnabled(false);
    }
}

void vorgeben(const QList<TZPMaskEdit*>& Edits, const QString& Liste)
{
    for (int m = 1; m <= 12; ++m) {
        TZPMaskEdit* e = Edits.at(m - 1);
        // A default never replaces a day already shown or typed. The remembered list stays as it
        // is, so a default that differs from it counts as a changed month.
        if (e->isEnabled() && e->Text().trimmed().isEmpty()) e->SetText(GetField(Liste, u'+', m));
    }
}

} // namespace

TFRMonatstermine::TFRMonatstermine(QWidget* parent) : QFrame(parent), m_jahr(QDate::currentDate().year())
{
    setObjectName(QStringLiteral("FRMonatstermine"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(2);
    grid->addWidget(new QLabel(QStringLiteral("Plandatum:"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Kehrdatum:"), this), 2, 0);
    for (int m = 1; m <= 12; ++m) {
        static const char* const monate[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                             "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
        auto* kopf = new QLabel(QString::fromUtf8(monate[m - 1]), this);
        kopf->setAlignment(Qt::AlignCenter);
        grid->addWidget(kopf, 0, m);
        auto* plan = new TZPMaskEdit(this);
        plan->setObjectName(QStringLiteral("DBPlan%1").arg(m));
        auto* kehr = new TZPMaskEdit(this);
        kehr->setObjectName(QStringLiteral("DBKehr%1").arg(m));
        auto* tag = new QLabel(this);
        tag->setObjectName(QStringLiteral("T%1").arg(m));
        tag->setAlignment(Qt::AlignCenter);
        for (TZPMaskEdit* e : {plan, kehr}) {
            // The year is handed over as a function, so that a later SetJahr is seen. Only the
            // sweep edit gets the weekday label.
            tageingabe::Einrichten(
                e, [this] { return m_jahr; }, e == kehr ? tag : nullptr);
            e->setFixedWidth(44);
        }
        grid->addWidget(plan, 1, m);
        grid->addWidget(kehr, 2, m);
        grid->addWidget(tag, 3, m);
        m_plan << plan;
        m_kehr << kehr;
        m_tage << tag;
    }
    grid->setColumnStretch(13, 1);
}

TFRMonatstermine::~TFRMonatstermine()
{
    // The edits are children and are destroyed by the base class, after this frame's own members.
    // Without the reset, a late validation could still reach them.
    for (TZPMaskEdit* e : m_plan + m_kehr)
        e->OnValidate = nullptr;
}

void TFRMonatstermine::SetKehrmonate(const QString& Kehrung)
{
    for (int m = 1; m <= 12; ++m) {
        const bool offen = tageingabe::MonatOffen(Kehrung, m);
        m_kehr.at(m - 1)->setEnabled(offen);
        m_plan.at(m - 1)->setEnabled(offen);
    }
}

void TFRMonatstermine::SetKehrtage(const QString& Liste)
{
    m_kehrtage = Liste;
    zeigen(m_kehr, Liste);
    // Uses the year as it is now; SetJahr alone does not refresh these labels.
    for (int m = 1; m <= 12; ++m)
        m_tage.at(m - 1)->setText(tageingabe::PruefeTag(m_kehr.at(m - 1)->Text(), m_jahr).Wochentag);
}

void TFRMonatstermine::SetPlantage(const QString& Liste)
{
    m_plantage = Liste;
    zeigen(m_plan, Liste);
}

QString TFRMonatstermine::GetKehrtage() const
{
    return liste(m_kehr, m_kehrtage, false);
}

QString TFRMonatstermine::GetPlantage() const
{
    return liste(m_plan, m_plantage, false);
}

QString TFRMonatstermine::GetKehrtageGeaendert() const
{
    return liste(m_kehr, m_kehrtage, true);
}

QString TFRMonatstermine::GetPlantageGeaendert() const
{
    return liste(m_plan, m_plantage, true);
}

void TFRMonatstermine::SetDefaultKehrtage(const QString& Liste)
{
    vorgeben(m_kehr, Liste);
}

void TFRMonatstermine::SetDefaultPlantage(const QString& Liste)
{
    vorgeben(m_plan, Liste);
}

void TFRMonatstermine::EnableAll()
{
    for (TZPMaskEdit* e : m_plan + m_kehr)
        e->setEnabled(true);
}
