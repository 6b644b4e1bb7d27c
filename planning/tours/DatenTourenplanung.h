#pragma once

#include "foundation/master/DatenVaterMaster.h"
#include "planning/tours/DatenTour.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>

class TDMTourDatum;
class TMSAuswahlTourfolge;
class TZPDataSource;
class TZPStringContainer;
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

    // The module's own transaction (component "Transaction"); the employee list and the removal of
    // appointments work in the main transaction.
    TZPTransaction* Trans = nullptr;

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
    TZPQuery* SPKehrgangberechnen = nullptr;
    TZPQuery* SPKehrgangberechnen1 = nullptr;
    TZPQuery* SPDeleteTourZuordnung = nullptr;
    TZPQuery* SPDeleteKehrtage = nullptr;
    TZPQuery* SPDeleteKehrgang = nullptr;
    TZPQuery* SPDeleteDatum = nullptr;
    TZPQuery* SPTermineLoeschen = nullptr;
    // In the main transaction.
    TZPQuery* SPTermineLoeschen2 = nullptr;
    TZPQuery* SPMonateHarmonisieren = nullptr;
    TZPQuery* SPMonateHarmonisierenObjekt = nullptr;
    // Commits by itself, in a transaction of its own.
    TZPQuery* SPStartStatus = nullptr;
    TZPQuery* SPKehrgang0 = nullptr;
    TZPQuery* SPAusTerminen = nullptr;
    TZPQuery* SPTourenEntfernen = nullptr;
    TZPQuery* SPTourEinfuegen = nullptr;
    TZPQuery* SPTourParam = nullptr;
    TZPQuery* SPTourLoeschen = nullptr;
    TZPQuery* SPPlanungstyp = nullptr;

    // The statements of the statistics, one section per kind and its "NurGeladen" twin for one object.
    TZPStringContainer* SQLStatistik = nullptr;
    TZPDataSet* TAKehrgaenge = nullptr;
    // The work list as the source of the twin statements' object.
    TZPDataSource* SRListe = nullptr;

    // Shows the choice of the first load; the default runs it modally. Answers the dialog's result.
    std::function<int(TMSAuswahlTourfolge&)> OnAuswahlZeigen;

    // The handler of long operations (the window sets it); the tour module's events come here too.
    TTourProgress OnProgress;

    void ApplyTransaction(TZPTransaction* Transaction) override;
    // Starts the background task "Refresh_Objektstatus" (nothing without a task runner).
    void AfterConstruction() override;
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

    // Before the working year starts: the start state of its object years becomes their work state.
    void FreezeStartStatus();

    // --- pass flags
    void AssignKehrgang(const QString& Kehrgang, const QList<data::Bookmark>& Auswahl);
    // Start dates of passes 2 to 6 (a null date: no such pass).
    void KehrgangFromDates(const QList<data::Bookmark>& Auswahl, const std::array<QDate, 5>& Daten);
    // Start months of passes 2 to 6 (13: no such pass); with Ueberspringen, rows whose passes are complete
    // are left alone.
    void KehrgangFromMonths(const QList<data::Bookmark>& Auswahl, const std::array<int, 5>& Monate,
                            bool Ueberspringen);

    // --- the split into tours
    void PrecalcEinteilung(int Kehrgang, int Modus, int Tageseinheit);
    void SetEinteilung(const QVariant& Wert, const QList<data::Bookmark>& Auswahl);
    void AssignCurrentTour(int Kehrgang);
    void AssignCurrentTourToSelection(int Kehrgang, const QList<data::Bookmark>& Auswahl);
    void SetStartTour(int Tour, int Tageszaehler);
    void AssignToursFromEinteilung(int Kehrgang, const QString& Zuordnungsliste);
    TTourAuswahlSumme SummariseSelection(const QList<data::Bookmark>& Auswahl);

    // --- statistics
    // Kind 1 passes, 2 route sweeps, 3 all sweeps, 4 months; with NurGeladen only the loaded objects.
    void LoadStatistik(int Art, bool NurGeladen);
    // The rows of TAStatistik (of one employee when given), per tour and/or grouped per pass and employee,
    // with the working days at the day unit (480 when the text is no number above 0).
    void ShowStatistik(QTreeWidget* Liste, bool ProTour, const QString& Tageseinheit,
                       const QString& Mitarbeiter, bool ProMitarbeiter);

    // --- help functions
    void ClearTourAssignment(int AbTour);
    void ClearKehrtage(int AbTour);
    void ClearKehrgang();
    void ClearTourDates(int AbTour);
    void DeleteSweepDates();
    void AlignKehrmonate(bool Alle);
    void ResetKehrgangWithoutSweeps();
    // What the autopilot left undone: the objects of the whole work list with a sweep month that got no
    // tour in any pass, split into those whose passes are not complete (more sweeps than passes, such as
    // two sweep months in one pass) and the others; and how many objects the list holds.
    struct TNichtEingeteilt
    {
        int Objekte = 0;
        QStringList Unvollstaendig;
        QStringList OhneTour;
    };
    TNichtEingeteilt NichtEingeteilt();
    void RemoveAllTours();
    void SetAllRoutesToTours();
    // Base year, employee (empty: all), plan from the base year, only tour routes, from done appointments,
    // the maximum of sweeps and the tour offset.
    void ToursFromAppointments(int Basisjahr, const QString& Mitarbeiter, bool PlanBasisjahr, bool NurTouren,
                               bool VonErledigt, int MaxKehrungen, int TourOffset);

    // --- tour numbers
    void InsertTour(int NachTour);
    // False when the user keeps the tour because objects still use it.
    bool DeleteTour(int Tour);

    int Tageszaehler() const { return m_tageszaehler; }
    int LetzteTour() const { return m_letzteTour; }
    int Busymodus() const { return m_busy; }

private:
    void fortschritt(const QString& Text, int Wert, bool* Abbrechen = nullptr);
    void setzeMasterSQL();
    void ausfuehren(TZPQuery* Query, bool ListeLeeren);
    // False when the user cancels the choice of the first load.
    bool ladequelleWaehlen(data::DataSet*& Quelle);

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
    // The objects window's work list of the last load from it.
    data::DataSet* m_arbeitsliste = nullptr;
    TZPTransaction* m_startTrans = nullptr;
};

// Registers "TDMTourenplanung" with the module registry.
void RegisterTDMTourenplanung();
