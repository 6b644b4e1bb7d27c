/*
 * Asks how the main sweeping months are to be set, by a tariff or by an order of priority of the
 * months, and offers the answer to the route planning through IHauptkehrung. The two radio buttons
 * switch between the panels, and the month list is reordered by dragging, which an event filter
 * handles in place of the list. OK turns the order into month numbers before the dialog closes.
 * The adapter at the end wraps the dialog: the caller sets tariffs and title, runs Ausfuehren and
 * reads the answers afterwards.
 */
#include "inspections/windows/MessageHauptkehrung.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPListBox.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "planning/appointments/IHauptkehrung.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// In calendar order, because BtnOKClick takes the position plus one as the month number: "Jänner"
// gives 1, "März" gives 3.
const QStringList& monatsnamen()
{
    static const QStringList namen{
        QStringLiteral("Jänner"),  QStringLiteral("Februar"),  QStringLiteral("März"),
        QStringLiteral("April"),   QStringLiteral("Mai"),      QStringLiteral("Juni"),
        QStringLiteral("Juli"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")};
    return namen;
}

// The texts wrap, as the dialog has a fixed width.
QLabel* text(const QString& Inhalt, QWidget* Parent)
{
    auto* label = new QLabel(Inhalt, Parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

TMSHauptkehrung::TMSHauptkehrung(QWidget* parent) : TMSVater(parent)
{
    setObjectName(QStringLiteral("MSHauptkehrung"));
    setWindowTitle(QStringLiteral("Hauptkehrungsmonate"));
    auto* layout = new QVBoxLayout(this);
    LBTitle = new QLabel(this);
    LBTitle->setObjectName(QStringLiteral("LBTitle"));
    QFont fett = LBTitle->font();
    fett.setBold(true);
    LBTitle->setFont(fett);
    layout->addWidget(LBTitle);

    RBTarif = new QRadioButton(QStringLiteral("Nach Tarif setzen"), this);
    RBTarif->setObjectName(QStringLiteral("RBTarif"));
    RBTarif->setChecked(true);
    RBMonate = new QRadioButton(QStringLiteral("Monate direkt setzen"), this);
    RBMonate->setObjectName(QStringLiteral("RBMonate"));
    auto* wahl = new QHBoxLayout;
    wahl->addWidget(RBTarif);
    wahl->addWidget(RBMonate);
    wahl->addStretch(1);
    layout->addLayout(wahl);

    PAMonate = new QFrame(this);
    PAMonate->setObjectName(QStringLiteral("PAMonate"));
    auto* monate = new QHBoxLayout(PAMonate);
    LBHKMonate = new TZPListBox(PAMonate);
    LBHKMonate->setObjectName(QStringLiteral("LBHKMonate"));
    // The suggested priority begins in the middle of the year and moves outwards to both ends. The
    // names must be spelled as in monatsnamen, otherwise BtnOKClick cannot turn them into numbers.
    LBHKMonate->addItems({QStringLiteral("Juli"), QStringLiteral("Juni"), QStringLiteral("August"),
                          QStringLiteral("Mai"), QStringLiteral("September"), QStringLiteral("April"),
                          QStringLiteral("Oktober"), QStringLiteral("März"), QStringLiteral("November"),
                          QStringLiteral("Februar"), QStringLiteral("Dezember"), QStringLiteral("Jänner")});
    LBHKMonate->setDragEnabled(true);
    LBHKMonate->setAcceptDrops(true);
    LBHKMonate->viewport()->setAcceptDrops(true);
    LBHKMonate->setDragDropMode(QAbstractItemView::DragDrop);
    LBHKMonate->setDefaultDropAction(Qt::MoveAction);
    // Drag and drop events of the list arrive at its viewport, so the filter has to sit there.
    LBHKMonate->viewport()->installEventFilter(this);
    LBHKMonate->setFixedWidth(120);
    // Makes room for all twelve rows. LBHKMonateDragDrop counts rows from the top of the viewport
    // and so relies on the list not being scrolled.
    LBHKMonate->setMinimumHeight(LBHKMonate->sizeHintForRow(0) * 12 + 2 * LBHKMonate->frameWidth() + 4);
    monate->addWidget(LBHKMonate);
    auto* monatsTexte = new QVBoxLayout;
    monatsTexte->addWidget(text(
        QStringLiteral(
            "Die nebenstehende Liste gibt die Prioritätsfolge der Monate zum Setzen der Hauptkehrung an. "
            "Obenstehende Monate werden, falls eine Kehrung vorgesehen ist, als Hauptkehrung gesetzt."),
        PAMonate));
    monatsTexte->addWidget(text(
        QStringLiteral("Verschieben Sie die Monate, in denen Sie die Hauptkehrung durchführen nach oben."),
        PAMonate));
    monatsTexte->addStretch(1);
    monate->addLayout(monatsTexte, 1);
    layout->addWidget(PAMonate);

    PATarif = new QFrame(this);
    PATarif->setObjectName(QStringLiteral("PATarif"));
    auto* tarif = new QVBoxLayout(PATarif);
    // Stays without a dataset until the caller passes the tariffs through SetTarife.
    SRTarif = new TZPDataSource(this);
    SRTarif->setObjectName(QStringLiteral("SRTarif"));
    auto* tarifZeile = new QHBoxLayout;
    EDTarif = new TZPLookupEdit(PATarif);
    EDTarif->setObjectName(QStringLiteral("EDTarif"));
    EDTarif->SetLookupField(QStringLiteral("TARIFNR"));
    EDTarif->SetColumnStrings({QStringLiteral("TARIFNR;60"), QStringLiteral("NAME;250")});
    EDTarif->SetLookupSource(SRTarif);
    EDTarif->setFixedWidth(120);
    tarifZeile->addWidget(EDTarif);
    tarifZeile->addWidget(
        text(QStringLiteral(
                 "Die Hauptkehrung wird für den ersten Kehrmonat des angegebenen Tarifs gesetzt. Ist "
                 "der Tarif nicht im Objekt vorhanden oder hat keine Kehrung, wird das "
                 "Hauptkehrungsmonat nicht verändert. Sie können zum Setzen mehrere verschiedene "
                 "Tarife angeben."),
             PATarif),
        1);
    tarif->addLayout(tarifZeile);
    CBOverwrite = new QCheckBox(QStringLiteral("Bereits gesetzte Hauptkehrung vorher löschen"), PATarif);
    CBOverwrite->setObjectName(QStringLiteral("CBOverwrite"));
    tarif->addWidget(CBOverwrite);
    tarif->addWidget(text(QStringLiteral("Bei Aktivierung des Kästchens wird eine eventuell bereits gesetzte "
                                         "Hauptkehrung vorher gelöscht.  (Wenn Hauptkehrungen völlig neu "
                                         "geschrieben werden sollen)"),
                          PATarif));
    tarif->addWidget(
        text(QStringLiteral("Werden mehrere Tarife zum Setzen der Hauptkehrung verwendet, so sollte "
                            "das Kästchen NICHT aktiviert werden."),
             PATarif));
    tarif->addStretch(1);
    layout->addWidget(PATarif);
    layout->addStretch(1);

    BtnOK = AddButton("BtnOK", QStringLiteral("OK"), TZPBitBtnKind::bkOK);
    // The result is filled before the dialog closes.
    BtnOK->SetModalResult(0);
    BtnCancel = AddButton("BtnCancel", QStringLiteral("Abbruch"), TZPBitBtnKind::bkCancel);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(BtnOK);
    knoepfe->addWidget(BtnCancel);
    layout->addLayout(knoepfe);
    setFixedWidth(560);

    connect(RBTarif, &QRadioButton::clicked, this, &TMSHauptkehrung::RBTarifClick);
    connect(RBMonate, &QRadioButton::clicked, this, &TMSHauptkehrung::RBTarifClick);
    connect(BtnOK, &QAbstractButton::clicked, this, &TMSHauptkehrung::BtnOKClick);
    // clicked is not sent for the setChecked above, so the first choice of the panel is made by
    // this call.
    RBTarifClick();
}

TMSHauptkehrung::~TMSHauptkehrung() = default;

// Shows exactly one of the two panels, whichever button was clicked.
void TMSHauptkehrung::RBTarifClick()
{
    PAMonate->setVisible(RBMonate->isChecked());
    // isVisibleTo asks whether the panel would show once the dialog does. isVisible would be false
    // for both panels while the dialog is still hidden, as it is during the constructor.
    PATarif->setVisible(!PAMonate->isVisibleTo(this));
}

void TMSHauptkehrung::LBHKMonateStartDrag()
{
    m_dragIndex = LBHKMonate->currentRow();
}

// The current row is the entry being dragged. It stays so during the drag, because the filter
// keeps these events from the list.
void TMSHauptkehrung::LBHKMonateDragOver()
{
    m_dragIndex = LBHKMonate->currentRow();
}

// Moves the dragged entry to the row under the drop point. With rows 20 pixels high, a drop at y =
// 50 means row 2; an entry from row 5 lands there and the former rows 2 to 4 move down by one.
void TMSHauptkehrung::LBHKMonateDragDrop(const QPoint& Punkt)
{
    const int anzahl = LBHKMonate->count();
    if (anzahl == 0) return;
    // At least 1, so that the division below cannot be by zero.
    const int hoehe = std::max(1, LBHKMonate->sizeHintForRow(0));
    // A drop below the last row counts as the last row, one above the list as the first.
    const int ziel = std::clamp(Punkt.y() / hoehe, 0, anzahl - 1);
    // The top entry stays where it is unless another entry is dropped above it.
    if (m_dragIndex > 0 && m_dragIndex < anzahl) {
        // takeItem hands the entry over to the caller and insertItem gives it back to the list.
        // One entry fewer is in the list in between, so the last target, 11 of twelve, appends at
        // the end.
        QListWidgetItem* eintrag = LBHKMonate->takeItem(m_dragIndex);
        LBHKMonate->insertItem(ziel, eintrag);
        LBHKMonate->setCurrentRow(ziel);
    }
}

// Stores the priority as month numbers, the most preferred first: the untouched list gives 7, 6,
// 8, 5, 9, 4, 10, 3, 11, 2, 12, 1.
void TMSHauptkehrung::BtnOKClick()
{
    for (int i = 0; i < 12; ++i) {
        // 0 marks a place without a month: for a missing row directly, for an unknown name because
        // indexOf gives -1.
        const int monat =
            i < LBHKMonate->count() ? monatsnamen().indexOf(LBHKMonate->item(i)->text()) + 1 : 0;
        m_monate[i] = monat;
    }
    // Closes only now, as the caller reads the months once exec has returned.
    done(mrOk);
}

bool TMSHauptkehrung::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LBHKMonate->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDropEvent is the base class of the enter and move events too, so one cast serves
            // both cases.
            auto* drag = static_cast<QDropEvent*>(event);
            // A drag that began in another widget of the program is not handled here and goes on
            // to the list.
            if (drag->source() && drag->source() != LBHKMonate) return false;
            LBHKMonateDragOver();
            drag->setDropAction(Qt::MoveAction);
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->source() && drop->source() != LBHKMonate) return false;
            // The list's own move would reorder a second time.
            LBHKMonateDragDrop(drop->position().toPoint());
            // Had the drag ended as a move, the list that started it would afterwards remove the
            // row it dragged, and a month would be lost.
            drop->setDropAction(Qt::IgnoreAction);
            drop->accept();
            return true;
        }
        default:
            break;
        }
    }
    return TMSVater::eventFilter(watched, event);
}

namespace {

// The route planning's view of the dialog; the dialog lives as long as this object or its parent window.
class Hauptkehrung final : public IHauptkehrung
{
public:
    // The parent window may delete the dialog before this object goes. The QPointer then turns
    // null, and the methods below do nothing or return an empty answer.
    explicit Hauptkehrung(QWidget* Parent) : m_dialog(new TMSHauptkehrung(Parent)) {}
    // Deleting null has no effect, so a dialog that is already gone is not deleted twice.
    ~Hauptkehrung() override { delete m_dialog.data(); }
    void SetTarife(data::DataSet* Tarife) override
    {
        if (m_dialog) m_dialog->SRTarif->SetDataSet(Tarife);
    }
    void SetTitel(const QString& Titel) override
    {
        if (m_dialog) m_dialog->LBTitle->setText(Titel);
    }
    // Blocks until the dialog is closed; true only after OK, which is also when the months have
    // been filled in.
    bool Ausfuehren() override { return m_dialog && m_dialog->exec() == mrOk; }
    bool MonateDirekt() const override { return m_dialog && m_dialog->RBMonate->isChecked(); }
    std::array<int, 12> Monate() const override
    {
        // Twelve zeros, thus no month at all, when the dialog is gone.
        return m_dialog ? m_dialog->Monate() : std::array<int, 12>{};
    }
    QString Tarif() const override { return m_dialog ? m_dialog->EDTarif->Text() : QString(); }
    bool Ueberschreiben() const override { return m_dialog && m_dialog->CBOverwrite->isChecked(); }

private:
    QPointer<TMSHauptkehrung> m_dialog;
};

} // namespace

void RegisterTMSHauptkehrung()
{
    // Registers a creator under the dialog's name. The caller owns the object it returns, and with
    // that object the dialog ends as well.
    HauptkehrungRegistry::Register(QStringLiteral("TMSHauptkehrung"), [](QWidget* Parent) {
        return std::unique_ptr<IHauptkehrung>(std::make_unique<Hauptkehrung>(Parent));
    });
}
