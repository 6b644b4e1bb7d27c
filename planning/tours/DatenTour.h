#pragma once

#include "customers/objectwindow/FormObjektAngebotSeams.h"
#include "foundation/master/DatenVaterMaster.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class TZPDataSet;
class TZPMemTab;
class TZPQuery;
class TZPRecordHolder;
class TZPTransaction;

// Tells about a long operation: Value -1 at its start, -2 at its end, 0 to 100 the percentage done;
// the handler sets Cancel to ask the operation to stop (only some operations listen).
using TTourProgress = std::function<void(const QString& Text, int Value, bool& Cancel)>;

// The tours (table TOUR with the dates of the working year from TOURDATUM) and the tour assignment of
// objects: one object's row of the working year for the object window's tour tab, the objects of one
// tour, and the operations of the tour overview on two list widgets (the tour list and the object
// list with its "SUMME" rows). Everything is written on the owner's transaction into the working year
// only; database errors reach the caller, whose save protocol rolls back. Made by name as "TDMTour".
//
// A place in a tour is a number with four decimals: the integer part is the position, the decimals the
// planned start in minutes after midnight / 10000 (3.0480: position 3 at 08:00). Every place read or
// written is rounded to those four decimals.
class TDMTour : public TDMVaterMaster, public ITourAktionen
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMTour)

public:
    explicit TDMTour(QObject* owner = nullptr);
    ~TDMTour() override;

    // The objects of the current tour (detail of TAMaster) and the current object's row (detail of the
    // master module's object).
    TZPDataSet* TAObjekte = nullptr;
    TZPDataSet* TAObjektTour = nullptr;
    // The objects of the tours shown in the overview's object list.
    TZPMemTab* TAListe = nullptr;
    // The copied assignment of CopyTourZuordnung.
    TZPRecordHolder* SHObjekt = nullptr;

    TZPQuery* SPWriteObjekteTermine = nullptr;
    TZPQuery* SPMoveKehrMonat = nullptr;
    TZPQuery* SPGetKehrgangZeit = nullptr;
    TZPQuery* SPSetZeit = nullptr;
    TZPQuery* SPWriteTourDatum = nullptr;
    TZPQuery* SPUpdObjStatus = nullptr;
    TZPQuery* SPDeaktTour = nullptr;
    TZPQuery* SPDeaktTour2 = nullptr;
    TZPQuery* SPMoveObjektTour = nullptr;
    TZPQuery* SPChangeObjekt = nullptr;

    // The handler of long operations; the planning module and the overview window set it.
    TTourProgress OnProgress;
    // The pass the planning module works on (0: none).
    int AktuellerKehrgang = 0;

    // Inherited, then the statements get the transaction.
    void ApplyTransaction(TZPTransaction* Transaction) override;
    // Option 1 (working year) re-reads the tours of that year; options 58 to 61 the planning options.
    void OptionChanged(int Number, const QVariant& Value) override;
    // Inherited, then the object's row.
    void PostEdits() override;
    // Tours are numbered by the user, never from a generator.
    void GetNewNummer(QVariant& Nummer) override;

    int Arbeitsjahr() const { return m_jahr; }
    // Minutes after midnight.
    int Tagesbeginn() const { return m_tagesbeginn; }
    int PauseStart() const { return m_pauseStart; }
    int PauseEnde() const { return m_pauseEnde; }
    // Extra travel minutes per object (option 59).
    int ZusatzWegzeit() const { return m_wegzeit; }
    // Day start (58), break start (60) and end (61) as "hh:mm", extra travel minutes (59). An empty text
    // keeps 6:00 and a break of 0; a text that does not convert keeps what converted before the failure.
    void ReadPlanningOptions();

    // --- tours and the object's assignment
    void OpenTouren(bool Open) override;
    // Appends and posts tour Nummer (-1: the last number + 1) named after its number, with its number as
    // sweep day, active.
    void AppendTour(int Nummer);
    // The tour's ID, appended when missing.
    int LocateOrCreateTour(int Nummer);
    // Tour Vorherige + 1, appended when missing, gets the assignment (when it had none), the day counter
    // as sweep day (when it had none) and is active; returns its number.
    int PrepareNextTour(int Vorherige, int Tageszaehler, const QString& Zuordnung);
    // Shows the tour Nummer (NachID) or the object's tour of pass Nummer with its objects, ordered by
    // their place and then by the sort text (when given).
    void LocateTour(int Nummer, bool NachID, const QString& Sortierung);
    void LocateTour(int Kehrgang) override;
    // The field moves to the next (Up) or previous tour when that tour exists, and is posted.
    void StepTour(data::DataSet* DataSet, const QString& FieldName, bool Up) override;
    // The object's appointments of the working year from its tours.
    void ExecSetTourendatum(const QString& Objekt) override;
    // The object's sweeps into the months of its tour dates; an empty number: every object.
    void ExecMoveToKehrmonat(const QString& Objekt) override;
    // Keeps the current object's assignment; false when it has neither passes nor sweep months.
    bool CopyTourZuordnung() override;
    // Puts the kept assignment on the current object, pass by pass onto its nearest sweep month.
    void PasteTourZuordnung() override;
    data::DataSet* ObjektTour() override;
    data::DataSet* TourObjekte() override;
    // The month each pass fell in when the assignment was copied (0: none).
    int KopierterMonat(int Kehrgang) const;

    // --- handlers
    void TAObjektTourBeforePost(data::DataSet& DataSet);
    void TAObjektTourAfterOpen(data::DataSet& DataSet);
    void TAObjektTourCalcFields(data::DataSet& DataSet);
    void TAMasterCalcFields(data::DataSet& DataSet);
    void TAMasterFilterRecord(data::DataSet& DataSet, bool& Accept);
    void TAListeCalcFields(data::DataSet& DataSet);

    // --- the tour overview
    // One item per active tour.
    virtual void LoadTourList(QTreeWidget* Liste);
    // Name, sweep day and assignment texts; the filter is on while any of them is set.
    void SetTourFilter(const QString& Name, const QString& Kehrtag, const QString& Zuordnung);
    // Modes: 1 name, 2 sweep day, 3 assignment, 4 sweep day counting up, 5 name as a number counting up.
    void EditSelectedTours(QTreeWidget* Liste, int Modus, const QString& Zuordnung, int Kehrtag,
                           const QString& Name);
    // The objects of the tours in their order, until more than 500 are shown.
    void LoadTourObjects(const QStringList& Touren, QTreeWidget* Liste, const QString& Sortierung);
    // The objects of the shown tour and its "SUMME" item; returns the object count.
    int FillTourObjects(int Tour, QTreeWidget* Liste);
    // Positions (mode 0), positions with fixed minutes per object (mode above 0) or with the objects'
    // own times (mode -1), written back object by object.
    void WriteSortAndTimes(QTreeWidget* Liste, int Zeitmodus);
    // Moves the selected object one place within its tour, or into the neighbouring tour.
    void MoveObjectInList(QTreeWidget* Liste, bool Aufwaerts);
    // Answers whether any object changed its tour.
    bool MoveObjectsToTour(const QString& Tour, QTreeWidget* Liste);
    int TourOfItem(const QTreeWidgetItem* Item) const;
    // Writes the item's tour and place into the object's row of the working year; a pass outside 1 to
    // 6 is refused with a message and changes nothing.
    void StoreObjectRow(QTreeWidgetItem* Item);
    // The place after the object: its fraction plus the object's minutes / 10000.
    double NextObjectTime(QTreeWidgetItem* Item, int Zeitmodus, int Zusatzminuten, double Sortwert);
    // The appointments of the tour's objects (Null: of every tour).
    void WriteTourAppointments(const QVariant& Tour);
    // The objects of each following tour go into the tour before it (forwards) or after it.
    void MoveTours(const QStringList& Touren, bool Vorwaerts);
    // Deactivates the tours until the first one that still has objects.
    void DeactivateTours(const QStringList& Touren);
    // 1: only the tours used in the working year active, 2: all active, 3: none active.
    void SetActivation(int Art);
    bool ActivateTour(const QString& Tour);

    // The column positions of the object list found by the last fill.
    int SpalteKehrung() const { return m_spalteKehrung; }
    int SpalteSortierung() const { return m_spalteSortierung; }
    int SpalteTour() const { return m_spalteTour; }
    int SpalteUhrzeit() const { return m_spalteUhrzeit; }

protected:
    // Opens the tours of the working year unless they are open.
    void OpenMaster();
    void ReopenMaster();
    QTreeWidget* GemerkteListe() const;
    void MerkeListe(QTreeWidget* Liste);
    void Fortschritt(const QString& Text, int Wert);
    // The tour's row in TAMaster (opened when closed).
    bool FindeTour(int Nummer);

private:
    void findeSpalten(QTreeWidget* Liste);
    void fuegeListenzeileHinzu(QTreeWidget* Liste);
    int passOfItem(const QTreeWidgetItem* Item) const;
    // The copied text of a field of SHObjekt.
    QString kopierterWert(const QString& Feld) const;

    // Whether a tour has objects in the working year.
    TZPQuery* m_spTourBelegt = nullptr;

    int m_jahr = 0;
    int m_tagesbeginn = 360;
    int m_pauseStart = 0;
    int m_pauseEnde = 0;
    int m_wegzeit = 0;
    QString m_filterName;
    QString m_filterKehrtag;
    QString m_filterZuordnung;
    int m_spalteKehrung = -1;
    int m_spalteSortierung = -1;
    int m_spalteTour = -1;
    int m_spalteUhrzeit = -1;
    QPointer<QTreeWidget> m_liste;
    std::array<int, 6> m_kopierteMonate{};
};

// Registers "TDMTour" with the module registry.
void RegisterTDMTour();
