#include "billing/windows/FrameSepa.h"

#include "billing/windows/DatenSepaMandat.h"
#include "foundation/BusinessCodes.h"
#include "foundation/NamedFields.h"
#include "foundation/TextHelpers.h"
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
    auto* paIban = new QWidget(PAModus);
    paIban->setObjectName(QStringLiteral("PAIban"));
    auto* gIban = new QGridLayout(paIban);
    gIban->setContentsMargins(0, 0, 0, 0);
    EDIban = sepaEdit("EDIban", paIban);
    EDIban->setInputMask(QStringLiteral(">AA99 9999 9999 9999 9999;_"));
    LBIbanCheck = sepaLabel(QString(), "LBIbanCheck", paIban);
    LBBlzIban = sepaLabel(QString(), "LBBlzIban", paIban);
    LBKtoNrIban = sepaLabel(QString(), "LBKtoNrIban", paIban);
    gIban->addWidget(sepaLabel(QStringLiteral("IBAN:"), nullptr, paIban), 0, 0);
    gIban->addWidget(EDIban, 0, 1, 1, 3);
    gIban->addWidget(LBIbanCheck, 0, 4);
    gIban->addWidget(sepaLabel(QStringLiteral("BLZ:"), nullptr, paIban), 1, 0);
    gIban->addWidget(LBBlzIban, 1, 1);
    gIban->addWidget(sepaLabel(QStringLiteral("KtoNr:"), nullptr, paIban), 1, 2);
    gIban->addWidget(LBKtoNrIban, 1, 3);
    gIban->setColumnStretch(3, 1);
    PAModus->addWidget(paIban);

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
    auto* paInt = new QWidget(PAModus);
    paInt->setObjectName(QStringLiteral("PAInternational"));
    auto* gInt = new QGridLayout(paInt);
    gInt->setContentsMargins(0, 0, 0, 0);
    EDIbanInternational = sepaEdit("EDIbanInternational", paInt);
    EDIbanInternational->setMaxLength(42);
    LBIntCheck = sepaLabel(QString(), "LBIntCheck", paInt);
    LBBlzInt = sepaLabel(QString(), "LBBlzInt", paInt);
    LBKtoNrInt = sepaLabel(QString(), "LBKtoNrInt", paInt);
    gInt->addWidget(sepaLabel(QStringLiteral("IBAN:"), nullptr, paInt), 0, 0);
    gInt->addWidget(EDIbanInternational, 0, 1, 1, 3);
    gInt->addWidget(LBIntCheck, 0, 4);
    gInt->addWidget(sepaLabel(QStringLiteral("BLZ:"), nullptr, paInt), 1, 0);
    gInt->addWidget(LBBlzInt, 1, 1);
    gInt->addWidget(sepaLabel(QStringLiteral("KtoNr:"), nullptr, paInt), 1, 2);
    gInt->addWidget(LBKtoNrInt, 1, 3);
    gInt->setColumnStretch(3, 1);
    PAModus->addWidget(paInt);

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
