#pragma once

#include "shell/interfaces/WizardParts.h"

#include <QFrame>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QRadioButton;
class TZPBitBtn;
class TZPDBLookupEingabeCombo;

namespace data {
class DataSource;
}

// The selection keywords of an object ("Selektionskriterien"): a text holding each keyword followed by
// ";". The frame edits such a value and turns it into a condition on OBJEKT.SELEKTION.
class TFRSelektion : public QFrame, public ISelektionFrame
{
    Q_OBJECT

public:
    // The pick-list kind of the keywords.
    static constexpr int EingabeKind = 70;

    explicit TFRSelektion(QWidget* parent = nullptr);

    QVariant GetSelection() const { return m_selection; }
    // Stores and shows the value, then reports the change.
    void SetSelection(const QVariant& Value);
    void ShowSelection();
    // The condition of the current value; empty without a keyword.
    QString GetSelectionCondition() const override;
    // The object wizard embeds the frame; entering the keyword box reopens its pick list there.
    QWidget* FrameWidget() override { return this; }
    QWidget* EntryWidget() override;

    // "Fügt das Kriterium der Liste hinzu" and "Entfernt das aktuelle Kriterium als der Liste".
    void BtnAddClick();
    void BtnDelClick();

    // The pick list of the keyword box.
    void SetEingabeSource(data::DataSource* Source);

    TZPDBLookupEingabeCombo* EDNeu() const { return m_edNeu; }
    TZPBitBtn* BtnAdd() const { return m_btnAdd; }
    TZPBitBtn* BtnDel() const { return m_btnDel; }
    QListWidget* ListBox() const { return m_listBox; }
    QRadioButton* RBUnd() const { return m_rbUnd; }
    QRadioButton* RBOder() const { return m_rbOder; }
    QCheckBox* CBNicht() const { return m_cbNicht; }

    std::function<void(QObject* Sender)> OnChange;

    // The keywords of a value in their order, empty parts dropped.
    static QStringList Keywords(const QString& Value);
    // The value with the keyword added at the end; unchanged when it is listed already or empty.
    static QString AddKeyword(const QString& Value, const QString& Keyword);
    // The value without the whole keyword (compared without regard to case); other keywords keep
    // their text even when they end with it.
    static QString RemoveKeyword(const QString& Value, const QString& Keyword);
    // The condition of the keywords: all (And) or one of them, or with Not the objects having none.
    static QString Condition(const QString& Value, bool And, bool Not);

private:
    void Changed();

    QVariant m_selection;
    QLabel* m_label = nullptr;
    TZPDBLookupEingabeCombo* m_edNeu = nullptr;
    TZPBitBtn* m_btnAdd = nullptr;
    TZPBitBtn* m_btnDel = nullptr;
    QListWidget* m_listBox = nullptr;
    QRadioButton* m_rbUnd = nullptr;
    QRadioButton* m_rbOder = nullptr;
    QCheckBox* m_cbNicht = nullptr;
};

// Registers the frame as "TFRSelektion" for the object selection wizard.
void RegisterSelektionFrame();
