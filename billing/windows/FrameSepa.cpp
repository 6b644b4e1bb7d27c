#include "billing/windows/FrameSepa.h"

#include "billing/windows/DatenSepaMandat.h"
#include "foundation/data/NamedFields.h"
#include "foundation/texts/BusinessCodes.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/data/DataSet.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

enum SepaPruefStatus
{
    SepaLeer,
    SepaOk,
    SepaFehler
};

QLabel* sepaLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    if (name) label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLineEdit* sepaEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// One IBAN panel of the page control: the edit with its check mark, and the bank code and account read
// from the IBAN.
struct SepaIbanPanel
{
    QLineEdit* edit;
    QLabel* check;
    QLabel* blz;
    QLabel* konto;
};

SepaIbanPanel sepaIbanPanel(QStackedWidget* pages, const char* panelName, const char* editName,
                            const char* checkName, const char* blzName, const char* kontoName)
{
    auto* panel = new QWidget(pages);
    panel->setObjectName(QString::fromLatin1(panelName));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    const SepaIbanPanel p{sepaEdit(editName, panel), sepaLabel(QString(), checkName, panel),
                          sepaLabel(QString(), blzName, panel), sepaLabel(QString(), kontoName, panel)};
    grid->addWidget(sepaLabel(QStringLiteral("IBAN:"), nullptr, panel), 0, 0);
    grid->addWidget(p.edit, 0, 1, 1, 3);
    grid->addWidget(p.check, 0, 4);
    grid->addWidget(sepaLabel(QStringLiteral("BLZ:"), nullptr, panel), 1, 0);
    grid->addWidget(p.blz, 1, 1);
    grid->addWidget(sepaLabel(QStringLiteral("KtoNr:"), nullptr, panel), 1, 2);
    grid->addWidget(p.konto, 1, 3);
    grid->setColumnStretch(3, 1);
    pages->addWidget(panel);
    return p;
}

} // namespace

TFRSepa::TFRSepa(QWidget* owner, const QString& name) : QFrame(owner)
{
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* modi = new QHBoxLayout;
    RBIban = new QRadioButton(QStringLiteral("IBAN"), this);
    RBIban->setObjectName(QStringLiteral("RBIban"));
    RBBlzKto = new QRadioButton(QStringLiteral("Blz/KtoNr"), this);
    RBBlzKto->setObjectName(QStringLiteral("RBBlzKto"));
    RBInternational = new QRadioButton(QStringLiteral("International"), this);
    RBInternational->setObjectName(QStringLiteral("RBInternational"));
    auto* gruppe = new QButtonGroup(this);
    gruppe->addButton(RBIban, ModusIban);
    gruppe->addButton(RBBlzKto, ModusBlzKto);
    gruppe->addButton(RBInternational, ModusInternational);
    modi->addWidget(RBIban);
    modi->addWidget(RBBlzKto);
    modi->addWidget(RBInternational);
    modi->addStretch(1);
    layout->addLayout(modi);

    PAModus = new QStackedWidget(this);
    PAModus->setObjectName(QStringLiteral("PAModus"));
    layout->addWidget(PAModus);

    // "IBAN": an Austrian IBAN, two letters, two digits and four groups of four digits.
    const SepaIbanPanel iban =
        sepaIbanPanel(PAModus, "PAIban", "EDIban", "LBIbanCheck", "LBBlzIban", "LBKtoNrIban");
    EDIban = iban.edit;
    EDIban->setInputMask(QStringLiteral(">AA99 9999 9999 9999 9999;_"));
    LBIbanCheck = iban.check;
    LBBlzIban = iban.blz;
    LBKtoNrIban = iban.konto;

    // "Blz/KtoNr": a five-digit bank code and an account number of up to eleven digits.
    auto* paBlz = new QWidget(PAModus);
    paBlz->setObjectName(QStringLiteral("PABlzKto"));
    auto* gBlz = new QGridLayout(paBlz);
    gBlz->setContentsMargins(0, 0, 0, 0);
    EDBlz = sepaEdit("EDBlz", paBlz);
    EDBlz->setInputMask(QStringLiteral("00000;_"));
    EDKtoNr = sepaEdit("EDKtoNr", paBlz);
    EDKtoNr->setInputMask(QStringLiteral("00000000000;_"));
    LBIban = sepaLabel(QString(), "LBIban", paBlz);
    gBlz->addWidget(sepaLabel(QStringLiteral("BLZ:"), nullptr, paBlz), 0, 0);
    gBlz->addWidget(EDBlz, 0, 1);
    gBlz->addWidget(sepaLabel(QStringLiteral("KtoNr:"), nullptr, paBlz), 0, 2);
    gBlz->addWidget(EDKtoNr, 0, 3);
    gBlz->addWidget(sepaLabel(QStringLiteral("IBAN:"), nullptr, paBlz), 1, 0);
    gBlz->addWidget(LBIban, 1, 1, 1, 3);
    gBlz->setColumnStretch(3, 1);
    PAModus->addWidget(paBlz);

    // "International": any text.
    const SepaIbanPanel international = sepaIbanPanel(PAModus, "PAInternational", "EDIbanInternational",
                                                      "LBIntCheck", "LBBlzInt", "LBKtoNrInt");
    EDIbanInternational = international.edit;
    EDIbanInternational->setMaxLength(42);
    LBIntCheck = international.check;
    LBBlzInt = international.blz;
    LBKtoNrInt = international.konto;

    auto* gBic = new QGridLayout;
    EDBic = sepaEdit("EDBic", this);
    EDBic->setMaxLength(11);
    LBBicCheck = sepaLabel(QString(), "LBBicCheck", this);
    EDBank = sepaEdit("EDBank", this);
    EDBank->setMaxLength(80);
    gBic->addWidget(sepaLabel(QStringLiteral("BIC:"), nullptr, this), 0, 0);
    gBic->addWidget(EDBic, 0, 1);
    gBic->addWidget(LBBicCheck, 0, 2);
    gBic->addWidget(sepaLabel(QStringLiteral("Bank:"), nullptr, this), 1, 0);
    gBic->addWidget(EDBank, 1, 1, 1, 3);
    gBic->setColumnStretch(3, 1);
    layout->addLayout(gBic);

    for (QLabel* l : {LBIbanCheck, LBIntCheck, LBBicCheck})
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("Fehler")) + 4);
    for (QWidget* w :
         {static_cast<QWidget*>(EDIban), static_cast<QWidget*>(EDIbanInternational),
          static_cast<QWidget*>(EDBlz), static_cast<QWidget*>(EDKtoNr), static_cast<QWidget*>(EDBic)})
        w->installEventFilter(this);

    connect(gruppe, &QButtonGroup::idClicked, this, [this](int id) { SetModus(TModus(id)); });
    RBIban->setChecked(true);
    PAModus->setCurrentIndex(ModusIban);
}

TFRSepa::~TFRSepa() = default;

bool TFRSepa::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == EDIban || watched == EDIbanInternational)
            EDIbanExit(static_cast<QLineEdit*>(watched));
        else if (watched == EDBlz || watched == EDKtoNr)
            EDBlzExit();
        else if (watched == EDBic)
            EDBicExit();
    }
    return QFrame::eventFilter(watched, event);
}

TFRSepa::TModus TFRSepa::Modus() const
{
    if (RBBlzKto->isChecked()) return ModusBlzKto;
    if (RBInternational->isChecked()) return ModusInternational;
    return ModusIban;
}

void TFRSepa::SetModus(TModus Modus)
{
    QRadioButton* rb = Modus == ModusBlzKto          ? RBBlzKto
                       : Modus == ModusInternational ? RBInternational
                                                     : RBIban;
    if (!rb->isChecked()) rb->setChecked(true);
    PAModus->setCurrentIndex(Modus);
    if (!isVisible()) return;
    QLineEdit* first = Modus == ModusBlzKto          ? EDBlz
                       : Modus == ModusInternational ? EDIbanInternational
                                                     : EDIban;
    first->setFocus();
}

void TFRSepa::zeigeStatus(QLabel* Label, int Status)
{
    QPalette p = Label->palette();
    p.setColor(QPalette::WindowText, Status == SepaFehler ? QColor(Qt::red) : QColor(Qt::darkGreen));
    Label->setPalette(p);
    Label->setText(Status == SepaOk       ? QStringLiteral("ok")
                   : Status == SepaFehler ? QStringLiteral("Fehler")
                                          : QString());
}

bool TFRSepa::CheckIban(const QString& Iban)
{
    IbanParts parts;
    const bool valid = ::CheckIban(Iban, &parts);
    int status = SepaOk;
    if (!valid) {
        parts.bankCode.clear();
        parts.account.clear();
        status = RemoveSpaces(Iban).isEmpty() ? SepaLeer : SepaFehler;
    }
    zeigeStatus(LBIbanCheck, status);
    zeigeStatus(LBIntCheck, status);
    m_blz = parts.bankCode;
    LBBlzIban->setText(parts.bankCode);
    LBBlzInt->setText(parts.bankCode);
    LBKtoNrIban->setText(parts.account);
    LBKtoNrInt->setText(parts.account);
    EDBlz->setText(parts.bankCode);
    EDKtoNr->setText(parts.account.left(11));
    EDIbanInternational->setText(Iban);
    return valid;
}

void TFRSepa::EDIbanExit(QLineEdit* Edit)
{
    const QString vorher = m_iban.mid(4, 5);
    const QString text = Edit->text();
    if (CheckIban(text)) {
        m_iban = RemoveSpaces(text).toUpper();
        m_blz = m_iban.mid(4, 5);
        EDBic->setFocus();
    } else {
        m_iban.clear();
    }
    BankLookup(m_blz != vorher);
}

void TFRSepa::EDBlzExit()
{
    const QString blz = EDBlz->text().trimmed();
    if (blz.isEmpty()) return;
    SetIban(BuildIbanAT(EDKtoNr->text().trimmed(), blz.toInt()));
    BankLookup(false);
}

void TFRSepa::EDBicExit()
{
    const QString bic = EDBic->text().trimmed().toUpper();
    if (bic != EDBic->text()) EDBic->setText(bic);
    CheckBic(bic);
}

QString TFRSepa::GetIban()
{
    if (Modus() == ModusBlzKto) {
        const QString iban = BuildIbanAT(EDKtoNr->text().trimmed(), EDBlz->text().trimmed().toInt());
        if (::CheckIban(iban)) {
            m_iban = iban;
            m_blz = iban.mid(4, 5);
        }
    }
    return m_iban;
}

void TFRSepa::SetIban(const QString& Iban)
{
    if (RemoveSpaces(Iban).isEmpty()) {
        m_iban.clear();
        EDIban->clear();
        LBIban->clear();
        zeigeStatus(LBIbanCheck, SepaLeer);
        zeigeStatus(LBIntCheck, SepaLeer);
        return;
    }
    if (!CheckIban(Iban)) return;
    const QString iban = RemoveSpaces(Iban).toUpper();
    if (iban.size() > 20) SetModus(ModusInternational);
    m_iban = iban;
    m_blz = iban.mid(4, 5);
    EDIban->setText(FormatIban(iban, true));
    LBIban->setText(FormatIban(iban, true));
    EDIbanInternational->setText(Iban);
    BankLookup(false);
}

QString TFRSepa::GetBic() const
{
    const QString bic = EDBic->text().trimmed().toUpper();
    return IsValidBic(bic) ? bic : QString();
}

void TFRSepa::SetBic(const QString& Bic)
{
    const QString bic = Bic.trimmed().toUpper();
    if (!IsValidBic(bic)) return;
    EDBic->setText(bic);
    CheckBic(bic);
}

bool TFRSepa::CheckBic(const QString& Bic)
{
    const QString bic = Bic.trimmed();
    if (bic.isEmpty()) {
        zeigeStatus(LBBicCheck, SepaLeer);
        return true;
    }
    const bool valid = IsValidBic(bic);
    zeigeStatus(LBBicCheck, valid ? SepaOk : SepaFehler);
    return valid;
}

void TFRSepa::BankLookup(bool BankChanged)
{
    if (!m_banken || m_blz.isEmpty()) return;
    // The bank table holds Austrian bank codes only.
    if (!m_iban.isEmpty() && !m_iban.startsWith(QLatin1String("AT"))) return;
    bool zahl = false;
    const int blz = m_blz.toInt(&zahl);
    if (!zahl) return;
    if (!m_banken->Active()) m_banken->Open();
    if (!m_banken->Locate(QStringLiteral("BLZ"), blz)) return;
    bool geaendert = BankChanged;
    const QString swift = NamedText(m_banken, "SWIFT").trimmed();
    if ((geaendert || EDBic->text().trimmed().isEmpty()) && !swift.isEmpty()) {
        EDBic->setText(swift.toUpper());
        CheckBic(EDBic->text());
        geaendert = true;
    }
    const QString name = NamedText(m_banken, "BANKNAME");
    if (!name.isEmpty() || geaendert) EDBank->setText(name);
}
