/*
 * Builds the selection page for offers and turns its controls into conditions on FLTMaster. The
 * constructor creates the controls and wires their handlers; the overridden hooks then supply the
 * list source, the status texts and the lookup module. RGAuswahlClick and BuildFilter both work
 * from the item index of RGAuswahl, so the item order, the two field tables and the range checks
 * have to change together. The number and date frames come from a class registry and may be
 * absent, hence the null tests. BuildFilter also leaves firm, date kind and dates in the shared
 * ReportSelection.
 */
#include "reports/modules/WizardFRAngebotAuswahl.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/modules/TDMWZBasis.h"
#include "shell/interfaces/ClassRegistry.h"
#include "shell/interfaces/WizardParts.h"
#include "shell/wizards/ReportSelection.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

const QStringList& angebotStatusTexte()
{
    // BuildFilter takes the first character of the chosen text as the status value, so each entry
    // has to begin with its one-digit status.
    static const QStringList texte{
        QStringLiteral("1 - Angebot erstellt"),  QStringLiteral("2 - Angebot verbessert"),
        QStringLiteral("3 - Auftrag erteilt"),   QStringLiteral("4 - Auftrag nicht erteilt"),
        QStringLiteral("5 - Auftrag storniert"), QStringLiteral("6 - Rechnung erstellt")};
    return texte;
}

QString angebotDatumText(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

TWIZFRAngebotAuswahl::TWIZFRAngebotAuswahl(QWidget* owner, const QString& name) : TWIZAuswahl(owner, name)
{
    setWindowTitle(QStringLiteral("Auswahl Angebote"));
    BtnErstellen->setProperty("Tag", 1);
    BtnErstellen->hide();
    RGAuswahl->setTitle(QStringLiteral("Angebote "));
    // The position is the kind used everywhere else: 0 no restriction, 1 the number frames, 2 to 5
    // a text range on one column.
    RGAuswahl->SetItems({QStringLiteral("Alle Angebote"), QStringLiteral("Auswahl nach Angebotsnummer"),
                         QStringLiteral("Auswahl nach Objektnummer"), QStringLiteral("Auswahl nach Name"),
                         QStringLiteral("Auswahl nach Strasse"), QStringLiteral("Auswahl nach Ort")});
    // Set before OnClick is assigned, so this cannot run RGAuswahlClick while PARAuswahl does not
    // exist yet.
    RGAuswahl->SetItemIndex(0);
    RGAuswahl->OnClick = [this](QObject*) { RGAuswahlClick(); };

    PARAuswahl = new QFrame(GBAuswahl);
    PARAuswahl->setObjectName(QStringLiteral("PARAuswahl"));
    auto* nummern = new QGridLayout(PARAuswahl);
    nummern->addWidget(new QLabel(QStringLiteral("Von Abgebot Nr:"), PARAuswahl), 0, 0);
    nummern->addWidget(new QLabel(QStringLiteral("Bis Angebot Nr:"), PARAuswahl), 1, 0);
    // Without a registered creator both frame pointers stay null, and choosing the offer number
    // then adds no condition.
    if (TRechNrFrameCreator create =
            ClassRegistry<TRechNrFrameCreator>::Find(QStringLiteral("TFRRechNrAuswahl"))) {
        FRRechNrVon = create(PARAuswahl);
        FRRechNrBis = create(PARAuswahl);
        // Both frames come from the same creator; the object names tell them apart.
        FRRechNrVon->FrameWidget()->setObjectName(QStringLiteral("FRRechNrVon"));
        FRRechNrBis->FrameWidget()->setObjectName(QStringLiteral("FRRechNrBis"));
        nummern->addWidget(FRRechNrVon->FrameWidget(), 0, 1);
        nummern->addWidget(FRRechNrBis->FrameWidget(), 1, 1);
    }
    // The cast is unchecked and relies on the base wizard having given GBAuswahl a grid layout.
    static_cast<QGridLayout*>(GBAuswahl->layout())->addWidget(PARAuswahl, 2, 0, 1, 3);
    PARAuswahl->hide();

    LblFilterTitle->setText(QStringLiteral("Angebotsfilter"));
    SRFirma = new TZPDataSource(this);
    SRFirma->setObjectName(QStringLiteral("SRFirma"));

    auto* page = new QGridLayout(Panel3);
    page->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    EDRFirma = new TZPLookupEdit(Panel3);
    EDRFirma->setObjectName(QStringLiteral("EDRFirma"));
    EDRFirma->SetLookupSource(SRFirma);
    EDRFirma->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    page->addWidget(new QLabel(QStringLiteral("Firma: "), Panel3), row, 0);
    page->addWidget(EDRFirma, row++, 1);
    if (TDatumFrameCreator create =
            ClassRegistry<TDatumFrameCreator>::Find(QStringLiteral("TFRDatumAuswahl"))) {
        FRDatumAuswahl = create(Panel3);
        QWidget* frame = FRDatumAuswahl->FrameWidget();
        frame->setObjectName(QStringLiteral("FRDatumAuswahl"));
        // the frame speaks of invoices; here it chooses offer and validity dates
        if (auto* rg = frame->findChild<TZPRadioBox*>(QStringLiteral("RGDatum"))) {
            // The index is read before the texts are replaced and put back afterwards, so the
            // frame keeps its initial choice. The order of the new texts has to fit the numbers
            // BuildFilter tests: 1 year, 2 A.Datum, 3 A.GueltigBis.
            const int index = rg->ItemIndex();
            rg->SetItems({QStringLiteral("Keine Auswahl"), QStringLiteral("Nur aktuelles Jahr"),
                          QStringLiteral("Von-Bis Angebotsdatum"),
                          QStringLiteral("Von-Bis Gültigkeitsdatum")});
            rg->SetItemIndex(index);
        }
        page->addWidget(frame, row++, 0, 1, 3);
    }
    EDModus = new TZPComboBox(Panel3);
    EDModus->setObjectName(QStringLiteral("EDModus"));
    page->addWidget(new QLabel(QStringLiteral("Auftragsstatus:"), Panel3), row, 0);
    page->addWidget(EDModus, row++, 1);

    // The table holds addresses of the member pointers, so one loop can create the three rows and
    // still fill the named members.
    const struct
    {
        QCheckBox** box;
        QLabel** info;
        const char* name;
        const char* infoName;
        const char* caption;
    } boxen[] = {
        {&CBAngebotJa, &LblInfoAngebot, "CBAngebotJa", "LblInfoAngebot", "Angebot bereits gedruckt"},
        {&CBAuftragJa, &LblInfoAuftrag, "CBAuftragJa", "LblInfoAuftrag", "Auftrag bereits gedruckt"},
        {&CBLieferscheinJa, &LblInfoLieferschein, "CBLieferscheinJa", "LblInfoLieferschein",
         "Lieferschein bereits gedruckt"},
    };
    for (const auto& b : boxen) {
        auto* box = new TZPCheckBox(QString::fromUtf8(b.caption), Panel3);
        box->setObjectName(QString::fromLatin1(b.name));
        box->setTristate(true);
        // The middle state means "no restriction"; DruckstatusCondition skips such a box, and the
        // info label starts empty to match.
        box->setCheckState(Qt::PartiallyChecked);
        auto* info = new QLabel(Panel3);
        info->setObjectName(QString::fromLatin1(b.infoName));
        auto* zeile = new QHBoxLayout;
        zeile->addWidget(box);
        zeile->addSpacing(12);
        zeile->addWidget(info);
        zeile->addStretch(1);
        page->addLayout(zeile, row++, 0, 1, 3);
        *b.box = box;
        *b.info = info;
        // Qt emits clicked for user clicks but not for setCheckState, so code that changes a box
        // has to call CBAngebotJaClick itself to refresh the label.
        connect(box, &QCheckBox::clicked, this, [this, box] { CBAngebotJaClick(box); });
    }
    page->setRowStretch(row, 1);
    page->setColumnStretch(1, 1);

    PM->OnNextPage = [this](QWidget* p) { PMNextPage(p); };
    for (QWidget* c :
         std::initializer_list<QWidget*>{EDRFirma, EDModus, CBAngebotJa, CBAuftragJa, CBLieferscheinJa})
        BindStrgMouseMove(c);
}

TWIZFRAngebotAuswahl::~TWIZFRAngebotAuswahl() = default;

void TWIZFRAngebotAuswahl::AfterConstruction()
{
    TWIZAuswahl::AfterConstruction();
    // The frames read their list from SRMaster, which is handed over once the base class has
    // finished its own construction step.
    for (IRechNrFrame* frame : {FRRechNrVon, FRRechNrBis})
        if (frame) frame->SetListSource(SRMaster);
}

void TWIZFRAngebotAuswahl::InitControls()
{
    TWIZAuswahl::InitControls();
    EDModus->SetItems(angebotStatusTexte());
}

void TWIZFRAngebotAuswahl::CreateLookupModule()
{
    // If nothing is registered under this name, LookupModule stays as it was; RGAuswahlClick tests
    // it before use.
    if (TLookupModuleCreator create =
            ClassRegistry<TLookupModuleCreator>::Find(QStringLiteral("TDMWZAngebot")))
        LookupModule = create(this);
}

void TWIZFRAngebotAuswahl::RGAuswahlClick()
{
    const int kind = RGAuswahl->ItemIndex();
    // An open drop-down is closed first, because below its edit may be hidden or moved to another
    // column.
    for (TZPLookupEdit* edit : {EDVon, EDBis})
        if (edit->DroppedDown()) edit->CloseUp(false);
    GBAuswahl->setVisible(kind > 0);
    PARAuswahl->setVisible(kind == 1);
    for (QWidget* w : std::initializer_list<QWidget*>{EDVon, EDBis, LblVon, LblBis})
        w->setVisible(kind > 1);
    static const char* const felder[][2] = {
        {"OBJEKT", "Objektnummer"}, {"KUNDENAME1", "Name"}, {"KUNDESTRASSE", "Adresse"}, {"KUNDEORT", "Ort"}};
    // The check keeps kind - 2 inside the table: kind 4 reads entry 2, KUNDESTRASSE with the
    // caption "Adresse".
    if (kind >= 2 && kind <= 5) {
        const QString feld = QString::fromLatin1(felder[kind - 2][0]);
        const QString caption = QString::fromLatin1(felder[kind - 2][1]);
        for (TZPLookupEdit* edit : {EDVon, EDBis})
            edit->SetLookupField(feld);
        LblVon->setText(caption);
        LblBis->setText(caption);
    }
    // Kind 0 shows no inputs and needs no preparation. For the others the lookup data is prepared
    // for the kind, the number frames are active for kind 1 alone, and both texts are cleared,
    // since a name left over from kind 3 would otherwise be compared with towns in kind 5.
    if (kind > 0) {
        if (LookupModule) LookupModule->PrepareMaster(kind);
        for (IRechNrFrame* frame : {FRRechNrVon, FRRechNrBis})
            if (frame) frame->SetSourceActive(kind == 1);
        EDVon->SetText(QString());
        EDBis->SetText(QString());
    }
}

void TWIZFRAngebotAuswahl::PMNextPage(QWidget* Page)
{
    // Carries the year of the first number frame over to the date frame, so it need not be entered
    // twice. Both frames must exist, and the selection must be by number.
    if (Page != TSBereich || RGAuswahl->ItemIndex() != 1 || !FRRechNrVon || !FRDatumAuswahl) return;
    bool ok = false;
    const int jahr = FRRechNrVon->Jahr().trimmed().toInt(&ok);
    // An empty or non-numeric year leaves the date frame unchanged.
    if (ok) FRDatumAuswahl->SetJahr(jahr);
}

void TWIZFRAngebotAuswahl::CBAngebotJaClick(QCheckBox* Sender)
{
    const struct
    {
        QCheckBox* box;
        QLabel* info;
        const char* was;
    } paare[] = {{CBAngebotJa, LblInfoAngebot, "Angebote"},
                 {CBAuftragJa, LblInfoAuftrag, "Aufträge"},
                 {CBLieferscheinJa, LblInfoLieferschein, "Liefers."}};
    for (const auto& p : paare) {
        if (p.box != Sender) continue;
        const QString was = QString::fromUtf8(p.was);
        // The state read here is already the one after the click. The default branch is the middle
        // state, where nothing is restricted and the label is cleared.
        switch (Sender->checkState()) {
        case Qt::Checked:
            p.info->setText(QStringLiteral("(Nur gedruckte ") + was + u')');
            break;
        case Qt::Unchecked:
            p.info->setText(QStringLiteral("(Nur ungedruckte ") + was + u')');
            break;
        default:
            p.info->clear();
            break;
        }
    }
}

QString TWIZFRAngebotAuswahl::DruckstatusCondition(Qt::CheckState Angebot, Qt::CheckState Auftrag,
                                                   Qt::CheckState Lieferschein)
{
    // State 0 stands for offers never printed (a missing or empty column counts as 0): three unchecked boxes
    // list exactly those.
    QList<int> states{0, 1, 2, 3, 4, 5, 6, 7};
    // Each box owns one bit of the state: offer 1, order 2, delivery note 4. Checked keeps the
    // states with the bit, unchecked those without it. With offer checked, order unchecked and
    // delivery note in the middle, 0 to 7 shrinks to 1,3,5,7 and then to 1,5.
    const std::pair<Qt::CheckState, int> boxen[] = {{Angebot, 1}, {Auftrag, 2}, {Lieferschein, 4}};
    for (const auto& box : boxen) {
        // plain copies: a lambda may not capture structured bindings before C++20 (clang refuses it)
        const Qt::CheckState state = box.first;
        const int bit = box.second;
        if (state == Qt::PartiallyChecked) continue;
        states.removeIf(
            [state, bit](int s) { return state == Qt::Checked ? (s & bit) == 0 : (s & bit) != 0; });
    }
    // Each decided box halves the list, so eight states remain just when all three are in the
    // middle. Three decided boxes still leave one state, so the IN list cannot become empty.
    if (states.size() == 8) return QString();
    QStringList digits;
    for (int s : states)
        digits << QString::number(s);
    return QStringLiteral("(COALESCE(NULLIF(A.Druckstatus, ''), 0) IN (") + digits.join(u',') +
           QStringLiteral("))");
}

void TWIZFRAngebotAuswahl::BuildFilter()
{
    // A missing date frame counts as 0, the same as "Keine Auswahl".
    const int datumsart = FRDatumAuswahl ? FRDatumAuswahl->Auswahl() : 0;
    if (datumsart == 1 && FRDatumAuswahl)
        FLTMaster->SetEqualCondition(QStringLiteral("A.Jahr"), QString::number(FRDatumAuswahl->Jahr()));

    const int kind = RGAuswahl->ItemIndex();
    if (kind == 1 && FRRechNrVon && FRRechNrBis) {
        // Year, firm and number are bounded as three separate ranges, each from the matching part
        // of the two frames.
        FLTMaster->SetRangeCondition(QStringLiteral("A.JAHR"), FRRechNrVon->Jahr().trimmed(),
                                     FRRechNrBis->Jahr().trimmed());
        FLTMaster->SetRangeCondition(QStringLiteral("A.FIRMA"), FRRechNrVon->Firma().trimmed(),
                                     FRRechNrBis->Firma().trimmed());
        FLTMaster->SetRangeCondition(QStringLiteral("A.ANGEBOTNR"), FRRechNrVon->RechNr().trimmed(),
                                     FRRechNrBis->RechNr().trimmed());
    } else if (kind >= 2 && kind <= 5) {
        // Same order as the table in RGAuswahlClick, here with the alias A that the query has to
        // provide.
        static const char* const felder[] = {"A.Objekt", "A.KundeName1", "A.KundeStrasse", "A.KundeOrt"};
        FLTMaster->SetRangeCondition(QString::fromLatin1(felder[kind - 2]), EDVon->Text().trimmed(),
                                     EDBis->Text().trimmed());
    }

    TReportSelection& auswahl = ReportSelection();
    const QString firma = EDRFirma->Text().trimmed();
    if (!firma.isEmpty()) FLTMaster->SetEqualCondition(QStringLiteral("A.Firma"), firma);
    // Written even when no firm is chosen, so an earlier selection does not linger; empty or
    // non-numeric text gives 0.
    auswahl.Firma = firma.toInt();

    auswahl.Auswahltyp = datumsart;
    if ((datumsart == 2 || datumsart == 3) && FRDatumAuswahl) {
        FLTMaster->SetRangeCondition(
            datumsart == 2 ? QStringLiteral("A.Datum") : QStringLiteral("A.GueltigBis"),
            angebotDatumText(FRDatumAuswahl->VonDatum()), angebotDatumText(FRDatumAuswahl->BisDatum()));
        // The dates are stored for kinds 2 and 3 alone. Otherwise the shared object keeps its
        // former ones, so a reader has to look at Auswahltyp first.
        auswahl.VonDatum = FRDatumAuswahl->VonDatum();
        auswahl.BisDatum = FRDatumAuswahl->BisDatum();
    }

    const QString modus = EDModus->Text().trimmed();
    // "4 - Auftrag nicht erteilt" becomes the status "4".
    if (!modus.isEmpty()) FLTMaster->SetEqualCondition(QStringLiteral("A.Status"), modus.left(1));

    const QString druck = DruckstatusCondition(CBAngebotJa->checkState(), CBAuftragJa->checkState(),
                                               CBLieferscheinJa->checkState());
    // The filter keeps this condition under a name. With no restriction it is removed, so that one
    // set by an earlier run does not go on limiting the list.
    if (druck.isEmpty())
        FLTMaster->RemoveCondition(QStringLiteral("A.DruckStatus"));
    else
        FLTMaster->AddNamedCondition(QStringLiteral("A.DruckStatus"), druck);
}

TWIZFRAngebot::TWIZFRAngebot(QWidget* owner, const QString& name) : TWIZFRAngebotAuswahl(owner, name)
{
    // The base constructor has already set its own title; this one replaces it, and everything
    // else is inherited.
    setWindowTitle(QStringLiteral("Angebote/Aufträge/Lieferscheine"));
}

TWIZFRAngebot::~TWIZFRAngebot() = default;
