#pragma once

#include "shell/windows/FormVater.h"

#include <QVariant>
#include <functional>

class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace reportkit {
class Report;
class ReportPreview;
} // namespace reportkit

// What both preview windows share: the tool bar around the report kit's preview control, the zoom
// box, the page label, printing with and without the print dialog, the report options button and
// the action event that the engine hooks to DoPreviewAction. The windows are shown non-modally;
// closing only hides them, the next preview reuses the window.
class TPreviewWindowBasis : public TFOVater
{
    Q_OBJECT

public:
    using TPreviewActionEvent = std::function<void(QWidget* preview, int actionType, const QVariant& value)>;

    // The engine hooks the action event to its DoPreviewAction.
    TPreviewActionEvent OnAction;

    reportkit::ReportPreview* Preview() const { return m_preview; }
    // The report component whose prepared pages the window shows.
    void SetReport(reportkit::Report* report);
    reportkit::Report* Report() const;

    QComboBox* CBZoom() const { return m_cbZoom; }
    QLabel* LblSeite() const { return m_lblSeite; }
    QToolButton* BtnClose() const { return m_btnClose; }
    QToolButton* Tool(const QString& name) const;
    // Generation 4: the panel of the PDF, e-mail, print and DMS buttons.
    QFrame* PAButtons() const { return m_paButtons; }

    // The zoom the report asks to be opened at (its template's preview zoom), else 100 %, shown in the
    // zoom box and applied: each preview of a report starts there, whatever the last report left.
    void ApplyReportZoom();

    // --- the tool bar's actions
    void CBZoomChange(const QString& text);
    // With the print dialog.
    void TBPrintClick();
    // Without the print dialog; the dialog is on again afterwards, also when printing failed.
    void TBPrintDirektClick();
    void TBOptionenClick();
    void TBEditClick();
    void TBOpenClick();
    virtual void TBSaveClick();
    virtual void BtnCloseClick();

protected:
    // `generation4`: the tool bar has the outline, thumbnail, export, PDF, e-mail and DMS buttons (the
    // last four on the panel PAButtons), and the zoom box also knows "Ganze Seite", "Ganze Breite" and
    // "Zwei Seiten".
    TPreviewWindowBasis(QWidget* owner, const QString& name, const QString& previewName, bool generation4);

    QToolButton* AddTool(QHBoxLayout* row, const QString& name, const QString& hint, const QString& icon,
                         const QString& caption = {});
    QHBoxLayout* ToolRow() const { return m_toolRow; }
    void FireAction(int actionType, const QVariant& value);
    void UpdatePageLabel();
    // A failed print or file action: a German message box.
    void ShowFailure(const QString& text);

    void closeEvent(QCloseEvent* event) override;

private:
    reportkit::ReportPreview* m_preview;
    QFrame* m_toolBar;
    QHBoxLayout* m_toolRow;
    QComboBox* m_cbZoom;
    QLabel* m_lblSeite;
    QToolButton* m_btnClose;
    QFrame* m_paButtons = nullptr;
    bool m_generation4;
};
