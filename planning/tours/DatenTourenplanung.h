#pragma once

#include "foundation/DatenVaterMaster.h"
#include "planning/tours/DatenTour.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <array>

class TDMTourDatum;
class TZPDataSet;
class TZPMemTab;
class TZPQuery;
class QTreeWidget;

namespace data {
class DataSet;
}

// The selection summary of the planning grid.
struct TTourAuswahlSumme
{
    int Objekte = 0;
    int Leistungen = 0;
    double Minuten = 0;
    QString Monate = QStringLiteral("............");
    QString Kehrgaenge = QStringLiteral("......");
    QString Touren;
};

// The module of the tour planning window: the objects of the working year in an in-memory work list,
// their counts and minutes for one sweep pass, the pass-flag filter, the pass flags and tours written
// back for the working year and every later year, and the split of the list into day tours. Selected
// rows are bookmarks of TAListe. Made by name as "TDMTourenplanung".
class TDMTourenplanung : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMTourenplanung)

public:
    explicit TDMTourenplanung(QObject* owner = nullptr);
    ~TDMTourenplanung() override;

    TZPMemTab* TAListe = nullptr;
    // The figures of the statistics page: one row per employee, tour and pass (or sweep, or month).
    TZPMemTab* TAStatistik = nullptr;
    TZPDataSet* TAMitarbeiter = nullptr;
    TZPDataSet* TAKeineTouren = nullptr;

    TZPQuery* SPKehrzeit = nullptr;
    TZPQuery* SPKGZuweisen = nullptr;
    TZPQuery* SPTourZuweisen = nullptr;
    TZPQuery* SPObjDaten = nullptr;
    TZPQuery* SPCheckTourLoeschen = nullptr;
    // The route ID to tour planning (the dialog of the routes runs it).
    TZPQuery* SPRoutePlantyp = nullptr;

    // The handler of long operations (the window sets it); the tour module's events come here too.
    TTourProgress OnProgress;

    void ApplyTransaction(TZPTransaction* Transaction) override;
    void GetNewNummer(QVariant& Nummer) override;

    int Arbeitsjahr() const { return m_jahr; }
    // -1 before the first load, 0 all objects, 1 a range of Tourfolge, 2 the objects window's work list.
    int Lademodus() const { return m_lademodus; }
    // The load source without the choice dialog: mode 0, or mode 1 with the range (texts as typed).
    void SetLadeauswahl(int Modus, const QString& VonTourfolge = QString(),
                        const QString& BisTourfolge = QString());

    // The tour module on this module's transaction, made on first use.
    TDMTourDatum* GetTourModule();

    // --- the work list
    void LoadListe(int Kehrgang);
    void AddListRow(data::DataSet& Quelle, int Kehrgang, int Zusatzminuten);
    void ReadObjDaten(const QString& Objekt);
    void ReadPassTimes(data::DataSet& Zeile, int Kehrgang, int Zusatzminuten);
    // Filter text: the completeness mode ("J", "N", "X") and one character per pass ("2": required).
    void ApplyListFilter(const QString& Filter, int AnzahlKehrungen, const QString& Mitarbeiter, int Modus);
    void TAListeFilterRecord(data::DataSet& DataSet, bool& Accept);
    void TAListeBeforePost(data::DataSet& DataSet);
    void TAListeCalcFields(data::DataSet& DataSet);
    bool PassesComplete(data::DataSet& Zeile) const;

    // --- pass flags
    void AssignKehrgang(const QString& Kehrgang, const QList<data::Bookmark>& Auswahl);

    // --- the split into tours
    void PrecalcEinteilung(int Kehrgang, int Modus, int Tageseinheit);
    void SetEinteilung(const QVariant& Wert, const QList<data::Bookmark>& Auswahl);
    void AssignCurrentTour(int Kehrgang);
    void AssignCurrentTourToSelection(int Kehrgang, const QList<data::Bookmark>& Auswahl);
    void SetStartTour(int Tour, int Tageszaehler);
    void AssignToursFromEinteilung(int Kehrgang, const QString& Zuordnungsliste);
    TTourAuswahlSumme SummariseSelection(const QList<data::Bookmark>& Auswahl);

    // --- statistics
    // The rows of TAStatistik (of one employee when given), per tour and/or grouped per pass and employee,
    // with the working days at the day unit (480 when the text is no number above 0).
    void ShowStatistik(QTreeWidget* Liste, bool ProTour, const QString& Tageseinheit,
                       const QString& Mitarbeiter, bool ProMitarbeiter);

    // --- tour numbers
    // False when the user keeps the tour because objects still use it.
    bool DeleteTour(int Tour);

    int Tageszaehler() const { return m_tageszaehler; }
    int LetzteTour() const { return m_letzteTour; }
    int Busymodus() const { return m_busy; }

private:
    void fortschritt(const QString& Text, int Wert, bool* Abbrechen = nullptr);
    void setzeMasterSQL();

    int m_jahr = 0;
    int m_lademodus = -1;
    QString m_vonTourfolge;
    QString m_bisTourfolge;
    bool m_laedt = false;
    int m_busy = 0;
    std::array<bool, 6> m_filterKehrgang{};
    QString m_filterModus = QStringLiteral("X");
    int m_filterAnzahl = -1;
    QString m_filterMitarbeiter;
    int m_modus = 0;
    TDMTourDatum* m_tourModul = nullptr;
    int m_tageszaehler = 0;
    int m_letzteTour = 0;
    bool m_nurUnvollstaendige = false;
};

// Registers "TDMTourenplanung" with the module registry.
void RegisterTDMTourenplanung();
