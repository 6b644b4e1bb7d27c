#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>

class QFont;
class QRadioButton;
class TFOObjektLeistung;
class TZPBitBtn;
class TDMObjektLeistung;

namespace data {
class DataSet;
}

// What the painting of an appointment row reads.
struct TTerminZeile
{
    QVariant ErledigtID;
    QVariant Monat;
    QVariant TerminTyp;
    QVariant StatusID;
    bool HatHK = false;
    QString HK;
    // TEXT, UTEXT and BEMERKUNG as far as the row has them.
    bool HatNotiz = false;

    static TTerminZeile Aus(data::DataSet& Row);
};

// The appointments list under the services of the object window: the choice between planned and done
// sweeps, the fixing tool bar, the route update, the row colours and the click flows through the
// appointment dialogs. The rows and their writing belong to the object-year module and the appointment
// module; this part binds and decides.
class TObjektLeistungTermine : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TObjektLeistungTermine)

public:
    explicit TObjektLeistungTermine(TFOObjektLeistung* Window);

    // The row's colour; an invalid colour means the window text colour.
    static QColor TerminFarbe(const TTerminZeile& Zeile, const QVariant& TerminFixierung);
    static void TerminSchrift(const TTerminZeile& Zeile, QFont& Font);

    void SBFixierenClick();
    void SBFixierungLoesenClick();
    // Also the master tab's line edit after its question.
    void SBTerminAktualisierenClick();
    void BtnTermineEintragenClick();
    void RBKPClick();
    void DBTerminTxtDblClick();

    QRadioButton* RBKP = nullptr;
    QRadioButton* RBKD = nullptr;
    TZPBitBtn* SBFixieren = nullptr;
    TZPBitBtn* SBFixierungLoesen = nullptr;
    TZPBitBtn* SBTerminAktualisieren = nullptr;
    TZPBitBtn* BtnTermineEintragen = nullptr;

private:
    TDMObjektLeistung* module() const;
    bool planMode() const;
    void fixieren(int Monat);
    void neuerTermin(TDMObjektLeistung& dm);
    void erledigung(TDMObjektLeistung& dm, int F, bool Plan);
    void reload(TDMObjektLeistung& dm);

    TFOObjektLeistung* m_window;
};
