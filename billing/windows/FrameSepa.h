#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;

namespace data {
class DataSet;
}

// The entry of a debtor's IBAN and BIC in three modes: "IBAN" (an Austrian IBAN in groups of four),
// "Blz/KtoNr" (bank code and account number, from which the Austrian IBAN is built) and "International"
// (any IBAN). Each IBAN is checked as it is left ("ok" green, "Fehler" red); a known bank code fills the
// BIC and the bank name from the bank table the owner binds. The frame keeps the last valid IBAN without
// blanks and its bank code.
class TFRSepa : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(TFRSepa)

public:
    enum TModus
    {
        ModusIban = 0,
        ModusBlzKto = 1,
        ModusInternational = 2
    };

    explicit TFRSepa(QWidget* owner = nullptr, const QString& name = QStringLiteral("FRSepa"));
    ~TFRSepa() override;

    QRadioButton* RBIban = nullptr;
    QRadioButton* RBBlzKto = nullptr;
    QRadioButton* RBInternational = nullptr;
    QStackedWidget* PAModus = nullptr;
    QLineEdit* EDIban = nullptr;
    QLabel* LBIbanCheck = nullptr;
    QLabel* LBBlzIban = nullptr;
    QLabel* LBKtoNrIban = nullptr;
    QLineEdit* EDBlz = nullptr;
    QLineEdit* EDKtoNr = nullptr;
    QLabel* LBIban = nullptr;
    QLineEdit* EDIbanInternational = nullptr;
    QLabel* LBIntCheck = nullptr;
    QLabel* LBBlzInt = nullptr;
    QLabel* LBKtoNrInt = nullptr;
    QLineEdit* EDBic = nullptr;
    QLabel* LBBicCheck = nullptr;
    QLineEdit* EDBank = nullptr;

    // The bank table (BLZ, SWIFT, BANKNAME) that BankLookup reads; nullptr: no lookup.
    void SetBankTable(data::DataSet* Banken) { m_banken = Banken; }

    // The valid IBAN without blanks, or empty. In the mode "Blz/KtoNr" the IBAN built from the two edits
    // counts when it is valid.
    QString GetIban();
    // Empty clears the IBAN; a valid one becomes the frame's IBAN (longer than 20 characters: mode
    // "International"); an invalid one only shows its check.
    void SetIban(const QString& Iban);
    // The BIC in upper case when valid, else empty.
    QString GetBic() const;
    // Takes the BIC only when it is valid.
    void SetBic(const QString& Bic);
    // Checks the text and shows the result and its bank code and account in both IBAN panels.
    bool CheckIban(const QString& Iban);
    // Empty is accepted without a mark; otherwise "ok" or "Fehler".
    bool CheckBic(const QString& Bic);
    // With a known Austrian bank code: the bank's SWIFT into the BIC when the bank changed or the BIC is
    // empty, its name into "Bank" when it has one or the bank changed.
    void BankLookup(bool BankChanged);

    TModus Modus() const;
    void SetModus(TModus Modus);

    // The handlers of leaving the edits.
    void EDIbanExit(QLineEdit* Edit);
    void EDBlzExit();
    void EDBicExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void zeigeStatus(QLabel* Label, int Status);

    data::DataSet* m_banken = nullptr;
    QString m_iban;
    QString m_blz;
};
