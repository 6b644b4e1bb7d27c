/*
 * Builds the order dialog for SMS packages and answers which package is chosen and what it costs.
 * One static table feeds it all: the radio list shows the rows in table order, so the selected
 * item index is also the table index. The sender flag picks one of two price columns;
 * SetSenderPrices stores it, refills the list and refreshes the bold labels, which a click on the
 * list refreshes too. Nothing is ordered here: the code that opens the dialog reads the choice
 * back afterwards.
 */
#include "interfaces/sms/MessageSMSOrder.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPCheckComponents.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

struct SmsPackage
{
    int Count;
    // Text in front of the price in the list; its padding differs per row to bring the prices
    // roughly into line.
    const char* Prefix;
    const char* Anzahl;
    int Price;
    int PriceWithSender;
};

// The row order is the item order of EDAnzahl, so a row moved here changes what a given index
// means.
const SmsPackage kPackages[] = {
    {500, "    500 SMS =       ", "500 SMS", 50, 55},     {1000, "  1.000 SMS =       ", "1.000 SMS", 80, 90},
    {2500, "  2.500 SMS =     ", "2.500 SMS", 190, 210},  {5000, "  5.000 SMS =     ", "5.000 SMS", 370, 420},
    {10000, "10.000 SMS =     ", "10.000 SMS", 700, 800}, {20000, "20.000 SMS =  ", "20.000 SMS", 1300, 1500},
};
constexpr int kPackageCount = int(std::size(kPackages));

// Whole euros only, so 90 becomes "90,- €".
QString euroText(int price)
{
    return QString::number(price) + QStringLiteral(",- €");
}

} // namespace

TMSSmsOrder::TMSSmsOrder(QWidget* parent) : TMSVater(parent)
{
    setObjectName(QStringLiteral("MSSmsOrder"));
    setWindowTitle(QStringLiteral("Bestellung"));
    BtnCancel = AddButton("BtnCancel", QStringLiteral("Abbruch"), TZPBitBtnKind::bkCancel);
    BtnOK = AddButton("BtnOK", QStringLiteral("OK"), TZPBitBtnKind::bkOK);

    EDAnzahl = new TZPRadioBox(this);
    EDAnzahl->setObjectName(QStringLiteral("EDAnzahl"));
    EDAnzahl->setTitle(QStringLiteral("Bestellung SMS "));
    EDAnzahl->OnClick = [this](QObject*) { EDAnzahlClick(); };

    QFont bold = font();
    bold.setBold(true);
    LbAnzahl = new QLabel(this);
    LbAnzahl->setObjectName(QStringLiteral("LbAnzahl"));
    LbAnzahl->setFont(bold);
    LbEuro = new QLabel(this);
    LbEuro->setObjectName(QStringLiteral("LbEuro"));
    LbEuro->setFont(bold);

    auto* text = new QVBoxLayout;
    text->addWidget(new QLabel(QStringLiteral("Hiermit werden "), this));
    text->addWidget(LbAnzahl);
    text->addWidget(new QLabel(QStringLiteral("zum Preis von"), this));
    text->addWidget(LbEuro);
    text->addWidget(new QLabel(QStringLiteral("verbindlich bestellt."), this));
    text->addSpacing(8);
    text->addWidget(new QLabel(QStringLiteral("Die SMS sind nach Bestellung sofort verfügbar."), this));
    text->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(EDAnzahl);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnCancel);
    buttons->addWidget(BtnOK);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addLayout(buttons);
    // Has to come after the list and both labels exist, because it fills all three.
    SetSenderPrices(false);
}

TMSSmsOrder::~TMSSmsOrder() = default;

void TMSSmsOrder::SetSenderPrices(bool HasSenderName)
{
    m_hasSenderName = HasSenderName;
    // Read before the refill and set again after it, so a change of prices keeps the chosen
    // package; with nothing chosen (-1) the first one is taken.
    const int index = EDAnzahl->ItemIndex();
    QStringList items;
    for (int i = 0; i < kPackageCount; ++i)
        items << QString::fromUtf8(kPackages[i].Prefix) + euroText(PackagePrice(i));
    EDAnzahl->SetItems(items);
    EDAnzahl->SetItemIndex(index >= 0 ? index : 0);
    // The index may be the same as before while its price has changed, so the labels are refreshed
    // explicitly.
    EDAnzahlClick();
}

int TMSSmsOrder::PackagePrice(int Index) const
{
    if (Index < 0 || Index >= kPackageCount) return 0;
    return m_hasSenderName ? kPackages[Index].PriceWithSender : kPackages[Index].Price;
}

int TMSSmsOrder::PackageCount() const
{
    const int index = EDAnzahl->ItemIndex();
    return index < 0 || index >= kPackageCount ? 0 : kPackages[index].Count;
}

int TMSSmsOrder::SelectedPrice() const
{
    return PackagePrice(EDAnzahl->ItemIndex());
}

void TMSSmsOrder::EDAnzahlClick()
{
    const int index = EDAnzahl->ItemIndex();
    // Without a valid choice the amount is blank and the price reads "0,- €".
    LbAnzahl->setText(index < 0 || index >= kPackageCount ? QString()
                                                          : QString::fromUtf8(kPackages[index].Anzahl));
    LbEuro->setText(euroText(SelectedPrice()));
}
