#pragma once

#include "shell/windows/DialogBasis.h"

#include <QStringList>
#include <QVariant>
#include <functional>

class TDMSuche;
class TZPBitBtn;
class TZPDataSource;
class TZPPageControl;
class TZPXDBGrid;

// "Suche in der Objektverwaltung": the search mechanics for any set of pages. Every search field
// reports its changes to OnChange: a numeric field (property "SucheNumerisch") searches on the server at
// once, a text field of fewer than 4 characters clears the result, exactly 4 characters search on the
// server, more refine the fetched rows (the phone field, property "Tag" 1, searches again). OK, Enter in a
// grid or a double click hands the record's object number (or customer number) to OnSelect.
class TDlgSucheBasis : public TDLGBasis
{
    Q_OBJECT

public:
    explicit TDlgSucheBasis(QWidget* owner = nullptr, const QString& name = QStringLiteral("DlgSucheBasis"));
    ~TDlgSucheBasis() override;

    TZPPageControl* PageControl = nullptr;
    TZPBitBtn* BtnClear = nullptr;
    TZPBitBtn* BtnSuchen = nullptr;
    TZPBitBtn* BtnPool = nullptr;
    TZPDataSource* SRMaster = nullptr;
    TDMSuche* DMSuche = nullptr;

    QString KeyFieldName = QStringLiteral("NUMMER");
    QVariant SelectedValue;
    std::function<void(const QString& KeyFieldName, const QString& Value)> OnSelect;

    // The page's section is loaded, its data source enabled and its field focused.
    virtual void PageChanged(QWidget* Sheet) = 0;
    virtual void ActivatePage();
    // The terms of the page's filled fields; false when the page refuses to search with them.
    virtual bool GetPageTerms(QWidget* Sheet, QStringList& Terms);

    void OnChange(QObject* Sender);
    void RunSearch(QObject* Sender = nullptr);
    void RefineSearch(QObject* Sender);
    // The active page's terms handed to the module; false when there is nothing to search.
    bool GetSearchTerms();
    // Empties every edit of the window and clears the module.
    void ClearFields();
    // "Objektpool schreiben" with every record of the result.
    void WriteToPool();
    // The selection: the record's key to OnSelect, then the window closes unless it stays open.
    void BtnSpeichernClick() override;

    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;

    // Colours a result grid's rows by the search forms' shared rule.
    static void ColorRows(TZPXDBGrid* Grid);

protected:
    virtual bool KeepOpenAfterSelect() const { return false; }
    // The grid of the active page, nullptr when none.
    virtual TZPXDBGrid* ActiveGrid() const { return nullptr; }
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Runs a search step and shows its error; the fields and the page stay as they are.
    void guarded(const std::function<void()>& Step);
};
