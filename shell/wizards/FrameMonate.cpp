/*
 * Shows twelve three-state month boxes and a further box that sets them all, and converts the
 * states to and from a text with one character per month. The boxes in m_monate are the only
 * store, in calendar order, so index 0 is January. Code that changes several boxes raises
 * m_verteilen meanwhile and calls changed itself afterwards, so listeners hear of one change and
 * not of twelve.
 */
#include "shell/wizards/FrameMonate.h"

#include "shell/interfaces/ClassRegistry.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

TFRMonate::TFRMonate(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FRMonate"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    // The month numbers stand over their boxes.
    for (int i = 1; i <= 12; ++i) {
        auto* kopf = new QLabel(QString::number(i), this);
        kopf->setObjectName(QStringLiteral("LabelMonat%1").arg(i));
        kopf->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        grid->addWidget(kopf, 0, i - 1, Qt::AlignHCenter);
    }
    const QString hint = QStringLiteral("Monate, in denen eine Kehrung erfolgen soll. (Häkchen=Kehrung, kein "
                                        "Häkchen=KEINE Kehrung, Graues Häkchen "
                                        "bedeutet \"egal\")");
    for (int i = 1; i <= 12; ++i) {
        auto* cb = new QCheckBox(this);
        cb->setObjectName(QStringLiteral("CB%1").arg(i));
        cb->setTristate(true);
        cb->setCheckState(Qt::PartiallyChecked);
        cb->setToolTip(hint);
        grid->addWidget(cb, 1, i - 1, Qt::AlignHCenter);
        connect(cb, &QCheckBox::stateChanged, this, [this] {
            if (!m_verteilen) changed();
        });
        m_monate << cb;
    }
    CBA = new QCheckBox(this);
    CBA->setObjectName(QStringLiteral("CBA"));
    CBA->setTristate(true);
    CBA->setCheckState(Qt::PartiallyChecked);
    CBA->setToolTip(QStringLiteral("Alle Monate"));
    grid->addWidget(CBA, 1, 12);
    // The all-box hands its state to every month and reports one change.
    connect(CBA, &QCheckBox::stateChanged, this, [this](int state) {
        // Without the flag each month box that changes would send its own report. The transfer
        // runs one way: a month box clicked later leaves CBA as it is.
        m_verteilen = true;
        for (QCheckBox* cb : m_monate)
            cb->setCheckState(Qt::CheckState(state));
        m_verteilen = false;
        changed();
    });
}

void TFRMonate::changed()
{
    if (OnChange) OnChange(this);
    emit Changed();
}

QString TFRMonate::GetMonatsString()
{
    QString text;
    // Ticked gives T, cleared F and grey an underscore. January and March ticked, February cleared
    // and the rest grey read "TFT_________".
    for (QCheckBox* cb : m_monate)
        text += cb->checkState() == Qt::Checked ? u'T' : cb->checkState() == Qt::Unchecked ? u'F' : u'_';
    return text;
}

void TFRMonate::SetMonatsString(const QString& Text)
{
    // A text that is too short is ignored without a report, which also keeps at(i) within bounds.
    // Characters after the twelfth are not read.
    if (Text.size() < 12) return;
    m_verteilen = true;
    for (int i = 0; i < 12; ++i)
        m_monate.at(i)->setCheckState(Text.at(i) == u'T' ? Qt::Checked : Qt::Unchecked);
    m_verteilen = false;
    changed();
}

int TFRMonate::GetFirstMonat() const
{
    // Grey boxes do not count as ticked. With March and July ticked the result is 3, and 0 means
    // that no month is ticked.
    for (int i = 0; i < 12; ++i)
        if (m_monate.at(i)->checkState() == Qt::Checked) return i + 1;
    return 0;
}

int TFRMonate::GetSingleMonat() const
{
    int monat = 0;
    for (int i = 0; i < 12; ++i) {
        if (m_monate.at(i)->checkState() != Qt::Checked) continue;
        // A second ticked month ends the search. May alone gives 5, May and June give 0, so 0
        // stands for none as well as for several.
        if (monat) return 0;
        monat = i + 1;
    }
    return monat;
}

void TFRMonate::ClearMonateAb(int Monat)
{
    bool geaendert = false;
    m_verteilen = true;
    // A value of 10 clears October to December. Values below 1 are raised to 1 and clear the whole
    // year, and above 12 the loop does not run.
    for (int i = std::max(Monat, 1); i <= 12; ++i) {
        // The state must be read before it is overwritten. A grey box counts as a change too, and
        // if all boxes were already cleared no report follows.
        geaendert = geaendert || m_monate.at(i - 1)->checkState() != Qt::Unchecked;
        m_monate.at(i - 1)->setCheckState(Qt::Unchecked);
    }
    m_verteilen = false;
    if (geaendert) changed();
}

void RegisterMonateFrame()
{
    // Must run before the frame is requested from the registry by this name.
    ClassRegistry<TMonateFrameCreator>::Register(QStringLiteral("TFRMonate"),
                                                 [](QWidget* parent) { return new TFRMonate(parent); });
}
