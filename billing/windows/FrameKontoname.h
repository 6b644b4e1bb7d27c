#pragma once

#include <QFrame>
#include <QVariant>
#include <functional>

class QLabel;
class TZPBitBtn;
class TZPDataSource;
class TZPDBLookupCombo;

// The account picker every booking, billing and ledger window embeds: the account's number and name in
// two lookup boxes over the account list the window supplies (any data set with ID, NUMMER and
// BEZEICHNUNG, through SRKontoname), and the search "Suche Buchhaltungskonto" (button, or F12 in either
// box). The account shown is the current row of that list. A frame on a line editor binds the boxes'
// data source; they then write the line's KONTONAME.
class TFRKontoname : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(TFRKontoname)

public:
    explicit TFRKontoname(QWidget* owner = nullptr, const QString& name = QStringLiteral("FRKontoname"));
    ~TFRKontoname() override;

    QLabel* Label3 = nullptr;
    TZPDBLookupCombo* DBKontoNr = nullptr;
    TZPDBLookupCombo* DBKontoname = nullptr;
    TZPBitBtn* TBSuche = nullptr;
    TZPDataSource* SRKontoname = nullptr;

    // After the user chose an account or emptied the boxes, and after RefreshKonto.
    std::function<void(TFRKontoname* Frame)> OnKontoChanged;

    // Null: false and nothing changes. Otherwise the list opens and, when it holds the ID, stands on it
    // and the frame shows it (RefreshKonto); whether it was found.
    bool SetKontoID(const QVariant& ID);
    // Empties both boxes (the list stays where it is).
    void ClearKonto();
    // Both boxes show the list's current row; then OnKontoChanged.
    void RefreshKonto();
    // The list stands on the account whose number is typed in the number box (exactly), without showing
    // anything new: booking windows call it just before booking, so that a number typed but not confirmed
    // counts. Whether it was found.
    bool LocateByNumber();
    // "Suche Buchhaltungskonto", modal; on OK the list stands on the chosen account and the frame shows it.
    void SearchKonto();
    // The number box's state; SetEnabled switches both boxes.
    bool GetEnabled() const;
    void SetEnabled(bool Value);

    // Close-up or a changed value of either box: an empty box empties both, any other shows the list's
    // current row; OnKontoChanged either way.
    void DBKontoNrValueChanged(QObject* Sender);
    // F12 in either box searches.
    void DBKontonameKeyUp(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    // Searches while the frame is enabled.
    void TBSucheClick();

    // The caption before the boxes ("Verrechnung auf Konto ").
    void SetCaption(const QString& Caption);
};
