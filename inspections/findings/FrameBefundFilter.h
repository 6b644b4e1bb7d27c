#pragma once

#include "foundation/master/DatenVaterMaster.h"
#include "shell/windows/FrameBasis.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class TZPMessageSource;
struct TAnlTreeData;
struct TZPMessage;

// The keys of the records above the explorer's selection in its tree (property, party, flue,
// appliance ... down to the level above the selection), without empty ones.
QList<int> ExplorerIDsAbove(const TAnlTreeData& Tree);

// Decides which findings of a property the photo window lists: all, photos, no photos, those of the
// appliance explorer's flue system or record, or by the special filter of kinds, name text and a
// value picked from a grid cell. The window's module asks it about every row.
class TFRBefundfilter : public TFRBasis, public IRecordFilterFrame
{
    Q_OBJECT

public:
    explicit TFRBefundfilter(QWidget* owner = nullptr,
                             const QString& name = QStringLiteral("FRBefundFilter"));
    ~TFRBefundfilter() override;

    // Entry states of the kind list.
    enum KindState
    {
        KnownUnchecked = 0,
        KnownChecked = 1,
        PresentUnchecked = 2,
        PresentChecked = 3
    };
    static inline const QString Alle = QStringLiteral(" Alle");

    QFrame* PAFilter = nullptr;
    QFrame* PATop = nullptr;
    QLabel* LBFilterText = nullptr;
    QCheckBox* CBSpezialfilter = nullptr;
    QLineEdit* EDFilter = nullptr;
    QListWidget* LBBefundtypen = nullptr;

    // The owner learns that the settings changed.
    std::function<void()> OnFilterChanged;

    int Mode() const { return m_mode; }
    // As high as the stored height in mode 6, else 0; then Apply.
    void SetMode(int Mode);
    int FilterHeight() const { return m_filterHeight; }
    void SetFilterHeight(int Height);
    void Apply();
    // The kinds present in the rows of the unfiltered set; known kinds keep their check.
    void RefreshKinds(data::DataSet& DataSet);
    void LBBefundtypenClickCheck(QListWidgetItem* Item);
    void SetSpecialFilter(const QString& Field, const QString& Value);
    void CBSpezialfilterClick();
    void EDFilterChange();

    virtual bool IsActive() const;
    void FilterRecord(data::DataSet& DataSet, bool& Accept) override;

    // IRecordFilterFrame
    void FreeNotification(QObject* Component) override;
    QObject* GetComponent() override { return this; }

    const QString& CheckedKinds() const { return m_checkedKinds; }
    const QString& SpecialField() const { return m_specialField; }
    const QString& SpecialValue() const { return m_specialValue; }
    // The kinds with their states, " Alle" first.
    QList<QPair<QString, int>> Kinds() const;
    // Checks or unchecks the kind as a click on its check box does.
    void SetKindChecked(const QString& Kind, bool Checked);

private:
    void ZPSourceMessage(TZPMessage& Mess);
    void fillList();
    bool passesSpecial(data::DataSet& DataSet) const;

    int m_mode = 1;
    int m_filterHeight = 130;
    // sorted without regard to case, " Alle" sorts first
    QMap<QString, QPair<QString, int>> m_kinds;
    QString m_checkedKinds;
    QString m_specialField;
    QString m_specialValue;
    bool m_filling = false;
    TZPMessageSource* m_source = nullptr;
};
