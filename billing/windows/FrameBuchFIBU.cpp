/*
 * Works out the VAT contained in a gross amount while the user types, and adds a panel for split
 * lines that can be opened and closed. Changes of amount, percent, kind or account all end in
 * UpdateUst, which writes the VAT box and switches the booking button. SetBuchungsart sets the
 * flag that lets a newly chosen account replace the percent, so the kind has to be set before the
 * account. The booking itself is left to OnBuchen.
 */
#include "billing/windows/FrameBuchFIBU.h"

#include "billing/core/DatenBuchkonto.h"
#include "billing/windows/FrameKontoname.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/texts/TextHelpers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TZPGridColumn splitSpalte(const char* field, const char* title, int width)
{
    TZPGridColumn c;
    c.FieldName = QString::fromLatin1(field);
    // Titles are read as UTF-8 so that they can carry umlauts; field names need only Latin-1.
    c.Title = QString::fromUtf8(title);
    c.Width = width;
    return c;
}

} // namespace

TFRBuchFIBU::TFRBuchFIBU(QWidget* owner, const QString& name) : TFRBuchKonto(owner, name)
{
    FRKonto->SetCaption(QStringLiteral("Verrechnung auf Konto "));
    LblBetrag = new QLabel(QStringLiteral("Betrag:"), PATop);
    LblBetrag->setObjectName(QStringLiteral("LblBetrag"));
    EDBetrag = new TZPFloatEdit(PATop);
    EDBetrag->setObjectName(QStringLiteral("EDBetrag"));
    EDBetrag->SetScale(2);
    EDBetrag->setToolTip(QStringLiteral("Eingegangener Betrag"));
    EDBetrag->setMaximumWidth(110);
    LblUstProz = new QLabel(QStringLiteral("Ust%"), PATop);
    LblUstProz->setObjectName(QStringLiteral("LblUstProz"));
    EDUstProz = new QComboBox(PATop);
    EDUstProz->setObjectName(QStringLiteral("EDUstProz"));
    // Other percents than the three listed can be typed, which is why UpdateUst has to check that
    // the text is a number.
    EDUstProz->setEditable(true);
    EDUstProz->addItems({QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("20")});
    EDUstProz->setMaximumWidth(70);
    EDUst = new TZPFloatEdit(PATop);
    EDUst->setObjectName(QStringLiteral("EDUst"));
    EDUst->SetScale(2);
    EDUst->setMaximumWidth(90);
    BtnOK = new QPushButton(QStringLiteral("Buchen"), PATop);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setToolTip(QStringLiteral("Buchung durchführen"));
    BtnOK->setEnabled(false);
    for (QWidget* w :
         std::initializer_list<QWidget*>{LblBetrag, EDBetrag, LblUstProz, EDUstProz, EDUst, BtnOK})
        TopLayout->addWidget(w);

    // The inputs are connected only once they are all built and filled: UpdateUst uses the button
    // too, and adding the first item to the combo box already changes its text.
    EDBetrag->OnChange = [this](QObject*) { UpdateUst(); };
    connect(EDUstProz, &QComboBox::currentTextChanged, this, [this] { UpdateUst(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        // OnBuchen is tested at the click, so it may be set or replaced after construction;
        // without one the click does nothing.
        if (OnBuchen) OnBuchen();
    });
}

TFRBuchFIBU::~TFRBuchFIBU()
{
    // The amount box outlives this destructor as a child of the top panel, so its callback must
    // not keep pointing at this frame.
    EDBetrag->OnChange = nullptr;
}

void TFRBuchFIBU::UpdateUst()
{
    const QString prozentText = EDUstProz->currentText().trimmed();
    bool ok = false;
    const double prozent = prozentText.toDouble(&ok);
    const double betrag = EDBetrag->Value();
    // A percent of 0 is a valid input and passes this test; an empty or unreadable one does not.
    // On this path the VAT box is left as it is.
    if (EDBetrag->Empty() || betrag == 0 || prozentText.isEmpty() || !ok) {
        BtnOK->setEnabled(false);
        return;
    }
    // The amount is gross, so the VAT is taken out of it and not added: 100.00 at 20 percent gives
    // p = 0.2 and 0.2 x 100 / 1.2 = 16.67, where 20.00 would be the VAT on a net amount.
    const double p = prozent / 100.0;
    EDUst->SetValue(RoundToCents(p * betrag / (p + 1)).toDouble());
    BtnOK->setEnabled(true);
}

void TFRBuchFIBU::SetBuchungsart(const QString& Code)
{
    const QString art = Code.left(2).toUpper();
    // Each call starts from the default, so a change from "UB" to another kind lets the account
    // set the percent again.
    m_ustAusKonto = true;
    const bool ohneUst = art == QLatin1String("EB") || art == QLatin1String("SB");
    if (art == QLatin1String("EB"))
        LblBetrag->setText(QStringLiteral("Startsaldo"));
    else if (art == QLatin1String("SB"))
        LblBetrag->setText(QStringLiteral("Endsaldo"));
    else if (art != QLatin1String("UB"))
        LblBetrag->setText(QStringLiteral("Betrag"));
    // "UB" also starts at 0 percent but keeps these inputs visible, so a percent can still be
    // entered by hand.
    for (QWidget* w : std::initializer_list<QWidget*>{EDUstProz, EDUst, LblUstProz})
        w->setVisible(!ohneUst);
    if (ohneUst) {
        // Opening and closing balances carry no VAT.
        EDUstProz->setCurrentText(QStringLiteral("0"));
        // Set explicitly because UpdateUst returns early without an amount and would leave the VAT
        // of the previous kind in the box.
        EDUst->SetValue(0);
    }
    if (art == QLatin1String("UB")) {
        // With the flag off, an account chosen later does not replace the 0 set here.
        m_ustAusKonto = false;
        EDUstProz->setCurrentText(QStringLiteral("0"));
        EDUst->SetValue(0);
    }
    // Called even after the percent was set, since the combo box sends no signal when its text
    // stays the same.
    UpdateUst();
}

void TFRBuchFIBU::KontoChanged()
{
    TFRBuchKonto::KontoChanged();
    auto* dm = qobject_cast<TDMBuchkonto*>(DataModule());
    // Without an open account list and a current record there is no percent to take over, and the
    // one shown stays.
    if (m_ustAusKonto && dm && dm->TAMaster->Active() && !dm->TAMaster->IsEmpty())
        EDUstProz->setCurrentText(QString::number(NamedValue(dm->TAMaster, "UST_PROZ").toInt()));
    UpdateUst();
}

// ---------------------------------------------------------------------------------------------------

TFRBuchFIBUSplit::TFRBuchFIBUSplit(QWidget* owner, const QString& name) : TFRBuchFIBU(owner, name)
{
    SplitQuelle = new TZPDataSource(this);
    SplitQuelle->setObjectName(QStringLiteral("SplitQuelle"));
    PASplit = new QFrame(this);
    PASplit->setObjectName(QStringLiteral("PASplit"));
    auto* l = new QVBoxLayout(PASplit);
    l->setContentsMargins(2, 2, 2, 2);
    GRSplit = new TZPDBGrid(PASplit);
    GRSplit->setObjectName(QStringLiteral("GRSplit"));
    // The first argument of each column must match a field of the data set given to SplitQuelle;
    // this frame assigns none.
    GRSplit->SetColumns({splitSpalte("HabenNr", "Haben", 60), splitSpalte("HabenBez", "Habenkonto", 140),
                         splitSpalte("SollNr", "Soll", 60), splitSpalte("SollBez", "Sollkonto", 140),
                         splitSpalte("Zwischenkonto", "Zw.Kto", 60), splitSpalte("Text", "Text", 160),
                         splitSpalte("BelegKZ", "Beleg", 50), splitSpalte("Beleg", "LfdNr", 50),
                         splitSpalte("Buchungsart", "Art", 40),
                         splitSpalte("Buchungstext", "Buchungstext", 120), splitSpalte("Ust", "Ust", 70),
                         splitSpalte("Brutto", "Brutto", 80)});
    GRSplit->SetDataSource(SplitQuelle);
    l->addWidget(GRSplit, 1);
    auto* knoepfe = new QHBoxLayout;
    BtnSplitApply = new QPushButton(QStringLiteral("Übernehmen"), PASplit);
    BtnSplitApply->setObjectName(QStringLiteral("BtnSplitApply"));
    BtnCancel = new QPushButton(QStringLiteral("Abbruch"), PASplit);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnKorr = new QPushButton(QStringLiteral("Korrektur"), PASplit);
    BtnKorr->setObjectName(QStringLiteral("BtnKorr"));
    knoepfe->addWidget(BtnSplitApply);
    knoepfe->addWidget(BtnCancel);
    knoepfe->addWidget(BtnKorr);
    knoepfe->addStretch(1);
    l->addLayout(knoepfe);
    // Between the input and the ledger.
    if (auto* layout = qobject_cast<QVBoxLayout*>(this->layout())) layout->insertWidget(1, PASplit);
    // The panel starts closed, while m_hoehe keeps its 100 for the first opening.
    PASplit->setFixedHeight(0);
    PASplit->hide();
}

TFRBuchFIBUSplit::~TFRBuchFIBUSplit()
{
    // The source is an older child of this frame than the panel and may be destroyed before the
    // grid, so the grid lets go of it first.
    GRSplit->SetDataSource(nullptr);
}

void TFRBuchFIBUSplit::ZeigeSplit(bool Offen)
{
    if (Offen) {
        // A panel closed at a height of 30 opens at 100 again, one closed at 180 opens at 180.
        if (m_hoehe < 50) m_hoehe = 100;
        PASplit->setFixedHeight(m_hoehe);
        PASplit->show();
    } else {
        // Closing a panel that is already closed must not store its height of 0, so only a visible
        // one is measured.
        if (PASplit->isVisible() && PASplit->height() > 0) m_hoehe = PASplit->height();
        PASplit->setFixedHeight(0);
        PASplit->hide();
    }
}
