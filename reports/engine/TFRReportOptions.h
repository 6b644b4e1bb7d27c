#pragma once

#include "foundation/texts/ReportOptionStream.h"
#include "shell/options/FrameOption.h"
#include "shell/windows/FormVater.h"

#include <QFrame>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TFONeueOption;
class TFROption;

// The options of one report as a column of small input frames: the report's switches, choices, texts
// and numbers that templates read as "opt_" variables, its print offsets and printer, and the presets
// of the selection wizard's controls. Loads from and saves to the report's option list.
class TFRReportOptions : public QFrame
{
    Q_OBJECT

public:
    explicit TFRReportOptions(QWidget* owner = nullptr);
    ~TFRReportOptions() override;

    // Builds the frames from the option text. Replace: all frames go first; without it (a base report's
    // options merged into these) the printer, offsets and presets of type 10 are not taken and options
    // of existing names stay as they are.
    void LoadOptions(const QString& field, bool Replace);
    // Writes frames, offsets, printer and presets into the option stream.
    void SaveOptions();
    virtual void PublishOptionValues() {}
    virtual void StoreOptions();
    virtual void SaveEmailPermissionOptions();
    // Drops the stored selection defaults: the rows are written again from the option frames, the
    // offsets, the printer and the e-mail permission alone.
    void RemoveDefaults() { SaveEmailPermissionOptions(); }

    // --- accessors
    TZPReportOptionStream& OptionStream() { return m_optionStream; }
    QString OptionText() const { return m_optionStream.Text(); }
    QString PrinterText() const;
    int XValue() const;
    int YValue() const;
    bool Modified() const { return m_modified; }
    bool PrinterOrPositionChanged() const { return m_printerOrPositionChanged; }
    TFROption* SelectedOption() const { return m_selected; }
    void SetSelectedOption(TFROption* option) { m_selected = option; }
    // The option frames in their order.
    QList<TFROption*> OptionFrames() const;
    TFROption* FindOption(const QString& name) const;

    QScrollArea* ScrollBox() const { return m_scrollBox; }
    QPushButton* BtnNeu() const { return m_btnNeu; }
    QPushButton* BtnLoeschen() const { return m_btnLoeschen; }
    QPushButton* BtnOptionen() const { return m_btnOptionen; }
    QCheckBox* CBSpeichern() const { return m_cbSpeichern; }
    QPlainTextEdit* MemoBeschreibung() const { return m_memo; }
    QLineEdit* EDX() const { return m_edX; }
    QLineEdit* EDY() const { return m_edY; }
    QComboBox* CBDrucker() const { return m_cbDrucker; }

    void BtnNeuClick();
    void BtnLoeschenClick();
    void BtnOptionenClick();

    // Runs the "Neue Option anlegen" dialog; true on OK. Tests fill and accept the dialog themselves.
    static void SetNewOptionDialogRunner(std::function<bool(TFONeueOption& dialog)> runner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void rebuildOptionValues();

private:
    // The input of one option row; false when it could not be created.
    void createInput(int typ, const QString& name, const QString& text, const QString& wert, const QString& notiz,
                     const QString& format);
    void writeOptions(bool emailPermissionOnly);
    void positionChanged();
    void frameFocused(QWidget* now);

    TZPReportOptionStream m_optionStream;
    QPointer<TFROption> m_selected;
    bool m_modified = false;
    bool m_printerOrPositionChanged = false;
    bool m_setting = false; // the editor sets offsets or printer itself

    QWidget* m_panelTop;
    QScrollArea* m_scrollBox;
    QWidget* m_box;
    QVBoxLayout* m_boxLayout;
    QPushButton* m_btnNeu;
    QPushButton* m_btnLoeschen;
    QPushButton* m_btnOptionen;
    QCheckBox* m_cbSpeichern;
    QPlainTextEdit* m_memo;
    QLabel* m_lblX;
    QLineEdit* m_edX;
    QLabel* m_lblY;
    QLineEdit* m_edY;
    QLabel* m_lblDrucker;
    QComboBox* m_cbDrucker;
};

// The variant the report catalogue uses: it publishes the option values to the report engines and
// tells the catalogue to store changed options into the report row.
class TFRReportOptionsBerigo : public TFRReportOptions
{
    Q_OBJECT

public:
    explicit TFRReportOptionsBerigo(QWidget* owner = nullptr);

    void PublishOptionValues() override;
    void StoreOptions() override;
    void SaveEmailPermissionOptions() override;
};

// "Individuelle Druckoptionen": the catalogue's window with the options of the current report; leaving
// it publishes the values and, with "Änderungen speichern", stores them.
class TFOReportOptionen : public TFOVater
{
    Q_OBJECT

public:
    explicit TFOReportOptionen(QWidget* owner = nullptr);

    TFRReportOptionsBerigo* FRReportOptions() const { return m_frame; }
    void FormDeactivate() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TFRReportOptionsBerigo* m_frame;
};
