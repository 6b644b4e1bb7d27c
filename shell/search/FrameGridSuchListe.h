#pragma once

#include "shell/search/FrameGridListe.h"

#include <QPointer>
#include <QStringList>

#include <functional>

class QCheckBox;
class QFrame;
class QLineEdit;
class TZPTimer;

namespace data {
class DataSet;
}

// The work list's result grid: a row of filter fields over the columns narrows the fetched rows on
// the client while the user types.
class TFRGridSuchListe : public TFRGridListe
{
    Q_OBJECT

public:
    explicit TFRGridSuchListe(QWidget* parent = nullptr);
    ~TFRGridSuchListe() override;

    // Set by the owner once it is ready; the row is built only afterwards.
    bool FilterRowEnabled() const { return m_filterRowEnabled; }
    void SetFilterRowEnabled(bool on);
    bool FilterRowBuilt() const { return m_filterRowBuilt; }
    // Integer fields the owner shows as yes/no boxes (boolean fields always are).
    QStringList CheckBoxFields;

    // Restarts the one-tick timer: a burst of resizes or openings builds the row once.
    void RestartBuildTimer();
    void BuildFilterRow();
    // Run by every change of a filter control; decides by the changed control only.
    void ApplyColumnFilter(QObject* Sender);
    void FilterRecord(data::DataSet& DataSet, bool& Accept);
    void FilterEditKeyDown(QLineEdit* Edit, int Key);

    std::function<void(QObject* sender)> OnFilterEditClick;
    // After every build of the filter row (the controls are "LEdit" + column).
    std::function<void()> OnFilterRowBuilt;

    // --- column layouts as ini files: the user's copy in the data folder, the shared "optimal" copy in
    // the program folder (both with a trailing "/").
    std::function<QString()> DataFolder;
    std::function<QString()> ProgramFolder;
    const QString& LayoutFileName() const { return m_layoutFileName; }
    // Loads the data folder's copy, else the program folder's, which is then copied down.
    void LoadLayout(const QString& FileName);
    void LoadLayoutFile(const QString& Path);
    void BtnLayoutLoadClick();
    void BtnLayoutStoreClick();
    void BtnLayoutOptClick();
    void BtnCalcSummeClick();

    TZPBitBtn* BtnSwitchFilter() const { return m_btnSwitchFilter; }
    TZPBitBtn* BtnCalcSumme() const { return m_btnCalcSumme; }
    TZPBitBtn* BtnTools() const { return m_btnTools; }
    TZPBitBtn* BtnLayoutStore() const { return m_btnLayoutStore; }
    TZPBitBtn* BtnLayoutLoad() const { return m_btnLayoutLoad; }
    TZPBitBtn* BtnLayoutOpt() const { return m_btnLayoutOpt; }
    // Counts the row's builds, so a burst can be seen to build once.
    int FilterRowBuilds() const { return m_builds; }

    QFrame* PASuch() const { return m_paSuch; }
    TZPTimer* ZPTimer() const { return m_timer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsCheckBoxColumn(int column);
    void PlaceFilterRow();

    QFrame* m_paSuch;
    TZPTimer* m_timer;
    bool m_filterRowEnabled = false;
    bool m_filterRowBuilt = false;
    int m_builds = 0;
    bool m_keptFilterSet = false;
    std::function<void(data::DataSet&, bool&)> m_keptFilter;
    // Guarded: the panel's children go before the grid stops reporting while the frame is destroyed.
    QList<QPointer<QWidget>> m_controls;
    QString m_layoutFileName;
    TZPBitBtn* m_btnSwitchFilter;
    TZPBitBtn* m_btnCalcSumme;
    TZPBitBtn* m_btnTools;
    TZPBitBtn* m_btnLayoutStore;
    TZPBitBtn* m_btnLayoutLoad;
    TZPBitBtn* m_btnLayoutOpt;
};
