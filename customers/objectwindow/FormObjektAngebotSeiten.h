#pragma once

#include <QHash>
#include <QWidget>
#include <array>
#include <functional>

class QAbstractButton;
class QFrame;
class QRadioButton;
class QToolButton;
class ITourAktionen;
class TDBField;
class TZPDBCheckBox;
class TZPDBEdit;
class TZPDBGrid;
class TZPDBText;
class TZPDataSource;

namespace data {
class DataSet;
class DataSource;
} // namespace data

// The contents of the object window's tabs "Angebot", "Aufträge" and "Touren": their grids, fields and
// data sources. The window places each in its tab page, binds the data sources to the data sets of the
// offer, order and tour modules and switches them by its data-source mask.

// The offers of the property: number, customer, status, dates, amounts, invoice and print status.
class TObjektAngebotSeite : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TObjektAngebotSeite)

public:
    explicit TObjektAngebotSeite(QWidget* parent = nullptr);

    TZPDataSource* SRAngebot() const { return m_srAngebot; }
    QFrame* PAAngebot() const { return m_paAngebot; }
    TZPDBGrid* GridAngebot() const { return m_grid; }

private:
    TZPDataSource* m_srAngebot;
    QFrame* m_paAngebot;
    TZPDBGrid* m_grid;
};

// The work orders of the property, painted by status, invoice and done appointment; a watcher follows
// the current order's ID.
class TObjektAuftragSeite : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TObjektAuftragSeite)

public:
    explicit TObjektAuftragSeite(QWidget* parent = nullptr);

    TZPDataSource* SRAuftrag() const { return m_srAuftrag; }
    QFrame* PAAuftrag() const { return m_paAuftrag; }
    TZPDBGrid* GridAuftrag() const { return m_grid; }
    // The watcher on ID of SRAuftrag; its OnDataChange is the window's.
    TDBField* DBAuftragID() const { return m_dbAuftragID; }

private:
    TZPDataSource* m_srAuftrag;
    QFrame* m_paAuftrag;
    TZPDBGrid* m_grid;
    TDBField* m_dbAuftragID;
};

// The property's tour assignment of the working year: routes, employees, the six sweep passes with
// their tours and dates, and the other properties of the chosen pass's tour.
class TObjektTourSeite : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TObjektTourSeite)

public:
    explicit TObjektTourSeite(QWidget* parent = nullptr);

    // The tour module, asked at every action (nullptr: the actions do nothing).
    std::function<ITourAktionen*()> TourModule;

    TZPDataSource* SRObjektTour() const { return m_srObjektTour; }
    TZPDataSource* SRTourObjekte() const { return m_srTourObjekte; }
    // HK lives in the window's object row.
    void SetObjektSource(data::DataSource* Objekt);

    // A spin button beside a tour field: that field of its data set to the next (up) or previous tour.
    void SBTourTopClick(QAbstractButton* Sender);
    void SBTourBottomClick(QAbstractButton* Sender);
    // A pass button RBT1 to RBT6: the tour list on the property's tour of that pass, and its
    // properties listed.
    void RBT1Click(QAbstractButton* Sender);

    QRadioButton* RBT(int Kehrgang) const { return m_rbt.at(std::size_t(Kehrgang - 1)); }
    QToolButton* SBTourTop(int Kehrgang) const { return m_sbTop.at(std::size_t(Kehrgang - 1)); }
    QToolButton* SBTourBottom(int Kehrgang) const { return m_sbBottom.at(std::size_t(Kehrgang - 1)); }
    TZPDBEdit* DBTour(int Kehrgang) const { return m_tour.at(std::size_t(Kehrgang - 1)); }
    TZPDBGrid* GridTourenobjekte() const { return m_grid; }

private:
    void stepTour(QAbstractButton* Sender, bool Up);

    TZPDataSource* m_srObjektTour;
    TZPDataSource* m_srTourObjekte;
    TZPDBEdit* m_hk = nullptr;
    std::array<QRadioButton*, 6> m_rbt{};
    std::array<QToolButton*, 6> m_sbTop{};
    std::array<QToolButton*, 6> m_sbBottom{};
    std::array<TZPDBEdit*, 6> m_tour{};
    // The edit each spin button steps.
    QHash<QAbstractButton*, TZPDBEdit*> m_focusControl;
    TZPDBGrid* m_grid;
};
