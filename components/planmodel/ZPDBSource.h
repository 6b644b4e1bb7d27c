#pragma once

#include "components/planmodel/SPPlanner.h"
#include "platform/data/DataSource.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace data {
class DataSet;
class Field;
} // namespace data

class TZPDBSource;

// The item properties a record field can be mapped to. The first fifteen exist for every data set
// (TZPFieldMappings), the last five only for the main data set (TZPDBFieldMappings).
enum class TZPPlanField
{
    AllDayEvent,
    BusyStatus,
    Color,
    EndTime,
    IsPrivate,
    Resource,
    Key,
    StartTime,
    Title,
    Erledigt,
    Objekt,
    Bezeichnung,
    Text,
    KategorieID,
    RechID,
    Name,
    ParteiID,
    Adresse,
    Reminder,
    Periode
};
inline constexpr int kZPPlanFieldCount = 20;
inline constexpr int kZPAllDayFieldCount = 15;

// A plan item that came from a record: the record's values that have no place among the pack's item
// values, all null until read. ImageIndex -1 is no icon.
class TZPPlanItem : public TSPPlanItem
{
public:
    explicit TZPPlanItem(TSPCustomSource* Source = nullptr);

    // The variant values by mapping (Key, Erledigt ... Periode); other mappings give null.
    QVariant Value(TZPPlanField Field) const;
    void SetValue(TZPPlanField Field, const QVariant& Value);

    QVariant Key() const { return Value(TZPPlanField::Key); }
    void SetKey(const QVariant& v) { SetValue(TZPPlanField::Key, v); }
    QVariant Erledigt() const { return Value(TZPPlanField::Erledigt); }
    void SetErledigt(const QVariant& v) { SetValue(TZPPlanField::Erledigt, v); }
    QVariant Objekt() const { return Value(TZPPlanField::Objekt); }
    void SetObjekt(const QVariant& v) { SetValue(TZPPlanField::Objekt, v); }
    QVariant Bezeichnung() const { return Value(TZPPlanField::Bezeichnung); }
    void SetBezeichnung(const QVariant& v) { SetValue(TZPPlanField::Bezeichnung, v); }
    QVariant Text() const { return Value(TZPPlanField::Text); }
    void SetText(const QVariant& v) { SetValue(TZPPlanField::Text, v); }
    QVariant KategorieID() const { return Value(TZPPlanField::KategorieID); }
    void SetKategorieID(const QVariant& v) { SetValue(TZPPlanField::KategorieID, v); }
    QVariant RechID() const { return Value(TZPPlanField::RechID); }
    void SetRechID(const QVariant& v) { SetValue(TZPPlanField::RechID, v); }
    // The record's resource value (an id of the resources data set, or the text itself without one).
    QVariant ResourceValue() const { return m_resourceValue; }
    void SetResourceValue(const QVariant& v);

    int ImageIndex() const { return m_imageIndex; }
    // A negative index removes the item's icons, another adds the icon with that index.
    void SetImageIndex(int Index);

    // Writes the item through its source's WriteItem with lines "name=value" for further fields, then
    // takes the values as the saved copy; on failure the saved copy comes back and the failure is raised.
    void SaveWithFields(const QStringList& Fields);

private:
    std::array<QVariant, kZPPlanFieldCount> m_values;
    QVariant m_resourceValue;
    int m_imageIndex = -1;
};

// An item of the main data set (the appointments), with the values only that data set maps.
class TZPDBPlanItem : public TZPPlanItem
{
public:
    explicit TZPDBPlanItem(TSPCustomSource* Source = nullptr) : TZPPlanItem(Source) {}

    QVariant Adresse() const { return Value(TZPPlanField::Adresse); }
    void SetAdresse(const QVariant& v) { SetValue(TZPPlanField::Adresse, v); }
    QVariant Reminder() const { return Value(TZPPlanField::Reminder); }
    void SetReminder(const QVariant& v) { SetValue(TZPPlanField::Reminder, v); }
    QVariant Name() const { return Value(TZPPlanField::Name); }
    void SetName(const QVariant& v) { SetValue(TZPPlanField::Name, v); }
    QVariant ParteiID() const { return Value(TZPPlanField::ParteiID); }
    void SetParteiID(const QVariant& v) { SetValue(TZPPlanField::ParteiID, v); }
    QVariant Periode() const { return Value(TZPPlanField::Periode); }
    void SetPeriode(const QVariant& v) { SetValue(TZPPlanField::Periode, v); }
};

// Which record field feeds which item property, by field name (empty: not mapped). Changing a name
// switches the owning source off first (its items are cleared) and then stores the name.
class TZPFieldMappings
{
public:
    explicit TZPFieldMappings(TZPDBSource* Owner = nullptr) : m_owner(Owner) {}
    virtual ~TZPFieldMappings() = default;
    TZPFieldMappings(const TZPFieldMappings&) = delete;
    TZPFieldMappings& operator=(const TZPFieldMappings&) = delete;

    // The mappings this kind has: the first MappingCount() of TZPPlanField.
    virtual int MappingCount() const { return kZPAllDayFieldCount; }
    bool HasMapping(TZPPlanField Field) const { return int(Field) < MappingCount(); }
    QString FieldName(TZPPlanField Field) const;
    // Ignored for a mapping this kind lacks.
    void SetFieldName(TZPPlanField Field, const QString& Name);
    // Copies the names of the mappings both kinds have.
    void Assign(const TZPFieldMappings& Source);

    QString AllDayEventField() const { return FieldName(TZPPlanField::AllDayEvent); }
    void SetAllDayEventField(const QString& v) { SetFieldName(TZPPlanField::AllDayEvent, v); }
    QString BusyStatusField() const { return FieldName(TZPPlanField::BusyStatus); }
    void SetBusyStatusField(const QString& v) { SetFieldName(TZPPlanField::BusyStatus, v); }
    QString ColorField() const { return FieldName(TZPPlanField::Color); }
    void SetColorField(const QString& v) { SetFieldName(TZPPlanField::Color, v); }
    QString EndTimeField() const { return FieldName(TZPPlanField::EndTime); }
    void SetEndTimeField(const QString& v) { SetFieldName(TZPPlanField::EndTime, v); }
    QString IsPrivateField() const { return FieldName(TZPPlanField::IsPrivate); }
    void SetIsPrivateField(const QString& v) { SetFieldName(TZPPlanField::IsPrivate, v); }
    QString ResourceField() const { return FieldName(TZPPlanField::Resource); }
    void SetResourceField(const QString& v) { SetFieldName(TZPPlanField::Resource, v); }
    QString KeyField() const { return FieldName(TZPPlanField::Key); }
    void SetKeyField(const QString& v) { SetFieldName(TZPPlanField::Key, v); }
    QString StartTimeField() const { return FieldName(TZPPlanField::StartTime); }
    void SetStartTimeField(const QString& v) { SetFieldName(TZPPlanField::StartTime, v); }
    QString TitleField() const { return FieldName(TZPPlanField::Title); }
    void SetTitleField(const QString& v) { SetFieldName(TZPPlanField::Title, v); }
    QString ErledigtField() const { return FieldName(TZPPlanField::Erledigt); }
    void SetErledigtField(const QString& v) { SetFieldName(TZPPlanField::Erledigt, v); }
    QString ObjektField() const { return FieldName(TZPPlanField::Objekt); }
    void SetObjektField(const QString& v) { SetFieldName(TZPPlanField::Objekt, v); }
    QString BezeichnungField() const { return FieldName(TZPPlanField::Bezeichnung); }
    void SetBezeichnungField(const QString& v) { SetFieldName(TZPPlanField::Bezeichnung, v); }
    QString TextField() const { return FieldName(TZPPlanField::Text); }
    void SetTextField(const QString& v) { SetFieldName(TZPPlanField::Text, v); }
    QString KategorieIDField() const { return FieldName(TZPPlanField::KategorieID); }
    void SetKategorieIDField(const QString& v) { SetFieldName(TZPPlanField::KategorieID, v); }
    QString RechIDField() const { return FieldName(TZPPlanField::RechID); }
    void SetRechIDField(const QString& v) { SetFieldName(TZPPlanField::RechID, v); }

private:
    TZPDBSource* m_owner;
    std::array<QString, kZPPlanFieldCount> m_names;
};

// The mappings of the main data set: also the name, party, address, reminder and period of an
// appointment.
class TZPDBFieldMappings : public TZPFieldMappings
{
public:
    using TZPFieldMappings::TZPFieldMappings;
    int MappingCount() const override { return kZPPlanFieldCount; }

    QString NameField() const { return FieldName(TZPPlanField::Name); }
    void SetNameField(const QString& v) { SetFieldName(TZPPlanField::Name, v); }
    QString ParteiIDField() const { return FieldName(TZPPlanField::ParteiID); }
    void SetParteiIDField(const QString& v) { SetFieldName(TZPPlanField::ParteiID, v); }
    QString AdresseField() const { return FieldName(TZPPlanField::Adresse); }
    void SetAdresseField(const QString& v) { SetFieldName(TZPPlanField::Adresse, v); }
    QString ReminderField() const { return FieldName(TZPPlanField::Reminder); }
    void SetReminderField(const QString& v) { SetFieldName(TZPPlanField::Reminder, v); }
    QString PeriodeField() const { return FieldName(TZPPlanField::Periode); }
    void SetPeriodeField(const QString& v) { SetFieldName(TZPPlanField::Periode, v); }
};

// The two fields of the resources data set: the id the records carry and the name the views show.
// A changed name is stored first and then the owning source is switched off.
class TZPResourceFields
{
public:
    explicit TZPResourceFields(TZPDBSource* Owner = nullptr) : m_owner(Owner) {}
    TZPResourceFields(const TZPResourceFields&) = delete;
    TZPResourceFields& operator=(const TZPResourceFields&) = delete;

    const QString& IDField() const { return m_idField; }
    void SetIDField(const QString& Value);
    const QString& NameField() const { return m_nameField; }
    void SetNameField(const QString& Value);
    void Assign(const TZPResourceFields& Source);

private:
    TZPDBSource* m_owner;
    QString m_idField;
    QString m_nameField;
};

// The link of a source to one of its data sources. A data set that becomes inactive switches the
// source off; a changed data set refreshes the source's current items, except while the link only
// follows a move of the cursor.
class TZPPlannerDataLink : public data::DataLink
{
public:
    explicit TZPPlannerDataLink(TZPDBSource* Source) : m_source(Source) {}
    TZPDBSource* Source() const { return m_source; }
    bool Scrolling() const { return m_scrolling; }

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled() override;

private:
    TZPDBSource* m_source;
    bool m_scrolling = false;
};

// Feeds the planner views from data sets and writes changed items back. The main data source gives one
// TZPDBPlanItem per record (the appointments), the optional all-day data source one TZPPlanItem per
// record (route dates), the optional resources data source turns resource ids into display names.
//
// Activation while the owning window is still being built waits for its end: the window calls
// BeginLoading before it sets the source up and Loaded when its construction is over.
class TZPDBSource : public TSPCustomSource
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDBSource)

public:
    using TItemChangeEvent = std::function<void(TSPPlanItem* Item)>;

    explicit TZPDBSource(QObject* parent = nullptr);
    ~TZPDBSource() override;

    bool Active() const { return m_active; }
    // True opens the assigned data sets, binds the mapped fields and loads every item; False clears
    // the items.
    void SetActive(bool Value);

    void BeginLoading() { m_loading = true; }
    bool Loading() const { return m_loading; }
    // Ends the loading bracket and carries out an activation asked for during it.
    virtual void Loaded();

    // Data sources whose data set reads forward only are refused (EDatabaseError). Changing a data
    // source of an active source switches it off.
    data::DataSource* DataSource() const;
    void SetDataSource(data::DataSource* Value);
    data::DataSource* AllDaySource() const;
    void SetAllDaySource(data::DataSource* Value);
    data::DataSource* ResourcesSource() const;
    void SetResourcesSource(data::DataSource* Value);

    TZPDBFieldMappings* FieldMappings() const { return m_fieldMappings.get(); }
    void SetFieldMappings(const TZPFieldMappings& Value) { m_fieldMappings->Assign(Value); }
    TZPFieldMappings* AllDayFieldMappings() const { return m_allDayFieldMappings.get(); }
    void SetAllDayFieldMappings(const TZPFieldMappings& Value) { m_allDayFieldMappings->Assign(Value); }
    TZPResourceFields* ResourceFields() const { return m_resourceFields.get(); }
    void SetResourceFields(const TZPResourceFields& Value) { m_resourceFields->Assign(Value); }

    // Raised after the pack's item-change notification.
    TItemChangeEvent OnItemChanged;

    bool CanModify() const override;
    TSPPlanItem* NewItem() override;
    // In place the user edits an appointment's designation (without a designation mapping, nothing):
    // the title names the record's object, and an all-day record (a route date) is only ever moved.
    bool ItemEditText(const TSPPlanItem* Item, QString& Text) const override;
    void SetItemEditText(TSPPlanItem* Item, const QString& Text) override;

    // Moves the item's data set to the item's record; false without a key or when not found.
    bool LocateItem(TSPPlanItem* Item);
    // Writes the item like the item-save notification does and further fields from lines "name=value"
    // (a line whose field is missing or refuses the value is skipped).
    void WriteItem(TSPPlanItem* Item, const QStringList& Fields);

    void BindFields();
    void LoadItems();
    // Fills the items of the current records of the main and the all-day data set again (creating
    // them when missing).
    void RefreshCurrent();

    bool Busy() const { return m_busy; }

protected:
    void DoItemChange(TSPPlanItem* Item) override;
    void DoItemDelete(TSPPlanItem* Item) override;
    void DoItemSave(TSPPlanItem* Item) override;

    void LoadItem(TZPDBPlanItem* Item);
    void LoadAllDayItem(TZPPlanItem* Item);

private:
    friend class TZPPlannerDataLink;
    using BoundFields = std::array<data::Field*, kZPPlanFieldCount>;
    class BusyScope;

    void LinkChanged(TZPPlannerDataLink* Link);
    void SetLinkSource(TZPPlannerDataLink& Link, data::DataSource* Value);
    void ClearBoundFields();
    bool ResourcesLinked() const;
    bool ResourcesReady() const;
    void CheckMainMappings() const;
    void CheckAllDayMappings() const;
    void FillItem(TZPPlanItem* Item, const BoundFields& Fields, bool MainItem);
    void WriteRecord(TZPPlanItem* Item, const QStringList* Fields);
    TZPPlanItem* FindItem(const QVariant& Key, bool MainItem) const;
    void RefreshItem(data::DataSet* DataSet, const BoundFields& Fields, bool MainItem);

    std::unique_ptr<TZPPlannerDataLink> m_mainLink;
    std::unique_ptr<TZPPlannerDataLink> m_allDayLink;
    std::unique_ptr<TZPPlannerDataLink> m_resourcesLink;
    std::unique_ptr<TZPDBFieldMappings> m_fieldMappings;
    std::unique_ptr<TZPFieldMappings> m_allDayFieldMappings;
    std::unique_ptr<TZPResourceFields> m_resourceFields;
    BoundFields m_mainFields{};
    BoundFields m_allDayFields{};
    data::Field* m_resourceIDField = nullptr;
    data::Field* m_resourceNameField = nullptr;
    // During a load: the resource name of each id looked for (none when the resources lack it), and the
    // last id found, where the resources are left as a record-by-record search would leave them.
    struct ResourceNames
    {
        QHash<QString, std::optional<QString>> names;
        std::optional<QVariant> lastFound;
    };
    ResourceNames* m_resourceNames = nullptr;
    bool m_active = false;
    bool m_busy = false;
    bool m_loading = false;
    bool m_deferredActive = false;
    bool m_destroying = false;
};
