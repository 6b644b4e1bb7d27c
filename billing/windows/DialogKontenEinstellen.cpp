/*
 * Lets the user pick a debit and a credit account, or the default account for either side. The
 * caller hands both lists and the current IDs to SetKonten, runs ShowModal and then asks
 * StandardSoll and StandardHaben. Picker and box of a side drive each other through two handlers
 * joined in the constructor, and an empty picker and a ticked box both mean the default.
 */
#include "billing/windows/DialogKontenEinstellen.h"

#include "billing/windows/FrameKontoname.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/DataSet.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

TDLGKontenEinstellen::TDLGKontenEinstellen(QWidget* owner)
    : TDLGBasis(owner, QStringLiteral("DLGKontenEinstellen"))
{
    setWindowTitle(QStringLiteral("Buchhaltungskonten einstellen"));
    QWidget* oben = PAOben();
    FRKontoSoll = new TFRKontoname(oben, QStringLiteral("FRKontoSoll"));
    FRKontoSoll->SetCaption(QStringLiteral("Sollkonto (Erlöse):"));
    FRKontoHaben = new TFRKontoname(oben, QStringLiteral("FRKontoHaben"));
    FRKontoHaben->SetCaption(QStringLiteral("Habenkonto (Eingänge):"));
    CBStandardSoll = new QCheckBox(QStringLiteral("Standardkonto verwenden"), oben);
    CBStandardSoll->setObjectName(QStringLiteral("CBStandardSoll"));
    CBStandardHaben = new QCheckBox(QStringLiteral("Standardkonto verwenden"), oben);
    CBStandardHaben->setObjectName(QStringLiteral("CBStandardHaben"));
    // Ticked before the toggled handlers are connected below, so no picker is cleared during
    // construction.
    for (QCheckBox* box : {CBStandardSoll, CBStandardHaben})
        box->setChecked(true);

    // The two captions share one column, so that both pickers start at the same place.
    auto* grid = new QGridLayout(oben);
    int row = 0;
    for (auto [frame, box] :
         {std::pair{FRKontoSoll, CBStandardSoll}, std::pair{FRKontoHaben, CBStandardHaben}}) {
        // The label leaves the frame's own layout before it moves to the dialog's grid, so that
        // only one layout manages it.
        frame->layout()->removeWidget(frame->Label3);
        frame->Label3->setParent(oben);
        grid->addWidget(frame->Label3, row, 0);
        grid->addWidget(frame, row++, 1);
        grid->addWidget(box, row++, 1);
        // Init-captures: clang before 16 cannot capture structured bindings themselves.
        frame->OnKontoChanged = [this, box = box](TFRKontoname* f) { kontoGewaehlt(f, box); };
        // Only ticking acts. Ticking an already ticked box emits no toggled, so a change report
        // from the cleared picker ends in kontoGewaehlt instead of looping.
        connect(box, &QCheckBox::toggled, this, [frame = frame](bool on) {
            if (on) frame->ClearKonto();
        });
    }
    grid->setColumnStretch(1, 1);
    // After two sides of two rows each, row is 4, an empty row that takes the spare height.
    grid->setRowStretch(row, 1);
}

TDLGKontenEinstellen::~TDLGKontenEinstellen() = default;

void TDLGKontenEinstellen::kontoGewaehlt(TFRKontoname* Frame, QCheckBox* Standard)
{
    // An emptied picker names no account: the side keeps the default, as its ticked box says.
    Standard->setChecked(Frame->DBKontoNr->Text().isEmpty());
}

void TDLGKontenEinstellen::zeigeKonto(TFRKontoname* Frame, QCheckBox* Standard, data::DataSet* Liste, int ID)
{
    Frame->SRKontoname->SetDataSet(Liste);
    // An ID of 0 or below, or one that SetKontoID refuses, falls through to the default.
    if (ID > 0 && Frame->SetKontoID(ID)) return;
    Standard->setChecked(true);
    // Cleared explicitly, because setChecked emits nothing when the box was ticked already.
    Frame->ClearKonto();
}

void TDLGKontenEinstellen::SetKonten(data::DataSet* Soll, int SollID, data::DataSet* Haben, int HabenID)
{
    zeigeKonto(FRKontoSoll, CBStandardSoll, Soll, SollID);
    zeigeKonto(FRKontoHaben, CBStandardHaben, Haben, HabenID);
}

int TDLGKontenEinstellen::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    return ShowAndWait();
}

bool TDLGKontenEinstellen::StandardSoll() const
{
    // The text counts as well: a box unticked by hand with no account chosen still means the
    // default.
    return CBStandardSoll->isChecked() || FRKontoSoll->DBKontoNr->Text().isEmpty();
}

bool TDLGKontenEinstellen::StandardHaben() const
{
    return CBStandardHaben->isChecked() || FRKontoHaben->DBKontoNr->Text().isEmpty();
}
