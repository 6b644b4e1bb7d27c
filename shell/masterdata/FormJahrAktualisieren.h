#pragma once

#include "shell/windows/FormBasisMain.h"

#include <QDate>
#include <QList>
#include <functional>

namespace data {
class DataSet;
}

class TDMModuleVater;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class TFRButtonGrid;
class TZPBitBtn;
class TZPDataSource;
class TZPPageControl;

// "Jahr anlegen / Aktualisieren": creates the services of a working year and repairs, list by list,
// what the year change left inconsistent. The work is the year-change module's ("TDMJahreswechsel",
// made by class name and freed with the window): its master row TAMaster holds in WERT the year up to
// which services exist, its lists TAKontrolle, TADeaktiviert, TATermine, TARhytmus and TANichtErledigt
// repair a row when it is posted, and it offers the invokable JahrAnlegen(int) -> bool and
// ExecKorrektur(). The window decides when to ask, which year to use and how marked rows are repaired.
class TFOJahrAktualisieren : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOJahrAktualisieren(QWidget* owner = nullptr,
                                  const QString& name = QStringLiteral("FOJahrAktualisieren"));
    ~TFOJahrAktualisieren() override;

    // Today's date for every rule that compares with the calendar year; tests fix it.
    static std::function<QDate()> Today;

    void InitControls() override;
    void DataModuleChanged() override;
    void OptionChanged(int Number, const QVariant& Value) override;
    void RefreshData() override;
    void UpdateControls() override;

    // "Jahr anlegen": the confirmation of an existing year, then the creation.
    void BtnJahrAnlegenClick();
    // True when the year may be created (again).
    bool ConfirmExistingYear();
    void CreateYear();
    // The repair of the marked rows of one list (the list of the clicked button).
    void BtnKorrRhytmusClick(int Liste);
    void BtnKorrekturClick();
    // The page change; leaving the first page may move the working year to the next calendar year.
    void PageControlChanging(int From);

    // The list pages in their order.
    enum TListe
    {
        ListeKontrolle,
        ListeDeaktiviert,
        ListeTermine,
        ListeRhythmus,
        ListeNichtErledigt,
        ListenAnzahl
    };

    TDMModuleVater* Module() const { return m_module; }
    data::DataSet* JahrRow() const;
    data::DataSet* Liste(int Index) const;
    TZPPageControl* PageControl() const { return m_pages; }
    QSpinBox* EDJahr() const { return m_edJahr; }
    QPlainTextEdit* EDWarnung() const { return m_edWarnung; }
    TFRButtonGrid* ListFrame(int Liste) const { return m_frames.value(Liste); }
    QLabel* LblJahrBis() const { return m_lblJahrBis; }
    QLabel* LblJahr() const { return m_lblJahr; }

private:
    static int workingYear();
    TZPPageControl* m_pages = nullptr;
    QSpinBox* m_edJahr = nullptr;
    QPlainTextEdit* m_edWarnung = nullptr;
    TZPBitBtn* m_btnJahrAnlegen = nullptr;
    TZPBitBtn* m_btnKorrektur = nullptr;
    QLabel* m_lblJahrBis = nullptr;
    QLabel* m_lblJahr = nullptr;
    TZPDataSource* m_srJahr = nullptr;
    QList<TFRButtonGrid*> m_frames;
    QList<TZPDataSource*> m_sources;
    TDMModuleVater* m_module = nullptr;
    int m_lastPage = 0;
};
void RegisterJahrAktualisierenWindow();
