/*
 * Shows the outcome of a billing run as right-aligned totals above a read-only list of error
 * texts. The constructor builds the labels and the memo once and leaves the values empty;
 * ShowErgebnis then writes into those same widgets, so it can be called again for another result.
 * Nothing is calculated here beyond rounding the two sums.
 */
#include "billing/windows/MsgAuftragVerrechnet.h"

#include "components/controls/ZPButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

QLabel* wertLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(90);
    return label;
}

} // namespace

TMSAuftragVerrechnet::TMSAuftragVerrechnet(QWidget* parent) : TMSVater(parent)
{
    setObjectName(QStringLiteral("MSAuftragVerrechnet"));
    setWindowTitle(QStringLiteral("Verrechnete Aufträge:"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // The three arrays are read with the same index, so their order must match and the loop bound
    // must follow their length: i = 2 puts "Anzahl Fehler:" beside LblFehler in row 2.
    const char* const captions[] = {
        "Anzahl verrechneter Aufträge:", "Sonderarbeiten:", "Anzahl Fehler:", "Auftragssumme:"};
    QLabel** werte[] = {&LblAnzahl, &LblSonderarbeiten, &LblFehler, &LblAuftragssumme};
    const char* const namen[] = {"LblAnzahl", "LblSonderarbeiten", "LblFehler", "LblAuftragssumme"};
    for (int i = 0; i < 4; ++i) {
        // The captions are decoded as UTF-8 because "ä" takes two bytes there, which Latin-1 would
        // show as two characters.
        grid->addWidget(new QLabel(QString::fromUtf8(captions[i]), this), i, 0);
        *werte[i] = wertLabel(this, namen[i]);
        grid->addWidget(*werte[i], i, 1);
    }
    // The invoice sum is kept for the record but not shown.
    LblRechnungssummeText = new QLabel(QStringLiteral("Rechnungssumme:"), this);
    LblRechnungssummeText->setObjectName(QStringLiteral("LblRechnungssummeText"));
    LblRechnungssumme = wertLabel(this, "LblRechnungssumme");
    grid->addWidget(LblRechnungssummeText, 4, 0);
    grid->addWidget(LblRechnungssumme, 4, 1);
    LblRechnungssummeText->hide();
    LblRechnungssumme->hide();
    layout->addLayout(grid);
    MemoFehler = new QPlainTextEdit(this);
    MemoFehler->setObjectName(QStringLiteral("MemoFehler"));
    MemoFehler->setReadOnly(true);
    // The stretch of 1 gives the memo the extra height when the window grows.
    layout->addWidget(MemoFehler, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnSchliessen = AddButton("BtnSchliessen", QStringLiteral("Schließen"), TZPBitBtnKind::bkClose);
    connect(BtnSchliessen, &QPushButton::clicked, this, [this] { accept(); });
    buttons->addWidget(BtnSchliessen);
    layout->addLayout(buttons);
    resize(420, 320);
}

TMSAuftragVerrechnet::~TMSAuftragVerrechnet() = default;

// Window must not be null. The error count comes from Ergebnis and is not compared with the length
// of Fehler.
void TMSAuftragVerrechnet::ShowErgebnis(TMSAuftragVerrechnet* Window, const TAuftragErgebnis& Ergebnis,
                                        const QStringList& Fehler)
{
    Window->MemoFehler->clear();
    Window->LblAnzahl->setText(QString::number(Ergebnis.Auftraege));
    Window->LblSonderarbeiten->setText(QString::number(Ergebnis.Sonderarbeiten));
    Window->LblFehler->setText(QString::number(Ergebnis.Fehler));
    Window->LblAuftragssumme->setText(Ergebnis.Auftragssumme.round(2).format(2));
    Window->LblRechnungssumme->setText(Ergebnis.Rechnungssumme.round(2).format(2));
    Window->MemoFehler->setPlainText(Fehler.join(QLatin1Char('\n')));
}
