/*
 * Edits one tour row in place and shows totals for a selection of objects. The tour frame keeps no
 * copy of the data: it reads the current row of the module's TAMaster, and name, sweep day and
 * assignment go back through one write routine that posts at once. Choosing or stepping a tour
 * moves that shared dataset's cursor and then redraws the frame from the new row. The module has
 * to be set first; until then the fields stay empty and the handlers return early. The totals
 * frame is passive and shows the sums handed to it.
 */
#include "planning/tours/FrameTour.h"

#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "planning/tours/DatenTourDatum.h"
#include "planning/tours/DatenTourenplanung.h"
#include "platform/data/DataSet.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

QToolButton* ftPfeil(QWidget* parent, const char* name, Qt::ArrowType pfeil)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setArrowType(pfeil);
    b->setAutoRaise(true);
    return b;
}

QLineEdit* ftEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

TFRTour::TFRTour(QWidget* owner) : TFRBasis(owner, QStringLiteral("FRTour"))
{
    auto* g = new QGridLayout(this);
    g->setContentsMargins(2, 2, 2, 2);
    g->addWidget(new QLabel(QStringLiteral("Tour:"), this), 0, 0);
    EDTour = new QComboBox(this);
    EDTour->setObjectName(QStringLiteral("EDTour"));
    EDTour->setMinimumWidth(70);
    SBTourUp = ftPfeil(this, "SBTourUp", Qt::UpArrow);
    SBTourDown = ftPfeil(this, "SBTourDown", Qt::DownArrow);
    auto* tour = new QHBoxLayout;
    tour->addWidget(EDTour, 1);
    tour->addWidget(SBTourUp);
    tour->addWidget(SBTourDown);
    g->addLayout(tour, 0, 1);
    EDName = ftEdit(this, "EDName");
    g->addWidget(EDName, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Tag:"), this), 1, 0);
    EDKehrtag = ftEdit(this, "EDKehrtag");
    EDKehrtag->setMaximumWidth(60);
    SBKehrtagUp = ftPfeil(this, "SBKehrtagUp", Qt::UpArrow);
    SBKehrtagDown = ftPfeil(this, "SBKehrtagDown", Qt::DownArrow);
    auto* tag = new QHBoxLayout;
    tag->addWidget(EDKehrtag);
    tag->addWidget(SBKehrtagUp);
    tag->addWidget(SBKehrtagDown);
    tag->addStretch(1);
    g->addLayout(tag, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Zuordnung:"), this), 2, 0);
    EDZuordnung = ftEdit(this, "EDZuordnung");
    EDZuordnung->setToolTip(
        QStringLiteral("Zuordnung zum Mitbarbeiter - Kann zur Filterung verwendet werden"));
    g->addWidget(EDZuordnung, 2, 1, 1, 2);

    // Up means forward in the dataset's order, so the up arrow leads to the next row, not to a
    // smaller number.
    connect(SBTourUp, &QToolButton::clicked, this, [this] { StepTour(true); });
    connect(SBTourDown, &QToolButton::clicked, this, [this] { StepTour(false); });
    connect(SBKehrtagUp, &QToolButton::clicked, this, [this] { StepKehrtag(true); });
    connect(SBKehrtagDown, &QToolButton::clicked, this, [this] { StepKehrtag(false); });
    // activated fires for a choice by the user, not for setCurrentIndex, so the refill in
    // ShowCurrentTour does not come back here. The item's text is read before that refill clears
    // the list.
    connect(EDTour, &QComboBox::activated, this, [this](int index) {
        if (!m_tm || index < 0) return;
        m_tm->LocateTour(EDTour->itemText(index).toInt(), true, QString());
        ShowCurrentTour();
    });
    connect(EDName, &QLineEdit::editingFinished, this, [this] { schreibe("BEZEICHNUNG", EDName->text()); });
    connect(EDZuordnung, &QLineEdit::editingFinished, this,
            [this] { schreibe("ZUORDNUNG", EDZuordnung->text()); });
    // Text that is no whole number, an empty field included, is written as null: " 12 " stores 12,
    // while "abc" clears the sweep day.
    connect(EDKehrtag, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const int tag = EDKehrtag->text().trimmed().toInt(&ok);
        schreibe("KEHRTAG", ok ? QVariant(tag) : QVariant());
    });
}

// The module is held by a QPointer, which turns null when the module is destroyed; that is why the
// methods test m_tm each time. Passing null empties the frame.
void TFRTour::SetTourModule(TDMTourDatum* Module)
{
    m_tm = Module;
    SetDataModule(Module);
    ShowCurrentTour();
}

void TFRTour::fuelleAuswahl()
{
    EDTour->clear();
    if (!m_tm || !m_tm->TAMaster->Active()) return;
    data::DataSet* ds = m_tm->TAMaster;
    // The loop below moves the same cursor that marks the current tour, so the place is remembered
    // first; 0 stands for an empty dataset.
    const data::Bookmark aktuell = ds->IsEmpty() ? 0 : ds->GetBookmark();
    // Keeps bound controls from following the cursor through each row. The place is restored
    // before they are enabled again, so they wake up on the original row.
    ds->DisableControls();
    for (ds->First(); !ds->Eof(); ds->Next())
        EDTour->addItem(NamedText(ds, "ID"));
    if (aktuell && ds->BookmarkValid(aktuell)) ds->GotoBookmark(aktuell);
    ds->EnableControls();
}

// The refill runs before the fields are read, since it moves the cursor and puts it back. m_zeigt
// blocks schreibe meanwhile, so filling the fields cannot post into the row.
void TFRTour::ShowCurrentTour()
{
    m_zeigt = true;
    fuelleAuswahl();
    const bool da = m_tm && m_tm->TAMaster->Active() && !m_tm->TAMaster->IsEmpty();
    data::DataSet* ds = da ? m_tm->TAMaster : nullptr;
    EDTour->setCurrentIndex(ds ? EDTour->findText(NamedText(ds, "ID")) : -1);
    EDName->setText(ds ? NamedText(ds, "BEZEICHNUNG") : QString());
    EDKehrtag->setText(ds ? NamedText(ds, "KEHRTAG") : QString());
    EDZuordnung->setText(ds ? NamedText(ds, "ZUORDNUNG") : QString());
    m_zeigt = false;
}

// Posts a single field, and only if it changed. Leaving a field without editing it therefore does
// not touch the row.
void TFRTour::schreibe(const char* Feld, const QVariant& Wert)
{
    if (m_zeigt || !m_tm || !m_tm->TAMaster->Active() || m_tm->TAMaster->IsEmpty()) return;
    data::DataSet* ds = m_tm->TAMaster;
    const QVariant bisher = NamedValue(ds, Feld);
    // Compared as text, so a stored 12 equals an entered "12" whatever the field type. The null
    // test still tells a null field from an empty text.
    if (bisher.toString() == Wert.toString() && bisher.isNull() == Wert.isNull()) return;
    ds->Edit();
    SetNamed(ds, Feld, Wert);
    ds->Post();
}

void TFRTour::StepTour(bool Up)
{
    if (!m_tm || !m_tm->TAMaster->Active()) return;
    if (Up)
        m_tm->TAMaster->Next();
    else
        m_tm->TAMaster->Prior();
    ShowCurrentTour();
}

// Works from the stored value, not from the text in the edit, and redraws because schreibe leaves
// the edit alone. A null sweep day counts as 0: up gives 1, down does nothing.
void TFRTour::StepKehrtag(bool Up)
{
    if (!m_tm || !m_tm->TAMaster->Active() || m_tm->TAMaster->IsEmpty()) return;
    const int tag = NamedValue(m_tm->TAMaster, "KEHRTAG").toInt();
    if (!Up && tag <= 0) return;
    schreibe("KEHRTAG", Up ? tag + 1 : tag - 1);
    ShowCurrentTour();
}

// ---------------------------------------------------------------------------------------------------------

TFRTourdaten::TFRTourdaten(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FRTourdaten"));
    setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(this);
    g->setContentsMargins(4, 2, 4, 2);
    g->setVerticalSpacing(1);
    // Each entry holds the address of a label member, so the loop both creates the label and sets
    // the member. A new line needs just one more entry here.
    const struct
    {
        const char* titel;
        const char* name;
        QLabel** label;
    } zeilen[] = {{"Objekte:", "LblObjekte", &LblObjekte},
                  {"Leistungen:", "LblLeistungen", &LblLeistungen},
                  {"Arbeitszeit:", "LblArbeitszeit", &LblArbeitszeit},
                  {"Kehrmonate:", "LblKehrmonate", &LblKehrmonate},
                  {"Kehrgänge:", "LblKehrgaenge", &LblKehrgaenge},
                  {"Einteilung:", "LblEinteilung", &LblEinteilung}};
    int r = 0;
    for (const auto& z : zeilen) {
        g->addWidget(new QLabel(QString::fromUtf8(z.titel), this), r, 0);
        *z.label = new QLabel(this);
        (*z.label)->setObjectName(QString::fromLatin1(z.name));
        // The row advances only here, after caption and value have both been placed in it.
        g->addWidget(*z.label, r++, 1);
    }
    g->setColumnStretch(1, 1);
    LblEinteilung->setWordWrap(true);
}

// mid stops at the end of the text, so a last group may be shorter than three: "12345" becomes
// "123 45", and an empty text stays empty.
QString TFRTourdaten::Dreiergruppen(const QString& Zeichen)
{
    QStringList gruppen;
    for (int i = 0; i < Zeichen.size(); i += 3)
        gruppen << Zeichen.mid(i, 3);
    return gruppen.join(QLatin1Char(' '));
}

void TFRTourdaten::ShowSummary(const TTourAuswahlSumme& Summe)
{
    LblObjekte->setText(QString::number(Summe.Objekte));
    LblLeistungen->setText(QString::number(Summe.Leistungen));
    // Shown without decimals and rounded, so 90.6 minutes appear as 91.
    LblArbeitszeit->setText(QString::number(Summe.Minuten, 'f', 0));
    LblKehrmonate->setText(Dreiergruppen(Summe.Monate));
    LblKehrgaenge->setText(Dreiergruppen(Summe.Kehrgaenge));
    LblEinteilung->setText(Summe.Touren.trimmed());
}
